#include "items/penetrative.h"
#include "creatures/body_part.h"
#include "creatures/human.h"
#include "items/item.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sorting_group.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include <algorithm>
#include <cmath>

namespace Korvane {

namespace {

// Just after it sticks the point sits where it went in, and the contact it made lets it settle a hair out as
// often as in: only a slide out by more than that frees it.
constexpr float kSettlingSlack = 0.02f;

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// The unsigned angle between two directions in degrees; 0 when either has no length.
float AngleBetween(engine::Vector2 a, engine::Vector2 b) {
    float lengths = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (lengths < 1e-15f) return 0;
    return std::acos(std::clamp(engine::Vector2::Dot(a, b) / lengths, -1.0f, 1.0f)) * 57.29578f;
}

bool StrikesHuman(const engine::Collision& collision) {
    engine::RigidBody* other = collision.otherBody;
    return other && other->gameObject().CompareTag("Creature") && collision.otherCollider && collision.contactCount > 0;
}

}  // namespace

bool Penetrative::IsStuck() const { return static_cast<bool>(_penetratedCollider); }

void Penetrative::Awake() {
    _rigidBody = GetComponentInChildren<engine::RigidBody>();
    _collider = GetComponentInChildren<engine::BoxCollider>();
    if (!_collider) engine::Log::Warning("{}: no box collider to strike with; it never sticks", gameObject().name());
}

void Penetrative::Start() {
    _sortingGroup = GetComponent<engine::SortingGroup>();
    if (_sortingGroup) _initialSortingOrder = _sortingGroup->sortingOrder;
}

// The world scale decides, not the local one: a spike in a mirrored row, or one that was re-parented under a
// mirrored figure, still points where its drawing points.
float Penetrative::PointSign() const { return transform().lossyScale().x > 0 ? 1.0f : -1.0f; }

float Penetrative::Length() const {
    engine::BoxCollider* box = _collider.get();
    return box ? box->size().x * std::fabs(box->transform().lossyScale().x) : 0;
}

float Penetrative::StrikeAngle(const engine::Collision& collision) const {
    const engine::Vector2 forward = transform().right() * PointSign();
    const engine::Vector2 normal = collision.contacts[0].normal;   // out of the struck surface, toward this object
    return AngleBetween(forward, normal);
}

bool Penetrative::StrikesPointFirst(const engine::Collision& collision) const {
    return StrikesHuman(collision) && StrikeAngle(collision) >= 180 - AngleToPenetrate &&
           collision.relativeVelocity.sqrMagnitude() > MagnitudeToPenetrate;
}

bool Penetrative::IsHeld() const {
    const Item* item = GetComponent<Item>();
    return item && item->IsTaken();
}

void Penetrative::OnCollisionEnter(const engine::Collision& collision) {
    if (_penetratedCollider || !_collider || collision.ownCollider != _collider.get()) return;
    if (!StrikesHuman(collision)) return;

    const float angle = StrikeAngle(collision);
    const bool dev = engine::Application::isDevelopmentBuild();
    if (dev) {
        float speed = _rigidBody ? _rigidBody->velocity().sqrMagnitude() : 0;
        engine::Log::Info("Magnitude: {}", speed);
        engine::Log::Info("Angle: {}", angle);
    }
    // Point first: the point meets the surface within AngleToPenetrate of head-on.
    if (angle < 180 - AngleToPenetrate) return;
    const float relative = collision.relativeVelocity.sqrMagnitude();
    if (dev) engine::Log::Info("Relative Velocity Magnitude: {}", relative);
    if (!(relative > MagnitudeToPenetrate)) return;
    Stick(collision);
}

void Penetrative::Stick(const engine::Collision& collision) {
    // A spear thrust home from the hand stays in the wound: the hand lets go of it, as at the end of a throw.
    if (IsHeld()) GetComponent<Item>()->LetGo();
    engine::Collider* struck = collision.otherCollider;
    _penetratedCollider = struck;
    if (Human* human = struck->GetComponentInParent<Human>()) {
        _penetratedHuman = human;
        human->IgnoreCollisionWith(&gameObject());
    }
    BodyPart* part = struck->GetComponentInParent<BodyPart>();
    if (part) {
        part->AddOpenWound(&part->gameObject(), struck->ClosestPoint(collision.contacts[0].point));
        transform().SetParent(&part->transform(), true);
        if (engine::SortingGroup* group = _sortingGroup.get()) {
            auto* sprite = part->GetComponentInChildren<engine::SpriteRenderer>();
            group->sortingOrder = (sprite ? sprite->sortingOrder : 0) - 10;   // behind the segment
        }
    }
    _stuckSign = PointSign();
    auto* joint = gameObject().AddComponent<engine::SliderJoint>();
    joint->SetConnectedBody(collision.otherBody);
    joint->SetUseMotor(true);
    // The translation grows as the segment moves ahead along the object's x axis, so the way in is negative for
    // an object pointing along +x and positive for a mirrored one.
    joint->SetMotor({-_stuckSign * SliderJointMotorStartTorque, SliderJointMotorStartTorque});
    _sliderJoint = joint;
}

void Penetrative::FixedUpdate() {
    engine::SliderJoint* joint = _sliderJoint.get();
    if (!joint) return;
    const float step = SliderJointMotorMaxTorqueChangeSpeed * engine::Time::fixedDeltaTime();
    engine::JointMotor motor = joint->motor();
    motor.speed = MoveTowards(motor.speed, 0, step);
    motor.maxTorque = MoveTowards(motor.maxTorque, SliderJointMotorMaxTorque, step);
    joint->SetMotor(motor);
}

void Penetrative::Update() {
    if (!_penetratedCollider) {
        if (_sliderJoint) Release();   // what it was stuck in is gone
        return;
    }
    // A hand took it: pulled out, it is the hand's now.
    if (IsHeld()) {
        Release();
        return;
    }
    engine::SliderJoint* joint = _sliderJoint.get();
    const float t = joint ? joint->jointTranslation() : 0, length = Length();
    // Out past the point where it went in, or through by its whole length.
    const bool out = _stuckSign > 0 ? (t < -length || t > kSettlingSlack) : (t < -kSettlingSlack || t > length);
    if (!joint || out) Release();
}

void Penetrative::Release() {
    if (engine::SliderJoint* joint = _sliderJoint.get()) engine::Destroy(joint);
    _sliderJoint = nullptr;
    if (Human* human = _penetratedHuman.get()) human->UnIgnoreCollisionWith(&gameObject());
    _penetratedHuman = nullptr;
    _penetratedCollider = nullptr;
    if (IsHeld()) return;   // it stays under the hand that pulled it out, drawn as the hand has it
    transform().SetParent(nullptr, true);
    if (engine::SortingGroup* group = _sortingGroup.get()) group->sortingOrder = _initialSortingOrder;
}

}  // namespace Korvane
