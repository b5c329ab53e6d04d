#include "creatures/body_part.h"
#include "core/audio.h"
#include "core/options.h"
#include "creatures/human.h"
#include "creatures/rotate_to_surface.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/random.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include "platform/services/camera_follow.h"
#include <algorithm>

namespace Korvane {

namespace {

void RemoveFollowTarget(engine::Transform& t) {
    if (engine::CameraFollow* follow = engine::CameraFollow::Instance()) follow->RemoveCameraTarget(&t);
}

void RemoveFrom(std::vector<engine::Ref<BodyPart>>& list, const BodyPart* part) {
    std::erase_if(list, [part](const engine::Ref<BodyPart>& p) { return p.get() == part || !p; });
}

}  // namespace

void BodyPart::Awake() {
    RigidBody = GetComponent<engine::RigidBody>();
    _hingeJoint = GetComponent<engine::HingeJoint>();
    if (_hingeJoint) {
        _initialLimits = _hingeJoint->limits();
        _jointAnchorPoint = _hingeJoint->anchor();
    }
    Creature = GetComponentInParent<Human>();
    OriginalTearOffLimit = _tearOffLimit = Options::MinForceNeededToTearOffBodyPart;
    // A part made while injuries are off keeps an unbreakable joint for its whole life.
    if (_hingeJoint) _hingeJoint->SetBreakForce(Options::Violence ? _tearOffLimit : engine::Physics::kInfinity);
    _losingInfluenceTime = _losingInfluenceTimer = Options::BodyPartMovementDurationAfterTearOff;
}

// This takes a copy of the human's list, so later removals there do not reach it; TearOff
// refreshes the lists explicitly. A list that was already rebuilt is not overwritten.
void BodyPart::Start() {
    // Bleeding drains the whole body the part hangs on; until something tears off that is every attached part.
    if (Creature && _connectedBodyParts.empty()) _connectedBodyParts = Creature->ConnectedBodyParts;
}

void BodyPart::FixedUpdate() {
    if (Influence == 0 || !CopyPoseReferenceRotation) return;
    engine::RigidBody* body = RigidBody.get();
    if (!body || !body->simulated()) return;
    Human* h = Creature.get();
    engine::Transform* bone = _reference.get();
    if (!h || !bone || !h->_pose || !h->_pose->activeInHierarchy()) return;
    if (h->IsDead && !IsTornOff) return;
    if (!_rotateToEmptyPoseReference && h->HasEmptyPose()) return;

    float t = HasForcedInfluence ? ForcedInfluence : Influence;
    if (IsBroken) t *= Options::BodyPartMovementWhenJointIsBroken;
    float current = body->rotation();
    body->MoveRotation(current + TurnTowardPose() * engine::Mathf::Clamp01(t));
}

float BodyPart::PoseAngle() const {
    const engine::Transform* bone = _reference.get();
    const Human* h = Creature.get();
    if (!bone || !h) return RigidBody ? RigidBody->rotation() : 0.0f;
    return bone->rotation() + (h->IsTurnedToLeft ? -AngleOffset : AngleOffset);
}

// The turn toward the pose, the shorter way round, unless that way would bend the joint through its stop while the
// neighbour it hangs on turns toward its own pose: a leg folded up at the knee then unfolds the way the knee bends,
// instead of both segments pressing against the stop and the human lying there for good.
float BodyPart::TurnTowardPose() const {
    float current = RigidBody->rotation();
    float turn = engine::Mathf::DeltaAngle(current, PoseAngle());
    const engine::HingeJoint* joint = _hingeJoint.get();
    if (!joint || !joint->useLimits() || IsTornOff) return turn;
    const engine::RigidBody* neighbourBody = joint->connectedBody().get();
    const BodyPart* neighbour = NeighbourOn(neighbourBody);
    if (!neighbour || !neighbour->RigidBody || !neighbour->CopyPoseReferenceRotation) return turn;
    float neighbourTurn = engine::Mathf::DeltaAngle(neighbourBody->rotation(), neighbour->PoseAngle());
    engine::JointLimits limits = joint->limits();
    auto inside = [&](float a) { return a >= limits.min - 1 && a <= limits.max + 1; };
    float angle = joint->jointAngle();
    if (inside(angle + turn - neighbourTurn)) return turn;
    float otherWay = turn > 0 ? turn - 360 : turn + 360;
    return inside(angle + otherWay - neighbourTurn) ? otherWay : turn;
}

const BodyPart* BodyPart::NeighbourOn(const engine::RigidBody* body) const {
    if (_neighbourBody.get() != body || (body && !_neighbour)) {
        _neighbourBody = const_cast<engine::RigidBody*>(body);
        _neighbour = body ? body->GetComponent<BodyPart>() : nullptr;
    }
    return _neighbour.get();
}

void BodyPart::Update() {
    engine::RigidBody* body = RigidBody.get();
    if (!body || !body->simulated()) return;
    float dt = engine::Time::deltaTime();

    if (_openWoundsCount > 0) {
        float left = LoseBlood(Options::BloodLossPerSecondFromOpenWound * static_cast<float>(_openWoundsCount));
        if (left <= 0) OnBloodEnded();
    }

    // A joint bent well past its limit snaps the bone (not right after a flip or a pickup, which bend it on purpose).
    if (!IsTornOff && !IsBroken) {
        if (_secondsAfterFlip > 0) {
            _secondsAfterFlip -= dt;
        } else if (engine::HingeJoint* joint = IsBreakable ? _hingeJoint.get() : nullptr; joint && joint->useLimits()) {
            float angle = joint->jointAngle();
            engine::JointLimits limits = joint->limits();
            if (angle < limits.min - _boneAngleFault || angle > limits.max + _boneAngleFault) Break();
        }
    }

    Human* h = Creature.get();
    if (h && !DisconnectedFromHead) {
        auto touching = [](const engine::Ref<RotateToSurface>& s) { return s && s->IsTouchingSomething; };
        bool footFree = !touching(h->_frontFoot) || !touching(h->_backFoot);
        if (h->IsGrabbedByTool || (!h->CreaturesGrabbedBy.empty() && footFree)) {
            // Held up, the figure hangs limp.
            if (Influence > Options::BodyPartMovementWhenGrabbed) Influence -= h->_influenceChangeSpeed * dt;
        } else if (touching(h->_frontFoot) || touching(h->_backFoot) || touching(h->_frontHand) ||
                   touching(h->_backHand)) {
            // On the ground it regains strength, less the more blood it lost.
            float share = _initialAmountOfBlood > 0 ? _blood / _initialAmountOfBlood : 0.0f;
            Influence = engine::Mathf::MoveTowards(Influence, h->PoseInfluence * share, h->_influenceChangeSpeed * dt);
        }
    } else if (DisconnectedFromHead && Influence > 0) {
        _losingInfluenceTimer -= dt;
        float fraction = _losingInfluenceTime > 0 ? _losingInfluenceTimer / _losingInfluenceTime : 0.0f;
        Influence *= _losingInfluenceCurve.Evaluate(fraction);
    }
    Influence = engine::Mathf::Clamp01(Influence);
}

float BodyPart::LoseBlood(float amount) {
    float dt = engine::Time::deltaTime();
    float left = 0;
    for (const engine::Ref<BodyPart>& ref : _connectedBodyParts) {
        BodyPart* p = ref.get();
        if (!p) continue;
        if (p->_blood > 0) p->_blood -= dt * amount;
        else p->_blood = 0;
        left += p->_blood;
    }
    return left;
}

void BodyPart::Hit(int level, engine::Vector2 point) {
    if (!Options::Violence || _blood <= 0 || level < 1) return;
    LoseBlood(Options::BloodLossOnHit * static_cast<float>(level));
    if (level >= 2) {
        Influence = 0;
        if (Human* h = Creature.get(); h && h->PopBloodTemplate)
            Instantiate(*h->PopBloodTemplate, engine::Vector3(point, 0), 0, nullptr);
    }
}

void BodyPart::AddOpenWound(engine::GameObject* bodyPart, engine::Vector2 point) { OpenWound(bodyPart, point, true); }

// Without `spray`, the wound bleeds but sprays nothing of its own: the two sides of a torn joint share one spray.
void BodyPart::OpenWound(engine::GameObject* bodyPart, engine::Vector2 point, bool spray) {
    if (!Options::Violence) return;
    Human* h = Creature.get();
    if (_blood > 0 && h) {
        if (h->BloodTemplate && bodyPart && bodyPart->IsAlive())
            Instantiate(*h->BloodTemplate, engine::Vector3(point, 0), 0, &bodyPart->transform());
        if (spray && h->PopBloodTemplate) Instantiate(*h->PopBloodTemplate, engine::Vector3(point, 0), 0, nullptr);
    }
    _openWoundsCount += 1;
    if (IsVital && h) h->Die();
}

void BodyPart::CloseOpenWound() {
    _openWoundsCount = 0;
    // Every wound of this segment stops bleeding: its own emitters hear it, not those of the segments hanging
    // below it, whose wounds stay open.
    OnWoundsClosed();
}

void BodyPart::Break() {
    if (!Options::Violence || IsTornOff) return;
    IsBroken = true;
    if (engine::HingeJoint* joint = _hingeJoint.get()) {
        if (SetNewLimitsOnBreak) joint->SetLimits({_initialLimits.min - 45, _initialLimits.max + 45});
        else joint->SetUseLimits(false);
    }
    if (IsVital && Creature) Creature->Die();
    if (!_boneBreakSounds.empty())
        PlaySound(
            _boneBreakSounds[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_boneBreakSounds.size())))],
            false);
}

void BodyPart::TearOff(bool spray) {
    if (!Options::Violence || IsTornOff) return;
    IsTornOff = true;
    PlaySound(_limbTearOffSound, false);
    RemoveFollowTarget(transform());

    if (BodyPart* chained = _jointBreakerToTearOffOnTearOff.get()) {
        RemoveFollowTarget(chained->transform());
        chained->TearOff(spray);
    }

    Human* h = Creature.get();
    transform().SetParent(nullptr, true);
    DisconnectedFromHead = true;
    if (h) RemoveFrom(h->ConnectedBodyParts, this);
    for (const engine::Ref<BodyPart>& ref : _rotationCopycatsToDisableOnTearOff) {
        BodyPart* p = ref.get();
        if (!p) continue;
        p->DisconnectedFromHead = true;
        RemoveFollowTarget(p->transform());
        if (h) RemoveFrom(h->ConnectedBodyParts, p);
    }
    if (h) UpdateConnectedBodyPartsOf(*h);

    // Both sides of the torn joint bleed from where it held, and the blood sprays from there once.
    engine::Vector2 woundPoint = transform().TransformPoint(engine::Vector3(_jointAnchorPoint, 0));
    OpenWound(&gameObject(), woundPoint, spray);
    if (engine::HingeJoint* joint = _hingeJoint.get()) {
        if (engine::RigidBody* other = joint->connectedBody().get())
            if (BodyPart* otherPart = other->GetComponent<BodyPart>())
                otherPart->OpenWound(&other->gameObject(), woundPoint, false);
    }
    if (IsVital && h) h->Die();
    if (_hingeJoint) Destroy(_hingeJoint.get());
}

void BodyPart::OnJointBreak(engine::Joint& joint) {
    if (&joint == static_cast<engine::Joint*>(_hingeJoint.get())) TearOff();
}

void BodyPart::Heal() {
    if (IsTornOff || !IsBroken) return;
    IsBroken = false;
    if (engine::HingeJoint* joint = _hingeJoint.get()) {
        engine::JointLimits limits = joint->limits();
        if (engine::RigidBody* body = RigidBody.get()) body->SetRotation((limits.min + limits.max) * 0.5f);
        joint->SetUseLimits(true);
    }
    if (!_boneBreakSounds.empty())
        PlaySound(
            _boneBreakSounds[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_boneBreakSounds.size())))],
            true);
}

void BodyPart::Flip() {
    engine::HingeJoint* joint = _hingeJoint.get();
    if (!joint || !joint->useLimits() || IsTornOff) return;
    PreventBreakingForASecond();
    engine::JointLimits old = joint->limits();
    joint->SetLimits({-old.max, -old.min});
}

void BodyPart::PreventBreakingForASecond() {
    _secondsAfterFlip = 2;
    if (engine::RigidBody* body = RigidBody.get()) body->SetAngularVelocity(0);
}

void BodyPart::MakeChildrenEscapeFromPressureDestroy() {
    engine::Transform* root = RootBodyPartsTransform ? &RootBodyPartsTransform->transform() : nullptr;
    for (const engine::Ref<engine::GameObject>& child : _bodyPartsToMoveOutsideOfParentOnPressureDestroy)
        if (child) child->transform().SetParent(root, true);
}

// The human's own list of the parts still on it, not a search of everything under it (its stains, its blood, its
// pose): a blast that tears a dozen limbs off a crowd asks this of a human each time. Each list keeps the order a
// search from its own part would give (the part, then the parts below it, depth first), as the human's list does.
void BodyPart::UpdateConnectedBodyPartsOf(Human& human) {
    std::vector<BodyPart*> parts;
    const engine::Transform& body = human.transform();
    for (const engine::Ref<BodyPart>& ref : human.ConnectedBodyParts)
        if (BodyPart* p = ref.get(); p && p->transform().IsChildOf(body)) parts.push_back(p);
    for (BodyPart* p : parts) {
        p->_connectedBodyParts.clear();
        const engine::Transform& top = p->transform();
        for (BodyPart* q : parts)
            if (q->transform().IsChildOf(top)) p->_connectedBodyParts.emplace_back(q);
    }
}

void BodyPart::PlaySound(const engine::AudioClip& clip, bool reverse) {
    if (!clip) return;
    if (Audio* audio = Audio::Instance.get()) audio->MakeSound(clip, {0, 0}, &transform(), 1, 128, reverse, 0);
}

}  // namespace Korvane
