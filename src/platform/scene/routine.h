#pragma once
// Routines that wait across frames, as C++20 coroutines owned by a component:
//
//     Routine Knockout(float seconds) {           // parameters by value
//         WaitForSeconds wait{seconds};
//         co_await wait;                          // await named locals only
//         ...
//     }
//     StartRoutine(Knockout(2));
//
// A routine starts suspended; StartRoutine runs it at once until its first wait. Waiting kinds: NextFrame (resumes
// in the next frame's routine stage), WaitForSeconds (game time; never ends while the time scale is 0),
// WaitForSecondsRealtime, WaitUntil (a predicate checked every frame), EndOfFrame (after drawing) and
// WaitForFixedUpdate (after the next physics step). A routine never awaits another routine.
#include <coroutine>
#include <deque>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Component;
using RoutineId = uint64_t;

enum class WaitKind : uint8_t { None, NextFrame, Seconds, SecondsRealtime, Until, EndOfFrame, FixedUpdate };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;                 // game or real time at which a timed wait ends
        int64_t frame = 0;                // frame in which the routine suspended
        std::function<bool()> predicate;  // for WaitUntil
        bool done = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { done = true; return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Reset(); _handle = o._handle; o._handle = {}; }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }
    Handle Release() { Handle h = _handle; _handle = {}; return h; }

private:
    void Reset() { if (_handle) _handle.destroy(); _handle = {}; }
    Handle _handle{};
};

namespace detail {
void SuspendForFrame(Routine::promise_type& p, WaitKind kind);
void SuspendForSeconds(Routine::promise_type& p, float seconds, bool realtime);
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendForFrame(h.promise(), WaitKind::NextFrame); }
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendForFrame(h.promise(), WaitKind::EndOfFrame); }
    void await_resume() const noexcept {}
};
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendForFrame(h.promise(), WaitKind::FixedUpdate); }
    void await_resume() const noexcept {}
};
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendForSeconds(h.promise(), seconds, false); }
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SuspendForSeconds(h.promise(), seconds, true); }
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h) const {
        detail::SuspendForFrame(h.promise(), WaitKind::Until);
        h.promise().predicate = predicate;
    }
    void await_resume() const noexcept {}
};

// The process-wide routine scheduler; the frame loop drives it.
class Routines {
public:
    static RoutineId Start(Component* owner, Routine routine);
    static void Stop(RoutineId id);
    static void StopAll(const Component* owner);
    // Resumes every routine whose wait is over for the given stage (NextFrame, seconds and WaitUntil waits in the
    // routine stage; EndOfFrame ones at the end of the frame; FixedUpdate ones after a physics step).
    static void ResumeFrame();
    static void ResumeEndOfFrame();
    static void ResumeFixed();
    static size_t Count(const Component* owner = nullptr);
    static void Clear();  // destroys every routine (tests)

private:
    struct Entry {
        RoutineId id;
        Routine::Handle handle;
        Component* owner;
        bool stopped = false;
    };
    static void Resume(WaitKind stage);
    static void Collect();
    static inline std::deque<Entry> _entries;
    static inline RoutineId _nextId = 0;
    static inline int _depth = 0;
};

}  // namespace engine
