/*
 * Gathers a figure's arms, segments and animation names once in Awake, then on each Update totals
 * the blood and carries the pose object along with the torso, swinging it upright over nearby
 * ground. Torso() picks the segment that the pose follows and that Flip mirrors, and both do
 * without it when none is left. ConnectedBodyParts is the shared list behind blood, mirroring,
 * healing and the timed effects, and its entries are tested before use because a segment may be
 * gone. Once IsDead is set, Update returns at once, so the pose is no longer driven.
 */
#include "creatures/human.h"
#include "core/grabber.h"
#include "core/options.h"
#include "creatures/arm.h"
#include "creatures/body_part.h"
#include "creatures/handheld.h"
#include "creatures/ignore_collision_between_children.h"
#include "creatures/rotate_to_surface.h"
#include "platform/anim/animator.h"
#include "platform/physics/physics.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/random.h"
#include "platform/scene/time.h"
#include <algorithm>
#include <cmath>

namespace Korvane {

namespace {

float SqrScale(const engine::Transform& t) { return t.lossyScale().sqrMagnitude(); }

bool Touching(const engine::Ref<RotateToSurface>& s) { return s && s->IsTouchingSomething; }

}  // namespace

// Dragging a segment of a human by finger marks the human as held, so it hangs limp; a hand, a torn-off piece or
// an item it holds does not count.
void Human::InstallGrabMarks() {
    Grabber::Marks.onGrab = [](engine::GameObject& grabbed, engine::GameObject& jointObject) {
        if (Handheld::InParents(grabbed)) return;   // a held item dragged away does not drag its holder limp
        BodyPart* part = grabbed.GetComponentInParent<BodyPart>();
        if (!part || part->DisconnectedFromHead || jointObject.GetComponentInParent<Hand>()) return;
        if (Human* h = part->Creature.get()) h->IsGrabbedByTool = true;
    };
    Grabber::Marks.onRelease = [](engine::GameObject& bodyObject) {
        if (BodyPart* part = bodyObject.GetComponentInParent<BodyPart>())
            if (Human* h = part->Creature.get()) h->IsGrabbedByTool = false;
    };
}

void Human::Awake() {
    // Measured before the random resize below, so the ratio taken in Update includes that resize
    // as well as later ones.
    OriginalScale = SqrScale(transform());
    _ignoreCollisionBetweenChildren = GetComponent<IgnoreCollisionBetweenChildren>();
    CreaturesGrabbedBy.clear();

    _animator = GetComponentInChildren<engine::Animator>(true);
    // Index 0 is the empty state even without an animator, so clips start at index 1 and the list
    // is not empty after Awake.
    _animatorStatesNames.assign(1, engine::AnimatorController::kEmptyState);
    if (_animator)
        for (const auto& clip : _animator->animationClips()) _animatorStatesNames.push_back(clip->name());

    Arms.clear();
    for (Arm* arm : gameObject().GetComponentsInChildren<Arm>(true)) Arms.emplace_back(arm);
    ConnectedBodyParts.clear();
    std::vector<BodyPart*> parts = gameObject().GetComponentsInChildren<BodyPart>(true);
    for (BodyPart* p : parts) ConnectedBodyParts.emplace_back(p);

    // Blood is shared out by the size of each segment's drawing, before the figure is resized.
    const float perPart = parts.empty() ? 0.0f : Options::HumanInitialBloodAmount / static_cast<float>(parts.size());
    _initialAmountOfBlood = 0;
    for (BodyPart* p : parts) {
        float capacity = 0;
        if (engine::SpriteRenderer* sprite = p->gameObject().GetComponentInChildren<engine::SpriteRenderer>(true)) {
            engine::Vector2 size = sprite->bounds().size();
            // Capacity follows the drawn area, so the total is not fixed by the option: with
            // perPart 10, a 0.5 by 0.2 drawing gets 10 * 0.5 * 0.2 * 16 = 16. A segment without a
            // sprite holds no blood.
            capacity = perPart * size.x * size.y * 16;
        }
        p->_initialAmountOfBlood = p->_blood = capacity;
        _initialAmountOfBlood += capacity;
    }
    CurrentBlood = _initialAmountOfBlood;

    engine::Vector3 scale = transform().localScale();
    // Two draws in a row favour smaller figures: from a scale of 1, r might come out as 1.2, and s
    // then falls between 1 and 1.2. The same s goes to x and y, so the figure ends up evenly
    // scaled in the plane.
    float r = engine::Random::Range(scale.y, scale.y + 0.25f);
    float s = engine::Random::Range(scale.x, r);
    transform().SetLocalScale({s, s, scale.z});

    // Keeps the configured length apart, because Update overwrites _stabilizerRayDistance; scaling
    // that field from itself would compound the factor every frame.
    OriginalRayDistance = _stabilizerRayDistance;
}

void Human::OnEnable() {
    // The search keeps a human from being listed twice. One that is disabled and enabled again
    // rejoins at the end.
    if (std::find(_all.begin(), _all.end(), this) == _all.end()) _all.push_back(this);
}

void Human::OnDisable() { std::erase(_all, this); }

void Human::Start() {
    if (_turnOnStart) Flip();
}

engine::Transform* Human::Torso() const {
    for (const engine::Ref<BodyPart>* p : {&_hipsJointBreaker, &_navelJointBreaker, &_chestJointBreaker})
        if (*p && !(*p)->IsTornOff) return &(*p)->transform();
    return nullptr;
}

bool Human::AnyFootTouching() const { return Touching(_frontFoot) || Touching(_backFoot); }

bool Human::AnyLimbTouching() const { return AnyFootTouching() || Touching(_frontHand) || Touching(_backHand); }

void Human::Update() {
    if (IsDead) return;
    float blood = 0;
    for (const engine::Ref<BodyPart>& p : ConnectedBodyParts)
        if (p) blood += p->_blood;
    CurrentBlood = blood;
    // The rest of this Update still runs after a death here; the check at the top stops the
    // following ones. A human whose segments hold no blood at all dies on its first Update.
    if (CurrentBlood <= 0) Die();

    engine::GameObject* pose = _pose.get();
    engine::Transform* torso = Torso();
    if (!pose) return;
    // With hips, navel and chest all gone there is nothing to follow, so the pose is switched off,
    // and nothing in this class switches it on again.
    if (!torso) {
        pose->SetActive(false);
        return;
    }
    engine::Transform& poseTransform = pose->transform();
    // Placing the pose comes before the ground check, since the ray starts at the pose's position
    // and the upright turn starts from the rotation just copied from the torso.
    poseTransform.SetPosition(torso->position());
    if (RotatePoseToHipsOrNonTornOffPart) poseTransform.SetRotation(torso->rotation());
    if (!RotatePoseToSurface) return;

    float dt = engine::Time::deltaTime();
    // Progress builds while a foot or hand touches something and drains in the air. At the default
    // multiplier of 10, a frame of 0.02 s adds 0.2, so full strength takes about 0.1 s.
    if (AnyLimbTouching()) _rotationTowardsPoseProgress += _poseProgressIncreaseMultiplier * dt;
    else _rotationTowardsPoseProgress -= _poseProgressDecreaseMultiplier * dt;
    _rotationTowardsPoseProgress = engine::Mathf::Clamp01(_rotationTowardsPoseProgress);

    // The ratio compares squared lengths over all three axes. Growing from (1, 1, 1) to (1.2, 1.2,
    // 1) gives 3.88 / 3, so a 1.5 ray becomes about 1.94. A zero original scale would divide by
    // zero, hence the fallback.
    _stabilizerRayDistance = OriginalScale > 0 ? OriginalRayDistance * (SqrScale(transform()) / OriginalScale)
                                               : OriginalRayDistance;
    float distance = _stabilizerRayDistance;
    if (_hipsJointBreaker && _hipsJointBreaker->IsTornOff) distance *= 0.5f;
    // Written as a negation so that a NaN distance is turned away along with zero and negative
    // ones.
    if (!(distance > 0)) return;
    engine::RaycastHit hit =
        engine::Physics::Raycast(poseTransform.position(), {0, -1}, distance, _stabilizerLayerMask);
    if (!hit) return;

    // Stand upright on the ground under the figure, unless it is too steep to stand on.
    float a = engine::Mathf::NormalizeAngle(engine::Vector2::SignedAngle({0, 1}, hit.normal));
    // Slopes leaning the other way come out just under 360, so both ends of the circle are tested:
    // at a limit of 35, angles of 20 and 340 pass while 50 and 310 do not.
    if (!(a < _surfaceAngleLimit || a > 360 - _surfaceAngleLimit)) return;
    float step = _rotationTowardsPoseCurve.Evaluate(_rotationTowardsPoseProgress) * _poseRotationSpeed;
    float current = poseTransform.rotation();
    // The shortest signed turn, so going from 350 to 10 is +20 rather than -340. It is then capped
    // at step, which is 0 at zero progress with the default curve, leaving the torso's rotation as
    // it is.
    float delta = engine::Mathf::DeltaAngle(current, a);
    if (std::fabs(delta) > step) delta = delta > 0 ? step : -step;
    poseTransform.SetRotation(current + delta);
}

void Human::Die() {
    if (IsDead) return;
    // Set before HasDied is raised, so a listener that calls Die again returns at the guard and
    // the event is not raised twice.
    IsDead = true;
    if (_pose) _pose->SetActive(false);
    HasDied();
}

void Human::Flip() {
    engine::Transform* torso = Torso();
    // Returning before IsTurnedToLeft changes keeps the flag in step with the drawing, as nothing
    // is mirrored without a torso.
    if (!torso) return;
    IsTurnedToLeft = !IsTurnedToLeft;
    engine::Vector3 s = torso->localScale();
    // Only x is negated, on both the torso and the pose, so the two keep facing the same way and a
    // second flip restores them.
    torso->SetLocalScale({-s.x, s.y, s.z});
    if (_pose) {
        engine::Vector3 ps = _pose->transform().localScale();
        _pose->transform().SetLocalScale({-ps.x, ps.y, ps.z});
    }
    for (const engine::Ref<BodyPart>& p : ConnectedBodyParts)
        if (p) p->Flip();
    for (const engine::Ref<Arm>& arm : Arms)
        if (arm && arm->Hand && arm->Hand->Item) arm->Hand->FlipItem();
}

void Human::PlayPose(std::string_view stateName) {
    // Turns both pose corrections back on if they had been switched off. Stepping with NextPose or
    // PreviousPose goes through PlayStateAt and leaves these flags alone.
    RotatePoseToSurface = true;
    RotatePoseToHipsOrNonTornOffPart = true;
    if (_animator) _animator->Play(stateName, 0, 0);
}

void Human::PlayStateAt(int index) {
    if (_animator && index >= 0 && index < static_cast<int>(_animatorStatesNames.size()))
        _animator->Play(_animatorStatesNames[static_cast<size_t>(index)]);
}

void Human::NextPose() {
    if (_animatorStatesNames.empty()) return;
    currentStateIndex += 1;
    // Wraps past the end: three clips plus the empty state make indices 0 to 3, so stepping on
    // from 3 returns to the empty state, and PreviousPose goes from 0 to 3.
    if (currentStateIndex >= static_cast<int>(_animatorStatesNames.size())) currentStateIndex = 0;
    PlayStateAt(currentStateIndex);
}

void Human::PreviousPose() {
    if (_animatorStatesNames.empty()) return;
    currentStateIndex -= 1;
    if (currentStateIndex < 0) currentStateIndex = static_cast<int>(_animatorStatesNames.size()) - 1;
    PlayStateAt(currentStateIndex);
}

bool Human::HasEmptyPose() const {
    return _animator && _animator->GetCurrentAnimatorStateInfo(0).IsName(engine::AnimatorController::kEmptyState);
}

std::string Human::CurrentPoseName() const {
    return _animator ? _animator->GetCurrentAnimatorStateInfo(0).name : std::string();
}

void Human::IgnoreCollisionWith(engine::GameObject* other) {
    if (_ignoreCollisionBetweenChildren) _ignoreCollisionBetweenChildren->IgnoreObject(other);
}

void Human::UnIgnoreCollisionWith(engine::GameObject* other) {
    if (_ignoreCollisionBetweenChildren) _ignoreCollisionBetweenChildren->UnIgnoreObject(other);
}

void Human::HealAllBones() {
    for (const engine::Ref<BodyPart>& p : ConnectedBodyParts)
        if (p) p->Heal();
}

void Human::Knockout(float time) {
    // Stopping the running routine first makes a second knockout start the wait afresh; otherwise
    // the earlier one would end and wake the figure too soon.
    StopAllRoutines();
    StartRoutine(KnockoutRoutine(time));
}

void Human::TemporaryForceInfluence(float time, float influence) {
    StopAllRoutines();
    StartRoutine(ForceInfluenceRoutine(time, influence));
}

engine::Routine Human::KnockoutRoutine(float time) {
    for (const engine::Ref<BodyPart>& p : ConnectedBodyParts)
        if (p) p->CopyPoseReferenceRotation = false;
    PlayPose(engine::AnimatorController::kEmptyState);
    engine::WaitForSeconds wait{time};
    co_await wait;
    // Segments are tested again because some may have gone during the wait. Influence drops to 0
    // before copying resumes, so a segment does not take up the pose with the influence it had
    // before the knockout.
    for (const engine::Ref<BodyPart>& p : ConnectedBodyParts)
        if (p) {
            p->Influence = 0;
            p->CopyPoseReferenceRotation = true;
        }
}

engine::Routine Human::ForceInfluenceRoutine(float time, float influence) {
    for (const engine::Ref<BodyPart>& p : ConnectedBodyParts)
        if (p) {
            p->HasForcedInfluence = true;
            p->ForcedInfluence = influence;
        }
    PlayPose(engine::AnimatorController::kEmptyState);
    engine::WaitForSeconds wait{time};
    co_await wait;
    for (const engine::Ref<BodyPart>& p : ConnectedBodyParts)
        if (p) p->HasForcedInfluence = false;
}

}  // namespace Korvane
