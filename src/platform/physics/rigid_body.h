#pragma once
// A rigid body: the object (with its children's colliders) moves as one piece under forces, contacts and joints.
// Its placement is its object's world placement: position, and angle = the object's world rotation by the mirroring
// rules. Code that moves the object or an ancestor teleports the body; after each physics step the body writes its
// placement back. Colliders on the object and its children belong to the nearest body at or above them.
#include "platform/physics/physics.h"
#include "platform/scene/component.h"

namespace engine {

namespace physics_detail {
struct BodyRuntime;
struct BodyMass;
class World;
struct Runtimes;
BodyMass MassOf(const BodyRuntime& b);
}  // namespace physics_detail

class RigidBody : public Component {
public:
    RigidBody() = default;
    // A copy of a live body starts with the original's current velocities (settings are plain fields).
    RigidBody(const RigidBody& other);
    ~RigidBody() override;

    BodyType bodyType() const { return _bodyType; }
    void SetBodyType(BodyType type);
    bool isKinematic() const { return _bodyType == BodyType::Kinematic; }
    // Off: the body and its colliders leave the simulation (no contacts, not found by queries); contacts end.
    bool simulated() const { return _simulated; }
    void SetSimulated(bool on);

    // Mass: the set value, or with useAutoMass the colliders' density × area.
    float mass() const;
    void SetMass(float mass);                  // clamped to at least 0.0001; non-finite refused
    bool useAutoMass() const { return _useAutoMass; }
    void SetUseAutoMass(bool on);
    float inertia() const;                     // about the centre of mass
    // Centre of mass in the body's own frame (the object's placement without scale), and in the world.
    Vector2 centerOfMass() const;
    void SetCenterOfMass(Vector2 local);       // fixes it; ResetCenterOfMass goes back to the shapes' centre
    void ResetCenterOfMass();
    Vector2 worldCenterOfMass() const;

    float gravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);
    float drag() const { return _drag; }
    void SetDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);

    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    float angularVelocity() const;             // degrees per second, counter-clockwise
    void SetAngularVelocity(float degreesPerSecond);

    RigidbodyConstraints constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints c);
    bool freezeRotation() const { return HasAll(_constraints, RigidbodyConstraints::FreezeRotation); }
    void SetFreezeRotation(bool on);

    CollisionDetectionMode collisionDetectionMode() const { return _collisionDetection; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);
    // Drawing only: between steps the object is shown between (or ahead of) the last two step placements.
    Interpolation interpolation() const { return _interpolation; }
    void SetInterpolation(Interpolation mode);

    // Body-side placement (the simulated one; equals the transform's after each step).
    Vector2 position() const;
    float rotation() const;                    // degrees in [0, 360)
    void SetPosition(Vector2 p);               // teleport (object follows)
    void SetRotation(float degrees);
    // Driven moves: during the next step the body gets the velocity that carries it to the point (the angle, by
    // the shorter arc) by the end of that step; joints and contacts still act on it.
    void MovePosition(Vector2 p);
    void MoveRotation(float degrees);

    // Forces last for the next step; impulses change the velocity at once. Non-finite input is refused.
    void AddForce(Vector2 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector2 localForce, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(float torque, ForceMode mode = ForceMode::Force);
    Vector2 GetPointVelocity(Vector2 worldPoint) const;
    Vector2 GetRelativePointVelocity(Vector2 localPoint) const;
    Vector2 GetPoint(Vector2 worldPoint) const;        // world point into the body's frame
    Vector2 GetRelativePoint(Vector2 localPoint) const;  // body frame point into the world

    bool IsAwake() const;
    bool IsSleeping() const { return !IsAwake(); }
    void WakeUp();
    void Sleep();
    // Whether a collider of this body touches `other` (or anything at all) right now.
    bool IsTouching(const Collider& other) const;
    bool IsTouchingAnything() const;
    int attachedColliderCount() const;

protected:
    int ExecutionOrder() const override { return -1000; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRemovalRequested() override;
    void OnTransformChanged() override;
    void OnComponentsChanged() override;

private:
    friend class physics_detail::World;
    friend struct physics_detail::Runtimes;
    friend physics_detail::BodyMass physics_detail::MassOf(const physics_detail::BodyRuntime& b);

    BodyType _bodyType = BodyType::Dynamic;
    bool _simulated = true;
    bool _useAutoMass = false;
    bool _customCenterOfMass = false;
    float _mass = 1;
    Vector2 _centerOfMass;
    float _gravityScale = 1;
    float _drag = 0;
    float _angularDrag = 0.05f;
    Vector2 _velocity;                 // used before the body joins the world (and by copies)
    float _angularVelocity = 0;        // degrees per second
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    CollisionDetectionMode _collisionDetection = CollisionDetectionMode::Discrete;
    Interpolation _interpolation = Interpolation::None;
    EngineState<physics_detail::BodyRuntime*> _rt;
};

}  // namespace engine
