#pragma once
// Timed input for headless runs and tests: a JSON array of events, each played in the frame it names.
//
//   {"frame": 10, "mouse": "down", "x": 0, "y": 1}        button 0 (or "button": 0..4) at a world point
//   {"frame": 12, "mouse": "move", "sx": 640, "sy": 360}  "sx"/"sy": screen pixels, origin bottom-left
//   {"frame": 14, "mouse": "up"}                          position optional for "down" and "up"
//   {"frame": 10, "touch": "began", "finger": 0, "x": 0, "y": 1}
//        "began" / "moved" need a position; "ended" / "canceled" may give the last one; "stationary" takes none
//   {"frame": 20, "wheel": -1}                            y (+1 rolls away from the user); "horizontal": x;
//                                                         an optional position moves the mouse first
//   {"frame": 30, "key": "R", "mods": ["LShift"]}          a press: down in this frame, up in the next;
//                                                         "action": "down" / "up" holds and lets go instead
//   {"frame": 40, "click": "Spawn"}                        press the interface element whose object path ends
//                                                         with that name, release it in the next frame
//   {"frame": 50, "text": "hello"}                         typed text
//   {"frame": 60, "screenshot": "a.png"}                   capture that frame's picture
//   "comment" may accompany any event and is ignored.
//
// Frames count from 1, as Time::frameCount() does: the first frame a run plays is frame 1. Events of one frame are
// played in file order; the releases of one-frame presses ("key" presses, "click") come before the next frame's
// own events. A script that cannot be right is refused as a whole, naming the event (its index in the array and
// its frame) and the fault: a button pressed twice, a finger moved before it touched down, two events for one
// finger in one frame, a release in the frame of its press, unknown fields, keys or values, numbers out of range,
// nesting deeper than kMaxNesting. A refusal quotes only the start of an offending value, with control characters
// and bytes that are not UTF-8 escaped.
#include "platform/input/keys.h"
#include "platform/input/raw_input.h"
#include "platform/scene/math.h"
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ScriptEvent {
    enum class Kind : uint8_t { MouseMove, MouseDown, MouseUp, Touch, Wheel, Key, Click, Screenshot, Text };
    enum class Space : uint8_t { None, World, Screen };
    enum class KeyAction : uint8_t { Press, Down, Up };

    int index = 0;               // position in the script's array
    int frame = 1;
    Kind kind = Kind::MouseMove;
    Space space = Space::None;   // how `point` is given; None: no position
    Vector2 point;
    int button = kMouseLeft;     // mouse events
    int finger = 0;              // touch events
    TouchPhase phase = TouchPhase::Began;
    Vector2 wheel;               // x horizontal, y vertical
    Key key = Key::None;
    KeyAction action = KeyAction::Press;
    std::vector<Key> mods;       // modifier keys pressed with a key press
    std::string name;            // click target, screenshot file or typed text
};

class InputScript {
public:
    // Largest finger number a script may use, and the latest frame it may name.
    static constexpr int kMaxFinger = 99;
    static constexpr int kMaxFrame = 100000000;
    // Deepest nesting of lists and objects a script may have (an event with "mods" needs 3), and its largest size.
    static constexpr int kMaxNesting = 16;
    static constexpr size_t kMaxBytes = size_t{64} << 20;

    // Reads a whole script; on a fault returns false with a message and leaves `out` unchanged.
    static bool Parse(std::string_view json, InputScript& out, std::string& error);
    static bool Load(const std::string& path, InputScript& out, std::string& error);

    // Events in playing order (by frame, then file order).
    const std::vector<ScriptEvent>& events() const { return _events; }
    bool empty() const { return _events.empty(); }
    // The last frame in which the script does something (a one-frame press counts its release); 0 when empty.
    int lastFrame() const { return _lastFrame; }
    // Screenshot files asked for in a frame.
    std::vector<std::string> ScreenshotsAt(int frame) const;

private:
    std::vector<ScriptEvent> _events;
    int _lastFrame = 0;
};

// Plays a script into the input feed, one frame at a time.
class ScriptPlayer {
public:
    // Turns a world point into screen pixels through the main camera; false when there is no camera to do it.
    using WorldToScreen = std::function<bool(Vector2 world, Vector2& screen)>;
    // Finds the interface element whose object path ends with `name` and gives a screen point on it; false when
    // there is none. The interface toolkit installs it; until then every click fails.
    using ClickResolver = std::function<bool(const std::string& name, Vector2& screenPoint)>;
    static void SetClickResolver(ClickResolver resolver) { ClickResolverSlot() = std::move(resolver); }
    static bool hasClickResolver() { return static_cast<bool>(ClickResolverSlot()); }

    ScriptPlayer() = default;
    explicit ScriptPlayer(InputScript script) : _script(std::move(script)) {}
    void SetWorldToScreen(WorldToScreen convert) { _worldToScreen = std::move(convert); }

    // Pushes the events of `frame` into the input feed; call it before running that frame, for every frame in
    // order. On a touch platform a click is a touch (the lowest free finger), elsewhere mouse button 0. False with
    // a message naming the event when one cannot be played (an unknown interface element, no camera for a world
    // point); the events before it in that frame have been pushed.
    bool Play(int frame, std::string& error);
    const InputScript& script() const { return _script; }

private:
    static ClickResolver& ClickResolverSlot();
    bool Place(const ScriptEvent& e, Vector2& screen, std::string& error) const;

    InputScript _script;
    WorldToScreen _worldToScreen;
    size_t _next = 0;
    struct Release { int frame; enum class What : uint8_t { Key, MouseButton, Finger } what; int code; };
    std::vector<Release> _releases;
};

}  // namespace engine
