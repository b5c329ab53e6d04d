/*
 * Switches collisions off or back on between pairs of colliders, either within this object's own
 * tree or between that tree and another object's. Awake applies the first kind at once. Both kinds
 * look the colliders up at the time of the call, so one added later is not covered until the call
 * is repeated.
 */
#include "creatures/ignore_collision_between_children.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"

namespace Korvane {

void IgnoreCollisionBetweenChildren::Awake() { IgnoreAllChildrenBetweenEachOther(); }

void IgnoreCollisionBetweenChildren::Refresh() {
    _colliders.clear();
    for (engine::Collider* c : gameObject().GetComponentsInChildren<engine::Collider>(true)) _colliders.emplace_back(c);
}

void IgnoreCollisionBetweenChildren::SetAll(bool ignore) {
    Refresh();
    std::vector<engine::Collider*> all;
    for (const engine::Ref<engine::Collider>& c : _colliders)
        if (c) all.push_back(c.get());
    engine::Physics::IgnoreCollisionAmong(all, ignore);
}

void IgnoreCollisionBetweenChildren::IgnoreAllChildrenBetweenEachOther() { SetAll(true); }
void IgnoreCollisionBetweenChildren::UnIgnoreAllChildrenBetweenEachOther() { SetAll(false); }

// Each of our colliders is paired with each of theirs, so 10 against 3 makes 30 calls. A null or
// dead object is passed over, which lets callers hand one in unchecked.
void IgnoreCollisionBetweenChildren::SetWith(engine::GameObject* other, bool ignore) {
    if (!other || !other->IsAlive()) return;
    std::vector<engine::Collider*> mine = gameObject().GetComponentsInChildren<engine::Collider>(true);
    std::vector<engine::Collider*> theirs = other->GetComponentsInChildren<engine::Collider>(true);
    for (engine::Collider* a : mine)
        for (engine::Collider* b : theirs) engine::Physics::IgnoreCollision(a, b, ignore);
}

void IgnoreCollisionBetweenChildren::IgnoreObject(engine::GameObject* other) { SetWith(other, true); }
void IgnoreCollisionBetweenChildren::UnIgnoreObject(engine::GameObject* other) { SetWith(other, false); }

}  // namespace Korvane
