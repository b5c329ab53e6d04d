/*
 * Queues input events as they are pushed and turns them into one snapshot per frame,
 * detail::gInput. The push functions only append to the queue, apart from SetTouchScreenPresent,
 * which writes the snapshot at once. BeginFrame ages the fingers, clears last frame's edges,
 * carries out the releases held back from it, applies the queue in push order, and then rebuilds
 * the touches and modifiers from what is still down. Fingers, finger numbers and held-back
 * releases live in one static FeedState. No lock guards it or the snapshot, so pushing and
 * BeginFrame must not overlap.
 */
#include "platform/input/input_feed.h"
#include "platform/input/raw_input.h"
#include "platform/scene/application.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/log.h"
#include <algorithm>
#include <string>

namespace engine {

// ---- Finger numbers ----

int FingerIdMap::Acquire() {
    // The scan starts from the bottom, so with 0 and 2 in use the new finger gets 1.
    for (size_t i = 0; i < _used.size(); ++i)
        if (!_used[i]) {
            _used[i] = true;
            return static_cast<int>(i);
        }
    // Every number is taken, so the table grows by one and its last index is the new number.
    _used.push_back(true);
    return static_cast<int>(_used.size() - 1);
}

bool FingerIdMap::AcquireSpecific(int id) {
    // InUse answers false for a negative id, so it needs its own test here: cast to size_t it
    // would ask for an enormous table.
    if (id < 0 || InUse(id)) return false;
    // The numbers skipped over are marked free: asking for 3 on an empty table leaves 0, 1 and 2
    // for Acquire to hand out first.
    if (static_cast<size_t>(id) >= _used.size()) _used.resize(static_cast<size_t>(id) + 1, false);
    _used[static_cast<size_t>(id)] = true;
    return true;
}

void FingerIdMap::Release(int id) {
    if (InUse(id)) _used[static_cast<size_t>(id)] = false;
}

int FingerIdMap::inUseCount() const { return static_cast<int>(std::count(_used.begin(), _used.end(), true)); }

// ---- The feed ----

namespace {

// Part of a finger's identity together with its key, so a device finger and a scripted one with
// equal keys stay apart. Both draw their small numbers from the same FingerIdMap.
enum class Source : uint8_t { Device, Scripted };

// One finger on the glass, from touch-down until the frame after the one that showed its end.
struct Finger {
    Source source;
    uint64_t key;          // the device's id, or the number the script asked for
    int id;                // the small number the game sees
    TouchPhase phase;
    Vector2 position;
    Vector2 previous;      // position at the last snapshot
    bool beganThisFrame;
    bool done;             // showing Ended or Canceled in this frame; gone in the next
    bool endPending;       // lifted in the frame it began: the end shows in the next frame
    TouchPhase pendingPhase;
};

// One record serves every kind, and the kind decides which fields count. `value` is a screen
// position for fingers and the mouse but an amount to add for the wheel.
struct Event {
    enum class Kind : uint8_t { FingerDown, FingerMove, FingerUp, FingerCancel, MouseMove, Button, Wheel, Key, Text,
                                ReleaseAll };
    Kind kind = Kind::MouseMove;
    Source source = Source::Device;
    uint64_t key = 0;
    int code = 0;          // wanted finger number, button or key
    bool down = false;
    bool hasPosition = false;
    Vector2 value;
    std::string text;
};

Event Make(Event::Kind kind) {
    Event e;
    e.kind = kind;
    return e;
}

// What has to outlast a frame but does not show in the snapshot.
struct FeedState {
    std::vector<Finger> fingers;
    FingerIdMap ids;
    std::vector<Event> queue;
    uint8_t buttonsPressedNow = 0;      // pressed while building this snapshot
    uint8_t buttonsReleaseNext = 0;     // released in the frame they were pressed: shown released next frame
    std::array<bool, static_cast<size_t>(Key::Count)> keysPressedNow{}, keysReleaseNext{};
    int hookId = 0;
};

detail::InputSnapshot& snap = detail::gInput;

FeedState& State() {
    static FeedState s;
    return s;
}

// A finger that is ending no longer matches, so its key can go down again while the old entry
// still shows its end. The pointer is good only until `fingers` grows or is erased from.
Finger* FindLive(Source source, uint64_t key) {
    for (Finger& f : State().fingers)
        if (f.source == source && f.key == key && !f.done && !f.endPending) return &f;
    return nullptr;
}

// Widening through the signed type gives -1 the same key each time (all 64 bits set), which is how
// its later move and lift find it.
uint64_t ScriptKey(int fingerId) { return static_cast<uint64_t>(static_cast<int64_t>(fingerId)); }

void Push(Event e) { State().queue.push_back(std::move(e)); }

void PushFinger(Event::Kind kind, Source source, uint64_t key, int wanted, bool hasPosition, Vector2 position) {
    Event e = Make(kind);
    e.source = source;
    e.key = key;
    e.code = wanted;
    e.hasPosition = hasPosition;
    e.value = position;
    Push(std::move(e));
}

// A finger that went down in this snapshot must first be seen as Began, so its end waits. A tap
// pushed whole before frame 10 shows Began in 10, Ended in 11, and is gone in 12.
void EndFinger(Finger& f, TouchPhase phase) {
    if (f.beganThisFrame) {
        f.endPending = true;
        f.pendingPhase = phase;
    } else {
        f.done = true;
        f.phase = phase;
    }
}

void ApplyFingerDown(const Event& e) {
    FeedState& s = State();
    if (FindLive(e.source, e.key)) return;
    int id;
    if (e.source == Source::Scripted && e.code >= 0) {
        if (s.ids.AcquireSpecific(e.code)) {
            id = e.code;
        } else {
            // The entry keeps the key that was asked for, so later events for that number still
            // reach it. This also happens when finger 0 lifts and goes down again within one
            // frame: 0 is held until the next BeginFrame, so the new touch becomes 1.
            id = s.ids.Acquire();
            Log::Warning("input: finger {} is already down; the new touch gets finger {}", e.code, id);
        }
    } else {
        id = s.ids.Acquire();
    }
    s.fingers.push_back(Finger{e.source, e.key, id, TouchPhase::Began, e.value, e.value, true, false, false,
                               TouchPhase::Ended});
}

void PressButton(int button) {
    FeedState& s = State();
    uint8_t bit = static_cast<uint8_t>(1u << button);
    // A press of a button that is already held makes no second down edge.
    if (snap.buttonsHeld & bit) return;
    snap.buttonsHeld |= bit;
    snap.buttonsDown |= bit;
    s.buttonsPressedNow |= bit;
    snap.anyDown = true;
}

void ReleaseButton(int button) {
    FeedState& s = State();
    uint8_t bit = static_cast<uint8_t>(1u << button);
    if (!(snap.buttonsHeld & bit)) return;
    // The held bit stays set here, and BeginFrame calls this function again in the next frame,
    // once buttonsPressedNow is cleared. The up edge then shows one frame after the down edge.
    if (s.buttonsPressedNow & bit) {
        s.buttonsReleaseNext |= bit;  // a click shorter than a frame is still held for one frame
        return;
    }
    snap.buttonsHeld &= static_cast<uint8_t>(~bit);
    snap.buttonsUp |= bit;
}

// Keys follow the same rules as buttons, with one bool per key in place of a bit. `k` indexes the
// arrays unchecked; KeyEvent has already refused values outside them.
void PressKey(size_t k) {
    FeedState& s = State();
    if (snap.keysHeld[k]) return;
    snap.keysHeld[k] = true;
    snap.keysDown[k] = true;
    s.keysPressedNow[k] = true;
    snap.anyDown = true;
}

void ReleaseKey(size_t k) {
    FeedState& s = State();
    if (!snap.keysHeld[k]) return;
    if (s.keysPressedNow[k]) {
        s.keysReleaseNext[k] = true;
        return;
    }
    snap.keysHeld[k] = false;
    snap.keysUp[k] = true;
}

void Apply(const Event& e) {
    switch (e.kind) {
        case Event::Kind::FingerDown: ApplyFingerDown(e); break;
        case Event::Kind::FingerMove:
            // The phase is not set here: BeginFrame works it out from the net movement once the
            // whole queue is applied.
            if (Finger* f = FindLive(e.source, e.key)) f->position = e.value;
            break;
        case Event::Kind::FingerUp:
        case Event::Kind::FingerCancel:
            if (Finger* f = FindLive(e.source, e.key)) {
                // The last position goes in before the end, so the Ended or Canceled touch is
                // shown where the finger left the glass.
                if (e.hasPosition) f->position = e.value;
                EndFinger(*f, e.kind == Event::Kind::FingerUp ? TouchPhase::Ended : TouchPhase::Canceled);
            }
            break;
        case Event::Kind::MouseMove: snap.mousePosition = e.value; break;
        case Event::Kind::Button:
            if (e.down) PressButton(e.code); else ReleaseButton(e.code);
            break;
        // Wheel steps within a frame add up, whereas of several mouse moves the last one wins.
        case Event::Kind::Wheel: snap.scroll += e.value; break;
        case Event::Kind::Key:
            if (e.down) PressKey(static_cast<size_t>(e.code)); else ReleaseKey(static_cast<size_t>(e.code));
            break;
        case Event::Kind::Text: snap.text += e.text; break;
        case Event::Kind::ReleaseAll:
            // Fingers already on their way out keep the end phase they have. Buttons and keys
            // pressed in this same frame are still shown held and go up in the next.
            for (Finger& f : State().fingers)
                if (!f.done && !f.endPending) EndFinger(f, TouchPhase::Canceled);
            for (int b = 0; b < detail::kMouseButtons; ++b) ReleaseButton(b);
            for (size_t k = 1; k < detail::kKeys; ++k) ReleaseKey(k);
            break;
    }
}

}  // namespace

bool RawInput::touchSupported() { return snap.touchScreenPresent || Application::isMobilePlatform(); }

void InputFeed::FingerDown(uint64_t deviceFinger, Vector2 screen) {
    PushFinger(Event::Kind::FingerDown, Source::Device, deviceFinger, -1, true, screen);
}
void InputFeed::FingerMove(uint64_t deviceFinger, Vector2 screen) {
    PushFinger(Event::Kind::FingerMove, Source::Device, deviceFinger, -1, true, screen);
}
void InputFeed::FingerUp(uint64_t deviceFinger, Vector2 screen) {
    PushFinger(Event::Kind::FingerUp, Source::Device, deviceFinger, -1, true, screen);
}
void InputFeed::FingerCancel(uint64_t deviceFinger) {
    PushFinger(Event::Kind::FingerCancel, Source::Device, deviceFinger, -1, false, {});
}

void InputFeed::ScriptedFingerDown(int fingerId, Vector2 screen) {
    PushFinger(Event::Kind::FingerDown, Source::Scripted, ScriptKey(fingerId), fingerId, true, screen);
}
void InputFeed::ScriptedFingerMove(int fingerId, Vector2 screen) {
    PushFinger(Event::Kind::FingerMove, Source::Scripted, ScriptKey(fingerId), fingerId, true, screen);
}
void InputFeed::ScriptedFingerUp(int fingerId) {
    PushFinger(Event::Kind::FingerUp, Source::Scripted, ScriptKey(fingerId), fingerId, false, {});
}
void InputFeed::ScriptedFingerUp(int fingerId, Vector2 screen) {
    PushFinger(Event::Kind::FingerUp, Source::Scripted, ScriptKey(fingerId), fingerId, true, screen);
}
void InputFeed::ScriptedFingerCancel(int fingerId) {
    PushFinger(Event::Kind::FingerCancel, Source::Scripted, ScriptKey(fingerId), fingerId, false, {});
}

void InputFeed::MouseMove(Vector2 screen) {
    Event e = Make(Event::Kind::MouseMove);
    e.value = screen;
    Push(std::move(e));
}

void InputFeed::MouseButton(int button, bool down) {
    // The number becomes a bit position in an 8-bit mask, so it is checked before it enters the
    // queue.
    if (button < 0 || button >= detail::kMouseButtons) return;
    Event e = Make(Event::Kind::Button);
    e.code = button;
    e.down = down;
    Push(std::move(e));
}

void InputFeed::Wheel(Vector2 delta) {
    // Wheel deltas are summed into `scroll`, so one NaN or infinity would spoil the whole frame's
    // total.
    if (!delta.IsFinite()) return;
    Event e = Make(Event::Kind::Wheel);
    e.value = delta;
    Push(std::move(e));
}

void InputFeed::KeyEvent(Key key, bool down) {
    if (key == Key::None || key >= Key::Count) return;
    Event e = Make(Event::Kind::Key);
    e.code = static_cast<int>(key);
    e.down = down;
    Push(std::move(e));
}

void InputFeed::Text(std::string_view utf8) {
    if (utf8.empty()) return;
    Event e = Make(Event::Kind::Text);
    // The text is copied because the caller's view may be gone by the time BeginFrame reads the
    // queue.
    e.text = std::string(utf8);
    Push(std::move(e));
}

// It takes its place in the queue, so a key pushed after it in the same frame still goes down.
void InputFeed::ReleaseAll() { Push(Make(Event::Kind::ReleaseAll)); }

void InputFeed::SetTouchScreenPresent(bool present) { detail::gInput.touchScreenPresent = present; }

void InputFeed::BeginFrame() {
    FeedState& s = State();

    // A finger shows its end for exactly one frame; its number is free from the next.
    std::erase_if(s.fingers, [&s](const Finger& f) {
        if (f.done) s.ids.Release(f.id);
        return f.done;
    });
    // Runs before the queue is applied, so `previous` is the position shown last frame and an end
    // held back then becomes visible now.
    for (Finger& f : s.fingers) {
        f.previous = f.position;
        f.beganThisFrame = false;
        if (f.endPending) {
            f.endPending = false;
            f.done = true;
            f.phase = f.pendingPhase;
        }
    }

    snap.buttonsDown = snap.buttonsUp = 0;
    snap.keysDown.fill(false);
    snap.keysUp.fill(false);
    snap.scroll = {};
    snap.text.clear();
    snap.anyDown = false;
    // Must be cleared before the late releases below, or ReleaseButton and ReleaseKey would take
    // them for presses of this frame and put them off again.
    s.buttonsPressedNow = 0;
    s.keysPressedNow.fill(false);

    // Presses that were shorter than a frame end now.
    uint8_t late = s.buttonsReleaseNext;
    s.buttonsReleaseNext = 0;
    for (int b = 0; b < detail::kMouseButtons; ++b)
        if (late & (1u << b)) ReleaseButton(b);
    for (size_t k = 1; k < detail::kKeys; ++k)
        if (s.keysReleaseNext[k]) {
            s.keysReleaseNext[k] = false;
            ReleaseKey(k);
        }

    // Comes after the late releases, so a button clicked in the last frame and pressed again now
    // shows both an up and a down edge.
    for (const Event& e : s.queue) Apply(e);
    s.queue.clear();

    snap.touches.clear();
    for (Finger& f : s.fingers) {
        // Ending fingers keep the phase EndFinger chose. For the rest only the net movement
        // counts: one that moves away and comes back within the frame is Stationary.
        if (!f.done) {
            if (f.beganThisFrame) f.phase = TouchPhase::Began;
            else f.phase = f.position != f.previous ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        // A finger that goes down and moves before its first snapshot is shown at its latest
        // position with no delta.
        Vector2 delta = f.beganThisFrame ? Vector2{} : f.position - f.previous;
        snap.touches.push_back(Touch{f.id, f.phase, f.position, delta});
    }

    // Worked out after the queue, so a modifier tapped within one frame still counts in that
    // frame.
    KeyMod mods = KeyMod::None;
    for (size_t k = 1; k < detail::kKeys; ++k)
        if (snap.keysHeld[k]) mods = mods | ModifierOfKey(static_cast<Key>(k));
    snap.modifiers = mods;

    // The longest-standing finger drives the mouse position here and overrides mouse moves from
    // the queue. With no touches left, the last position stays.
    if (Application::isMobilePlatform() && !snap.touches.empty())
        snap.mousePosition = snap.touches.front().position;
}

// An earlier hook is replaced rather than doubled, so BeginFrame does not run twice a frame. A
// hookId of 0 means no hook is held.
void InputFeed::Install() {
    FeedState& s = State();
    if (s.hookId) FrameLoop::RemoveHook(s.hookId);  // also right when someone cleared all hooks meanwhile
    s.hookId = FrameLoop::AddHook(Stage::ReadInput, [] { InputFeed::BeginFrame(); });
}

// Fingers, held keys and the queue are left as they are, and events pushed from now on pile up
// until BeginFrame or Reset.
void InputFeed::Uninstall() {
    FeedState& s = State();
    if (s.hookId) FrameLoop::RemoveHook(s.hookId);
    s.hookId = 0;
}

// Held buttons and keys vanish without an up edge, and fingers without an Ended touch. An
// installed hook stays in place.
void InputFeed::Reset() {
    FeedState& s = State();
    s.fingers.clear();
    s.ids.Clear();
    s.queue.clear();
    s.buttonsPressedNow = s.buttonsReleaseNext = 0;
    s.keysPressedNow.fill(false);
    s.keysReleaseNext.fill(false);
    snap.touches.clear();
    snap.buttonsDown = snap.buttonsHeld = snap.buttonsUp = 0;
    snap.mousePosition = {};
    snap.scroll = {};
    snap.keysDown.fill(false);
    snap.keysHeld.fill(false);
    snap.keysUp.fill(false);
    snap.modifiers = KeyMod::None;
    snap.anyDown = false;
    snap.text.clear();
    snap.touchScreenPresent = false;
}

}  // namespace engine
