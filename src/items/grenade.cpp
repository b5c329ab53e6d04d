#include "items/grenade.h"
#include "core/audio.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

namespace Korvane {

void Grenade::Awake() {
    Item::Awake();
    ExplodeRequest::Mark(gameObject());
    if (engine::HingeJoint* ring = RingJoint.get()) ring->SetBreakForce(RequiredRingPullForce);
    else {
        _ringMissing = true;
        engine::Log::Warning("{}: the template has no ring joint; only a use pulls the pin", gameObject().name());
    }
    TakeOptions(*this);
    CheckTemplate(*this);
}

void Grenade::OnDestroy() { ExplodeRequest::Unmark(gameObject()); }

void Grenade::Use() {
    Item::Use();
    _pulledByUse = true;
    if (engine::HingeJoint* ring = RingJoint.get()) engine::Destroy(ring);
}

void Grenade::Update() {
    // Safe while the ring holds: until a pull stronger than its break force tears it out, or a use removes it.
    if (RingJoint || (_ringMissing && !_pulledByUse)) return;
    if (!IsJointBreakEventDone) Arm();
    if (Timer > 0) Timer -= engine::Time::deltaTime();
    else Explode();
}

void Grenade::Arm() {
    IsJointBreakEventDone = true;
    if (engine::HingeJoint* lever = PressJoint.get()) lever->SetLimits({0, 0});
    engine::GameObject* half = HalfRing.get();
    if (engine::GameObject* ring = FullRing.get()) {
        ring->transform().SetParent(nullptr, true);
        ring->SetActive(true);
        // It leaves the way the ring in the pin was going (in the finger that pulled it, say).
        engine::RigidBody* from = half ? half->GetComponentInChildren<engine::RigidBody>() : nullptr;
        if (engine::RigidBody* body = ring->GetComponent<engine::RigidBody>(); body && from) body->SetVelocity(from->velocity());
    }
    if (half) half->SetActive(false);
    if (Audio* audio = Audio::Instance.get())
        audio->MakeSound(ClickSound, engine::Vector2(transform().position()), nullptr, 1, 128, false, 0);
}

void Grenade::Explode() { Blow(*this, engine::Vector2(transform().position()), Order::RequestFirst); }

}  // namespace Korvane
