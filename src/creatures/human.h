#pragma once
// A stick figure: the component on the root of every human. It sizes the figure at random, shares the blood out
// among the segments, keeps the animated pose skeleton on the torso and turns it upright toward the ground, sums
// the blood and decides death, mirrors the figure, plays and steps poses, and runs the two timed effects (knockout
// and temporarily forced influence). The segments do the following of the pose themselves.
#include "platform/scene/component.h"
#include "platform/scene/curve.h"
#include "platform/scene/event.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace Korvane {

class Arm;
class BodyPart;
class IgnoreCollisionBetweenChildren;
class RotateToSurface;

class Human : public engine::Component {
public:
    engine::Event<> HasDied;                    // raised once, when the human dies
    float OriginalScale = 1;                    // squared length of the world scale at creation
    float OneHandedDistanceFromShoulder = 0.8f;
    float TwoHandedDistanceFromShoulder = 0.2f;
    float AimingSpeed = 2;
    float RotationSpeed = 0.1f;
    float AimAngleError = 1;
    bool IsDead = false;
    bool IsGrabbedByTool = false;
    std::vector<engine::Ref<Human>> CreaturesGrabbedBy;   // humans whose hands hold this one
    bool _turnOnStart = false;
    engine::Ref<engine::GameObject> Head;
    float PoseInfluence = 0.5f;
    float _influenceChangeSpeed = 1;
    engine::Ref<engine::GameObject> _pose;
    engine::Ref<BodyPart> _hipsJointBreaker, _navelJointBreaker, _chestJointBreaker;
    std::vector<engine::Ref<Arm>> Arms;
    engine::Ref<RotateToSurface> _frontFoot, _backFoot, _frontHand, _backHand;
    engine::AnimationCurve _rotationTowardsPoseCurve = engine::AnimationCurve::Linear({{0, 0}, {1, 1}});
    float _poseProgressIncreaseMultiplier = 10;
    float _poseProgressDecreaseMultiplier = 10;
    uint32_t _stabilizerLayerMask = 0xffffffffu;
    float _stabilizerRayDistance = 1.5f;
    float OriginalRayDistance = 1.5f;
    float _surfaceAngleLimit = 35;
    float _poseRotationSpeed = 10000;
    float _initialAmountOfBlood = 0;
    float CurrentBlood = 0;
    engine::Ref<engine::GameObject> BloodTemplate;      // bleeding emitter attached at a wound
    engine::Ref<engine::GameObject> PopBloodTemplate;   // short spray at a hit or a wound
    float _rotationTowardsPoseProgress = 0;
    bool IsTurnedToLeft = false;
    engine::Ref<engine::Animator> _animator;
    std::vector<std::string> _animatorStatesNames;
    int currentStateIndex = 0;
    std::vector<engine::Ref<BodyPart>> ConnectedBodyParts;
    engine::Ref<IgnoreCollisionBetweenChildren> _ignoreCollisionBetweenChildren;
    bool RotatePoseToSurface = true;
    bool RotatePoseToHipsOrNonTornOffPart = true;

    void Knockout(float time);
    void TemporaryForceInfluence(float time, float influence);
    void Flip();
    void PlayPose(std::string_view stateName);
    void NextPose();
    void PreviousPose();
    void Die();
    bool HasEmptyPose() const;
    void IgnoreCollisionWith(engine::GameObject* other);
    void UnIgnoreCollisionWith(engine::GameObject* other);
    void HealAllBones();

    // The first of hips, navel and chest that is still attached, or null when all three are torn off.
    engine::Transform* Torso() const;
    // Whether a foot (or, with hands, any of the four sensors) touches something.
    bool AnyFootTouching() const;
    bool AnyLimbTouching() const;
    // The name of the state the pose skeleton plays now ("" without one).
    std::string CurrentPoseName() const;

    // Every live human in the running scene, oldest first (for the report and the benchmark).
    static const std::vector<Human*>& All() { return _all; }
    // How a drag by the grab tool marks a human as held (Grabber::Marks), so it hangs limp; installed where the
    // game is put together.
    static void InstallGrabMarks();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine KnockoutRoutine(float time);
    engine::Routine ForceInfluenceRoutine(float time, float influence);
    void PlayStateAt(int index);
    static inline std::vector<Human*> _all;
};

}  // namespace Korvane
