/*
 * Switches contact between pairs of colliders off or back on, either among the colliders of this
 * object's own tree or between them and those of another object. Awake switches the inner pairs
 * off. Both routes gather the colliders anew on each call, so a child added later is covered only
 * after another call.
 */
#include "creatures/ignore_collision_between_children.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"

namespace Korvane {

using namespace engine;

void IgnoreCollisionBetweenChildren::Awake() { IgnoreAllChildrenBetweenEachOther(); }

void IgnoreCollisionBetweenChildren::Refresh() {
    _colliders.clear();
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) _colliders.emplace_back(c);
}

void IgnoreCollisionBetweenChildren::SetAll(bool ignore) {
    Refresh();
    // Two nested passes over one list reach a pair in both orders: 3 colliders give 9 rounds.
    for (const Ref<Collider>& a : _colliders)
        for (const Ref<Collider>& b : _colliders)
            if (a && b) Physics::IgnoreCollision(a.get(), b.get(), ignore);
}

void IgnoreCollisionBetweenChildren::IgnoreAllChildrenBetweenEachOther() { SetAll(true); }
void IgnoreCollisionBetweenChildren::UnIgnoreAllChildrenBetweenEachOther() { SetAll(false); }

void IgnoreCollisionBetweenChildren::SetWith(GameObject* other, bool ignore) {
    // A missing or dead object leaves all pairs as they were.
    if (!other || !other->IsAlive()) return;
    std::vector<Collider*> mine = gameObject().GetComponentsInChildren<Collider>(true);
    std::vector<Collider*> theirs = other->GetComponentsInChildren<Collider>(true);
    for (Collider* a : mine)
        for (Collider* b : theirs) Physics::IgnoreCollision(a, b, ignore);
}

void IgnoreCollisionBetweenChildren::IgnoreObject(GameObject* other) { SetWith(other, true); }
void IgnoreCollisionBetweenChildren::UnIgnoreObject(GameObject* other) { SetWith(other, false); }

}  // namespace Korvane
