#pragma once
// Colliders: the shapes of bodies and of static scenery. A collider belongs to the nearest RigidBody at or above
// its object; one without a body is static scenery. Shapes are given in the object's local space (offset and
// size) and follow the object's signed world scale, mirroring included; they are rebuilt in place when the scale
// or the shape changes. Sizes below a small minimum are clamped to it; non-finite values are refused.
#include "platform/physics/physics.h"
#include "platform/scene/component.h"
#include <vector>

namespace engine {

namespace physics_detail {
struct ColliderRuntime;
struct Piece;
struct Shape;
class World;
struct Runtimes;
}  // namespace physics_detail

class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& other);
    ~Collider() override;

    // A trigger reports entries and exits but does not push.
    bool isTrigger() const { return _isTrigger; }
    void SetTrigger(bool on);
    Vector2 offset() const { return _offset; }
    void SetOffset(Vector2 offset);
    float density() const { return _density; }          // used when the body's useAutoMass is on
    void SetDensity(float density);
    float friction() const { return _friction; }
    void SetFriction(float friction);
    float bounciness() const { return _bounciness; }
    void SetBounciness(float bounciness);

    // The nearest body at or above this collider's object, or null for static scenery.
    RigidBody* attachedRigidbody() const;
    // World-space axis-aligned bounds of the shape.
    Bounds2 bounds() const;
    // The collider's point nearest to `point`: `point` itself when it lies inside.
    Vector2 ClosestPoint(Vector2 point) const;
    bool OverlapPoint(Vector2 point) const;
    // Distance from `point` to the shape (0 inside).
    float Distance(Vector2 point) const;
    // Colliders (other than this one) whose shapes overlap this one, in query order; replaces `out`.
    int Overlap(std::vector<Collider*>& out, uint32_t layerMask = Physics::kAllLayers) const;
    // Whether this collider touches `other` (a live contact or trigger overlap) right now.
    bool IsTouching(const Collider& other) const;
    // Whether the shape is in the world now (enabled, active, valid, its body simulated).
    bool isInWorld() const;

protected:
    int ExecutionOrder() const override { return -900; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRemovalRequested() override;
    void OnTransformChanged() override;
    void OnComponentsChanged() override;
    void OnLayerChanged() override;

    // The shape in the object's local space, offset included; called when the shape needs rebuilding.
    virtual void BuildLocalPieces(std::vector<physics_detail::Piece>& out) const = 0;
    // Subclasses call this when their shape settings change.
    void ShapeChanged();

private:
    friend class physics_detail::World;
    friend struct physics_detail::Runtimes;
    // World-space shapes (from the fixtures when the collider is in the world, else from its transform), for the
    // exact queries above.
    void WorldShapes(std::vector<physics_detail::Shape>& out) const;

    bool _isTrigger = false;
    Vector2 _offset;
    float _density = 1;
    float _friction = 0.4f;
    float _bounciness = 0;
    EngineState<physics_detail::ColliderRuntime*> _rt;
};

class BoxCollider : public Collider {
public:
    Vector2 size() const { return _size; }
    void SetSize(Vector2 size);          // negative sizes count as zero and are clamped to the minimum
    float edgeRadius() const { return _edgeRadius; }
    void SetEdgeRadius(float radius);    // rounds the corners; the box grows by it

protected:
    void BuildLocalPieces(std::vector<physics_detail::Piece>& out) const override;

private:
    Vector2 _size{1, 1};
    float _edgeRadius = 0;
};

class CircleCollider : public Collider {
public:
    float radius() const { return _radius; }
    void SetRadius(float radius);        // scaled by the larger of the object's two world scales

protected:
    void BuildLocalPieces(std::vector<physics_detail::Piece>& out) const override;

private:
    float _radius = 0.5f;
};

enum class CapsuleDirection : uint8_t { Vertical, Horizontal };

// A box with two half-circle ends (one collider, three shapes inside the world).
class CapsuleCollider : public Collider {
public:
    Vector2 size() const { return _size; }
    void SetSize(Vector2 size);
    CapsuleDirection direction() const { return _direction; }
    void SetDirection(CapsuleDirection d);

protected:
    void BuildLocalPieces(std::vector<physics_detail::Piece>& out) const override;

private:
    Vector2 _size{0.5f, 1};
    CapsuleDirection _direction = CapsuleDirection::Vertical;
};

// Any simple outline, convex or not: split into convex pieces of at most 8 vertices. An outline with fewer than
// three usable points or no area is refused (the collider then has no shape, and says so in the log once).
class PolygonCollider : public Collider {
public:
    PolygonCollider();
    const std::vector<Vector2>& points() const { return _points; }
    void SetPoints(std::vector<Vector2> points);
    // The number of convex pieces the outline was split into (0 when refused).
    int pieceCount() const;

protected:
    void BuildLocalPieces(std::vector<physics_detail::Piece>& out) const override;

private:
    std::vector<Vector2> _points;
    mutable std::vector<std::vector<Vector2>> _convex;   // cached split, in local space without the offset
    mutable bool _convexDirty = true;
};

}  // namespace engine
