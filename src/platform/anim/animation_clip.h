#pragma once
// A pose clip: key-framed curves on bones, found by their path below the animated object ("" is the object itself,
// "Hips/Chest/Neck" walks down by names), a length, loop or play once, and events at moments of the timeline.
// A curve animates one value of a bone: the local angle about z, or the local x or y position. Values a clip has no
// curve for are left as they are, so a clip that only turns the arms leaves the legs alone. Clips are built by the
// game's content and shared, read-only, by every animator that plays them.
#include "platform/anim/animation_event.h"
#include "platform/scene/curve.h"
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Transform;

enum class AnimatedProperty { LocalRotationZ, LocalPositionX, LocalPositionY };

struct AnimationTrack {
    std::string path;  // below the animated object
    std::optional<AnimationCurve> rotationZ, positionX, positionY;
};

class AnimationClip {
public:
    explicit AnimationClip(std::string name, float length = 1, bool loop = false);

    const std::string& name() const { return _name; }
    float length() const { return _length; }
    // Refused (false, length unchanged) unless finite and above zero.
    bool SetLength(float seconds);
    bool isLooping() const { return _loop; }
    void SetLooping(bool loop) { _loop = loop; }

    // Sets (or replaces) the curve of one value of the bone at `path`. An empty curve is refused.
    bool SetCurve(const std::string& path, AnimatedProperty property, AnimationCurve curve);
    const std::vector<AnimationTrack>& tracks() const { return _tracks; }

    // Events are kept in time order (equal times in the order added). Refused: an empty operation name, or a time
    // outside 0..length.
    bool AddEvent(AnimationEvent event);
    const std::vector<AnimationEvent>& events() const { return _events; }

    // The clip time that `time` seconds of playing reach: wrapped into [0, length) when looping, held at the end
    // otherwise.
    float WrapTime(double time) const;
    // Poses the bones below `root` as the clip stands at `time` seconds of playing. Bones that are missing are
    // skipped.
    void SampleAnimation(Transform& root, double time) const;
    // The same through bones already looked up (one per track, in track order; null ones are skipped).
    void Apply(Transform* const* bones, size_t count, double time) const;

private:
    std::string _name;
    float _length;
    bool _loop;
    std::vector<AnimationTrack> _tracks;
    std::vector<AnimationEvent> _events;
};

}  // namespace engine
