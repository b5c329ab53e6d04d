#pragma once
// Records handed to components by the physics and particle callbacks. The physics module fills them in; they are
// valid only during the callback.
#include "platform/scene/math.h"
#include <vector>

namespace engine {

class Collider;
class RigidBody;
class Joint;
class GameObject;

struct ContactPoint {
    Vector2 point;               // world position of the contact
    Vector2 normal;              // unit normal pointing out of the other collider, toward the receiver
    float normalImpulse = 0;     // impulse the solver applied along the normal in the step
    float tangentImpulse = 0;
    float separation = 0;        // negative while overlapping
};

struct Collision {
    Collider* ownCollider = nullptr;     // the receiver's own collider in the contact
    Collider* otherCollider = nullptr;
    RigidBody* ownBody = nullptr;        // body the receiver's collider belongs to, if any
    RigidBody* otherBody = nullptr;      // body of the other collider, if any
    GameObject* otherObject = nullptr;   // object of the other collider
    Vector2 relativeVelocity;            // other's velocity relative to the receiver at first touch, before the
                                         // solver acted (for stay: the current one)
    static constexpr int kMaxContacts = 2;
    ContactPoint contacts[kMaxContacts];
    int contactCount = 0;

    // Copies the contact points into `out` (replacing its contents); returns how many.
    int GetContacts(std::vector<ContactPoint>& out) const {
        out.assign(contacts, contacts + contactCount);
        return contactCount;
    }
    const ContactPoint* GetContact(int i) const { return i >= 0 && i < contactCount ? &contacts[i] : nullptr; }
};

// One point where a particle of an emitter struck a collider.
struct ParticleCollisionEvent {
    Vector2 intersection;   // world point of the hit
    Vector2 normal;         // surface normal at the hit
    Vector2 velocity;       // particle velocity at the hit
    Collider* collider = nullptr;
};

}  // namespace engine
