#pragma once
// A limb segment of a human: every physics step it turns its body toward its bone of the pose skeleton with a
// strength called influence, and it carries the segment's damage: blood, open wounds, bones broken by bending the
// joint too far, tearing off when the joint gives under load, healing and mirroring.
#include "platform/audio/audio_clip.h"
#include "platform/physics/joint.h"
#include "platform/scene/component.h"
#include "platform/scene/curve.h"
#include "platform/scene/event.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <vector>

namespace engine {
class GameObject;
class HingeJoint;
class RigidBody;
}  // namespace engine

namespace Korvane {

class Human;

class BodyPart : public engine::Component {
public:
    engine::Event<> OnBloodEnded;                       // every frame the drained blood is gone while wounds are open
    engine::Event<> OnWoundsClosed;                     // its open wounds were closed (bandaged): they stop bleeding
    engine::Ref<engine::GameObject> RootBodyPartsTransform;   // the human's container of body parts
    float OriginalTearOffLimit = 0;                     // tear-off force when the part was made
    float AngleOffset = 0;                              // degrees added to the bone's angle (mirrored when facing left)
    bool IsVital = false;                               // breaking, tearing or wounding it kills the human
    bool SetNewLimitsOnBreak = false;                   // a broken joint gets widened limits instead of none
    bool HasForcedInfluence = false;
    float ForcedInfluence = 0;
    float Influence = 1;                                // 0..1: how strongly the part follows its bone

    float _losingInfluenceTime = 1;
    float _losingInfluenceTimer = 1;
    engine::AnimationCurve _losingInfluenceCurve = engine::AnimationCurve::Linear({{0, 0}, {1, 1}});
    engine::Ref<engine::Transform> _reference;          // the bone of the pose skeleton this part follows
    bool _rotateToEmptyPoseReference = true;
    bool CopyPoseReferenceRotation = true;
    bool IsBroken = false;
    bool IsBreakable = false;
    float _boneAngleFault = 45;
    std::vector<engine::AudioClip> _boneBreakSounds;
    bool IsTornOff = false;
    bool DisconnectedFromHead = false;
    float _tearOffLimit = 30000;
    engine::AudioClip _limbTearOffSound;
    engine::Ref<BodyPart> _jointBreakerToTearOffOnTearOff;
    std::vector<engine::Ref<BodyPart>> _rotationCopycatsToDisableOnTearOff;
    std::vector<engine::Ref<engine::GameObject>> _bodyPartsToMoveOutsideOfParentOnPressureDestroy;
    std::vector<engine::Ref<BodyPart>> _connectedBodyParts;
    float _initialAmountOfBlood = 0;
    float _blood = 0;
    int _openWoundsCount = 0;
    engine::Ref<engine::RigidBody> RigidBody;
    engine::Ref<engine::HingeJoint> _hingeJoint;
    engine::Ref<Human> Creature;
    float _secondsAfterFlip = 0;
    engine::Vector2 _jointAnchorPoint;
    engine::JointLimits _initialLimits;

    // A hit reported by the segment's skin layer (LayerDisclosure): level 0..3 at a world point.
    void Hit(int level, engine::Vector2 point);
    // One more open wound; a bleeding emitter is attached to `bodyPart` at `point`, and blood sprays from it.
    void AddOpenWound(engine::GameObject* bodyPart, engine::Vector2 point);
    void CloseOpenWound();
    void Break();
    // Off the body, bleeding on both sides; without `spray` the torn joint sprays nothing (a chain of blasts that
    // tears off hundreds of limbs at once has no room left for their sprays).
    void TearOff(bool spray = true);
    void Heal();
    void Flip();
    // Suspends bone breaking for two seconds and stops the part's spin.
    void PreventBreakingForASecond();
    // Drains `amount` per second of frame time from every connected part; returns the blood they have left.
    float LoseBlood(float amount);
    void MakeChildrenEscapeFromPressureDestroy();
    // Every part still on `human` learns again which parts bleed with it (itself and the parts below it).
    static void UpdateConnectedBodyPartsOf(Human& human);

    float blood() const { return _blood; }
    float initialAmountOfBlood() const { return _initialAmountOfBlood; }
    int openWoundsCount() const { return _openWoundsCount; }

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;   // turn toward the bone
    void Update() override;        // bleed, check the bone, gain or lose influence
    void OnJointBreak(engine::Joint& joint) override;

private:
    void OpenWound(engine::GameObject* bodyPart, engine::Vector2 point, bool spray);
    float PoseAngle() const;        // the angle its bone of the pose asks for
    float TurnTowardPose() const;   // how far to turn to reach it, and which way round
    // The body part on `body` (the one this part hangs on), looked up again only when that body changes: every
    // part of every human asks in every physics step.
    const BodyPart* NeighbourOn(const engine::RigidBody* body) const;
    void PlaySound(const engine::AudioClip& clip, bool reverse);

    mutable engine::Ref<engine::RigidBody> _neighbourBody;
    mutable engine::Ref<BodyPart> _neighbour;
};

}  // namespace Korvane
