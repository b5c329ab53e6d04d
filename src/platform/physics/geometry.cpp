// Shape building and exact shape tests. Box2D aborts on polygons with collinear or coincident corners, more than 8
// corners or no area, so every polygon is checked (and made convex) here before Box2D sees it.
#include "platform/physics/geometry.h"
#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

namespace {

// Twice the signed area of the triangle o, a, b: positive when b lies to the left of the line from
// o to a, zero when the three are in line. For (0,0), (1,0), (0,1) it gives 1; with the last two
// swapped, -1. The hull, convexity, ear and containment tests rest on this sign.
float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Shoelace sum, positive for a counter-clockwise outline. It runs in double because the products
// of large coordinates nearly cancel and a float would lose a small area.
double SignedArea(const std::vector<Vector2>& p) {
    double a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vector2& u = p[i];
        const Vector2& w = p[(i + 1) % n];
        a += double(u.x) * w.y - double(w.x) * u.y;
    }
    return a * 0.5;
}

// Convex hull (monotone chain), counter-clockwise, without collinear points.
int Hull(Vector2* pts, int n, Vector2* out) {
    // The chain needs the points ordered by x, then y. The sort happens in the caller's array, so
    // a caller that still needs its corner order must pass a copy.
    std::sort(pts, pts + n, [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // The lower chain pushes at most n points and the upper one n - 1, so 2n slots are enough.
    std::vector<Vector2> h(static_cast<size_t>(2 * n));
    int k = 0;
    auto keep = [&](Vector2 o, Vector2 a, Vector2 b) {
        // Strictly left turn, with a tolerance relative to the edge lengths.
        float c = Cross(o, a, b);
        // The cross product over the two lengths is the sine of the angle at o, so the tolerance
        // is an angle and works alike for tiny and huge shapes. Coincident points give 0 > 0 and
        // are dropped too.
        float scale = (a - o).magnitude() * (b - o).magnitude();
        return c > 1e-6f * scale;
    };
    // Left to right: the lower side. A point that no longer makes a left turn is popped before the
    // next is pushed.
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && !keep(h[k - 2], h[k - 1], pts[i])) --k;
        h[k++] = pts[i];
    }
    // Right to left: the upper side. It starts at n - 2 because the last point is already on the
    // stack, and t keeps the pops from eating into the finished lower side.
    for (int i = n - 2, t = k + 1; i >= 0; --i) {
        while (k >= t && !keep(h[k - 2], h[k - 1], pts[i])) --k;
        h[k++] = pts[i];
    }
    // The upper chain ends on the starting point again, so that repeat is left out. Points all in
    // line give fewer than 3 corners, which the callers reject.
    int m = std::max(0, k - 1);
    for (int i = 0; i < m; ++i) out[i] = h[i];
    return m;
}

// Each corner must turn strictly left, so a clockwise outline or one with a corner on a straight
// edge fails.
bool IsConvexCCW(const std::vector<Vector2>& p) {
    size_t n = p.size();
    if (n < 3) return false;
    for (size_t i = 0; i < n; ++i)
        if (Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) <= 0) return false;
    return true;
}

// A convex outline with more corners than Box2D takes becomes a fan of pieces sharing the first corner.
void SplitConvex(const std::vector<Vector2>& p, std::vector<std::vector<Vector2>>& out) {
    const size_t maxV = b2_maxPolygonVertices;
    if (p.size() <= maxV) {
        out.push_back(p);
        return;
    }
    // A piece holds p[0] and up to seven neighbours, and the next starts at the last corner of the
    // one before so that they share an edge. Hence the stride of 6: twelve corners give 0,1..7 and
    // then 0,7..11.
    for (size_t start = 1; start + 1 < p.size(); start += maxV - 2) {
        std::vector<Vector2> piece{p[0]};
        for (size_t i = start; i < p.size() && piece.size() < maxV; ++i) piece.push_back(p[i]);
        if (piece.size() >= 3) out.push_back(std::move(piece));
        // Starting again at the last corner would leave a piece of two corners.
        if (start + maxV - 2 >= p.size() - 1) break;
    }
}

// Needs a counter-clockwise triangle. A point on an edge counts as inside, so a corner that merely
// touches a candidate ear blocks it.
bool PointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// True only for a real crossing, where each segment has its ends strictly on both sides of the
// other. Touching ends and overlapping collinear segments give a zero and do not count.
bool SegmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Compares pairs of edges that are not neighbours; neighbours share a corner anyway.
bool SelfIntersecting(const std::vector<Vector2>& p) {
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            // The first and the last edge meet at corner 0, so they are neighbours as well.
            if (i == 0 && j == n - 1) continue;
            if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
        }
    return false;
}

}  // namespace

// The points may come in any order, since the hull sorts them and returns them counter-clockwise.
// `out` is written only on success, and its `r` is left alone: the caller sets the rounding.
bool ValidConvex(const Vector2* pts, int n, Shape& out) {
    if (n < 3) return false;
    Vector2 welded[64];
    int m = 0;
    for (int i = 0; i < n && m < 64; ++i) {
        if (!pts[i].IsFinite() || std::fabs(pts[i].x) > kMaxCoordinate || std::fabs(pts[i].y) > kMaxCoordinate)
            return false;
        bool unique = true;
        for (int j = 0; j < m; ++j)
            if ((welded[j] - pts[i]).sqrMagnitude() < kWeldDistance * kWeldDistance) { unique = false; break; }
        // Of several corners within the weld distance the first one stays. This runs before the
        // hull so that near duplicates cannot form tiny edges in it.
        if (unique) welded[m++] = pts[i];
    }
    if (m < 3) return false;
    Vector2 hull[64];
    int h = Hull(welded, m, hull);
    if (h < 3 || h > b2_maxPolygonVertices) return false;
    // The hull drops corners; check again that no two are closer than Box2D tolerates.
    for (int i = 0; i < h; ++i)
        if ((hull[(i + 1) % h] - hull[i]).sqrMagnitude() < kWeldDistance * kWeldDistance) return false;
    double area = 0;
    for (int i = 0; i < h; ++i) {
        // Measured from the first corner, so a small polygon far from the origin keeps its
        // precision.
        Vector2 a = hull[i] - hull[0], b = hull[(i + 1) % h] - hull[0];
        area += 0.5 * (double(a.x) * b.y - double(a.y) * b.x);
    }
    // Written as a negation so that an area that is not a number is refused too.
    if (!(area > kMinPolygonArea)) return false;
    out.circle = false;
    out.count = h;
    for (int i = 0; i < h; ++i) out.v[i] = hull[i];
    return true;
}

// Appends to `out` without clearing it. A piece that cannot be made valid is skipped and the rest
// still go in, so the result can be shorter than `pieces`.
void MakeShapes(const std::vector<Piece>& pieces, const Matrix2D& m, std::vector<Shape>& out) {
    // The columns are the images of the local x and y axes; their lengths are the scales along
    // those axes.
    Vector2 col0{m.a, m.b}, col1{m.c, m.d};
    float sx = col0.magnitude(), sy = col1.magnitude();
    bool mirrored = m.Determinant() < 0;
    for (const Piece& p : pieces) {
        Shape s;
        if (p.type == Piece::Circle) {
            // A circle stays a circle under an uneven scale, so one scale has to be chosen. With
            // scales 2 and 3, a radius of 0.5 becomes 1 for axis 1 and 1.5 for axis 2 or 0.
            float scale = p.radiusAxis == 1 ? sx : p.radiusAxis == 2 ? sy : std::max(sx, sy);
            s.circle = true;
            s.c = m.MultiplyPoint(p.center);
            s.r = std::max(p.radius * scale, kMinRadius);
            if (!s.c.IsFinite() || !Finite(s.r) || std::fabs(s.c.x) > kMaxCoordinate ||
                std::fabs(s.c.y) > kMaxCoordinate)
                continue;
            out.push_back(s);
        } else if (p.type == Piece::Box) {
            Vector2 c = m.MultiplyPoint(p.center);
            // The half extents are mapped as vectors, so a skew in the map turns the box into a
            // parallelogram. Negative extents count as zero.
            Vector2 u = m.MultiplyVector({std::max(p.half.x, 0.0f), 0});
            Vector2 v = m.MultiplyVector({0, std::max(p.half.y, 0.0f)});
            // Directions survive a collapsed axis: a zero scale leaves the thinnest box Box2D takes.
            Vector2 du = sx > 1e-9f ? col0 / sx : Vector2{1, 0};
            // With no y direction left, the perpendicular of x stands in; if both are gone, the
            // box lies along the frame's axes.
            Vector2 dv = sy > 1e-9f ? col1 / sy : Vector2{-du.y, du.x};
            if (mirrored && sy <= 1e-9f) dv = -dv;
            // A side that is too short is lengthened to the minimum along its own direction, so a
            // thin box keeps its angle.
            if (u.magnitude() < kMinHalfExtent) u = du * kMinHalfExtent;
            if (v.magnitude() < kMinHalfExtent) v = dv * kMinHalfExtent;
            Vector2 corners[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
            if (!ValidConvex(corners, 4, s)) {
                // A box squashed into a sliver by a skewing parent: the smallest upright box in its place.
                Vector2 small[4] = {c + Vector2{-kMinHalfExtent, -kMinHalfExtent},
                                    c + Vector2{kMinHalfExtent, -kMinHalfExtent},
                                    c + Vector2{kMinHalfExtent, kMinHalfExtent},
                                    c + Vector2{-kMinHalfExtent, kMinHalfExtent}};
                if (!ValidConvex(small, 4, s)) continue;
            }
            // Set after ValidConvex, which leaves it untouched. The rounding is added outside the
            // corners and grows with the larger scale.
            s.r = p.radius > 0 ? p.radius * std::max(sx, sy) : 0;
            out.push_back(s);
        } else {
            Vector2 pts[b2_maxPolygonVertices];
            int n = std::min(p.count, int(b2_maxPolygonVertices));
            for (int i = 0; i < n; ++i) pts[i] = m.MultiplyPoint(p.v[i]);
            if (mirrored) std::reverse(pts, pts + n);
            if (!ValidConvex(pts, n, s)) continue;
            s.r = 0;
            out.push_back(s);
        }
    }
}

// `out` is cleared first, so it is empty whenever this returns false. Corners that are not finite
// or out of range are skipped rather than failing the whole outline.
bool DecomposePolygon(const std::vector<Vector2>& outline, std::vector<std::vector<Vector2>>& out) {
    out.clear();
    std::vector<Vector2> p;
    p.reserve(outline.size());
    for (Vector2 v : outline)
        if (v.IsFinite() && std::fabs(v.x) < kMaxCoordinate && std::fabs(v.y) < kMaxCoordinate) p.push_back(v);
    // Drop repeated corners and corners on a straight edge.
    bool changed = true;
    // Removing a corner gives its neighbours a new angle, so the scan starts over after each
    // removal until a full pass finds nothing.
    while (changed && p.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            size_t n = p.size();
            Vector2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
            float scale = std::max((b - a).magnitude() * (c - b).magnitude(), 1e-12f);
            // The cross product is compared with the edge lengths, so straightness does not depend
            // on size. A spike that folds back on itself also has a zero cross product and loses
            // its tip.
            if ((b - a).sqrMagnitude() < 1e-10f || std::fabs(Cross(a, b, c)) <= 1e-7f * scale) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                break;
            }
        }
    }
    if (p.size() < 3) return false;
    double area = SignedArea(p);
    if (std::fabs(area) < kMinPolygonArea) return false;
    // The convexity test and the ear clipping below both take a left turn to mean a convex corner,
    // so the outline must run counter-clockwise.
    if (area < 0) std::reverse(p.begin(), p.end());

    std::vector<std::vector<Vector2>> convex;
    if (IsConvexCCW(p)) {
        SplitConvex(p, convex);
    } else if (SelfIntersecting(p)) {
        // Not a simple outline: its hull is the best shape we can give it.
        std::vector<Vector2> pts = p;
        std::vector<Vector2> hull(pts.size());
        int h = Hull(pts.data(), static_cast<int>(pts.size()), hull.data());
        hull.resize(static_cast<size_t>(std::max(h, 0)));
        if (hull.size() < 3) return false;
        SplitConvex(hull, convex);
    } else {
        // Ear clipping into triangles, then greedy merging of neighbours while the result stays convex.
        std::vector<int> idx(p.size());
        for (size_t i = 0; i < p.size(); ++i) idx[i] = static_cast<int>(i);
        std::vector<std::vector<int>> polys;
        // Each round removes one corner or leaves the loop, so this count is only a backstop.
        int guard = static_cast<int>(p.size() * p.size()) + 10;
        while (idx.size() > 3 && guard-- > 0) {
            size_t n = idx.size();
            bool clipped = false;
            for (size_t i = 0; i < n; ++i) {
                int ia = idx[(i + n - 1) % n], ib = idx[i], ic = idx[(i + 1) % n];
                // A corner that turns right or goes straight cannot be an ear.
                if (Cross(p[ia], p[ib], p[ic]) <= 0) continue;
                bool empty = true;
                for (size_t j = 0; j < n && empty; ++j) {
                    int k = idx[j];
                    if (k == ia || k == ib || k == ic) continue;
                    // An ear with another corner inside would cover ground outside the outline.
                    if (PointInTriangle(p[k], p[ia], p[ib], p[ic])) empty = false;
                }
                if (!empty) continue;
                polys.push_back({ia, ib, ic});
                idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
                break;
            }
            // With no ear left to cut, the triangles found so far are kept and the remaining
            // outline is not used.
            if (!clipped) break;
        }
        if (idx.size() == 3) polys.push_back(idx);
        bool merged = true;
        // One merge per round, then the search starts over, because the indices and edges have
        // changed.
        while (merged) {
            merged = false;
            for (size_t i = 0; i < polys.size() && !merged; ++i)
                for (size_t j = i + 1; j < polys.size() && !merged; ++j) {
                    auto& A = polys[i];
                    auto& B = polys[j];
                    // A shared edge runs a→b in A and b→a in B.
                    for (size_t ai = 0; ai < A.size() && !merged; ++ai) {
                        int ea = A[ai], eb = A[(ai + 1) % A.size()];
                        for (size_t bi = 0; bi < B.size(); ++bi) {
                            if (B[bi] != eb || B[(bi + 1) % B.size()] != ea) continue;
                            // The two shared corners count once: two triangles make 3 + 3 - 2 = 4
                            // corners.
                            if (A.size() + B.size() - 2 > b2_maxPolygonVertices) break;
                            std::vector<int> M;
                            // The new outline follows A up to the shared edge, takes B's corners
                            // apart from the shared two, and finishes A. For A = 0,1,2 and B =
                            // 0,2,3 the shared edge is 2 to 0, and the result is 0,1,2,3.
                            for (size_t k = 0; k <= ai; ++k) M.push_back(A[k]);
                            for (size_t k = 2; k < B.size(); ++k) M.push_back(B[(bi + k) % B.size()]);
                            for (size_t k = ai + 1; k < A.size(); ++k) M.push_back(A[k]);
                            std::vector<Vector2> pts;
                            for (int k : M) pts.push_back(p[static_cast<size_t>(k)]);
                            if (!IsConvexCCW(pts)) break;
                            A = M;
                            // j is greater than i, so A stays where it is, but B refers to a
                            // removed element from here on; `merged` ends the loops before it is
                            // used again.
                            polys.erase(polys.begin() + static_cast<std::ptrdiff_t>(j));
                            merged = true;
                            break;
                        }
                    }
                }
        }
        for (auto& poly : polys) {
            std::vector<Vector2> pts;
            for (int k : poly) pts.push_back(p[static_cast<size_t>(k)]);
            convex.push_back(std::move(pts));
        }
    }
    // The same test the shapes face later in MakeShapes. A sliver is dropped here by itself and
    // the other pieces stay.
    for (auto& c : convex) {
        Shape s;
        if (ValidConvex(c.data(), static_cast<int>(c.size()), s)) out.push_back(std::move(c));
    }
    return !out.empty();
}

namespace {
// Needs counter-clockwise corners; a point on the outline counts as inside.
bool PointInPolygon(const Shape& s, Vector2 p) {
    for (int i = 0; i < s.count; ++i)
        if (Cross(s.v[i], s.v[(i + 1) % s.count], p) < 0) return false;
    return true;
}
// The polygon's own outline, without its rounding.
Vector2 ClosestOnPolygon(const Shape& s, Vector2 p, float& distance);
}  // namespace

// For a rounded polygon the outline is not rebuilt: a point is inside when it lies within the
// rounding radius of the sharp one.
bool PointInShape(const Shape& s, Vector2 p) {
    if (s.circle) return (p - s.c).sqrMagnitude() <= s.r * s.r;
    if (PointInPolygon(s, p)) return true;
    if (s.r <= 0) return false;
    float d;
    ClosestOnPolygon(s, p, d);
    return d <= s.r;
}

Vector2 ClosestOnShape(const Shape& s, Vector2 p, float& distance) {
    if (s.circle || s.r <= 0) return ClosestOnPolygon(s, p, distance);
    // Rounded corners: the outline pushed out by the rounding radius.
    float d;
    Vector2 q = ClosestOnPolygon(s, p, d);
    // Also catches points inside the sharp outline, where d is 0, so the division below has a
    // positive d.
    if (d <= s.r) {
        distance = 0;
        return p;
    }
    distance = d - s.r;
    // Moves from the sharp outline towards p by the radius. With a radius of 0.5 and d = 2 that is
    // a quarter of the way, leaving a distance of 1.5.
    return q + (p - q) * (s.r / d);
}

namespace {
// Takes circles as well, for ClosestOnShape. A point inside is its own closest point, at distance
// 0.
Vector2 ClosestOnPolygon(const Shape& s, Vector2 p, float& distance) {
    if (s.circle) {
        Vector2 d = p - s.c;
        float len = d.magnitude();
        if (len <= s.r) {
            distance = 0;
            return p;
        }
        distance = len - s.r;
        return s.c + d * (s.r / len);
    }
    if (PointInPolygon(s, p)) {
        distance = 0;
        return p;
    }
    float best = std::numeric_limits<float>::max();
    Vector2 bestPoint = s.v[0];
    for (int i = 0; i < s.count; ++i) {
        Vector2 a = s.v[i], b = s.v[(i + 1) % s.count];
        Vector2 e = b - a;
        // How far along the edge the foot of the perpendicular falls, from 0 to 1 after the clamp,
        // so a point past an end gets the corner. The floor avoids dividing by zero on an edge
        // without length.
        float t = Vector2::Dot(p - a, e) / std::max(e.sqrMagnitude(), 1e-20f);
        t = std::clamp(t, 0.0f, 1.0f);
        Vector2 q = a + e * t;
        float d = (p - q).sqrMagnitude();
        if (d < best) {
            best = d;
            bestPoint = q;
        }
    }
    // The edges are compared by squared distance, so one root is enough.
    distance = std::sqrt(best);
    return bestPoint;
}
}  // namespace

namespace {
void Project(const Shape& s, Vector2 axis, float& lo, float& hi) {
    if (s.circle) {
        float c = Vector2::Dot(s.c, axis);
        lo = c - s.r;
        hi = c + s.r;
        return;
    }
    lo = hi = Vector2::Dot(s.v[0], axis);
    for (int i = 1; i < s.count; ++i) {
        float d = Vector2::Dot(s.v[i], axis);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    // The axis need not have unit length, and the corner projections are scaled by it, so the
    // rounding must be too: radius 0.1 on an axis of length 3 reaches 0.3.
    float reach = s.r * axis.magnitude();
    lo -= reach;
    hi += reach;
}
}  // namespace

// Touching counts as overlap in all three cases: two circles, a circle against a polygon, and two
// polygons.
bool ShapesOverlap(const Shape& a, const Shape& b) {
    if (a.circle && b.circle) {
        float r = a.r + b.r;
        return (a.c - b.c).sqrMagnitude() <= r * r;
    }
    if (a.circle || b.circle) {
        const Shape& c = a.circle ? a : b;
        const Shape& poly = a.circle ? b : a;
        float d;
        ClosestOnShape(poly, c.c, d);   // rounding included
        return d <= c.r;
    }
    for (const Shape* s : {&a, &b})
        for (int i = 0; i < s->count; ++i) {
            Vector2 e = s->v[(i + 1) % s->count] - s->v[i];
            // The edge's normal. A gap between the two projections on it proves the shapes apart.
            // It stays unnormalised because both projections carry the same factor.
            Vector2 axis{e.y, -e.x};
            float alo, ahi, blo, bhi;
            Project(a, axis, alo, ahi);
            Project(b, axis, blo, bhi);
            if (ahi < blo || bhi < alo) return false;
        }
    return true;
}

// A polygon needs at least one corner here, as the box starts from the first.
Bounds2 ShapeBounds(const Shape& s) {
    if (s.circle) return {s.c - Vector2{s.r, s.r}, s.c + Vector2{s.r, s.r}};
    Bounds2 b{s.v[0], s.v[0]};
    for (int i = 1; i < s.count; ++i) b.Encapsulate(s.v[i]);
    b.min -= Vector2{s.r, s.r};
    b.max += Vector2{s.r, s.r};
    return b;
}

// Gives the shape in world space at the body's present transform. Whatever is not a circle is read
// as a polygon, so the fixture must be one of the two.
void ShapeFromFixture(const b2Fixture* f, Shape& out) {
    const b2Transform& xf = f->GetBody()->GetTransform();
    if (f->GetType() == b2Shape::e_circle) {
        auto* c = static_cast<const b2CircleShape*>(f->GetShape());
        out.circle = true;
        out.c = FromB2(b2Mul(xf, c->m_p));
        out.r = c->m_radius;
    } else {
        auto* p = static_cast<const b2PolygonShape*>(f->GetShape());
        out.circle = false;
        out.count = p->m_count;
        for (int i = 0; i < p->m_count; ++i) out.v[i] = FromB2(b2Mul(xf, p->m_vertices[i]));
        // Box2D's own skin is not part of the shape; a rounding the game asked for is.
        out.r = std::max(p->m_radius - b2_polygonRadius, 0.0f);
    }
}

// The cast is not checked: `out` must already be the kind that `s.circle` says.
void WriteB2Shape(const Shape& s, float skin, b2Shape& out) {
    if (s.circle) {
        auto& circle = static_cast<b2CircleShape&>(out);
        circle.m_p = ToB2(s.c);
        circle.m_radius = s.r;
        return;
    }
    auto& polygon = static_cast<b2PolygonShape&>(out);
    b2Vec2 v[b2_maxPolygonVertices];
    for (int k = 0; k < s.count; ++k) v[k] = ToB2(s.v[k]);
    // Box2D builds its own hull and normals here and asserts on degenerate corners, so the shape
    // must have passed ValidConvex.
    polygon.Set(v, s.count);
    polygon.m_radius = skin + s.r;
}

// The result refers to `circle` or `polygon`, so it lives only as long as they do.
const b2Shape& ToB2Shape(const Shape& s, float skin, b2CircleShape& circle, b2PolygonShape& polygon) {
    b2Shape& out = s.circle ? static_cast<b2Shape&>(circle) : polygon;
    WriteB2Shape(s, skin, out);
    return out;
}

Matrix2D RigidFrame(const Transform& t) {
    const Matrix2D& m = t.localToWorldMatrix();
    return Matrix2D::TRS({m.tx, m.ty, 0}, m.RotationDegrees(), {1, 1, 1});
}

// Holds only for a map without scale or skew, such as RigidFrame returns.
Matrix2D InverseRigid(const Matrix2D& r) {
    // r = [c -s; s c] + t: the inverse is the transpose with the translation turned back.
    Matrix2D inv{r.a, r.c, r.b, r.d, 0, 0, 1, 0};
    // For a quarter turn with translation (2,0) this gives (0,2), and the inverse takes (2,0) back
    // to the origin.
    inv.tx = -(inv.a * r.tx + inv.c * r.ty);
    inv.ty = -(inv.b * r.tx + inv.d * r.ty);
    return inv;
}

}  // namespace engine::physics_detail
