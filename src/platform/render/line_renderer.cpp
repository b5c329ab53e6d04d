/*
 * Turns a list of points into one triangle mesh for a DrawSink, with the width and colour looked
 * up by the distance travelled along the line. Submit runs the steps in a fixed order: gather
 * world points and lengths, split segments at curve and gradient keys, reserve the mesh, then
 * write the strip and the round caps. The steps pass their data through the reused scratch
 * vectors, so each relies on what the one before left there. The gradient code keeps its keys
 * sorted and non-empty, which its lookup depends on.
 */
#include "platform/render/line_renderer.h"
#include "platform/scene/game_object.h"
#include <algorithm>
#include <cmath>

namespace engine {

// ---- Gradient ----

void Gradient::SetKeys(std::vector<Key> keys) {
    // Evaluate reads the front and back keys unchecked, so the list must not become empty.
    if (keys.empty()) keys = {{0, Color::white()}, {1, Color::white()}};
    // Stable, so two keys at one time keep their given order and make a hard step: with red then
    // blue at 0.5, t = 0.5 gives red and anything just above starts from blue.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    _keys = std::move(keys);
}

Color Gradient::Evaluate(float t) const {
    if (t <= _keys.front().time) return _keys.front().color;
    if (t >= _keys.back().time) return _keys.back().color;
    for (size_t i = 1; i < _keys.size(); ++i)
        if (t <= _keys[i].time) {
            const Key &a = _keys[i - 1], &b = _keys[i];
            float span = b.time - a.time;
            return Color::Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1);
        }
    // Reached when t is NaN, which fails every comparison above.
    return _keys.back().color;
}

// ---- LineRenderer ----

void LineRenderer::SetPositionCount(int n) { _points.resize(static_cast<size_t>(std::max(n, 0))); }

Vector3 LineRenderer::GetPosition(int i) const {
    return i >= 0 && i < positionCount() ? _points[static_cast<size_t>(i)] : Vector3{};
}

void LineRenderer::SetPosition(int i, Vector3 p) {
    // A position that is not finite is ignored as well, and the old point stays.
    if (i >= 0 && i < positionCount() && p.IsFinite()) _points[static_cast<size_t>(i)] = p;
}

void LineRenderer::SetPositions(const std::vector<Vector3>& points) { _points = points; }

float LineRenderer::startWidth() const { return _width.Evaluate(0); }
float LineRenderer::endWidth() const { return _width.Evaluate(1); }
// Rebuilds the curve from its two end values, so keys between them are lost. The same goes for
// SetEndWidth.
void LineRenderer::SetStartWidth(float w) { SetWidth(w, endWidth()); }
void LineRenderer::SetEndWidth(float w) { SetWidth(startWidth(), w); }
void LineRenderer::SetWidth(float start, float end) { _width = AnimationCurve::Linear({{0.0f, start}, {1.0f, end}}); }

Bounds2 LineRenderer::bounds() const {
    if (_points.empty()) {
        Vector2 c = transform().position();
        return {c, c};
    }
    const Matrix2D& m = transform().localToWorldMatrix();
    Vector2 first = useWorldSpace ? Vector2(_points[0]) : m.MultiplyPoint(Vector2(_points[0]));
    Bounds2 b{first, first};
    float maxW = 0;
    for (const Keyframe& k : _width.keys()) maxW = std::max(maxW, std::fabs(k.value));
    for (const Vector3& p : _points) b.Encapsulate(useWorldSpace ? Vector2(p) : m.MultiplyPoint(Vector2(p)));
    // Half the widest key's width, enlarged by half as a margin: width 0.2 with multiplier 1 pads
    // each side by 0.15.
    float pad = maxW * std::fabs(widthMultiplier) * 0.5f * 1.5f;
    b.min -= Vector2{pad, pad};
    b.max += Vector2{pad, pad};
    return b;
}

bool LineRenderer::GatherPoints(bool& closed) {
    auto& pts = *_scratch;
    auto& len = *_lengths;
    pts.clear();
    len.clear();
    const Matrix2D& m = transform().localToWorldMatrix();
    for (const Vector3& p : _points) {
        Vector2 w = useWorldSpace ? Vector2(p) : m.MultiplyPoint(Vector2(p));
        // Repeated points give no direction: skip them.
        if (!pts.empty() && (w - pts.back()).sqrMagnitude() < 1e-12f) continue;
        pts.push_back(w);
    }
    // Counted after repeats are dropped. The first point is then appended again, so the closing
    // segment is handled like the others: a triangle becomes four points.
    closed = loop && pts.size() >= 3;
    if (closed) pts.push_back(pts[0]);
    size_t count = pts.size();
    if (count < 2) return false;
    len.push_back(0);
    // Running length: (0,0), (3,4), (3,10) gives 0, 5, 11.
    for (size_t i = 1; i < count; ++i) len.push_back(len.back() + (pts[i] - pts[i - 1]).magnitude());
    // The callers' later steps divide by this total, so a line without length stops here.
    return len.back() > 0;
}

// The width and colour are taken at the points; where a curve or gradient key falls between two points, a point is
// added there, so a bulge in the middle of a two-point line still shows.
void LineRenderer::SplitAtKeys(float total) {
    auto& pts = *_scratch;
    auto& len = *_lengths;
    auto& keys = *_keyTimes;
    keys.clear();
    for (const Keyframe& k : _width.keys())
        if (k.time > 0 && k.time < 1) keys.push_back(k.time);
    for (const Gradient::Key& k : colorGradient.keys())
        if (k.time > 0 && k.time < 1) keys.push_back(k.time);
    if (keys.empty()) return;
    std::sort(keys.begin(), keys.end());
    auto& outPts = *_splitPoints;
    auto& outLen = *_splitLengths;
    outPts.clear();
    outLen.clear();
    // Keys are sorted and lengths never decrease, so one index moves forward through the whole
    // line.
    size_t next = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (i > 0) {
            float t0 = len[i - 1] / total, t1 = len[i] / total;
            for (; next < keys.size() && keys[next] < t1; ++next) {
                // The key falls on the point that starts this segment, which is already in the
                // output.
                if (keys[next] <= t0) continue;
                float f = (keys[next] - t0) / (t1 - t0);
                // Too close to a point of the line to give a direction of its own.
                if (f * (len[i] - len[i - 1]) < 1e-4f || (1 - f) * (len[i] - len[i - 1]) < 1e-4f) continue;
                // On a line of length 10 with points only at its ends, a key at 0.5 adds the
                // midpoint with length 5.
                outPts.push_back(pts[i - 1] + (pts[i] - pts[i - 1]) * f);
                outLen.push_back(keys[next] * total);
            }
        }
        outPts.push_back(pts[i]);
        outLen.push_back(len[i]);
    }
    // The results must end up in _scratch and _lengths, where the writers look; swapping also
    // keeps both buffers' storage for reuse.
    std::swap(pts, outPts);
    std::swap(len, outLen);
}

// Writes two vertices per point, the +normal side at even indices and the -normal side at odd
// ones, then six indices per segment.
void LineRenderer::WriteStrip(Vertex* v, uint32_t* idx, int& k, Rect uv, bool closed, float total) {
    const auto& pts = *_scratch;
    const auto& len = *_lengths;
    const size_t count = pts.size();
    auto segDir = [&](size_t i) { return (pts[i + 1] - pts[i]).normalized(); };
    for (size_t i = 0; i < count; ++i) {
        float t = len[i] / total;
        float half = std::fabs(_width.Evaluate(t) * widthMultiplier) * 0.5f;
        Vector2 dir;
        float miter = 1;
        if (i == 0 || i == count - 1) {
            // The first and last points coincide, so both use the join between the last and first
            // segments and the outline meets itself.
            if (closed) {
                Vector2 a = segDir(count - 2), b = segDir(0);
                dir = (a + b).normalized();
                if (dir.sqrMagnitude() < 1e-6f) dir = b;
                float d = Vector2::Dot(dir, b);
                miter = d > 0.25f ? 1.0f / d : 4.0f;
            } else {
                dir = i == 0 ? segDir(0) : segDir(count - 2);
            }
        } else {
            Vector2 a = segDir(i - 1), b = segDir(i);
            dir = (a + b).normalized();
            // When the line doubles straight back, the two directions cancel out and leave no
            // bisector.
            if (dir.sqrMagnitude() < 1e-6f) dir = b;
            // d is the cosine of half the turn. Dividing by it keeps the width even through the
            // corner: a right-angle turn has d = 0.707 and stretches the offset by 1.414.
            float d = Vector2::Dot(dir, b);
            miter = d > 0.25f ? 1.0f / d : 4.0f;  // very sharp corners are limited instead of spiking
        }
        Vector2 normal{-dir.y, dir.x};
        Vector2 off = normal * (half * miter);
        uint32_t c = Vertex::Pack(colorGradient.Evaluate(t) * Color(1, 1, 1, 1));
        float u = uv.x + uv.width * t;
        v[2 * i] = {pts[i].x + off.x, pts[i].y + off.y, u, uv.y + uv.height, c};
        v[2 * i + 1] = {pts[i].x - off.x, pts[i].y - off.y, u, uv.y, c};
    }
    for (size_t i = 0; i + 1 < count; ++i) {
        uint32_t a = static_cast<uint32_t>(2 * i);
        // The first segment gives triangles 0, 1, 3 and 0, 3, 2; the next one reuses vertices 2
        // and 3.
        idx[k++] = a; idx[k++] = a + 1; idx[k++] = a + 3;
        idx[k++] = a; idx[k++] = a + 3; idx[k++] = a + 2;
    }
}

// Round ends: a fan of half a circle around each end point.
void LineRenderer::WriteCaps(Vertex* v, uint32_t* idx, int& k, Rect uv, int caps, float total) {
    const auto& pts = *_scratch;
    const size_t count = pts.size();
    auto segDir = [&](size_t i) { return (pts[i + 1] - pts[i]).normalized(); };
    // Cap vertices follow the strip's two per point, and k likewise carries on from the strip's
    // indices.
    uint32_t base = static_cast<uint32_t>(count * 2);
    for (int end = 0; end < 2; ++end) {
        size_t pi = end == 0 ? 0 : count - 1;
        // Points outwards, away from the line, at both ends.
        Vector2 dir = end == 0 ? -segDir(0) : segDir(count - 2);
        Vector2 normal{-dir.y, dir.x};
        float t = end == 0 ? 0.0f : 1.0f;
        float half = std::fabs(_width.Evaluate(t) * widthMultiplier) * 0.5f;
        uint32_t c = Vertex::Pack(colorGradient.Evaluate(t));
        float u = uv.x + uv.width * t, vm = uv.y + uv.height * 0.5f;
        uint32_t centre = base;
        v[base++] = {pts[pi].x, pts[pi].y, u, vm, c};
        uint32_t first = base;
        // One more rim point than segments: with caps = 2 the angles are 0, 90 and 180 degrees,
        // which are one side, the tip and the other side.
        for (int s = 0; s <= caps; ++s) {
            float ang = kPi * static_cast<float>(s) / static_cast<float>(caps);
            // From the side at +normal round through the tip to -normal.
            Vector2 d = normal * std::cos(ang) + dir * std::sin(ang);
            v[base++] = {pts[pi].x + d.x * half, pts[pi].y + d.y * half, u, vm, c};
        }
        for (int s = 0; s < caps; ++s) {
            idx[k++] = centre;
            idx[k++] = first + static_cast<uint32_t>(s);
            idx[k++] = first + static_cast<uint32_t>(s) + 1;
        }
    }
}

void LineRenderer::Submit(DrawSink& sink) {
    if (_points.size() < 2) return;
    bool closed = false;
    if (!GatherPoints(closed)) return;
    float total = _lengths->back();
    SplitAtKeys(total);
    // Read after SplitAtKeys, which may have added points; the total length is unchanged by it.
    const size_t count = _scratch->size();
    const TexturePtr& tex = sprite ? sprite->texture() : Texture::White();
    Rect uv = sprite ? sprite->uvRect() : Rect{0, 0, 1, 1};
    int caps = closed ? 0 : std::clamp(numCapVertices, 0, 32);
    int capVerts = caps > 0 ? (caps + 1) : 0;  // fan rim points per cap, plus the centre is the line's end
    // Both counts must match what the writers below produce, as they fill the mesh through plain
    // pointers. Two points with four cap segments need 4 + 10 + 2 = 16 vertices and 6 + 24 = 30
    // indices.
    int vcount = static_cast<int>(count) * 2 + capVerts * 2 + (caps > 0 ? 2 : 0);
    int icount = static_cast<int>(count - 1) * 6 + (caps > 0 ? caps * 3 * 2 : 0);
    auto mesh = sink.AddMesh(tex, vcount, icount);
    int k = 0;
    WriteStrip(mesh.vertices, mesh.indices, k, uv, closed, total);
    if (caps > 0) WriteCaps(mesh.vertices, mesh.indices, k, uv, caps, total);
}

}  // namespace engine
