#pragma once
// The pointer as every tool reads it. Each frame the raw pointer — the first touch on a phone, the left mouse
// button elsewhere — is reduced to four process-wide flags, so tools decide when the player pressed, is holding and
// let go from the same values. Tools refuse to act while IsInputOverUI is set.
#include "platform/input/raw_input.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace engine {
class Collider;
}

namespace Korvane {

class Input : public engine::Component {
public:
    // The pointer is over an element of the interface.
    static bool IsInputOverUI() { return _isInputOverUI; }
    // The mouse is over an element of the interface now: asked of the interface itself, which has placed the
    // pointer for this frame before any tool runs, so the answer does not depend on which runs first.
    static bool IsMouseOverUI();
    // The pointer went down in this frame.
    static bool Down() { return _down; }
    // The pointer is held (a touch resting or moving; the mouse button held).
    static bool Hold() { return _hold; }
    // The pointer was released. On a phone it stays true until the next touch begins.
    static bool Up() { return _up; }

    // The pointer's screen position in world coordinates through the view camera (z is the camera's depth).
    static engine::Vector3 WorldPosition();
    // The first touch of this frame, or an all-zero record when there is none.
    static engine::Touch GetAvailableTouch();
    // The collider of the physics body that lies closest to `point` within `radius`: a body containing the point
    // first, else the nearest dynamic body around it. None while the pointer is over the interface.
    static engine::Collider* GetClosestCollider(engine::Vector2 point, float radius);

    // Back to the state before any press (tests: the flags otherwise live for the whole process).
    static void ResetFlags();

protected:
    void Update() override;

private:
    static bool PointerOverInterface(int pointerId);

    static inline bool _isInputOverUI = false;
    static inline bool _down = false;
    static inline bool _hold = false;
    static inline bool _up = false;
};

}  // namespace Korvane
