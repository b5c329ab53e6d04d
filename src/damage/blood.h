#pragma once
// The bleeding emitter of a wound: its particles leave stains where they hit something that can be stained, and
// it stops emitting once the body part it sits on has run out of blood or had its wounds closed.
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/physics_events.h"
#include <vector>

namespace engine {
class GameObject;
class ParticleEmitter;
}  // namespace engine

namespace Korvane {

class BodyPart;

class Blood : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> _splats;   // stain templates
    std::vector<engine::ParticleCollisionEvent> collisionEvents;
    engine::Ref<engine::ParticleEmitter> _particleSystem;
    engine::Ref<BodyPart> _hingeJointBreaker;

    // No new drops; those in the air run out.
    void StopParticleSystem();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnParticleCollision(engine::GameObject& other) override;
};

}  // namespace Korvane
