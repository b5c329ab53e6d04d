#pragma once
// Inside the physics module only (it includes Box2D): the shapes of colliders on their way into Box2D, and exact
// tests on them. Box2D aborts on a polygon with collinear or coincident corners, more than 8 corners or no area,
// on a zero-size box and on a zero-length ray, so every shape is checked here before Box2D sees it.
#include "platform/scene/math.h"
#include "platform/scene/transform.h"
#include <box2d/box2d.h>
#include <cmath>
#include <vector>

namespace engine::physics_detail {

constexpr float kMinHalfExtent = 0.005f;   // smallest half size of a box (Box2D's linear slop)
constexpr float kMinRadius = 0.005f;
constexpr float kWeldDistance = 0.0035f;   // polygon corners nearer than this are one corner (Box2D welds at 0.0025)
constexpr float kMinPolygonArea = 2e-6f;
constexpr float kMaxRayLength = 1e5f;
constexpr float kMaxCoordinate = 1e7f;

inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }
inline bool Finite(float v) { return std::isfinite(v); }
inline float Deg(float radians) { return radians * kRad2Deg; }
inline float Rad(float degrees) { return degrees * kDeg2Rad; }

// A shape in an object's local space, before the object's placement is applied.
struct Piece {
    enum Type : uint8_t { Circle, Box, Polygon };
    Type type = Circle;
    Vector2 center;           // circle centre or box centre
    float radius = 0;         // circle radius, or a box's edge radius
    uint8_t radiusAxis = 0;   // circles: which scale sizes the radius (0 the larger, 1 x, 2 y)
    Vector2 half;             // box half extents
    int count = 0;            // polygon corners
    Vector2 v[b2_maxPolygonVertices];
};

// A shape ready for Box2D or for exact queries, in body or world space.
struct Shape {
    bool circle = true;
    Vector2 c;                // circle centre
    float r = 0;              // circle radius; for polygons the rounding radius
    int count = 0;
    Vector2 v[b2_maxPolygonVertices];   // convex, counter-clockwise
};

// Builds Box2D-safe shapes from pieces under the map `m` (body frame ← object local). Returns false (and leaves
// the piece out) for anything that cannot make a valid shape.
void MakeShapes(const std::vector<Piece>& pieces, const Matrix2D& m, std::vector<Shape>& out);
bool ValidConvex(const Vector2* pts, int n, Shape& out);
// Splits an outline into convex pieces of at most 8 corners; false when nothing usable is left.
bool DecomposePolygon(const std::vector<Vector2>& outline, std::vector<std::vector<Vector2>>& out);
// Exact tests on world-space shapes.
bool PointInShape(const Shape& s, Vector2 p);
Vector2 ClosestOnShape(const Shape& s, Vector2 p, float& distance);   // distance 0 inside
bool ShapesOverlap(const Shape& a, const Shape& b);
Bounds2 ShapeBounds(const Shape& s);
void ShapeFromFixture(const b2Fixture* f, Shape& out);
// Our shape as a Box2D shape, built in one of the two given; a polygon's rounding grows by `skin` (Box2D's own skin
// for a fixture, none for a query shape).
const b2Shape& ToB2Shape(const Shape& s, float skin, b2CircleShape& circle, b2PolygonShape& polygon);
// Writes our shape into a Box2D shape of the same kind (a fixture's shape edited in place).
void WriteB2Shape(const Shape& s, float skin, b2Shape& out);

// Rotation and translation of an object's world map (its body frame), without scale.
Matrix2D RigidFrame(const Transform& t);
Matrix2D InverseRigid(const Matrix2D& rigid);

}  // namespace engine::physics_detail
