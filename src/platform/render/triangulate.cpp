/*
 * Turns an outer ring and its holes into triangles by first making one closed loop of indices and
 * then cutting corners off it. The rings are copied into the caller's point list with fixed
 * windings, and each hole is spliced into the loop through a two-way bridge. The loop then becomes
 * a linked ring of positions, from which ears are clipped until three corners remain. The winding
 * set at the start matters throughout, since the sign of the cross product decides what is convex,
 * reflex or inside.
 */
#include "platform/render/triangulate.h"
#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Sums the trapezoids between each edge and the x axis, which gives twice the signed area. j
// trails i and starts at the last vertex, so the closing edge is counted; a counter-clockwise unit
// square gives 2.
float Area2(const std::vector<Vector2>& ring) {
    float a = 0;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        a += (ring[j].x - ring[i].x) * (ring[j].y + ring[i].y);
    return a;  // positive for counter-clockwise (y up)
}

// Positive when c lies left of the line from a to b, zero when the three are in line.
float Cross(Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Needs a, b, c counter-clockwise. Points on an edge or corner count as inside.
bool InTriangle(Vector2 a, Vector2 b, Vector2 c, Vector2 p) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Exact comparison suffices, because a bridge repeats the same index and so the same coordinates.
bool SamePoint(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
}  // namespace

bool Triangulate(const std::vector<std::vector<Vector2>>& rings, std::vector<Vector2>& points,
                 std::vector<uint32_t>& indices) {
    if (rings.empty() || rings[0].size() < 3) return false;
    // The list may already hold points; the indices written are positions in the whole list, not
    // relative to this polygon.
    const uint32_t base = static_cast<uint32_t>(points.size());
    // Outer ring counter-clockwise, holes clockwise.
    std::vector<uint32_t> poly;
    {
        std::vector<Vector2> outer = rings[0];
        if (Area2(outer) < 0) std::reverse(outer.begin(), outer.end());
        for (Vector2 p : outer) {
            poly.push_back(static_cast<uint32_t>(points.size()));
            points.push_back(p);
        }
    }
    struct Hole {
        std::vector<uint32_t> ids;
        size_t right;  // index in ids of the rightmost vertex
    };
    std::vector<Hole> holes;
    for (size_t h = 1; h < rings.size(); ++h) {
        if (rings[h].size() < 3) continue;
        std::vector<Vector2> ring = rings[h];
        if (Area2(ring) > 0) std::reverse(ring.begin(), ring.end());
        Hole hole;
        for (Vector2 p : ring) {
            hole.ids.push_back(static_cast<uint32_t>(points.size()));
            points.push_back(p);
        }
        hole.right = 0;
        for (size_t i = 1; i < hole.ids.size(); ++i)
            if (points[hole.ids[i]].x > points[hole.ids[hole.right]].x) hole.right = i;
        holes.push_back(std::move(hole));
    }
    // Rightmost hole first: bridges run to the right, so a hole standing behind another finds that
    // one already part of the loop.
    std::sort(holes.begin(), holes.end(), [&](const Hole& a, const Hole& b) {
        return points[a.ids[a.right]].x > points[b.ids[b.right]].x;
    });
    // Bridge each hole from its rightmost vertex to a visible vertex of the polygon built so far.
    for (const Hole& hole : holes) {
        Vector2 m = points[hole.ids[hole.right]];
        float bestX = INFINITY;
        size_t bestEdge = SIZE_MAX;
        for (size_t i = 0; i < poly.size(); ++i) {
            Vector2 a = points[poly[i]], b = points[poly[(i + 1) % poly.size()]];
            // Both ends strictly above or strictly below are rejected; an end exactly on the line
            // still counts.
            if ((a.y - m.y) * (b.y - m.y) > 0) continue;  // the edge does not cross the ray's line
            // A level edge would divide by zero, so its farther end is used. For an edge from
            // (4,0) to (6,4) and m.y = 1, x is 4 + 1 * 2 / 4 = 4.5.
            float x = a.y == b.y ? std::max(a.x, b.x) : a.x + (m.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x >= m.x && x < bestX) {
                bestX = x;
                bestEdge = i;
            }
        }
        size_t pick;
        if (bestEdge == SIZE_MAX) {
            // No edge to the right (degenerate input): bridge to the nearest vertex.
            pick = 0;
            float bd = INFINITY;
            for (size_t i = 0; i < poly.size(); ++i) {
                float d = (points[poly[i]] - m).sqrMagnitude();
                if (d < bd) { bd = d; pick = i; }
            }
        } else {
            size_t ia = bestEdge, ib = (bestEdge + 1) % poly.size();
            // The right-hand end of the hit edge is the first candidate for the bridge.
            pick = points[poly[ia]].x > points[poly[ib]].x ? ia : ib;
            Vector2 i{bestX, m.y}, p = points[poly[pick]];
            // A reflex vertex inside the triangle (m, i, p) would hide p: take the one nearest the ray instead.
            float bestTan = INFINITY;
            for (size_t k = 0; k < poly.size(); ++k) {
                Vector2 q = points[poly[k]];
                if (k == pick || q.x < m.x) continue;
                Vector2 prev = points[poly[(k + poly.size() - 1) % poly.size()]];
                Vector2 next = points[poly[(k + 1) % poly.size()]];
                bool reflex = Cross(prev, q, next) < 0;
                if (!reflex) continue;
                bool inside = m.y < p.y ? InTriangle(m, i, p, q) : InTriangle(m, p, i, q);
                if (!inside) continue;
                // Steepness of the line from m to q; the smallest is nearest the ray. The floor on
                // the divisor covers a q straight above or below m.
                float t = std::fabs(q.y - m.y) / std::max(q.x - m.x, 1e-9f);
                if (t < bestTan) { bestTan = t; pick = k; }
            }
        }
        std::vector<uint32_t> splice;
        splice.push_back(poly[pick]);
        // Runs one step past the hole's size so that m is repeated and the hole closes. A hole of
        // 3 in a loop of 4 gives 4 + 3 + 2 = 9 entries.
        for (size_t k = 0; k <= hole.ids.size(); ++k) splice.push_back(hole.ids[(hole.right + k) % hole.ids.size()]);
        // poly[pick], m, ...hole..., m, then back to poly[pick] (inserted after pick).
        splice.push_back(poly[pick]);
        poly.insert(poly.begin() + static_cast<std::ptrdiff_t>(pick) + 1, splice.begin() + 1, splice.end());
    }
    // Ear clipping over a ring of indices.
    size_t n = poly.size();
    // Links hold positions in poly, not point indices, since a bridged point occurs there twice
    // and each occurrence has its own neighbours.
    std::vector<size_t> prev(n), next(n);
    for (size_t i = 0; i < n; ++i) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    size_t remaining = n, cur = 0, stall = 0;
    auto P = [&](size_t i) { return points[poly[i]]; };
    while (remaining > 3) {
        size_t a = prev[cur], c = next[cur];
        Vector2 pa = P(a), pb = P(cur), pc = P(c);
        float cr = Cross(pa, pb, pc);
        bool ear = cr > 0;
        if (ear) {
            for (size_t k = next[c]; k != a; k = next[k]) {
                Vector2 q = P(k);
                // The twin of a bridged corner touches the triangle without blocking it; without
                // this skip it would count as inside.
                if (SamePoint(q, pa) || SamePoint(q, pb) || SamePoint(q, pc)) continue;
                if (Cross(P(prev[k]), q, P(next[k])) > 0) continue;  // only reflex vertices can lie inside
                if (InTriangle(pa, pb, pc, q)) { ear = false; break; }
            }
        }
        bool degenerate = cr == 0;
        // A corner in line with its neighbours is dropped without a triangle. After more than a
        // full round without a cut the corner is cut regardless, so the loop ends on input that
        // offers no ear.
        if (ear || degenerate || stall > remaining) {
            if (!degenerate) {
                indices.push_back(poly[a]);
                indices.push_back(poly[cur]);
                indices.push_back(poly[c]);
            }
            next[a] = c;
            prev[c] = a;
            --remaining;
            // Moving on to c, not back to a, spreads the cuts around the ring.
            cur = c;
            stall = 0;
        } else {
            cur = next[cur];
            ++stall;
        }
    }
    if (remaining == 3) {
        size_t a = prev[cur], c = next[cur];
        if (Cross(P(a), P(cur), P(c)) != 0) {
            indices.push_back(poly[a]);
            indices.push_back(poly[cur]);
            indices.push_back(poly[c]);
        }
    }
    return points.size() - base >= 3;
}

}  // namespace engine
