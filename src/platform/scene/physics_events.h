#pragma once
// Records handed to components by the physics and particle callbacks. The physics module fills them in; they are
// valid only during the callback.
#include "platform/scene/math.h"
#include <cstdint>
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

// The contact points of a collision record. The physics module hands them over unworked (working out a world
// manifold per contact is most of what a touching callback costs, and most receivers only count or ignore the
// points): the first read fills them in. Indexing and copying read them; a copy holds its own points. Reading
// only the impulses (a squeeze test) skips the world manifold altogether.
class ContactPoints {
public:
    static constexpr int kMax = 2;
    // Fills the impulses of every point, and the rest (point, normal, separation) as well when `geometry`.
    using Filler = void (*)(const void* source, uint32_t a, uint32_t b, ContactPoint* out, bool geometry);

    ContactPoints() = default;
    ContactPoints(const ContactPoints& other) { CopyFrom(other); }
    ContactPoints& operator=(const ContactPoints& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }

    const ContactPoint& operator[](int i) const {
        Fill();
        return _points[i];
    }
    ContactPoint& operator[](int i) {   // written by hand by code that builds its own records
        Fill();
        return _points[i];
    }
    const ContactPoint* data() const {
        Fill();
        return _points;
    }
    float normalImpulse(int i) const {
        FillImpulses();
        return _points[i].normalImpulse;
    }
    // Works the points out now, if they are still owed (the physics module calls it before what they come from
    // changes under a running callback).
    void Resolve() const { Fill(); }
    // The physics module's side: the points come from `filler(source, a, b, out)` when first read.
    void Defer(Filler filler, const void* source, uint32_t a, uint32_t b) {
        _filler = filler;
        _source = source;
        _a = a;
        _b = b;
        _impulsesFilled = false;
    }

private:
    void Fill() const {
        if (!_filler) return;
        Filler f = _filler;
        _filler = nullptr;
        f(_source, _a, _b, _points, true);
    }
    void FillImpulses() const {
        if (!_filler || _impulsesFilled) return;
        _impulsesFilled = true;
        _filler(_source, _a, _b, _points, false);
    }
    void CopyFrom(const ContactPoints& other) {
        other.Fill();
        for (int i = 0; i < kMax; ++i) _points[i] = other._points[i];
        _filler = nullptr;
    }
    mutable ContactPoint _points[kMax];
    mutable Filler _filler = nullptr;
    mutable bool _impulsesFilled = false;
    const void* _source = nullptr;
    uint32_t _a = 0, _b = 0;
};

struct Collision {
    Collider* ownCollider = nullptr;     // the receiver's own collider in the contact
    Collider* otherCollider = nullptr;
    RigidBody* ownBody = nullptr;        // body the receiver's collider belongs to, if any
    RigidBody* otherBody = nullptr;      // body of the other collider, if any
    GameObject* otherObject = nullptr;   // object of the other collider
    Vector2 relativeVelocity;            // other's velocity relative to the receiver at first touch, before the
                                         // solver acted (for stay: the current one)
    static constexpr int kMaxContacts = ContactPoints::kMax;
    ContactPoints contacts;
    int contactCount = 0;

    // Copies the contact points into `out` (replacing its contents); returns how many.
    int GetContacts(std::vector<ContactPoint>& out) const {
        out.assign(contacts.data(), contacts.data() + contactCount);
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
