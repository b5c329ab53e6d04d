#include "creatures/keep_original_scale.h"
#include "platform/scene/game_object.h"
#include <algorithm>
#include <cmath>

namespace Korvane {

void KeepOriginalScale::Awake() {
    engine::Vector3 s = transform().localScale();
    _initialScale = {s.x, s.y};
}

void KeepOriginalScale::RetainScale() {
    engine::Transform* parent = transform().parent();
    if (!parent) return;
    engine::Vector3 ps = parent->lossyScale();
    // Under a mirrored parent the quotient is negative, which undoes the mirror: the marked object keeps its size
    // and its own facing (a human in a mirrored group is not flattened, and comes out whole when the group lets go).
    // A zero parent scale gives 0 rather than an infinite size.
    auto quotient = [](float a, float b) {
        float q = b != 0 ? a / b : 0.0f;
        return std::isfinite(q) ? q : 0.0f;
    };
    transform().SetLocalScale({quotient(_initialScale.x, ps.x), quotient(_initialScale.y, ps.y), 0});
}

void ExtensionMethods::ScaleBypassChildren(engine::GameObject* object, engine::Vector2 scale) {
    if (!object || !object->IsAlive()) return;
    object->transform().SetLocalScale({scale.x, scale.y, 0});
    for (engine::Transform* child : object->transform().children())
        if (KeepOriginalScale* keep = child->gameObject().GetComponentInChildren<KeepOriginalScale>(true))
            keep->RetainScale();
}

}  // namespace Korvane
