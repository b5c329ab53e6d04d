/*
 * Turns shapes described by signed distance into pixels. A shape is a flat list of nodes; its
 * factories and combinators append them through Add, which also records what Distance needs to
 * skip far primitives. The painting methods take the shape's box, clip it to the canvas, and
 * evaluate Distance at each pixel centre in parallel rows. They turn that distance into coverage
 * and blend the colour into the shared image, mostly through Put. Paint calls apply in the order
 * they are made, since each blends over what is already there.
 */
#include "platform/render/raster.h"
#include "platform/scene/parallel_for.h"
#include <algorithm>
#include <cmath>

namespace engine {

// One evaluation step. Circle to Blob are primitives that give a distance; Union to Grow act on
// distances already given. A new primitive needs a case in Primitive, PrimitiveBox and Offset,
// because their defaults accept it silently: Primitive's default reports 1e30, which leaves it
// invisible.
struct Shape::Node {
    enum Kind : uint8_t { Circle, Ellipse, Box, Capsule, Polygon, Ring, Stroke, Blob, Union, Subtract, Intersect, Grow };
    explicit Node(Kind k) : kind(k) {}
    Kind kind;
    // The layout depends on the kind and is set by the factories. Centred kinds keep their centre
    // in f[0], f[1], which Offset relies on; Capsule keeps its two ends in f[0] to f[3] and its
    // radius in f[4]; Stroke keeps its width, and Grow its amount, in f[0].
    float f[8] = {};
    std::vector<Vector2> pts;
    std::vector<float> extra;   // blob harmonics (amplitude, phase pairs)
    bool closed = false;
    // A primitive's distance is at least (|p - centre| - reach) × slope: the ball it lies in, and how the
    // distance it gives grows outside that ball (1 for true distances, less for the approximate ones).
    Vector2 centre{};
    float reach = 0, slope = 1;
};

// Defined here, below Node, because the header only declares Node, and copying or destroying the
// vector of nodes needs the full type.
Shape::Shape() = default;
Shape::~Shape() = default;
Shape::Shape(const Shape&) = default;
Shape::Shape(Shape&&) noexcept = default;
Shape& Shape::operator=(const Shape&) = default;
Shape& Shape::operator=(Shape&&) noexcept = default;

namespace {
using Node = Shape::Node;

float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a, ap = p - a;
    float len2 = ab.sqrMagnitude();
    // Clamping t keeps the nearest point between a and b. A segment of zero length uses t = 0, so
    // the result is the distance to a and nothing is divided by zero.
    float t = len2 > 0 ? Mathf::Clamp01(Vector2::Dot(ap, ab) / len2) : 0;
    return (ap - ab * t).magnitude();
}

// Turns the point by -degrees about the centre instead of turning the shape, so the callers can
// work with an axis-aligned form.
Vector2 ToLocal(Vector2 p, Vector2 c, float degrees) {
    Vector2 d = p - c;
    if (degrees == 0) return d;
    float r = -degrees * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
    return {d.x * cs - d.y * sn, d.x * sn + d.y * cs};
}

float Primitive(const Node& n, Vector2 p) {
    switch (n.kind) {
        case Node::Circle: return (p - Vector2{n.f[0], n.f[1]}).magnitude() - n.f[2];
        case Node::Ellipse: {
            Vector2 q = ToLocal(p, {n.f[0], n.f[1]}, n.f[4]);
            float rx = std::max(n.f[2], 1e-3f), ry = std::max(n.f[3], 1e-3f);
            // k is 1 on the edge, whatever the direction. Radii below 0.001 are raised to it so
            // that a flat ellipse does not divide by zero.
            float k = std::sqrt((q.x * q.x) / (rx * rx) + (q.y * q.y) / (ry * ry));
            return (k - 1) * std::min(rx, ry);  // a close, well-behaved approximation for art
        }
        case Node::Box: {
            Vector2 q = ToLocal(p, {n.f[0], n.f[1]}, n.f[5]);
            float r = n.f[4];
            // Measures to a box shrunk by the corner radius, then subtracts that radius, which
            // rounds the corners. With half size 10 × 6, corner 2 and local point (13, 0): dx = 5,
            // dy = -4, so the result is 5 + 0 - 2 = 3.
            float dx = std::fabs(q.x) - (n.f[2] - r), dy = std::fabs(q.y) - (n.f[3] - r);
            float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
            return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0f) - r;
        }
        case Node::Capsule: return SegmentDistance(p, {n.f[0], n.f[1]}, {n.f[2], n.f[3]}) - n.f[4];
        // The band is centred on the radius: radius 10 and thickness 4 cover 8 to 12, and a point
        // 11 from the centre gives |11 - 10| - 2 = -1.
        case Node::Ring: return std::fabs((p - Vector2{n.f[0], n.f[1]}).magnitude() - n.f[2]) - n.f[3] * 0.5f;
        case Node::Polygon: {
            float best = 1e30f;
            bool inside = false;
            size_t m = n.pts.size();
            for (size_t i = 0, j = m - 1; i < m; j = i++) {
                Vector2 a = n.pts[j], b = n.pts[i];
                best = std::min(best, SegmentDistance(p, a, b));
                // Even-odd test: each edge crossed by a ray towards +x flips `inside`, which is
                // why the winding has no effect. The strict comparisons count a shared vertex once
                // and skip horizontal edges, so the division is not by zero.
                if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
            }
            return inside ? -best : best;
        }
        case Node::Stroke: {
            float best = 1e30f;
            size_t m = n.pts.size();
            // A single point has no segment to measure, so it becomes a round dot of the stroke's
            // width.
            if (m == 1) best = (p - n.pts[0]).magnitude();
            for (size_t i = 0; i + 1 < m; ++i) best = std::min(best, SegmentDistance(p, n.pts[i], n.pts[i + 1]));
            if (n.closed && m > 2) best = std::min(best, SegmentDistance(p, n.pts[m - 1], n.pts[0]));
            return best - n.f[0] * 0.5f;
        }
        case Node::Blob: {
            Vector2 d = p - Vector2{n.f[0], n.f[1]};
            float th = std::atan2(d.y, d.x);
            float r = 1;
            for (size_t k = 0; k + 1 < n.extra.size(); k += 2)
                r += n.extra[k] * std::sin(static_cast<float>(k / 2 + 2) * th + n.extra[k + 1]);
            r *= n.f[2];
            // The gap along the radius can exceed the true distance where the outline slants, so
            // it is scaled down. Add uses the same 0.8 as this kind's slope; change both together.
            return (d.magnitude() - r) * 0.8f;
        }
        default: return 1e30f;
    }
}

Bounds2 PrimitiveBox(const Node& n) {
    auto box = [](Vector2 c, float r) { return Bounds2{c - Vector2{r, r}, c + Vector2{r, r}}; };
    switch (n.kind) {
        case Node::Circle: return box({n.f[0], n.f[1]}, n.f[2]);
        case Node::Ellipse: return box({n.f[0], n.f[1]}, std::max(n.f[2], n.f[3]));
        // The half diagonal reaches the corners at any rotation, so the angle is not needed here.
        // The ellipse uses its larger radius for the same reason.
        case Node::Box: return box({n.f[0], n.f[1]}, std::sqrt(n.f[2] * n.f[2] + n.f[3] * n.f[3]));
        case Node::Capsule: {
            Bounds2 b{{std::min(n.f[0], n.f[2]), std::min(n.f[1], n.f[3])},
                      {std::max(n.f[0], n.f[2]), std::max(n.f[1], n.f[3])}};
            b.min -= Vector2{n.f[4], n.f[4]};
            b.max += Vector2{n.f[4], n.f[4]};
            return b;
        }
        case Node::Ring: return box({n.f[0], n.f[1]}, n.f[2] + n.f[3]);
        case Node::Polygon:
        case Node::Stroke: {
            if (n.pts.empty()) return {};
            Bounds2 b{n.pts[0], n.pts[0]};
            for (Vector2 p : n.pts) b.Encapsulate(p);
            float pad = n.kind == Node::Stroke ? n.f[0] * 0.5f : 0;
            b.min -= Vector2{pad, pad};
            b.max += Vector2{pad, pad};
            return b;
        }
        case Node::Blob: {
            float amp = 1;
            for (size_t k = 0; k < n.extra.size(); k += 2) amp += std::fabs(n.extra[k]);
            return box({n.f[0], n.f[1]}, n.f[2] * amp + 1);
        }
        default: return {};
    }
}

}  // namespace

// The tree is kept in postfix order: primitives push a distance, operators combine the top of the stack.
Shape Shape::Circle(Vector2 c, float r) {
    Shape s;
    Node n(Node::Circle);
    n.f[0] = c.x; n.f[1] = c.y; n.f[2] = r;
    s.Add(std::move(n));
    return s;
}

Shape Shape::Ellipse(Vector2 c, Vector2 radii, float degrees) {
    Shape s;
    Node n(Node::Ellipse);
    n.f[0] = c.x; n.f[1] = c.y; n.f[2] = radii.x; n.f[3] = radii.y; n.f[4] = degrees;
    s.Add(std::move(n));
    return s;
}

Shape Shape::RoundedBox(Vector2 c, Vector2 half, float corner, float degrees) {
    Shape s;
    Node n(Node::Box);
    // The corner cannot exceed the shorter half side, or the shrunken box in Primitive would have
    // a negative size. Half size 10 × 6 with corner 9 gets corner 6.
    corner = Mathf::Clamp(corner, 0.0f, std::min(half.x, half.y));
    n.f[0] = c.x; n.f[1] = c.y; n.f[2] = half.x; n.f[3] = half.y; n.f[4] = corner; n.f[5] = degrees;
    s.Add(std::move(n));
    return s;
}

Shape Shape::Capsule(Vector2 a, Vector2 b, float r) {
    Shape s;
    Node n(Node::Capsule);
    n.f[0] = a.x; n.f[1] = a.y; n.f[2] = b.x; n.f[3] = b.y; n.f[4] = r;
    s.Add(std::move(n));
    return s;
}

Shape Shape::Polygon(std::vector<Vector2> points) {
    Shape s;
    Node n(Node::Polygon);
    n.pts = std::move(points);
    if (n.pts.size() < 3) n.kind = Node::Stroke;  // a degenerate polygon is a hairline, never a crash
    s.Add(std::move(n));
    return s;
}

Shape Shape::Ring(Vector2 c, float r, float thickness) {
    Shape s;
    Node n(Node::Ring);
    n.f[0] = c.x; n.f[1] = c.y; n.f[2] = r; n.f[3] = thickness;
    s.Add(std::move(n));
    return s;
}

Shape Shape::Stroke(std::vector<Vector2> points, float width, bool closed) {
    Shape s;
    Node n(Node::Stroke);
    n.pts = std::move(points);
    n.f[0] = width;
    n.closed = closed;
    s.Add(std::move(n));
    return s;
}

Shape Shape::Blob(Vector2 c, float r, std::vector<float> harmonics, uint32_t seed) {
    Shape s;
    Node n(Node::Blob);
    n.f[0] = c.x; n.f[1] = c.y; n.f[2] = r;
    uint32_t h = seed * 2654435761u + 1013904223u;
    for (float a : harmonics) {
        h = h * 1664525u + 1013904223u;
        n.extra.push_back(a);
        // Takes the upper 24 bits as a phase from 0 up to 2π. The generator steps once per
        // harmonic whatever its amplitude, so the same seed gives the same phases.
        n.extra.push_back(static_cast<float>(h >> 8) / 16777216.0f * 2 * kPi);
    }
    s.Add(std::move(n));
    return s;
}

Shape Shape::Union(const Shape& o) const {
    Shape s = *this;
    // Going through Add instead of appending to _nodes directly recounts the depth and the union
    // flags for the joined list, which reads: this shape, o, operator.
    for (const Node& n : o._nodes) s.Add(n);
    s.Add(Node(Node::Union));
    return s;
}

Shape Shape::Subtract(const Shape& o) const {
    Shape s = *this;
    // The order matters here: this shape's distance must lie below o's on the stack, because only
    // the top one is negated.
    for (const Node& n : o._nodes) s.Add(n);
    s.Add(Node(Node::Subtract));
    return s;
}

Shape Shape::Intersect(const Shape& o) const {
    Shape s = *this;
    for (const Node& n : o._nodes) s.Add(n);
    s.Add(Node(Node::Intersect));
    return s;
}

Shape Shape::Grow(float pixels) const {
    Shape s = *this;
    Node n(Node::Grow);
    // Subtracted from the distance later: a point 6 from the centre of a radius 5 circle has
    // distance 1, and after growing by 2 it has -1, so it is inside.
    n.f[0] = pixels;
    s.Add(std::move(n));
    return s;
}

Shape Shape::Offset(Vector2 by) const {
    Shape s = *this;
    for (Node& n : s._nodes) {
        switch (n.kind) {
            case Node::Circle: case Node::Ellipse: case Node::Box: case Node::Ring: case Node::Blob:
                n.f[0] += by.x; n.f[1] += by.y; break;
            case Node::Capsule:
                n.f[0] += by.x; n.f[1] += by.y; n.f[2] += by.x; n.f[3] += by.y; break;
            case Node::Polygon: case Node::Stroke:
                for (Vector2& p : n.pts) p += by;
                break;
            default: break;
        }
        // The centre must move with the geometry, or Distance would skip primitives by their old
        // place. Reach, slope and the flags do not depend on position.
        n.centre += by;
    }
    return s;
}

float Shape::Distance(Vector2 p) const {
    // The flags are kept by Add. A depth of 1 means that all the primitives have been joined, so a
    // plain minimum gives the same result as the stack.
    if (_union && _depth == 1) {
        // The nearest primitive's distance, then the grows. A primitive whose ball lies beyond the nearest so
        // far (by a margin far above rounding) cannot be nearer, so it is passed over: the answer is the same.
        constexpr float kMargin = 0.01f;
        float best = 1e30f;
        for (const Node& n : _nodes) {
            if (n.kind == Node::Union) continue;
            if (n.kind == Node::Grow) {
                // In a plain union all grows follow the last primitive, so by now `best` is final
                // and the amounts simply add up.
                best -= n.f[0];
                continue;
            }
            // Solves the bound stated at Node::centre for the distance from the centre. With best
            // = 3, reach 7 and slope 1, a primitive centred 10.01 or more away is skipped. A
            // result of zero or less means that even the primitive's deepest point cannot beat
            // `best`.
            float beyond = (best + kMargin) / n.slope + n.reach;
            if (beyond <= 0 || (p - n.centre).sqrMagnitude() >= beyond * beyond) continue;
            best = std::min(best, Primitive(n, p));
        }
        return best;
    }
    // Chaining primitives, as in a.Union(b).Union(c), holds at most two distances at a time;
    // operands that are themselves nested trees need more. A push beyond 32 is dropped to stay
    // within the array.
    float stack[32];
    int top = 0;
    for (const Node& n : _nodes) {
        switch (n.kind) {
            // With signed distances, min joins, max intersects, and max with the negated top cuts
            // away. An operator that finds fewer than two entries does nothing, so an empty shape
            // joined with a circle gives the circle.
            case Node::Union: if (top >= 2) { stack[top - 2] = std::min(stack[top - 2], stack[top - 1]); --top; } break;
            case Node::Subtract: if (top >= 2) { stack[top - 2] = std::max(stack[top - 2], -stack[top - 1]); --top; } break;
            case Node::Intersect: if (top >= 2) { stack[top - 2] = std::max(stack[top - 2], stack[top - 1]); --top; } break;
            case Node::Grow: if (top >= 1) stack[top - 1] -= n.f[0]; break;
            default:
                if (top < 32) stack[top++] = Primitive(n, p);
        }
    }
    // A shape without nodes is infinitely far for practical purposes, so no pixel gets coverage
    // from it.
    return top > 0 ? stack[top - 1] : 1e30f;
}

// Must mirror the stack in Distance: _depth goes up for a primitive and down for an operator with
// two operands. _union can only be cleared here, so once a list stops being a plain union it stays
// on the full evaluation.
void Shape::Add(Node n) {
    switch (n.kind) {
        case Node::Union:
            if (_grown || _depth < 2) _union = false;
            if (_depth >= 2) --_depth;
            break;
        case Node::Subtract:
        case Node::Intersect:
            _union = false;
            if (_depth >= 2) --_depth;
            break;
        case Node::Grow: _grown = true; break;
        default: {
            // A grow before a later primitive, or more primitives than the stack holds, is no plain union.
            if (_grown || _depth >= 31) _union = false;
            ++_depth;
            Bounds2 b = PrimitiveBox(n);
            n.centre = b.center();
            // Half the box's diagonal is the radius of a ball around the whole box, so it also
            // holds for primitives that are not round.
            n.reach = 0.5f * b.size().magnitude();
            if (n.kind == Node::Ellipse) {
                float rx = std::max(n.f[2], 1e-3f), ry = std::max(n.f[3], 1e-3f);
                n.reach = std::max(rx, ry);
                // The approximate distance grows slowest along the long axis. Radii 10 and 5 give
                // reach 10 and slope 0.5: a point 20 out on that axis reports (2 - 1) × 5 = 5.
                n.slope = std::min(rx, ry) / n.reach;
            } else if (n.kind == Node::Blob) {
                // The radius never exceeds the harmonics' sum, and the distance is scaled down.
                n.reach = n.f[2];
                for (size_t k = 0; k < n.extra.size(); k += 2) n.reach += n.f[2] * std::fabs(n.extra[k]);
                n.slope = 0.8f;
                if (n.f[2] < 0) _union = false;
            }
            // Written with negations so that NaN fails too. Without a usable ball the skip test
            // would be wrong, so the shape falls back to the full stack.
            if (!(n.reach >= 0) || !std::isfinite(n.reach) || !(n.slope > 0)) _union = false;
        }
    }
    _nodes.push_back(std::move(n));
}

Bounds2 Shape::box() const {
    Bounds2 stack[32];
    int top = 0;
    for (const Node& n : _nodes) {
        switch (n.kind) {
            case Node::Union: if (top >= 2) { stack[top - 2].Encapsulate(stack[top - 1]); --top; } break;
            // Cutting away cannot enlarge a shape, so the left operand's box stands and the other
            // is dropped.
            case Node::Subtract: if (top >= 2) --top; break;
            case Node::Intersect: if (top >= 2) {
                Bounds2& a = stack[top - 2];
                const Bounds2& b = stack[top - 1];
                // Boxes that do not overlap give a min above the max. When the gap outlasts the
                // final margin, EachPixel sees an empty span and paints nothing.
                a = {{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)},
                     {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)}};
                --top;
            } break;
            case Node::Grow: if (top >= 1) {
                // Shrinking keeps the old box, which still contains the smaller shape.
                float g = std::max(n.f[0], 0.0f);
                stack[top - 1].min -= Vector2{g, g};
                stack[top - 1].max += Vector2{g, g};
            } break;
            default:
                if (top < 32) stack[top++] = PrimitiveBox(n);
        }
    }
    if (top == 0) return {};
    Bounds2 b = stack[top - 1];
    // Anti-aliased coverage reaches half a pixel outside the edge, so a tight box would cut it
    // off.
    b.min -= Vector2{1, 1};
    b.max += Vector2{1, 1};
    return b;
}

// ---- Paint ----

Paint Paint::Linear(Vector2 from, Color a, Vector2 to, Color b) {
    Paint p;
    p.kind = Kind::Linear;
    p.p0 = from; p.p1 = to; p.a = a; p.b = b;
    return p;
}

Paint Paint::Radial(Vector2 center, float radius, Color inner, Color outer) {
    Paint p;
    p.kind = Kind::Radial;
    // p1.x holds the radius, not a coordinate; p1.y is unused for this kind.
    p.p0 = center; p.p1 = {radius, 0}; p.a = inner; p.b = outer;
    return p;
}

Color Paint::At(Vector2 p) const {
    switch (kind) {
        case Kind::Solid: return a;
        case Kind::Linear: {
            Vector2 d = p1 - p0;
            float len2 = d.sqrMagnitude();
            // Projects the point on the line from p0 to p1: from (0, 0) to (10, 0), the point
            // (2.5, 7) gives t = 0.25. If both ends coincide, the colour is a.
            float t = len2 > 0 ? Mathf::Clamp01(Vector2::Dot(p - p0, d) / len2) : 0;
            return Color::Lerp(a, b, t);
        }
        case Kind::Radial: {
            float t = p1.x > 0 ? Mathf::Clamp01((p - p0).magnitude() / p1.x) : 0;
            return Color::Lerp(a, b, t);
        }
    }
    return a;
}

// ---- Raster ----

Raster::Raster(int width, int height, Color background) : _image(width, height) { _image.Fill(background); }

void Raster::Clear(Color c) { _image.Fill(c); }

// Blends one pixel in place. The caller must keep x and y inside the image, since they are not
// checked here. The stored colours are not multiplied by alpha.
void Raster::Put(int x, int y, Color c, float coverage, Blend blend) {
    if (coverage <= 0) return;
    uint8_t* px = _image.at(x, y);
    float dr = px[0] / 255.0f, dg = px[1] / 255.0f, db = px[2] / 255.0f, da = px[3] / 255.0f;
    float a = Mathf::Clamp01(c.a * coverage);
    switch (blend) {
        case Blend::Over: {
            // Dividing by the resulting alpha keeps the colour unmultiplied: white at half
            // coverage on a clear pixel stays white with alpha 0.5, and on opaque black becomes
            // mid grey with alpha 1. If both alphas are zero, the division is skipped.
            float outA = a + da * (1 - a);
            if (outA > 0) {
                dr = (c.r * a + dr * da * (1 - a)) / outA;
                dg = (c.g * a + dg * da * (1 - a)) / outA;
                db = (c.b * a + db * da * (1 - a)) / outA;
            }
            da = outA;
            break;
        }
        case Blend::Multiply:
            // Moves the factor from 1 towards the colour by a, so partial coverage darkens partly.
            // Multiply and Add leave alpha alone and thus cannot make a clear pixel visible.
            dr *= 1 + (c.r - 1) * a; dg *= 1 + (c.g - 1) * a; db *= 1 + (c.b - 1) * a;
            break;
        case Blend::Add:
            dr += c.r * a; dg += c.g * a; db += c.b * a;
            break;
        case Blend::Erase:
            da *= 1 - a;
            break;
        case Blend::Replace: {
            // Uses the coverage without the colour's alpha, because that alpha is itself written.
            // A fully clear colour can therefore replace a pixel, where a weight of zero would
            // change nothing.
            float k = Mathf::Clamp01(coverage);
            dr += (c.r - dr) * k; dg += (c.g - dg) * k; db += (c.b - db) * k; da += (c.a - da) * k;
            break;
        }
    }
    // Add can push a channel above 1; clamping first keeps the cast to a byte from wrapping round.
    auto b = [](float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    px[0] = b(dr); px[1] = b(dg); px[2] = b(db); px[3] = b(da);
}

namespace {
// x1 and y1 are exclusive.
struct Span { int x0, y0, x1, y1; };
Span Clip(const Bounds2& b, int w, int h) {
    // A box from 2.3 to 5.2 on a wide canvas gives x0 = 2 and x1 = 7, so pixels 2 to 6. A box off
    // the canvas gives an end at or before its start.
    return {std::max(0, static_cast<int>(std::floor(b.min.x))), std::max(0, static_cast<int>(std::floor(b.min.y))),
            std::min(w, static_cast<int>(std::ceil(b.max.x)) + 1), std::min(h, static_cast<int>(std::ceil(b.max.y)) + 1)};
}

// Every pixel of the span, `pixel(x, y)`, its rows shared out among the cores: a pixel's paint depends on that
// pixel alone, so the picture comes out the same however the rows are shared.
template <class F>
void EachPixel(const Span& s, F&& pixel) {
    // Also keeps the division by the width below from meeting zero.
    if (s.x1 <= s.x0 || s.y1 <= s.y0) return;
    // The second argument is about 2048 pixels' worth of rows: 20 for a span 100 wide, and at
    // least 1 for very wide ones. begin and end count from s.y0.
    ParallelFor(s.y1 - s.y0, std::max(1, 2048 / (s.x1 - s.x0)), [&](int begin, int end) {
        for (int y = s.y0 + begin; y < s.y0 + end; ++y)
            for (int x = s.x0; x < s.x1; ++x) pixel(x, y);
    });
}
}  // namespace

void Raster::Fill(const Shape& shape, const Paint& paint, Blend blend) {
    EachPixel(Clip(shape.box(), width(), height()), [&](int x, int y) {
        Vector2 p{x + 0.5f, y + 0.5f};
        // Coverage falls from 1 to 0 across one pixel centred on the edge: a distance of -0.5
        // gives 1, 0 gives 0.5, and 0.5 gives 0.
        float cov = Mathf::Clamp01(0.5f - shape.Distance(p));
        if (cov > 0) Put(x, y, paint.At(p), cov, blend);
    });
}

void Raster::Outline(const Shape& shape, float w, Color c, Blend blend) {
    Bounds2 b = shape.box();
    b.min -= Vector2{w, w};
    b.max += Vector2{w, w};
    EachPixel(Clip(b, width(), height()), [&](int x, int y) {
        float d = shape.Distance({x + 0.5f, y + 0.5f});
        // For w = 2 the line is solid up to 0.5 from the edge on either side and fades out at 1.5.
        float cov = Mathf::Clamp01(w * 0.5f + 0.5f - std::fabs(d));
        if (cov > 0) Put(x, y, c, cov, blend);
    });
}

void Raster::Shade(const Shape& shape, Vector2 lightDir, float depth, float strength) {
    Vector2 l = lightDir.normalized();
    if (depth <= 0) depth = 1;
    EachPixel(Clip(shape.box(), width(), height()), [&](int x, int y) {
        Vector2 p{x + 0.5f, y + 0.5f};
        float d = shape.Distance(p);
        float inside = Mathf::Clamp01(0.5f - d);
        if (inside <= 0) return;
        // With a depth of 4, a point 1 pixel inside gets 0.75. Testing this before the slope saves
        // four more Distance calls for deep pixels.
        float rim = Mathf::Clamp01(1 + d / depth);   // 1 at the edge, 0 deeper than `depth`
        if (rim <= 0) return;                        // deep inside nothing changes: no need for the slope
        // The differences point where the distance rises, which is outwards. Edges facing along
        // `l` therefore get a positive k and are lightened, the opposite ones are darkened.
        Vector2 g{shape.Distance(p + Vector2{0.5f, 0}) - shape.Distance(p - Vector2{0.5f, 0}),
                  shape.Distance(p + Vector2{0, 0.5f}) - shape.Distance(p - Vector2{0, 0.5f})};
        Vector2 n = g.normalized();
        float k = Vector2::Dot(n, l) * rim * strength * inside;
        if (k > 0) Put(x, y, {1, 1, 1, 1}, k, Blend::Add);
        else if (k < 0) Put(x, y, {1 + k, 1 + k, 1 + k, 1}, 1, Blend::Multiply);
    });
}

void Raster::Glow(const Shape& shape, float radius, Color c) {
    Bounds2 b = shape.box();
    b.min -= Vector2{radius, radius};
    b.max += Vector2{radius, radius};
    EachPixel(Clip(b, width(), height()), [&](int x, int y) {
        float d = shape.Distance({x + 0.5f, y + 0.5f});
        // This also covers a radius of zero or less: any positive d is then at or beyond it, so
        // the division below is not reached.
        if (d <= 0 || d >= radius) return;
        float f = 1 - d / radius;
        // Squaring makes the halo fade quickly at first and softly at its end: halfway out the
        // coverage is 0.25.
        Put(x, y, c, f * f, Blend::Over);
    });
}

void Raster::Noise(float amount, float scale, uint32_t seed, const Shape* mask) {
    Span s{0, 0, width(), height()};
    if (mask) s = Clip(mask->box(), width(), height());
    if (scale <= 0) scale = 1;
    EachPixel(s, [&](int x, int y) {
        float cov = 1;
        if (mask) cov = Mathf::Clamp01(0.5f - mask->Distance({x + 0.5f, y + 0.5f}));
        if (cov <= 0) return;
        float n = Fractal(x / scale, y / scale, seed) * 2 - 1;
        // With amount 0.2 and n = 0.5, a channel of 100 becomes 110. Mask coverage weakens the
        // effect at the mask's edge, and alpha is left as it is.
        float k = 1 + n * amount * cov;
        uint8_t* px = _image.at(x, y);
        for (int i = 0; i < 3; ++i)
            px[i] = static_cast<uint8_t>(std::lround(Mathf::Clamp(px[i] * k, 0.0f, 255.0f)));
    });
}

void Raster::Draw(const Image& src, int ox, int oy) {
    EachPixel({0, 0, src.width, src.height}, [&](int x, int y) {
        int tx = ox + x, ty = oy + y;
        // The span covers the source, not the canvas, so each target pixel is tested here before
        // Put. This lets the picture hang over any side.
        if (tx < 0 || ty < 0 || tx >= width() || ty >= height()) return;
        Color c = src.GetPixel(x, y);
        // The source's alpha goes in as coverage and the colour's alpha is set to 1; passing it in
        // both places would apply it twice.
        Put(tx, ty, {c.r, c.g, c.b, 1}, c.a, Blend::Over);
    });
}

namespace {
float Hash(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so negative coordinates hash repeatably too.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / 16777215.0f;
}
}  // namespace

float Raster::ValueNoise(float x, float y, uint32_t seed) {
    // floor, unlike a plain cast, rounds down below zero: x = -0.3 lies in cell -1 at 0.7, so the
    // noise runs smoothly through the origin.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // Easing makes the slope zero at the cell borders, which hides the grid: 0.25 becomes about
    // 0.156, while 0 and 1 stay put.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed), c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return Mathf::LerpUnclamped(Mathf::LerpUnclamped(a, b, tx), Mathf::LerpUnclamped(c, d, tx), ty);
}

float Raster::Fractal(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0, f = 1;
    // Each octave has half the weight and twice the frequency of the one before, with its own seed
    // so that the lattices differ. At least one octave runs, so norm is above zero.
    for (int i = 0; i < std::max(octaves, 1); ++i) {
        sum += ValueNoise(x * f, y * f, seed + static_cast<uint32_t>(i) * 101u) * amp;
        norm += amp;
        amp *= 0.5f;
        f *= 2;
    }
    // Four octaves weigh 0.9375 together; dividing by that brings the sum back to 0..1.
    return sum / norm;
}

}  // namespace engine
