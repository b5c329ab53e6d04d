#pragma once
// The writing side of the input snapshot: the window's event translation, scripts and tests push what happened
// here, and the frame loop's input stage turns everything pushed since the last frame into the next snapshot that
// RawInput shows. Pushing never changes the snapshot of the frame in progress.
#include "platform/input/keys.h"
#include "platform/scene/math.h"
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// Small finger numbers for touches: the lowest number not in use, so the first finger is 0, a second one 1, and a
// lifted finger's number goes to the next new finger.
class FingerIdMap {
public:
    int Acquire();
    bool AcquireSpecific(int id);  // false when the number is taken or negative
    void Release(int id);
    bool InUse(int id) const { return id >= 0 && static_cast<size_t>(id) < _used.size() && _used[id]; }
    int inUseCount() const;
    void Clear() { _used.clear(); }

private:
    std::vector<bool> _used;
};

class InputFeed {
public:
    // Fingers of a touch screen, by the device's own 64-bit id. The finger gets the lowest free small number when it
    // goes down. A move or lift for a finger that is not down is ignored, and so is a second touch-down.
    static void FingerDown(uint64_t deviceFinger, Vector2 screen);
    static void FingerMove(uint64_t deviceFinger, Vector2 screen);
    static void FingerUp(uint64_t deviceFinger, Vector2 screen);
    static void FingerCancel(uint64_t deviceFinger);

    // Fingers whose small number is chosen by the caller (scripts). When the number is already held by another
    // finger, the new finger gets the lowest free number instead and a warning is logged. fingerId -1 asks for the
    // lowest free number; such fingers are matched to their later events by the -1, so only one may be down.
    static void ScriptedFingerDown(int fingerId, Vector2 screen);
    static void ScriptedFingerMove(int fingerId, Vector2 screen);
    static void ScriptedFingerUp(int fingerId);
    static void ScriptedFingerUp(int fingerId, Vector2 screen);
    static void ScriptedFingerCancel(int fingerId);

    static void MouseMove(Vector2 screen);
    static void MouseButton(int button, bool down);  // buttons 0..4, see MouseButton; others are ignored
    static void Wheel(Vector2 delta);
    static void KeyEvent(Key key, bool down);        // key repeats are not pushed
    static void Text(std::string_view utf8);
    // The window lost focus: every finger is canceled, every button and key released.
    static void ReleaseAll();
    static void SetTouchScreenPresent(bool present);

    // Takes the next snapshot from everything pushed since the last one. The frame loop's input stage calls it
    // once Install has run; tests may call it directly.
    static void BeginFrame();
    static void Install();    // once; a second call does nothing
    static void Uninstall();
    // Forgets all fingers, buttons, keys, pushed events and whether a touch screen was seen (a fresh start for the
    // runner and for tests).
    static void Reset();
};

}  // namespace engine
