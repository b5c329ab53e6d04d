#pragma once
// A crushable segment: while it touches something it measures how hard it is squeezed (the weakest of its contact
// impulses, so one hard edge does not count) and pops once that passes a threshold scaled by the solver's position
// iterations: torn off, a blood burst and a piece of debris in its place, a pop sound, and the segment switched off.
#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/physics_events.h"
#include <array>
#include <vector>

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace Korvane {

class BodyPart;
class Hand;

class OnPressureDestroyer : public engine::Component {
public:
    // Read on every touching step, so they come first, next to the component's own header.
    float PopForce = 1;
    float PressureThreshold = 0;
    std::array<engine::ContactPoint, 6> _contactPoints{};
    std::vector<engine::Ref<engine::GameObject>> _possibleGibs;
    engine::Ref<engine::GameObject> _popBlood;
    engine::AudioClip _popSound;
    engine::Ref<engine::Collider> _collider;
    engine::Ref<BodyPart> _hingeJointBreaker;
    engine::Ref<Hand> _hand;

    // The smallest normal impulse among the first `count` points, NaN ignored; the largest float when none counts.
    static float GetMinImpulse(const engine::ContactPoint* points, int count);
    // The impulse a squeeze must reach with the solver's current position iterations.
    double PopImpulse() const;
    void Pop();

protected:
    void Awake() override;
    void OnCollisionStay(const engine::Collision& collision) override;
};

}  // namespace Korvane
