/*
 * Builds state machines out of clips, transitions and parameters, and plays one for an object. The
 * controller half checks what it is given and appends it to lists, so a state or parameter keeps
 * its index and the indices held by transitions and animators stay right. The animator half keeps
 * a state index, the seconds spent in it and its own parameter values. Step drives it: Pick finds
 * a due transition, Pose writes the bones, FireEvents raises what the time span passed, then Enter
 * switches state and the loop spends the time left. A play counter, raised at each state start or
 * controller change, lets a running Step notice that an event handler switched the state.
 */
#include "platform/anim/animator.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/scene/time.h"
#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// A stall of many seconds over a clip of a few frames would otherwise raise thousands of events in one frame;
// only the passes this close to the end are replayed.
constexpr int kMaxPassesPerStep = 64;
// States that hand over to each other at once (exit time 0 both ways) would otherwise spin forever in one frame.
constexpr int kMaxTransitionsPerStep = 16;

// The difference b - a of two angles in degrees, taken the shorter way round (-180..180).
float AngleDelta(float a, float b) { return static_cast<float>(std::remainder(static_cast<double>(b) - a, 360.0)); }
}  // namespace

// ---- controller ----

AnimatorController::AnimatorController() { _states.push_back({kEmptyState, nullptr, {}}); }

// The name is copied out first because the clip pointer is moved away in the call that follows.
bool AnimatorController::AddState(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) return false;
    std::string name = clip->name();
    return AddState(std::move(name), std::move(clip));
}

// "Empty" is refused like any other taken name, since the constructor has already added it. A null
// clip is accepted here and makes a clip-less state.
bool AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip) {
    if (name.empty() || name == kAnyState || FindState(name) >= 0) return false;
    _states.push_back({std::move(name), std::move(clip), {}});
    return true;
}

// An animator reads the default when it enters its first state, so a change here does not move one
// that is already in a state.
bool AnimatorController::SetDefaultState(std::string_view name) {
    int i = FindState(name);
    if (i < 0) return false;
    _default = i;
    return true;
}

// Fills in an exit-time transition without conditions and leaves the checks to the other overload.
bool AnimatorController::AddTransition(std::string_view from, std::string_view to, float exitTime, float duration) {
    AnimatorTransition t;
    t.hasExitTime = true;
    t.exitTime = exitTime;
    t.duration = duration;
    return AddTransition(from, to, std::move(t));
}

// All checks come before the first change, so a refused transition leaves the controller as it
// was. States and parameters have to be added before the transitions that name them.
bool AnimatorController::AddTransition(std::string_view from, std::string_view to, AnimatorTransition t) {
    const bool any = from == kAnyState;
    int source = any ? -1 : FindState(from), target = FindState(to);
    if ((!any && source < 0) || target < 0) return false;
    // The finite test is needed next to the sign test because NaN compares false with everything
    // and would pass `< 0`.
    if (!std::isfinite(t.duration) || t.duration < 0) return false;
    if (t.hasExitTime && (!std::isfinite(t.exitTime) || t.exitTime < 0)) return false;
    if (!t.hasExitTime && t.conditions.empty()) return false;
    if (any && t.hasExitTime) return false;
    for (const AnimatorCondition& c : t.conditions) {
        int p = FindParameter(c.parameter);
        if (p < 0 || !std::isfinite(c.threshold)) return false;
        // Bool and Trigger take If and IfNot, Float takes Greater and Less, and Int takes those
        // two plus Equals and NotEqual. Equality is kept from floats, whose values seldom match
        // exactly.
        AnimatorParameterType type = _parameters[static_cast<size_t>(p)].type;
        bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        bool fits = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
            case AnimatorConditionMode::IfNot: fits = flag; break;
            case AnimatorConditionMode::Greater:
            case AnimatorConditionMode::Less: fits = !flag; break;
            case AnimatorConditionMode::Equals:
            case AnimatorConditionMode::NotEqual: fits = type == AnimatorParameterType::Int; break;
        }
        if (!fits) return false;
    }
    // Replaces whatever index the caller left in `to`.
    t.to = target;
    if (any)
        _anyState.push_back(std::move(t));
    else
        _states[static_cast<size_t>(source)].transitions.push_back(std::move(t));
    return true;
}

// New parameters go at the end, so the values animators already hold keep matching by position.
bool AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float defaultValue) {
    if (name.empty() || FindParameter(name) >= 0 || !std::isfinite(defaultValue)) return false;
    _parameters.push_back({std::move(name), type, defaultValue});
    return true;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Clips are compared by pointer: one clip played by two states is listed once, while two clips
// that share a name are both listed.
std::vector<std::shared_ptr<const AnimationClip>> AnimatorController::animationClips() const {
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    for (const AnimatorState& s : _states)
        if (s.clip && std::find(clips.begin(), clips.end(), s.clip) == clips.end()) clips.push_back(s.clip);
    return clips;
}

// ---- animator ----

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    _state = -1;
    _time = 0;
    _startPending = true;
    // Tells a FireEvents or Step further up the call stack, when an event handler made this call,
    // to stop working on the old state.
    ++_playCount;
    _fadeDuration = 0;
    // The cached bones are recognised by the clip's address. The old clip may be freed with its
    // controller and a new one placed at the same address, so the cache is dropped rather than
    // compared.
    _bindings->valid = false;
    _bindings->fadeClip = nullptr;
    _parameters.clear();
    if (_controller)
        for (const AnimatorParameter& p : _controller->parameters()) _parameters.push_back(p.defaultValue);
    // With a null controller this does nothing: the state stays -1 and Step returns at once.
    EnterDefaultIfNeeded();
}

// ---- parameters ----

namespace {
// These small tests are passed to Parameter as function pointers, so each setter and getter states
// which types it accepts.
bool IsNumber(AnimatorParameterType t) { return t == AnimatorParameterType::Float || t == AnimatorParameterType::Int; }
bool IsFloat(AnimatorParameterType t) { return t == AnimatorParameterType::Float; }
bool IsInt(AnimatorParameterType t) { return t == AnimatorParameterType::Int; }
bool IsBool(AnimatorParameterType t) { return t == AnimatorParameterType::Bool; }
bool IsTrigger(AnimatorParameterType t) { return t == AnimatorParameterType::Trigger; }
bool IsFlag(AnimatorParameterType t) { return IsBool(t) || IsTrigger(t); }
}  // namespace

// Finds a parameter and checks its type, with a warning and -1 on failure; `what` completes the
// warning's text. An index of 0 or more can be used on `_parameters` directly, because the list is
// grown to the controller's size before returning. Getters need that growth too, which is why the
// list is mutable.
int Animator::Parameter(std::string_view name, bool (*accepts)(AnimatorParameterType), const char* what) const {
    int i = _controller ? _controller->FindParameter(name) : -1;
    if (i < 0) {
        Log::Warning("animator on \"{}\": no parameter called \"{}\"", gameObject().name(), name);
        return -1;
    }
    if (!accepts(_controller->parameters()[static_cast<size_t>(i)].type)) {
        Log::Warning("animator on \"{}\": parameter \"{}\" is not {}", gameObject().name(), name, what);
        return -1;
    }
    // Parameters the controller gained after it was given to this animator start at their defaults.
    for (size_t k = _parameters.size(); k < _controller->parameters().size(); ++k)
        _parameters.push_back(_controller->parameters()[k].defaultValue);
    return i;
}

bool Animator::SetFloat(std::string_view name, float value) {
    int i = Parameter(name, IsFloat, "a float");
    // A non-finite value is refused without a warning, unlike an unknown name or a wrong type.
    if (i < 0 || !std::isfinite(value)) return false;
    _parameters[static_cast<size_t>(i)] = value;
    return true;
}

bool Animator::SetInteger(std::string_view name, int value) {
    int i = Parameter(name, IsInt, "an integer");
    if (i < 0) return false;
    // All types share one float list. Whole numbers up to 16777216 in size are held exactly.
    _parameters[static_cast<size_t>(i)] = static_cast<float>(value);
    return true;
}

bool Animator::SetBool(std::string_view name, bool value) {
    int i = Parameter(name, IsBool, "a flag");
    if (i < 0) return false;
    _parameters[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
    return true;
}

// The trigger stays set until a transition that tests it is taken or ResetTrigger clears it.
// Setting it twice before then counts as once.
bool Animator::SetTrigger(std::string_view name) {
    int i = Parameter(name, IsTrigger, "a trigger");
    if (i < 0) return false;
    _parameters[static_cast<size_t>(i)] = 1;
    return true;
}

bool Animator::ResetTrigger(std::string_view name) {
    int i = Parameter(name, IsTrigger, "a trigger");
    if (i < 0) return false;
    _parameters[static_cast<size_t>(i)] = 0;
    return true;
}

float Animator::GetFloat(std::string_view name) const {
    int i = Parameter(name, IsNumber, "a number");
    return i < 0 ? 0.0f : _parameters[static_cast<size_t>(i)];
}

int Animator::GetInteger(std::string_view name) const {
    int i = Parameter(name, IsNumber, "a number");
    return i < 0 ? 0 : static_cast<int>(_parameters[static_cast<size_t>(i)]);
}

bool Animator::GetBool(std::string_view name) const {
    int i = Parameter(name, IsFlag, "a flag or a trigger");
    return i >= 0 && _parameters[static_cast<size_t>(i)] != 0;
}

// An empty condition list holds, so a plain exit-time transition depends on time alone.
bool Animator::Holds(const AnimatorTransition& t) const {
    const auto& params = _controller->parameters();
    for (const AnimatorCondition& c : t.conditions) {
        int i = _controller->FindParameter(c.parameter);
        if (i < 0) return false;
        size_t k = static_cast<size_t>(i);
        // A parameter added to the controller later may not be in this animator's list yet; its
        // default stands in until Parameter grows the list.
        float v = k < _parameters.size() ? _parameters[k] : params[k].defaultValue;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v != 0; break;
            case AnimatorConditionMode::IfNot: ok = v == 0; break;
            case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
            case AnimatorConditionMode::Less: ok = v < c.threshold; break;
            // Both sides lose their fraction before comparing, so a threshold of 2.9 equals a
            // value of 2.
            case AnimatorConditionMode::Equals: ok = static_cast<int>(v) == static_cast<int>(c.threshold); break;
            case AnimatorConditionMode::NotEqual: ok = static_cast<int>(v) != static_cast<int>(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

// Clears the triggers the taken transition tests, whatever the mode of the condition. Triggers
// tested only by transitions that were not taken stay set.
void Animator::Consume(const AnimatorTransition& t) {
    const auto& params = _controller->parameters();
    for (const AnimatorCondition& c : t.conditions) {
        int i = _controller->FindParameter(c.parameter);
        if (i < 0 || params[static_cast<size_t>(i)].type != AnimatorParameterType::Trigger) continue;
        if (static_cast<size_t>(i) < _parameters.size()) _parameters[static_cast<size_t>(i)] = 0;
    }
}

// Chooses the transition to take between `from` and `to` and writes its moment, in seconds within
// the state, to `at`. `at` is meaningful only when the result is not null. Any-state transitions
// come first, then the state's own condition-only ones in the order added, then exit times.
const AnimatorTransition* Animator::Pick(const AnimatorState& state, double from, double to, double& at) const {
    // Conditions alone: taken at once, before any time passes in the current state.
    for (const AnimatorTransition& t : _controller->anyStateTransitions())
        if (t.to != _state && Holds(t)) {
            at = from;
            return &t;
        }
    for (const AnimatorTransition& t : state.transitions)
        if (!t.hasExitTime && Holds(t)) {
            at = from;
            return &t;
        }
    // Exit times need time to move. The two loops above still run on a step of zero seconds, so a
    // flag can switch states while the game is paused.
    if (!(to > from)) return nullptr;
    // Exit times: the earliest one passed in this step whose conditions hold.
    const double length = state.clip ? state.clip->length() : 1.0;
    const AnimatorTransition* exit = nullptr;
    for (const AnimatorTransition& t : state.transitions) {
        if (!t.hasExitTime) continue;
        double when = static_cast<double>(t.exitTime) * length;
        // The start of the span is left out and its end included, so an exit time on the border of
        // two steps counts once. The state's first moment is the exception, which lets exit time 0
        // work. With a length of 0.5 and exit time 1, `when` is 0.5, and a step from 0.4 to 0.6
        // passes it. If the conditions fail at that step, the exit is not tried again until the
        // state is entered anew.
        bool passed = (when > from || (_startPending && when == from)) && when <= to;
        // The strict comparison lets the transition added first win when two exit times are equal.
        if (passed && (!exit || when < at) && Holds(t)) {
            exit = &t;
            at = when;
        }
    }
    return exit;
}

std::vector<std::shared_ptr<const AnimationClip>> Animator::animationClips() const {
    return _controller ? _controller->animationClips() : std::vector<std::shared_ptr<const AnimationClip>>{};
}

// Zero is allowed: it holds the pose and the fade, while condition-only transitions are still
// tested.
bool Animator::SetSpeed(float speed) {
    if (!std::isfinite(speed) || speed < 0) return false;
    _speed = speed;
    return true;
}

void Animator::EnterDefaultIfNeeded() {
    if (_state >= 0 || !_controller) return;
    _state = _controller->defaultState();
    _time = 0;
    _startPending = true;
}

bool Animator::HasState(int layer, std::string_view state) const {
    return layer == 0 && _controller && _controller->FindState(state) >= 0;
}

bool Animator::Play(std::string_view state, int layer, float normalizedTime) {
    return Start(state, layer, normalizedTime, 0, "play");
}

bool Animator::CrossFade(std::string_view state, float seconds, int layer, float normalizedTime) {
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::Warning("animator on \"{}\": a cross-fade into \"{}\" needs a duration of 0 or more seconds",
                     gameObject().name(), state);
        return false;
    }
    return Start(state, layer, normalizedTime, seconds, "cross-fade");
}

// The fade length doubles as the flag. Pose sets it back to 0 when the blend is complete.
bool Animator::IsInTransition(int layer) const { return layer == 0 && _fadeDuration > 0; }

bool Animator::Start(std::string_view state, int layer, float normalizedTime, float fadeSeconds, const char* what) {
    const std::string& owner = gameObject().name();
    if (layer != 0) {
        Log::Warning("animator on \"{}\": layer {} does not exist", owner, layer);
        return false;
    }
    int index = _controller ? _controller->FindState(state) : -1;
    if (index < 0) {
        Log::Warning("animator on \"{}\": no state called \"{}\" to {}", owner, state, what);
        return false;
    }
    // kKeepTime is minus infinity, so it has to be recognised before the finite test, which would
    // refuse it.
    bool keep = normalizedTime == kKeepTime;
    if (!keep && !std::isfinite(normalizedTime)) {
        Log::Warning("animator on \"{}\": state \"{}\" asked to start at a time that is not a number", owner, state);
        return false;
    }
    // Nothing is touched here, not even the play counter, so an event handler that asks for the
    // current state again does not cut off the events still due.
    if (keep && index == _state) return true;
    const AnimatorState& s = _controller->states()[static_cast<size_t>(index)];
    float length = s.clip ? s.clip->length() : 1.0f;
    // Negative times start at 0, while times above 1 are kept: 1.5 on a two-second clip starts at
    // 3 seconds, in the second pass if it loops.
    Enter(index, keep ? 0.0 : static_cast<double>(std::max(0.0f, normalizedTime)) * length, fadeSeconds);
    return true;
}

// Makes a state current and, when a fade is wanted, records the bones' present pose first. The
// bones do not move here; the next Pose does that.
void Animator::Enter(int index, double seconds, float fadeSeconds) {
    const AnimatorState& s = _controller->states()[static_cast<size_t>(index)];
    _fadeDuration = 0;
    _fadeElapsed = 0;
    Bindings& b = *_bindings;
    b.fadeClip = nullptr;
    // A clip-less state moves no bones, so there is nothing to blend and the change is immediate.
    // When an earlier fade is interrupted, its half-blended pose becomes the new start.
    if (fadeSeconds > 0 && s.clip) {
        // The fade starts from the pose the bones hold now, whatever put them there.
        if (!b.valid || b.clip != s.clip.get()) Bind(*s.clip);
        b.fadeFrom.resize(b.bones.size());
        for (size_t i = 0; i < b.bones.size(); ++i) {
            Transform* bone = b.bones[i].get();
            if (!bone) continue;
            Vector3 p = bone->localPosition();
            b.fadeFrom[i] = {bone->localEulerAngles().z, p.x, p.y};
        }
        b.fadeClip = s.clip.get();
        _fadeDuration = fadeSeconds;
    }
    _state = index;
    _time = seconds;
    _startPending = true;
    // Raised even when the same state is entered again, since a restart must also end the events
    // of the earlier run.
    ++_playCount;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer != 0 || !_controller) return info;
    int index = _state >= 0 ? _state : _controller->defaultState();
    const AnimatorState& s = _controller->states()[static_cast<size_t>(index)];
    info.name = s.name;
    info.length = s.clip ? s.clip->length() : 1.0f;
    info.loop = s.clip && s.clip->isLooping();
    // Three seconds into a two-second clip gives 1.5. A clip-less state has length 1, so its value
    // is simply the seconds spent in it.
    info.normalizedTime = static_cast<float>(_time / info.length);
    return info;
}

// Only marks the cache stale; the lookup happens at the next Pose, or at a fade into a new state
// if that comes sooner.
void Animator::Rebind() { _bindings->valid = false; }

void Animator::Bind(const AnimationClip& clip) {
    Bindings& b = *_bindings;
    b.clip = &clip;
    b.bones.clear();
    // Each track gets an entry whether or not its bone is found. Apply and the blend in Pose pair
    // bones with tracks by index, so leaving one out would shift all the later ones.
    for (const AnimationTrack& track : clip.tracks()) b.bones.emplace_back(transform().Find(track.path));
    b.valid = true;
}

void Animator::Update() {
    float dt = updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    Step(dt);
}

// Each turn of the loop handles the part of the step spent in one state: up to the transition that
// is due, or to the end of the step.
void Animator::Step(float seconds) {
    if (!_controller) return;
    EnterDefaultIfNeeded();
    // A bad duration counts as zero rather than returning, so the pose is still written and
    // condition-only transitions are still taken.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // An event may give the animator another controller: hold this one while its clip's events run.
    std::shared_ptr<const AnimatorController> controller = _controller;
    // An event handler may destroy this animator; the reference shows that before any member is
    // read again.
    Ref<Animator> self(this);
    double remaining = static_cast<double>(seconds) * _speed;
    for (int hop = 0;; ++hop) {
        const AnimatorState& state = controller->states()[static_cast<size_t>(_state)];
        const double from = _time;
        const double to = from + remaining;
        // The transition due first in this step hands over; the time after it goes to the next state.
        double exitAt = 0;
        // After 16 hand-overs no more are looked for, and the rest of the time is spent in the
        // state reached.
        const AnimatorTransition* exit = hop < kMaxTransitionsPerStep ? Pick(state, from, to, exitAt) : nullptr;
        const double until = exit ? exitAt : to;
        // Time and pose are brought up to `until` before the events go out, so a handler sees the
        // state as it stands at the end of this part.
        _time = until;
        if (_fadeDuration > 0) _fadeElapsed += static_cast<float>(until - from);
        Pose(state, until);
        if (state.clip && until > from) {
            // Events at the state's first moment are due once time starts to run (not while the game is paused).
            bool includeFrom = _startPending;
            // Cleared before the events are raised, because a handler that starts a state sets it
            // again and that value has to survive.
            _startPending = false;
            const uint64_t playCount = _playCount;
            if (!state.clip->events().empty()) FireEvents(*state.clip, from, until, includeFrom);
            // `self` is tested first, as the members are gone if the animator is. The rest of the
            // step's time is dropped, and the state the handler chose starts to run at the next
            // Step.
            if (!self || _playCount != playCount || _controller != controller) return;  // an event changed state
        } else if (until > from) {
            _startPending = false;
        }
        if (!exit) return;
        // From 0.9 with 0.3 to spend, `to` is 1.2; an exit at 1.0 leaves 0.2 for the next state.
        remaining = to - exitAt;
        // The triggers are cleared before the next turn of the loop, so one trigger does not also
        // carry the following state onward in the same step.
        Consume(*exit);
        Enter(exit->to, 0, exit->duration);
    }
}

void Animator::Pose(const AnimatorState& state, double time) {
    if (!state.clip) return;  // a clip-less state leaves the bones as they are
    const AnimationClip& clip = *state.clip;
    Bindings& b = *_bindings;
    // The lookup is kept from frame to frame and repeated only when the clip changes or the cache
    // was marked stale.
    if (!b.valid || b.clip != &clip) Bind(clip);
    b.scratch.resize(b.bones.size());
    // Plain pointers are taken afresh on each call, since a bone may have been destroyed since the
    // last one.
    for (size_t i = 0; i < b.bones.size(); ++i) b.scratch[i] = b.bones[i].get();
    // The clip's full pose is written first; the fade below then reads it back from the bones and
    // pulls it toward the recorded start.
    clip.Apply(b.scratch.data(), b.scratch.size(), time);
    if (_fadeDuration <= 0) return;
    // The clip's share grows from 0 to 1. At 0.1 of 0.4 seconds it is 0.25, so an x that began at
    // 2 and is 6 in the clip is set to 3.
    float w = _fadeElapsed / _fadeDuration;
    if (w >= 1 || b.fadeClip != &clip || b.fadeFrom.size() != b.scratch.size()) {
        // Done (or a copy of the skeleton, which has no starting pose of its own): the clip alone poses the bones.
        _fadeDuration = 0;
        b.fadeClip = nullptr;
        return;
    }
    const auto& tracks = clip.tracks();
    for (size_t i = 0; i < b.scratch.size() && i < tracks.size(); ++i) {
        Transform* bone = b.scratch[i];
        if (!bone) continue;
        const BonePose& start = b.fadeFrom[i];
        const AnimationTrack& track = tracks[i];
        // Values without a curve are not blended, because the clip did not write them and
        // something else may be moving them.
        if (track.positionX || track.positionY) {
            Vector3 p = bone->localPosition();
            if (track.positionX) p.x = start.x + (p.x - start.x) * w;
            if (track.positionY) p.y = start.y + (p.y - start.y) * w;
            bone->SetLocalPosition(p);
        }
        if (track.rotationZ) {
            Vector3 e = bone->localEulerAngles();
            // From 350 to 10 degrees the difference is 20, not -340, so halfway the bone stands at
            // 360, which is the same as 0.
            e.z = start.rotationZ + AngleDelta(start.rotationZ, e.z) * w;
            bone->SetLocalEulerAngles(e);
        }
    }
}

// Raises the events between `from` and `to`, both in unwrapped seconds since the state's start, in
// timeline order. It stops as soon as a handler destroys the animator or starts a state.
void Animator::FireEvents(const AnimationClip& clip, double from, double to, bool includeFrom) {
    const double length = clip.length();
    const auto& events = clip.events();
    // As with exit times, the start is left out and the end included, so an event on the border of
    // two steps fires once.
    auto due = [&](double at) { return (at > from || (includeFrom && at == from)) && at <= to; };
    const uint64_t playCount = _playCount;
    Ref<Animator> self(this);
    auto stillPlaying = [&] { return self && _playCount == playCount; };

    if (!clip.isLooping()) {
        // Time keeps growing past the end of a clip that plays once, so its events fall behind
        // `from` and do not repeat.
        for (const AnimationEvent& e : events) {
            if (!due(e.time)) continue;
            Deliver(e, clip);
            if (!stillPlaying()) return;
        }
        return;
    }
    // With a length of 0.5, a span from 0.4 to 1.1 touches passes 0, 1 and 2. An event at 0.2
    // would fall at 0.2, 0.7 and 1.2, and only 0.7 lies inside the span.
    long long firstPass = static_cast<long long>(std::floor(from / length));
    long long lastPass = static_cast<long long>(std::floor(to / length));
    if (lastPass - firstPass >= kMaxPassesPerStep) {
        // With passes 0 to 99 the first becomes 36, which leaves 64. The starting moment lies in a
        // dropped pass, so it no longer needs including.
        firstPass = lastPass - kMaxPassesPerStep + 1;
        includeFrom = false;
    }
    for (long long pass = firstPass; pass <= lastPass; ++pass) {
        double passStart = static_cast<double>(pass) * length;
        for (const AnimationEvent& e : events) {
            if (!due(passStart + e.time)) continue;
            Deliver(e, clip);
            if (!stillPlaying()) return;
        }
    }
}

// Offers the event to each receiver on the object rather than stopping at the first that takes it,
// and returns whether at least one did.
bool Animator::Deliver(const AnimationEvent& event, const AnimationClip& clip) {
    // A receiver may add or remove components while it runs: walk a snapshot and skip the ones that went.
    std::vector<Ref<Component>> targets;
    for (Component* c : gameObject().components())
        if (dynamic_cast<AnimationEventReceiver*>(c)) targets.emplace_back(c);
    bool taken = false;
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.get();
        if (!c) continue;
        if (dynamic_cast<AnimationEventReceiver*>(c)->OnAnimationEvent(event.functionName, event.argument))
            taken = true;
        // The handler may have destroyed this animator, so it returns before the warning code
        // below touches its members.
        if (!IsAlive()) return taken;
    }
    if (!taken) {
        auto& warned = _bindings->warned;
        // Names are remembered per animator and not per clip, so an operation missing in two clips
        // is reported for the first one only. SetController and Rebind do not clear the list.
        if (std::find(warned.begin(), warned.end(), event.functionName) == warned.end()) {
            warned.push_back(event.functionName);
            Log::Warning("animation event \"{}\" of clip \"{}\" has no receiver on \"{}\"", event.functionName,
                         clip.name(), gameObject().name());
        }
    }
    return taken;
}

}  // namespace engine
