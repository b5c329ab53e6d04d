#pragma once
// The game options: process-wide values that every part of the game reads (Options::GrenadeForce; the options page
// knows them by the same names, OptionsPanel::GrenadeForce), with their defaults written once, below, in the
// order in which the options page resets them. The options page (persistence/options_panel) shows, loads and saves
// them.
#include "platform/scene/component.h"

namespace Korvane {

// The options with their defaults, in declaration order: the one place the defaults are written.
#define KORVANE_OPTIONS(BOOL, FLOAT)                   \
    BOOL(Violence, true)                               \
    BOOL(ShowFramesPerSecond, false)                   \
    BOOL(AllRigidBodiesContinous, false)               \
    BOOL(RemoveGarbageAutomatically, true)             \
    BOOL(RemoveStainsAutomatically, true)              \
    BOOL(RandomFlipOnSpawn, false)                     \
    FLOAT(StainFromPerDropChance, 10.0f)               \
    FLOAT(RandomItemUseWhenItCollidesChance, 0.0f)     \
    FLOAT(GarbageRemovingDelay, 5.0f)                  \
    FLOAT(GarbageRemovingDuration, 1.0f)               \
    FLOAT(StainRemovingDelay, 5.0f)                    \
    FLOAT(StainRemovingDuration, 1.0f)                 \
    FLOAT(BodyPartMovementDurationAfterTearOff, 1.0f)  \
    FLOAT(GrenadeForce, 4000.0f)                       \
    FLOAT(GrenadeRadius, 6.0f)                         \
    FLOAT(Gravity, -10.0f)                             \
    FLOAT(GlueStickiness, 2000.0f)                     \
    FLOAT(RopeToughness, 10000.0f)                     \
    FLOAT(HumanInitialBloodAmount, 5000.0f)            \
    FLOAT(BloodLossOnHit, 25.0f)                       \
    FLOAT(BloodLossPerSecondFromOpenWound, 2.5f)       \
    FLOAT(BodyPartsToughness, 100.0f)                  \
    FLOAT(MinForceNeededToTearOffBodyPart, 20000.0f)   \
    FLOAT(MaxImpactStainsPerObject, 10.0f)             \
    FLOAT(BodyPartMovementWhenJointIsBroken, 0.1f)     \
    FLOAT(BodyPartMovementWhenGrabbed, 0.05f)          \
    FLOAT(HumanHandGrabForceLimitWhileInTheAir, 3000.0f) \
    FLOAT(SoundsVolume, 0.0f)                          \
    FLOAT(AmbientVolume, 0.0f)                         \
    FLOAT(UISizeMultiplier, 1.0f)

struct Options {
    static bool Violence;                              // master switch for injuries, blood and crushing
    static bool ShowFramesPerSecond;                   // the frame-rate label
    static bool AllRigidBodiesContinous;               // every body of a RigidBody helper sweeps (spelled so in the key)
    static bool RemoveGarbageAutomatically;            // debris shrinks away by itself
    static bool RemoveStainsAutomatically;             // stains fade away by themselves
    static bool RandomFlipOnSpawn;                     // new items are mirrored at random
    static float StainFromPerDropChance;               // per cent
    static float RandomItemUseWhenItCollidesChance;    // per cent
    static float GarbageRemovingDelay;                 // game seconds
    static float GarbageRemovingDuration;
    static float StainRemovingDelay;
    static float StainRemovingDuration;
    static float BodyPartMovementDurationAfterTearOff;
    static float GrenadeForce;
    static float GrenadeRadius;
    static float Gravity;                              // vertical gravity of the world
    static float GlueStickiness;
    static float RopeToughness;
    static float HumanInitialBloodAmount;
    static float BloodLossOnHit;
    static float BloodLossPerSecondFromOpenWound;
    static float BodyPartsToughness;                   // squared speed that reveals skin layers
    static float MinForceNeededToTearOffBodyPart;
    static float MaxImpactStainsPerObject;             // truncated to a whole number by its reader
    static float BodyPartMovementWhenJointIsBroken;
    static float BodyPartMovementWhenGrabbed;
    static float HumanHandGrabForceLimitWhileInTheAir;
    static float SoundsVolume;                         // decibels on the effects mixer
    static float AmbientVolume;                        // decibels on the ambient mixer
    static float UISizeMultiplier;                     // factor on the 1920 × 1080 reference resolution
};

// The options page as the settings know it: it loads the stored options when the scene starts.
class OptionsStore : public engine::Component {
public:
    virtual void Initialize() = 0;
};

}  // namespace Korvane
