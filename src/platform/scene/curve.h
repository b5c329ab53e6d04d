#pragma once
// A key-framed curve of one float over time, with Hermite interpolation between keys (tangents per key, or
// flat/linear helpers). Used for width curves, fades, recoil shapes and pose clips.
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    // Straight segments between the points (tangents set to the slopes).
    static AnimationCurve Linear(std::initializer_list<std::pair<float, float>> points);
    static AnimationCurve Constant(float value) { return Linear({{0.0f, value}, {1.0f, value}}); }
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // Before the first key and after the last the curve holds the end values; an empty curve is 0.
    float Evaluate(float time) const;
    void AddKey(Keyframe key);               // kept sorted by time
    const std::vector<Keyframe>& keys() const { return _keys; }
    std::size_t length() const { return _keys.size(); }
    float firstTime() const { return _keys.empty() ? 0 : _keys.front().time; }
    float lastTime() const { return _keys.empty() ? 0 : _keys.back().time; }

private:
    std::vector<Keyframe> _keys;
};

}  // namespace engine
