#pragma once
// The rubber band that the area tools (moving, deleting) drag over the scene: a copy of the tool's selector template
// (a sprite one unit square with its pivot at its top-left corner, and a collider) stretched from the touch-down
// point to the finger. Its collider is made a trigger, so the band pushes nothing; it has no body, so the area query
// that follows passes over it.
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <vector>

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace Korvane {

struct AreaSelector {
    // The band starts behind everything at depth -5, as the tools place it.
    static constexpr float kDepth = -5;
    // A rectangle narrower or lower than this (a tap without a drag) holds no area and selects nothing.
    static constexpr float kMinSide = 0.01f;

    // A copy of `selectorTemplate` at the touch-down point, its first collider a trigger.
    static engine::GameObject* Create(const engine::GameObject& selectorTemplate, engine::Vector3 start);
    // Spans the band from where it started to `pointer`.
    static void Stretch(engine::GameObject& band, engine::Vector3 start, engine::Vector3 pointer);
    // Whether the rectangle between two corners is large enough to select anything.
    static bool HasArea(engine::Vector2 cornerA, engine::Vector2 cornerB);
    // The colliders with a rigid body that overlap the rectangle between two corners, in the order the world
    // reports them; none when the rectangle holds no area or a corner is not a number.
    static std::vector<engine::Collider*> BodyColliders(engine::Vector2 cornerA, engine::Vector2 cornerB);
};

// A tool's rubber band while the player drags it: the band and where the pointer went down. `inUse` is the tool's
// flag that the camera watches, set while a band is out, so the view neither pans nor zooms under the drag.
class RubberBand {
public:
    explicit RubberBand(bool& inUse) : _inUse(&inUse) {}

    // A band from `selectorTemplate` at the pointer.
    void Begin(const engine::GameObject& selectorTemplate);
    // Spans the band to the pointer while it is held. True in the frame the pointer lifts with a band out.
    bool Follow();
    // Takes the band away.
    void End();

    engine::GameObject* band() const { return _band.get(); }
    engine::Vector3 start() const { return _start; }

private:
    bool* _inUse;
    engine::Ref<engine::GameObject> _band;
    engine::Vector3 _start;
};

}  // namespace Korvane
