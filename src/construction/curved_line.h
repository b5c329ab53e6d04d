#pragma once
// Draws a smooth curve through a list of scene points that move with their objects (the links of a lamp's chain,
// a sagging cable): a Catmull-Rom curve through the points, resampled at a fixed spacing, with a width along its
// length. Set up on a template beside a line renderer; nothing else calls it.
#include "platform/scene/component.h"
#include "platform/scene/curve.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <vector>

namespace engine {
class GameObject;
class LineRenderer;
}  // namespace engine

namespace Korvane {

class CurvedLine : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> linePoints;   // the control points, in order (template data)
    // The width along the line, 0 at its start and 1 at its end.
    engine::AnimationCurve width = engine::AnimationCurve::Linear({{0.0f, 0.1f}, {1.0f, 0.1f}});
    float lineSegmentSize = 0.01f;                     // spacing of the drawn points, world units
    std::vector<engine::Vector3> linePointsPositions;  // the control points' world positions this frame

    // The curve through `inputPoints` sampled every `segmentSize` units: every input point once, in order, and
    // between each point and the next the points of the curve at even steps of curve time. The curve is a
    // Hermite spline per coordinate with keys one time unit apart, each key's slope the mean of its two
    // segments' slopes (a segment's own slope at the two ends). Replaces `out`.
    static void SmoothLine(const std::vector<engine::Vector3>& inputPoints, float segmentSize,
                           std::vector<engine::Vector3>& out);
    static std::vector<engine::Vector3> SmoothLine(const std::vector<engine::Vector3>& inputPoints, float segmentSize);

    // At most this many points are added between two control points, however far apart they are.
    static constexpr int kMaxPointsPerSpan = 4096;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::LineRenderer> _line;
    std::vector<engine::Vector3> _smoothed;   // reused every frame
};

}  // namespace Korvane
