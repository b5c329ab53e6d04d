#pragma once
// How far the editing tools let the player push an object. Scaling stops at a tenth and at ten times on each axis
// (a mirrored axis keeps its sign), so nothing shrinks to a point the physics cannot hold or grows past anything
// the world can simulate; a moved selection stays within reach of the play area.
#include "platform/scene/math.h"
#include <algorithm>
#include <cmath>

namespace Korvane {

struct EditLimits {
    static constexpr float kMinScale = 0.1f;
    static constexpr float kMaxScale = 10;
    // Where the middle of a moved selection may go: well past the walls and the sky, never off into the distance.
    static constexpr engine::Bounds2 kReach{{-100, -20}, {100, 100}};

    // A scale on one axis kept within the range by size. `value` keeps its sign; a value of exactly 0 takes the
    // sign of `direction` (the way the scale was going), so a scale pushed through zero comes out mirrored.
    static float ClampScale(float value, float direction) {
        if (!std::isfinite(value)) return kMinScale;
        float sign = value > 0 || (value == 0 && direction >= 0) ? 1.0f : -1.0f;
        return sign * std::clamp(std::abs(value), kMinScale, kMaxScale);
    }

    static engine::Vector2 KeepInReach(engine::Vector2 p) {
        if (!p.IsFinite()) return kReach.center();
        return {std::clamp(p.x, kReach.min.x, kReach.max.x), std::clamp(p.y, kReach.min.y, kReach.max.y)};
    }
};

}  // namespace Korvane
