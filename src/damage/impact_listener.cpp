#include "damage/impact_listener.h"
#include "core/audio.h"
#include "core/options.h"
#include "core/settings.h"
#include "creatures/body_part.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/random.h"
#include "platform/scene/templates.h"
#include <algorithm>
#include <cmath>

namespace Korvane {

namespace {

// The speeds the two bodies had as they met. Contacts are delivered after the step, when the solver has already
// stopped or bounced the bodies, so reading their velocities then would make a hard hit on the floor sound like a
// tap. The contact keeps the relative velocity from before the solver acted; with the momentum the two bodies
// share after the step, that gives back each one's own velocity before it. Scenery and kinematic bodies are not
// moved by a contact, so their velocity is the same before and after.
void SpeedsAtImpact(const engine::Collision& collision, float& ownSqr, float& otherSqr) {
    const engine::RigidBody* own = collision.ownBody;
    const engine::RigidBody* other = collision.otherBody;
    engine::Vector2 relative = collision.relativeVelocity;   // other's velocity minus the receiver's, before the solver
    auto movable = [](const engine::RigidBody* b) { return b && b->bodyType() == engine::BodyType::Dynamic; };
    engine::Vector2 ownVelocity, otherVelocity;
    if (movable(own) && movable(other)) {
        float mOwn = own->mass(), mOther = other->mass();
        engine::Vector2 momentum = own->velocity() * mOwn + other->velocity() * mOther;
        ownVelocity = (momentum - relative * mOther) / (mOwn + mOther);
        otherVelocity = ownVelocity + relative;
    } else if (movable(own)) {
        otherVelocity = other ? other->velocity() : engine::Vector2{};
        ownVelocity = otherVelocity - relative;
    } else if (movable(other)) {
        ownVelocity = own ? own->velocity() : engine::Vector2{};
        otherVelocity = ownVelocity + relative;
    } else {
        ownVelocity = own ? own->velocity() : engine::Vector2{};
        otherVelocity = other ? other->velocity() : engine::Vector2{};
    }
    ownSqr = own ? ownVelocity.sqrMagnitude() : 0;
    otherSqr = other ? otherVelocity.sqrMagnitude() : 0;
    if (!std::isfinite(ownSqr)) ownSqr = 0;
    if (!std::isfinite(otherSqr)) otherSqr = 0;
}

}  // namespace

void ImpactListener::OnCollisionEnter(const engine::Collision& collision) {
    engine::Vector2 contact =
        collision.contactCount > 0 ? collision.contacts[0].point : engine::Vector2(transform().position());
    _closestPoint = collision.otherCollider ? collision.otherCollider->ClosestPoint(contact) : contact;
    // The bodies' own speeds, not their relative one: a fast object hitting a resting one and a resting one hit
    // by a fast one strike equally hard. Scenery without a body has no speed.
    float own = 0, other = 0;
    SpeedsAtImpact(collision, own, other);
    _magnitude = std::max(own, other);
}

void SoundOnCollision::OnCollisionEnter(const engine::Collision& collision) {
    ImpactListener::OnCollisionEnter(collision);
    Audio* audio = Audio::Instance.get();
    if (!audio) return;
    // Not clamped here: the player plays anything above 1 at full volume.
    audio->MakeRandomlyPickedSound(_collisionSounds, _closestPoint, &transform(),
                                   _magnitude / Settings::VelocitySqrMagnitudeCapForTheLoudestVolume, 255, false);
}

int LayerDisclosure::LevelOf(float magnitude, float toughness) {
    if (magnitude > toughness) return 3;
    if (magnitude > toughness * 0.5f) return 2;
    if (magnitude > toughness / 3) return 1;
    return 0;
}

void LayerDisclosure::Awake() {
    _sprite = GetComponentInChildren<engine::SpriteRenderer>();
    _bodyPart = GetComponent<BodyPart>();
    float limit = Options::MaxImpactStainsPerObject;
    _limit = std::isfinite(limit) && limit > 0 ? static_cast<int>(std::min(limit, 1e9f)) : 0;
    _toughness = Options::BodyPartsToughness * (IsFoot ? 10.0f : 1.0f);
}

void LayerDisclosure::OnCollisionEnter(const engine::Collision& collision) {
    ImpactListener::OnCollisionEnter(collision);
    if (!Options::Violence) return;

    int level = LevelOf(_magnitude, _toughness);
    if (level >= 2 && _limit >= 1) {
        --_limit;
        engine::GameObject* mask = _discloseMask.get();
        if (mask && _sprite) {
            // The mark moves with the segment from now on.
            Instantiate(*mask, engine::Vector3(_closestPoint, 0), engine::Random::Range(0.0f, 360.0f),
                        &_sprite->transform());
        }
    }
    if (BodyPart* part = _bodyPart.get(); part && part->isActiveAndEnabled()) part->Hit(level, _closestPoint);
    OnDisclose(level, _closestPoint);
}

}  // namespace Korvane
