/*
 * Builds the poses of the human skeleton as animation clips and gathers them into one animator
 * controller. ClipBuilder starts each clip with every listed bone straight, then takes the pose's
 * own rotation curves and timed events, and Done hands the clip over. Three functions append clips
 * by theme to one list, and Controller turns each clip into a state, with "Idle" as the default.
 * That happens on the first call, and later calls return the same controller.
 */
#include "content/human/human_poses.h"
#include "platform/anim/animation_clip.h"
#include <initializer_list>
#include <utility>
#include <vector>

namespace Korvane::HumanPoses {

namespace {

// Bone paths below the skeleton's root. Angles are degrees counter-clockwise relative to the parent bone for a
// figure facing right: a leg or an arm swung forward is positive, a knee bent is negative, a torso bowing forward
// is negative.
constexpr const char* kNavel = "Navel";
// A path names every bone from the root down, so renaming or moving one bone changes all the paths
// that run through it. Angles add up along a path: in "Jump" at 0.3 the front thigh is at 75 and
// its shin at -120, so the shin points at 75 - 120 = -45 relative to the root. ArmFront and
// ArmBack occur only inside longer paths, and no clip turns them.
constexpr const char* kChest = "Navel/Chest";
constexpr const char* kHead = "Navel/Chest/Head";
constexpr const char* kUpperArmFront = "Navel/Chest/ArmFront/UpperArmFront";
constexpr const char* kForearmFront = "Navel/Chest/ArmFront/UpperArmFront/ForearmFront";
constexpr const char* kHandFront = "Navel/Chest/ArmFront/UpperArmFront/ForearmFront/HandFront";
constexpr const char* kUpperArmBack = "Navel/Chest/ArmBack/UpperArmBack";
constexpr const char* kForearmBack = "Navel/Chest/ArmBack/UpperArmBack/ForearmBack";
constexpr const char* kHandBack = "Navel/Chest/ArmBack/UpperArmBack/ForearmBack/HandBack";
constexpr const char* kThighFront = "ThighFront";
constexpr const char* kShinFront = "ThighFront/ShinFront";
constexpr const char* kFootFront = "ThighFront/ShinFront/FootFront";
constexpr const char* kThighBack = "ThighBack";
constexpr const char* kShinBack = "ThighBack/ShinBack";
constexpr const char* kFootBack = "ThighBack/ShinBack/FootBack";

// The bones that each clip resets to 0 before its own curves are set. A new bone constant has to
// be added here too, or clips that don't mention it would have no curve for it. The root, whose
// path is the empty string, is not in the list, so only "Lie", which turns it, has a curve for it.
const char* const kAllBones[] = {kNavel,        kChest,        kHead,       kUpperArmFront, kForearmFront,
                                 kHandFront,    kUpperArmBack, kForearmBack, kHandBack,     kThighFront,
                                 kShinFront,    kFootFront,    kThighBack,  kShinBack,      kFootBack};

using Keys = std::initializer_list<std::pair<float, float>>;

// Makes one clip through a chain of calls. Turn and Event return the builder itself, so a chain
// can start from a temporary, which lives until the end of the whole expression; a reference to it
// kept beyond that would dangle.
class ClipBuilder {
public:
    ClipBuilder(const char* name, float length, bool loop)
        : _clip(std::make_shared<engine::AnimationClip>(name, length, loop)) {
        // Every bone a pose does not mention stands straight, so switching poses never leaves a limb behind.
        for (const char* bone : kAllBones) Turn(bone, {{0, 0}});
    }
    // Sets the rotation of one bone from pairs of time and angle, listed in rising time. For a
    // bone in kAllBones this is the second curve on the same property, so it relies on SetCurve
    // replacing the zero curve from the constructor.
    ClipBuilder& Turn(const char* bone, Keys keys) {
        // The keys are copied because the storage behind an initializer list lasts only until the
        // end of the caller's expression, while the clip lives on.
        std::vector<engine::Keyframe> frames;
        for (auto [t, v] : keys) frames.push_back({t, v, 0, 0});
        _clip->SetCurve(bone, engine::AnimatedProperty::LocalRotationZ, engine::AnimationCurve(frames));
        return *this;
    }
    // Adds a named operation at a point in the clip's time. The name is plain text, so the
    // compiler does not catch a misspelt one. The argument may be left out, or be a number as in
    // "PushY" or a text as in "FreezeBodyPartsInfluence".
    ClipBuilder& Event(float time, const char* operation, engine::AnimationEventArg arg = {}) {
        _clip->AddEvent({time, operation, std::move(arg)});
        return *this;
    }
    // Returns the clip as const, so users of the finished pose cannot alter it. The returned
    // pointer shares ownership, which keeps the clip alive after the builder is gone.
    std::shared_ptr<const engine::AnimationClip> Done() { return _clip; }

private:
    std::shared_ptr<engine::AnimationClip> _clip;
};

using Clips = std::vector<std::shared_ptr<const engine::AnimationClip>>;

// Standing, sitting, kneeling and lying.
void AddRestingPoses(Clips& clips) {
    // Standing at ease, breathing, the arms swaying a little.
    clips.push_back(ClipBuilder("Idle", 3, true)
                        .Turn(kChest, {{0, 0}, {1.5f, 1.5f}, {3, 0}})
                        .Turn(kHead, {{0, 0}, {1.5f, -2}, {3, 0}})
                        .Turn(kUpperArmFront, {{0, 4}, {1.5f, 8}, {3, 4}})
                        .Turn(kForearmFront, {{0, 10}, {1.5f, 14}, {3, 10}})
                        .Turn(kUpperArmBack, {{0, -4}, {1.5f, -8}, {3, -4}})
                        .Turn(kForearmBack, {{0, 8}, {1.5f, 12}, {3, 8}})
                        // Feet a little apart; the knees aim straight and give a little under the body's weight.
                        .Turn(kThighFront, {{0, 5}})
                        .Turn(kThighBack, {{0, -5}})
                        .Turn(kShinFront, {{0, 3}})
                        .Turn(kShinBack, {{0, 3}})
                        .Done());
    // Sitting on the floor, legs out in front, leaning on the hands behind.
    clips.push_back(ClipBuilder("Sit", 0.6f, false)
                        .Turn(kThighFront, {{0, 20}, {0.6f, 88}})
                        .Turn(kThighBack, {{0, 20}, {0.6f, 84}})
                        .Turn(kShinFront, {{0, -20}, {0.6f, -4}})
                        .Turn(kShinBack, {{0, -20}, {0.6f, -8}})
                        .Turn(kFootFront, {{0.6f, -10}})
                        .Turn(kNavel, {{0.6f, 6}})
                        .Turn(kUpperArmFront, {{0.6f, -28}})
                        .Turn(kUpperArmBack, {{0.6f, -34}})
                        .Turn(kHead, {{0.6f, -6}})
                        .Done());
    // Down on one knee.
    clips.push_back(ClipBuilder("Kneel", 0.6f, false)
                        .Turn(kThighFront, {{0, 30}, {0.6f, 88}})
                        .Turn(kShinFront, {{0, -40}, {0.6f, -88}})
                        .Turn(kThighBack, {{0.6f, -4}})
                        .Turn(kShinBack, {{0, -40}, {0.6f, -92}})
                        .Turn(kFootBack, {{0.6f, 30}})
                        .Turn(kUpperArmFront, {{0.6f, 40}})
                        .Turn(kForearmFront, {{0.6f, 40}})
                        .Turn(kUpperArmBack, {{0.6f, -10}})
                        .Turn(kForearmBack, {{0.6f, 20}})
                        .Done());
    // Lying on the back: the skeleton stops standing itself up and turns flat.
    clips.push_back(ClipBuilder("Lie", 1, false)
                        .Event(0, "StopRotatingPoseToSurface")
                        .Event(0, "StopRotatingPoseToHips")
                        .Turn("", {{0, 0}, {1, 90}})
                        .Turn(kUpperArmFront, {{1, 8}})
                        .Turn(kUpperArmBack, {{1, -8}})
                        .Turn(kHead, {{1, 6}})
                        .Done());
}

// Gestures of the arms.
void AddGestures(Clips& clips) {
    // Both arms end almost upright, 180 being straight up from hanging: the front forearm reaches
    // 172 + 8 = 180 and the back one 165 + 12 = 177. The upper arms end 7 degrees apart, so they
    // do not cover each other exactly.
    clips.push_back(ClipBuilder("Hands Up", 0.4f, false)
                        .Turn(kUpperArmFront, {{0, 60}, {0.4f, 172}})
                        .Turn(kForearmFront, {{0.4f, 8}})
                        .Turn(kUpperArmBack, {{0, 60}, {0.4f, 165}})
                        .Turn(kForearmBack, {{0.4f, 12}})
                        .Turn(kHead, {{0.4f, 8}})
                        .Done());
    // The upper arm holds still at 150 while the forearm swings between 150 + 10 = 160 and 150 +
    // 65 = 215, to both sides of upright. As in the other looping clips, each moving bone ends on
    // its first angle, so the repeat does not jump.
    clips.push_back(ClipBuilder("Wave", 1, true)
                        .Turn(kUpperArmFront, {{0, 150}})
                        .Turn(kForearmFront, {{0, 10}, {0.5f, 65}, {1, 10}})
                        .Turn(kHandFront, {{0, -10}, {0.5f, 20}, {1, -10}})
                        .Turn(kUpperArmBack, {{0, -5}})
                        .Turn(kHead, {{0, 4}, {0.5f, 8}, {1, 4}})
                        .Done());
    // The arms work in opposition, trading 150 and 40 every 0.3. Each leg has one high lift per
    // loop, with the thigh at 35 and the shin at -50: the front leg at 0.3, the back leg at 0.9.
    clips.push_back(ClipBuilder("Dance", 1.2f, true)
                        .Turn(kUpperArmFront, {{0, 150}, {0.3f, 40}, {0.6f, 150}, {0.9f, 40}, {1.2f, 150}})
                        .Turn(kUpperArmBack, {{0, 40}, {0.3f, 150}, {0.6f, 40}, {0.9f, 150}, {1.2f, 40}})
                        .Turn(kForearmFront, {{0, 20}, {0.3f, 90}, {0.6f, 20}, {0.9f, 90}, {1.2f, 20}})
                        .Turn(kForearmBack, {{0, 90}, {0.3f, 20}, {0.6f, 90}, {0.9f, 20}, {1.2f, 90}})
                        .Turn(kThighFront, {{0, 0}, {0.3f, 35}, {0.6f, 0}, {0.9f, 10}, {1.2f, 0}})
                        .Turn(kShinFront, {{0, 0}, {0.3f, -50}, {0.6f, 0}, {0.9f, -15}, {1.2f, 0}})
                        .Turn(kThighBack, {{0, 10}, {0.3f, 0}, {0.6f, 10}, {0.9f, 35}, {1.2f, 10}})
                        .Turn(kShinBack, {{0, -15}, {0.3f, 0}, {0.6f, -15}, {0.9f, -50}, {1.2f, -15}})
                        .Turn(kChest, {{0, 6}, {0.6f, -6}, {1.2f, 6}})
                        .Turn(kHead, {{0, -8}, {0.6f, 8}, {1.2f, -8}})
                        .Done());
}

// Moves of the whole body: jumping, kicking, fainting, crouching, stumbling.
void AddMoves(Clips& clips) {
    // Crouch, then spring up once a foot is on the ground.
    clips.push_back(ClipBuilder("Jump", 0.9f, false)
                        .Turn(kThighFront, {{0, 0}, {0.3f, 75}, {0.4f, 0}, {0.9f, 5}})
                        .Turn(kThighBack, {{0, 0}, {0.3f, 70}, {0.4f, -5}, {0.9f, 0}})
                        .Turn(kShinFront, {{0, 0}, {0.3f, -120}, {0.4f, 0}, {0.9f, -10}})
                        .Turn(kShinBack, {{0, 0}, {0.3f, -115}, {0.4f, 0}, {0.9f, -10}})
                        .Turn(kNavel, {{0, 0}, {0.3f, -20}, {0.4f, 0}})
                        .Turn(kUpperArmFront, {{0, 0}, {0.3f, -40}, {0.4f, 160}, {0.9f, 30}})
                        .Turn(kUpperArmBack, {{0, 0}, {0.3f, -45}, {0.4f, 150}, {0.9f, 20}})
                        .Event(0.33f, "PushY", 14.0f)
                        .Done());
    // Wind up and kick forward, pushing off sideways.
    clips.push_back(ClipBuilder("Kick", 0.8f, false)
                        .Turn(kThighFront, {{0, 0}, {0.25f, -25}, {0.35f, 105}, {0.8f, 0}})
                        .Turn(kShinFront, {{0, 0}, {0.25f, -70}, {0.35f, 0}, {0.8f, 0}})
                        .Turn(kThighBack, {{0.35f, -10}, {0.8f, 0}})
                        .Turn(kNavel, {{0.35f, 12}, {0.8f, 0}})
                        .Turn(kUpperArmFront, {{0.35f, -40}, {0.8f, 4}})
                        .Turn(kUpperArmBack, {{0.35f, 60}, {0.8f, -4}})
                        .Event(0.33f, "PushX", 4.0f)
                        .Done());
    // Passes out: limp on the floor for three seconds, then gets up again.
    clips.push_back(ClipBuilder("Faint", 0.5f, false)
                        .Turn(kHead, {{0, 0}, {0.3f, -25}})
                        .Turn(kNavel, {{0.3f, -10}})
                        .Event(0.3f, "Knockout", 3.0f)
                        .Done());
    // The leg angles nearly cancel out so that the feet end close to flat: 105 - 135 + 25 = -5 in
    // front and 100 - 130 + 25 = -5 behind. A change to a thigh or a shin needs a matching change
    // to the foot.
    clips.push_back(ClipBuilder("Crouch", 0.5f, false)
                        .Turn(kThighFront, {{0, 10}, {0.5f, 105}})
                        .Turn(kThighBack, {{0, 10}, {0.5f, 100}})
                        .Turn(kShinFront, {{0, -10}, {0.5f, -135}})
                        .Turn(kShinBack, {{0, -10}, {0.5f, -130}})
                        .Turn(kFootFront, {{0.5f, 25}})
                        .Turn(kFootBack, {{0.5f, 25}})
                        .Turn(kNavel, {{0.5f, -25}})
                        .Turn(kChest, {{0.5f, -10}})
                        .Turn(kUpperArmFront, {{0.5f, 50}})
                        .Turn(kForearmFront, {{0.5f, 40}})
                        .Turn(kUpperArmBack, {{0.5f, 40}})
                        .Turn(kForearmBack, {{0.5f, 50}})
                        .Done());
    // Goes weak at the knees for a moment and catches itself.
    clips.push_back(ClipBuilder("Stumble", 0.3f, false)
                        .Turn(kNavel, {{0.2f, -15}})
                        .Event(0.2f, "FreezeBodyPartsInfluence", "1.2-0.05")
                        .Done());
}

// Builds a fresh set of twelve clips on each call: four resting poses, three gestures and five
// moves, in that order. A new pose goes into one of the three functions and becomes a state with
// no further registration.
Clips MakeClips() {
    Clips clips;
    AddRestingPoses(clips);
    AddGestures(clips);
    AddMoves(clips);
    return clips;
}

}  // namespace

// The function-local static is built once, even if several threads make the first call together.
// All callers share the controller and its clips, and receive it as const.
std::shared_ptr<const engine::AnimatorController> Controller() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        for (const auto& clip : MakeClips()) c->AddState(clip);
        // This has to match the name given to the clip in AddRestingPoses, and it follows the loop
        // so that the state already exists.
        c->SetDefaultState("Idle");
        return c;
    }();
    return controller;
}

}  // namespace Korvane::HumanPoses
