#pragma once
// Internal to the drawing module: triangulation of a polygon with holes (ear clipping, holes bridged to the outer
// ring), for shapes clipped by sprite masks.
#include "platform/scene/math.h"
#include <cstdint>
#include <vector>

namespace engine {

// `rings[0]` is the outer ring, the others holes inside it (any winding). Appends triangles as indices into
// `points`, which receives the ring vertices. Returns false for fewer than three usable points.
bool Triangulate(const std::vector<std::vector<Vector2>>& rings, std::vector<Vector2>& points,
                 std::vector<uint32_t>& indices);

}  // namespace engine
