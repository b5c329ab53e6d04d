#pragma once
// The 2D physics world as game code sees it: body and query types, and the static `Physics` facade (gravity, solver
// settings, ray casts, overlap and closest-point queries, ignored collider pairs, the layer collision matrix).
//
// One world serves the running scene and survives scene reloads; the bodies of removed objects leave it at once.
// World units are metres. Pending transform changes (objects moved, rotated, scaled or re-parented by code, new
// colliders) are applied before every query and every step, so a query always sees the scene as it is now.
// Queries see trigger colliders unless told otherwise. Every call refuses non-finite input and never aborts.
#include "platform/scene/math.h"
#include <cstdint>
#include <limits>
#include <vector>

namespace engine {

class Collider;
class RigidBody;
class GameObject;

enum class BodyType : uint8_t { Dynamic, Kinematic, Static };
enum class CollisionDetectionMode : uint8_t { Discrete, Continuous };
enum class ForceMode : uint8_t { Force, Impulse };
enum class Interpolation : uint8_t { None, Interpolate, Extrapolate };

// Which motions of a body are frozen. FreezeAll makes the body immovable whatever pushes it.
enum class RigidbodyConstraints : uint8_t {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezeRotation = 4,
    FreezePosition = FreezePositionX | FreezePositionY,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<uint8_t>(a) & 7);
}
constexpr bool HasAll(RigidbodyConstraints set, RigidbodyConstraints flags) { return (set & flags) == flags; }

enum class QueryTriggers : uint8_t { Include, Ignore };

// One collider crossed by a ray. A hit reads true; an empty one (nothing hit) reads false.
struct RaycastHit {
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;   // the body the collider belongs to, if any
    Vector2 point;                    // world point where the ray enters the collider
    Vector2 normal;                   // surface normal there (zero for a point query)
    float distance = 0;               // from the ray's origin
    float fraction = 0;               // distance over the ray's length
    explicit operator bool() const { return collider != nullptr; }
};

class Physics {
public:
    static constexpr uint32_t kAllLayers = 0xffffffffu;
    // Everything but the "Ignore Raycast" layer (2).
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // World settings.
    static Vector2 gravity();
    static void SetGravity(Vector2 g);    // non-finite values are refused
    static int velocityIterations() { return 8; }
    static int positionIterations() { return 3; }

    // Ray casts. A directional ray reports every collider it enters, nearest first, except the colliders its origin
    // lies inside (a foot's downward ray finds the ground, not the foot). A zero direction (or zero distance) is a
    // point query: it reports the colliders that contain the origin, with the origin as the point.
    static RaycastHit Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                              uint32_t layerMask = kDefaultRaycastLayers,
                              QueryTriggers triggers = QueryTriggers::Include);
    static std::vector<RaycastHit> RaycastAll(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                              uint32_t layerMask = kDefaultRaycastLayers,
                                              QueryTriggers triggers = QueryTriggers::Include);
    // The same into a caller's buffer (replacing its contents); returns the number of hits.
    static int RaycastAll(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask,
                          std::vector<RaycastHit>& out, QueryTriggers triggers = QueryTriggers::Include);

    // Shape casts: a circle of `radius`, or a box of `size` turned by `angle` degrees, swept from `origin` along
    // `direction` for `distance`. Every collider the shape meets is reported, nearest first, with the point where
    // it is met, the surface normal there and the distance travelled (the shape's centre is then at origin +
    // direction × distance). A collider the shape overlaps at the start is met at distance 0, with the normal
    // against the direction. A zero direction or distance only reports those starting overlaps.
    static RaycastHit CircleCast(Vector2 origin, float radius, Vector2 direction, float distance = kInfinity,
                                 uint32_t layerMask = kDefaultRaycastLayers);
    static int CircleCastAll(Vector2 origin, float radius, Vector2 direction, float distance, uint32_t layerMask,
                             std::vector<RaycastHit>& out);
    static RaycastHit BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                              float distance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers);
    static int BoxCastAll(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance,
                          uint32_t layerMask, std::vector<RaycastHit>& out);

    // Overlaps. Each collider is reported once, in the world's query order. The single forms return the first.
    static Collider* OverlapPoint(Vector2 point, uint32_t layerMask = kDefaultRaycastLayers);
    static std::vector<Collider*> OverlapPointAll(Vector2 point, uint32_t layerMask = kDefaultRaycastLayers);
    static Collider* OverlapCircle(Vector2 center, float radius, uint32_t layerMask = kDefaultRaycastLayers);
    static std::vector<Collider*> OverlapCircleAll(Vector2 center, float radius,
                                                   uint32_t layerMask = kDefaultRaycastLayers);
    // A box of `size` (width, height) turned by `angle` degrees about its centre.
    static Collider* OverlapBox(Vector2 center, Vector2 size, float angle, uint32_t layerMask = kDefaultRaycastLayers);
    static std::vector<Collider*> OverlapBoxAll(Vector2 center, Vector2 size, float angle,
                                                uint32_t layerMask = kDefaultRaycastLayers);
    // The axis-aligned rectangle between two opposite corners.
    static Collider* OverlapArea(Vector2 cornerA, Vector2 cornerB, uint32_t layerMask = kDefaultRaycastLayers);
    static std::vector<Collider*> OverlapAreaAll(Vector2 cornerA, Vector2 cornerB,
                                                 uint32_t layerMask = kDefaultRaycastLayers);
    // Non-allocating forms: fill `out` (replacing its contents) and return the count.
    static int OverlapPointAll(Vector2 point, uint32_t layerMask, std::vector<Collider*>& out);
    static int OverlapCircleAll(Vector2 center, float radius, uint32_t layerMask, std::vector<Collider*>& out);
    static int OverlapBoxAll(Vector2 center, Vector2 size, float angle, uint32_t layerMask,
                             std::vector<Collider*>& out);
    static int OverlapAreaAll(Vector2 cornerA, Vector2 cornerB, uint32_t layerMask, std::vector<Collider*>& out);

    // The point of `collider` nearest to `point`; `point` itself when it lies inside.
    static Vector2 ClosestPoint(Vector2 point, const Collider& collider);

    // Ignored collider pairs: the two never touch, and live contacts between them end at the next step.
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    // Every pair among `colliders` at once (a ragdoll's own segments): the same as each pair in turn, but kept as
    // one group, which costs the world less to ask about than a pair each.
    static void IgnoreCollisionAmong(const std::vector<Collider*>& colliders, bool ignore = true);
    static bool GetIgnoreCollision(const Collider* a, const Collider* b);
    // The layer collision matrix (all layers collide by default).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // For the runner's report.
    static int BodyCount();        // rigid bodies in the world
    static int AwakeBodyCount();

    // Applies pending transform changes to the world now (queries and steps do this themselves).
    static void SyncTransforms();

    // Tests: throws the world away (bodies of objects still alive are left without a world), clears ignored
    // pairs, the layer matrix and gravity, and removes the frame hooks; the next use builds a fresh world.
    static void ResetWorld();
};

}  // namespace engine
