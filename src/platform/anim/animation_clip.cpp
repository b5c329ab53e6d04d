/*
 * Stores an animation as one track per bone path plus a list of timed events, and poses a
 * Transform hierarchy from it. SetCurve and AddEvent fill the clip; SampleAnimation finds the
 * bones by path and passes them to Apply, which maps the time into the clip with WrapTime and
 * writes the curve values. AnimationEventArg converts an event's stored value to the number type
 * its reader asks for.
 */
#include "platform/anim/animation_clip.h"
#include "platform/scene/transform.h"
#include <algorithm>
#include <cmath>

namespace engine {

float AnimationEventArg::floatValue() const {
    if (auto* f = std::get_if<float>(&_value)) return *f;
    if (auto* i = std::get_if<int>(&_value)) return static_cast<float>(*i);
    return 0;
}

int AnimationEventArg::intValue() const {
    if (auto* i = std::get_if<int>(&_value)) return *i;
    if (auto* f = std::get_if<float>(&_value)) {
        // Out-of-range floats would be undefined behaviour as a cast; they saturate instead.
        if (!std::isfinite(*f)) return 0;
        // Compared in double because a float cannot hold 2147483647 exactly. 3e9 saturates to
        // 2147483647, and -2.9 truncates to -2.
        double r = std::trunc(static_cast<double>(*f));
        if (r >= 2147483647.0) return 2147483647;
        // Written as a subtraction because 2147483648 does not fit in an int.
        if (r <= -2147483648.0) return -2147483647 - 1;
        return static_cast<int>(r);
    }
    return 0;
}

const std::string& AnimationEventArg::stringValue() const {
    static const std::string empty;
    if (auto* s = std::get_if<std::string>(&_value)) return *s;
    return empty;
}

// The length is kept finite and above zero, here and in SetLength, because WrapTime divides by it.
AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : _name(std::move(name)), _length(std::isfinite(length) && length > 0 ? length : 1), _loop(loop) {}

bool AnimationClip::SetLength(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return false;
    _length = seconds;
    return true;
}

bool AnimationClip::SetCurve(const std::string& path, AnimatedProperty property, AnimationCurve curve) {
    if (curve.length() == 0) return false;
    auto it = std::find_if(_tracks.begin(), _tracks.end(), [&](const AnimationTrack& t) { return t.path == path; });
    if (it == _tracks.end()) {
        _tracks.push_back({path, {}, {}, {}});
        // push_back may move the storage, so the iterator is taken afresh.
        it = _tracks.end() - 1;
    }
    switch (property) {
        case AnimatedProperty::LocalRotationZ: it->rotationZ = std::move(curve); break;
        case AnimatedProperty::LocalPositionX: it->positionX = std::move(curve); break;
        case AnimatedProperty::LocalPositionY: it->positionY = std::move(curve); break;
    }
    return true;
}

bool AnimationClip::AddEvent(AnimationEvent event) {
    if (event.functionName.empty() || !std::isfinite(event.time) || event.time < 0 || event.time > _length)
        return false;
    // Keeps the events in time order and puts a new one after those with the same time, so ties
    // stay in the order they were added.
    auto it = std::upper_bound(_events.begin(), _events.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    _events.insert(it, std::move(event));
    return true;
}

float AnimationClip::WrapTime(double time) const {
    if (!std::isfinite(time) || time <= 0) return 0;
    if (!_loop) return time >= _length ? _length : static_cast<float>(time);
    // With a length of 2, a time of 5 gives 1 and a time of exactly 2 gives 0, whereas a clip that
    // does not loop holds its end.
    double wrapped = std::fmod(time, static_cast<double>(_length));
    return static_cast<float>(wrapped);
}

void AnimationClip::SampleAnimation(Transform& root, double time) const {
    std::vector<Transform*> bones;
    bones.reserve(_tracks.size());
    for (const AnimationTrack& t : _tracks) bones.push_back(root.Find(t.path));
    Apply(bones.data(), bones.size(), time);
}

// The caller must pass bones in track order, since bones[i] is posed by _tracks[i]. A null bone is
// skipped, and tracks beyond count are not applied.
void AnimationClip::Apply(Transform* const* bones, size_t count, double time) const {
    float t = WrapTime(time);
    size_t n = std::min(count, _tracks.size());
    for (size_t i = 0; i < n; ++i) {
        Transform* bone = bones[i];
        if (!bone) continue;
        const AnimationTrack& track = _tracks[i];
        if (track.positionX || track.positionY) {
            // The current position is read first so that an axis without a curve keeps its value.
            Vector3 p = bone->localPosition();
            if (track.positionX) p.x = track.positionX->Evaluate(t);
            if (track.positionY) p.y = track.positionY->Evaluate(t);
            bone->SetLocalPosition(p);
        }
        if (track.rotationZ) {
            Vector3 e = bone->localEulerAngles();
            e.z = track.rotationZ->Evaluate(t);
            bone->SetLocalEulerAngles(e);
        }
    }
}

}  // namespace engine
