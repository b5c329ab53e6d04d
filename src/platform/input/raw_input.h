#pragma once
// What the player's fingers, mouse and keyboard did, as one snapshot per frame. The snapshot is taken in the frame
// loop's input stage and stays the same for the whole frame, so every reader in a frame sees the same input.
//
// Screen positions are in pixels of the drawn picture, with the origin at the bottom-left corner and y upwards,
// like a GL viewport: (0, 0) is the bottom-left pixel corner and (width, height) the top-right one.
#include "platform/input/keys.h"
#include "platform/scene/math.h"
#include <array>
#include <string>
#include <vector>

namespace engine {

enum class TouchPhase : uint8_t {
    Began,       // the finger touched the screen in this frame
    Moved,       // it moved since the last frame
    Stationary,  // it is down and did not move since the last frame
    Ended,       // it left the screen (shown for exactly one frame)
    Canceled,    // the system took it away, e.g. the window lost focus (shown for exactly one frame)
};

struct Touch {
    // A small number for the finger, 0, 1, 2… in order of touch-down; a lifted finger's number is given to the next
    // new finger, so two fingers down at the same time never share one, and the numbers stay below ten in practice.
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;       // screen pixels
    Vector2 deltaPosition;  // movement since the last frame (zero in the frame it began)
};

// Mouse buttons, counted as the game counts them.
enum MouseButton : int { kMouseLeft = 0, kMouseRight = 1, kMouseMiddle = 2, kMouseX1 = 3, kMouseX2 = 4 };

namespace detail {
constexpr int kMouseButtons = 5;
constexpr size_t kKeys = static_cast<size_t>(Key::Count);
// The snapshot of the frame in progress; InputFeed writes it, RawInput reads it.
struct InputSnapshot {
    std::vector<Touch> touches;
    uint8_t buttonsDown = 0, buttonsHeld = 0, buttonsUp = 0;
    Vector2 mousePosition;
    Vector2 scroll;
    std::array<bool, kKeys> keysDown{}, keysHeld{}, keysUp{};
    KeyMod modifiers = KeyMod::None;
    bool anyDown = false;
    std::string text;
    bool touchScreenPresent = false;
};
inline InputSnapshot gInput;
}  // namespace detail

class RawInput {
public:
    // Touches of this frame, oldest first: GetTouch(0) is the first touch. Touches that ended or were canceled are
    // still listed in the frame they ended, and gone in the next.
    static int touchCount() { return static_cast<int>(detail::gInput.touches.size()); }
    // The i-th touch; an all-zero record when i is out of range.
    static Touch GetTouch(int i) {
        return i >= 0 && i < touchCount() ? detail::gInput.touches[static_cast<size_t>(i)] : Touch{};
    }
    static const std::vector<Touch>& touches() { return detail::gInput.touches; }
    // A touch screen is present, or the program plays a touch platform (Application::isMobilePlatform).
    static bool touchSupported();

    // Buttons: pressed in this frame, held now, released in this frame. A press shorter than a frame still shows as
    // held for one frame and released in the next.
    static bool GetMouseButtonDown(int button) { return Bit(detail::gInput.buttonsDown, button); }
    static bool GetMouseButton(int button) { return Bit(detail::gInput.buttonsHeld, button); }
    static bool GetMouseButtonUp(int button) { return Bit(detail::gInput.buttonsUp, button); }
    // Screen pixels. On a touch platform it follows the first touch while there is one and keeps the last place
    // after the finger lifts.
    static Vector2 mousePosition() { return detail::gInput.mousePosition; }
    // Wheel movement this frame: y > 0 is rolling away from the user (scroll up), x > 0 is to the right.
    static Vector2 mouseScrollDelta() { return detail::gInput.scroll; }

    // Keys: pressed in this frame, held now, released in this frame; the same one-frame minimum as buttons.
    static bool GetKeyDown(Key key) { return KeyBit(detail::gInput.keysDown, key); }
    static bool GetKey(Key key) { return KeyBit(detail::gInput.keysHeld, key); }
    static bool GetKeyUp(Key key) { return KeyBit(detail::gInput.keysUp, key); }
    // The same, and the required modifiers are held (see ModifiersSatisfy: KeyMod::Shift means either Shift).
    static bool GetKeyDown(Key key, KeyMod required) { return GetKeyDown(key) && ModifiersSatisfy(modifiers(), required); }
    static bool GetKey(Key key, KeyMod required) { return GetKey(key) && ModifiersSatisfy(modifiers(), required); }
    static bool GetKeyUp(Key key, KeyMod required) { return GetKeyUp(key) && ModifiersSatisfy(modifiers(), required); }
    // The modifier keys held now.
    static KeyMod modifiers() { return detail::gInput.modifiers; }
    // Whether any key or mouse button went down in this frame.
    static bool anyKeyDown() { return detail::gInput.anyDown; }
    // Text typed in this frame (UTF-8), for text fields.
    static const std::string& inputString() { return detail::gInput.text; }

private:
    static bool Bit(uint8_t set, int button) {
        return button >= 0 && button < detail::kMouseButtons && ((set >> button) & 1u);
    }
    static bool KeyBit(const std::array<bool, detail::kKeys>& set, Key key) {
        size_t i = static_cast<size_t>(key);
        return i > 0 && i < detail::kKeys && set[i];
    }
};

}  // namespace engine
