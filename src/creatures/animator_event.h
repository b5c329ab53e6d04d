#pragma once
// Hooks on the pose skeleton. AnimatorEvent turns the events that pose clips raise into actions on the physical
// body: pushes for jumps and kicks, knockouts, temporarily forced pose strength, and switching off the skeleton's
// upright turning. PoseGhost makes the skeleton's own drawings invisible, so only the body is seen.
#include "platform/anim/animation_event.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <string>
#include <vector>

namespace engine {
class SpriteRenderer;
}

namespace Korvane {

class Human;

class AnimatorEvent : public engine::Component, public engine::AnimationEventReceiver {
public:
    void PushX(float x);
    void PushY(float y);
    void Knockout(float seconds);
    // "time-influence", for example "0.5-0.2": half a second at influence 0.2.
    void FreezeBodyPartsInfluence(const std::string& text);
    void StopRotatingPoseToSurface();
    void StopRotatingPoseToHips();

    bool OnAnimationEvent(std::string_view name, const engine::AnimationEventArg& arg) override;

private:
    Human* Owner() const;
};

class PoseGhost : public engine::Component {
public:
    engine::Color _color = engine::Color::white();
    std::vector<engine::Ref<engine::SpriteRenderer>> _spriteRenderers;

protected:
    void Awake() override;
};

}  // namespace Korvane
