/*
 * Schedules coroutines across frames. Start takes over a coroutine, lists it and runs it to its
 * first wait. A wait records in the promise what it is waiting for, and the Resume passes test
 * those records and continue the routines that are due. Stopping only marks an entry; Collect
 * destroys stopped and finished coroutines once the shared depth counter shows that none is
 * running.
 */
#include "platform/scene/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/log.h"
#include "platform/scene/time.h"
#include <algorithm>
#include <exception>

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // Nothing may cross a component boundary: the routine ends and the game goes on.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error("routine ended by an exception: {}", e.what());
    } catch (...) {
        Log::Error("routine ended by an exception");
    }
    done = true;
}

namespace detail {
void SuspendForFrame(Routine::promise_type& p, WaitKind kind) {
    p.wait = kind;
    p.frame = Time::frameCount();
    // Drops the predicate of an earlier wait. WaitUntil stores its own after this call, so the
    // order there matters.
    p.predicate = nullptr;
}

void SuspendForSeconds(Routine::promise_type& p, float seconds, bool realtime) {
    p.wait = realtime ? WaitKind::SecondsRealtime : WaitKind::Seconds;
    p.frame = Time::frameCount();
    // Positive infinity becomes a wait far too long to end in practice; NaN and negative infinity
    // become no delay.
    if (!std::isfinite(seconds)) seconds = seconds > 0 ? 1e30f : 0.0f;
    p.until = (realtime ? Time::realtimeSinceStartup() : Time::time()) + seconds;
    p.predicate = nullptr;
}
}  // namespace detail

RoutineId Routines::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    // Ids count up from 1, which leaves 0 to mean that nothing was started.
    if (!h) return 0;
    RoutineId id = ++_nextId;
    // Listed before it first runs, so a routine that stops its owner's routines also marks itself.
    _entries.push_back({id, h, owner});
    // Run to the first wait at once.
    ++_depth;
    h.resume();
    --_depth;
    Collect();
    return id;
}

void Routines::Stop(RoutineId id) {
    for (auto& e : _entries)
        if (e.id == id) e.stopped = true;
    Collect();
}

void Routines::StopAll(const Component* owner) {
    bool any = false;
    for (auto& e : _entries)
        if (e.owner == owner && !e.stopped) { e.stopped = true; any = true; }
    if (any) Collect();
}

void Routines::Collect() {
    if (_depth > 0) return;  // a routine is running: whatever stopped is destroyed once it has suspended
    bool any = false;
    for (auto& e : _entries) {
        if (e.stopped || e.handle.promise().done) {
            e.handle.destroy();
            e.handle = {};
            any = true;
        }
    }
    if (any) std::erase_if(_entries, [](const Entry& e) { return !e.handle; });
}

namespace {
bool Due(const Routine::promise_type& p, WaitKind stage) {
    // A routine that waits in frame 10 resumes in frame 11 at the earliest, even when it waits for
    // 0 seconds.
    bool laterFrame = Time::frameCount() > p.frame;
    switch (p.wait) {
        case WaitKind::NextFrame: return stage == WaitKind::NextFrame && laterFrame;
        case WaitKind::Seconds: return stage == WaitKind::NextFrame && laterFrame && Time::time() >= p.until;
        case WaitKind::SecondsRealtime:
            return stage == WaitKind::NextFrame && laterFrame && Time::realtimeSinceStartup() >= p.until;
        case WaitKind::Until: return stage == WaitKind::NextFrame && laterFrame && (!p.predicate || p.predicate());
        // No later-frame test: a routine that suspends during the updates resumes at the end of
        // that same frame. One that waits again inside this pass is not visited twice, so it
        // resumes in the next pass.
        case WaitKind::EndOfFrame: return stage == WaitKind::EndOfFrame;
        case WaitKind::FixedUpdate: return stage == WaitKind::FixedUpdate;
        case WaitKind::None: return false;
    }
    return false;
}
}  // namespace

void Routines::Resume(WaitKind stage) {
    // Nothing is erased while the pass runs (entries sit in a deque, so they stay put as routines start others),
    // and routines that start during the pass wait for the next one.
    ++_depth;
    size_t n = _entries.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = _entries[i];
        // Checked just before resuming, because a routine resumed earlier in this pass may have
        // stopped this one.
        if (e.stopped || e.handle.promise().done || !Due(e.handle.promise(), stage)) continue;
        e.handle.resume();
    }
    --_depth;
    Collect();
}

void Routines::ResumeFrame() { Resume(WaitKind::NextFrame); }
void Routines::ResumeEndOfFrame() { Resume(WaitKind::EndOfFrame); }
void Routines::ResumeFixed() { Resume(WaitKind::FixedUpdate); }

size_t Routines::Count(const Component* owner) {
    size_t n = 0;
    for (auto& e : _entries)
        if (!e.stopped && !e.handle.promise().done && (!owner || e.owner == owner)) ++n;
    return n;
}

void Routines::Clear() {
    for (auto& e : _entries) e.stopped = true;
    Collect();
}

}  // namespace engine
