/*
 * Recovers the Handheld interface from engine components by run-time type, one component at a time
 * or climbing from an object to its root.
 */
#include "creatures/handheld.h"
#include "platform/scene/game_object.h"

namespace Korvane {

Handheld* Handheld::Of(engine::Component* component) {
    if (!component || !component->IsAlive()) return nullptr;
    // Handheld does not derive from Component, so this casts across to a sibling base and gives
    // null for other components.
    return dynamic_cast<Handheld*>(component);
}

Handheld* Handheld::InParents(const engine::GameObject& object) {
    for (const engine::Transform* t = &object.transform(); t; t = t->parent())
        for (engine::Component* c : t->gameObject().components())
            if (Handheld* held = Of(c)) return held;
    return nullptr;
}

}  // namespace Korvane
