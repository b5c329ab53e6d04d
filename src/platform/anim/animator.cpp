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
}  // namespace

// ---- controller ----

AnimatorController::AnimatorController() { _states.push_back({kEmptyState, nullptr}); }

bool AnimatorController::AddState(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) return false;
    std::string name = clip->name();
    return AddState(std::move(name), std::move(clip));
}

bool AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip) {
    if (name.empty() || FindState(name) >= 0) return false;
    _states.push_back({std::move(name), std::move(clip)});
    return true;
}

bool AnimatorController::SetDefaultState(std::string_view name) {
    int i = FindState(name);
    if (i < 0) return false;
    _default = i;
    return true;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name) return static_cast<int>(i);
    return -1;
}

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
    ++_playCount;
    _bindings->valid = false;
    EnterDefaultIfNeeded();
}

std::vector<std::shared_ptr<const AnimationClip>> Animator::animationClips() const {
    return _controller ? _controller->animationClips() : std::vector<std::shared_ptr<const AnimationClip>>{};
}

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
    const std::string& owner = gameObject().name();
    if (layer != 0) {
        Log::Warning("animator on \"{}\": layer {} does not exist", owner, layer);
        return false;
    }
    int index = _controller ? _controller->FindState(state) : -1;
    if (index < 0) {
        Log::Warning("animator on \"{}\": no state called \"{}\"", owner, state);
        return false;
    }
    bool keep = normalizedTime == kKeepTime;
    if (!keep && !std::isfinite(normalizedTime)) {
        Log::Warning("animator on \"{}\": state \"{}\" asked to start at a time that is not a number", owner, state);
        return false;
    }
    if (keep && index == _state) return true;
    const AnimatorState& s = _controller->states()[static_cast<size_t>(index)];
    float length = s.clip ? s.clip->length() : 1.0f;
    _state = index;
    _time = keep ? 0.0 : static_cast<double>(std::max(0.0f, normalizedTime)) * length;
    _startPending = true;
    ++_playCount;
    return true;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer != 0 || !_controller) return info;
    int index = _state >= 0 ? _state : _controller->defaultState();
    const AnimatorState& s = _controller->states()[static_cast<size_t>(index)];
    info.name = s.name;
    info.length = s.clip ? s.clip->length() : 1.0f;
    info.loop = s.clip && s.clip->isLooping();
    info.normalizedTime = static_cast<float>(_time / info.length);
    return info;
}

void Animator::Rebind() { _bindings->valid = false; }

void Animator::Bind(const AnimationClip& clip) {
    Bindings& b = *_bindings;
    b.clip = &clip;
    b.bones.clear();
    for (const AnimationTrack& track : clip.tracks()) b.bones.emplace_back(transform().Find(track.path));
    b.valid = true;
}

void Animator::Update() {
    float dt = updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    Step(dt);
}

void Animator::Step(float seconds) {
    if (!_controller) return;
    EnterDefaultIfNeeded();
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // An event may give the animator another controller: hold this one while its clip's events run.
    std::shared_ptr<const AnimatorController> controller = _controller;
    const AnimatorState& state = controller->states()[static_cast<size_t>(_state)];
    double from = _time;
    double to = from + static_cast<double>(seconds) * _speed;
    _time = to;
    if (!state.clip) return;  // a clip-less state leaves the bones as they are and raises nothing
    const AnimationClip& clip = *state.clip;

    Bindings& b = *_bindings;
    if (!b.valid || b.clip != &clip) Bind(clip);
    b.scratch.resize(b.bones.size());
    for (size_t i = 0; i < b.bones.size(); ++i) b.scratch[i] = b.bones[i].get();
    clip.Apply(b.scratch.data(), b.scratch.size(), to);

    if (to > from) {
        // Events at the state's first moment are due once time starts to run (not while the game is paused).
        bool includeFrom = _startPending;
        _startPending = false;
        if (!clip.events().empty()) FireEvents(clip, from, to, includeFrom);
    }
}

void Animator::FireEvents(const AnimationClip& clip, double from, double to, bool includeFrom) {
    const double length = clip.length();
    const auto& events = clip.events();
    auto due = [&](double at) { return (at > from || (includeFrom && at == from)) && at <= to; };
    const uint64_t playCount = _playCount;
    Ref<Animator> self(this);
    auto stillPlaying = [&] { return self && _playCount == playCount; };

    if (!clip.isLooping()) {
        for (const AnimationEvent& e : events) {
            if (!due(e.time)) continue;
            Deliver(e, clip);
            if (!stillPlaying()) return;
        }
        return;
    }
    long long firstPass = static_cast<long long>(std::floor(from / length));
    long long lastPass = static_cast<long long>(std::floor(to / length));
    if (lastPass - firstPass >= kMaxPassesPerStep) {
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
        if (!IsAlive()) return taken;
    }
    if (!taken) {
        auto& warned = _bindings->warned;
        if (std::find(warned.begin(), warned.end(), event.functionName) == warned.end()) {
            warned.push_back(event.functionName);
            Log::Warning("animation event \"{}\" of clip \"{}\" has no receiver on \"{}\"", event.functionName,
                         clip.name(), gameObject().name());
        }
    }
    return taken;
}

}  // namespace engine
