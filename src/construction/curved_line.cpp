#include "construction/curved_line.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/game_object.h"
#include <cmath>

namespace Korvane {

using engine::Vector3;

namespace {

// The slope of the curve at key i: the mean of the slopes of the segments on either side, or the one segment's
// slope at the first and the last key.
Vector3 Slope(const std::vector<Vector3>& p, size_t i) {
    size_t last = p.size() - 1;
    if (last == 0) return {};
    if (i == 0) return p[1] - p[0];
    if (i == last) return p[last] - p[last - 1];
    return (p[i + 1] - p[i - 1]) * 0.5f;
}

Vector3 Hermite(Vector3 a, Vector3 slopeA, Vector3 b, Vector3 slopeB, float t) {
    float t2 = t * t, t3 = t2 * t;
    float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    return a * h00 + slopeA * h10 + b * h01 + slopeB * h11;
}

}  // namespace

void CurvedLine::SmoothLine(const std::vector<Vector3>& inputPoints, float segmentSize, std::vector<Vector3>& out) {
    out.clear();
    // A spacing that is no length at all would ask for endless points.
    if (!(segmentSize > 0) || !std::isfinite(segmentSize)) segmentSize = 0.01f;
    const size_t count = inputPoints.size();
    for (size_t c = 0; c < count; ++c) {
        out.push_back(inputPoints[c]);
        if (c + 1 == count) break;
        const Vector3 a = inputPoints[c], b = inputPoints[c + 1];
        float n = Vector3::Distance(a, b) / segmentSize;
        if (!(n > 1)) continue;
        n = std::fmin(n, static_cast<float>(kMaxPointsPerSpan + 1));
        const Vector3 slopeA = Slope(inputPoints, c), slopeB = Slope(inputPoints, c + 1);
        for (int m = 1; static_cast<float>(m) < n; ++m) out.push_back(Hermite(a, slopeA, b, slopeB, m / n));
    }
}

std::vector<Vector3> CurvedLine::SmoothLine(const std::vector<Vector3>& inputPoints, float segmentSize) {
    std::vector<Vector3> out;
    SmoothLine(inputPoints, segmentSize, out);
    return out;
}

void CurvedLine::Awake() {
    linePointsPositions.clear();
    _line = GetComponent<engine::LineRenderer>();
}

void CurvedLine::LateUpdate() {
    linePointsPositions.clear();
    for (const engine::Ref<engine::GameObject>& ref : linePoints)
        if (engine::GameObject* point = ref.get()) linePointsPositions.push_back(point->transform().position());
    engine::LineRenderer* line = _line.get();
    if (linePointsPositions.empty() || !line) return;
    SmoothLine(linePointsPositions, lineSegmentSize, _smoothed);
    line->SetPositions(_smoothed);
    line->SetWidthCurve(width);
}

}  // namespace Korvane
