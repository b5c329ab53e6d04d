#pragma once
// The blast that grenades and mines (and so bombs) share. It pushes every body within its radius away from the
// centre, the harder the closer; near the centre it may tear limbs off, within half the radius it knocks humans
// out; it asks everything it reaches to explode too, so explosives in range go off in the same frame, each once;
// it sounds, shows its effect (flash, fire and smoke, debris, scorch marks: the effect object's own business) and
// takes the explosive away.
#include "items/explosive.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <cstdint>
#include <vector>

namespace engine {
class Collider;
class Component;
class GameObject;
}  // namespace engine

namespace Korvane {

class ExplosiveCharge : public Explosive {
public:
    std::vector<engine::AudioClip> ExplosionSounds;    // one is picked per blast
    engine::AudioClip ClickSound;                      // armed (a pin pulled, a plate pressed)
    engine::Ref<engine::GameObject> ParticleEffect;    // the blast's effect, an inactive child until the blast
    float RadiusPercentageToTearOffLimbs = 0.75f;      // closeness from which limbs may come off
    float Force = 4000;                                // replaced at creation by the option GrenadeForce
    float Radius = 6;                                  // world units; replaced at creation by the option GrenadeRadius

    bool isExploding() const { return _isExploding; }
    // Blasts so far in this process, for the state report.
    static int ExplodedCount() { return _explodedCount; }

protected:
    // Force and radius from the options. A radius that cannot be one (not a number, 0 or less) or a force that is
    // not a number keeps the template's value, with a log line naming `who`.
    void TakeOptions(const engine::Component& who);
    // Notes a template that lacks its effect or its sounds, once, at creation.
    void CheckTemplate(const engine::Component& who) const;

    // A grenade asks the others to explode before it sounds; a mine after it has sounded and shown its effect.
    enum class Order : uint8_t { RequestFirst, RequestLast };
    // The blast at `center`, then the removal of `self`'s object. Nothing when this charge has gone off already.
    void Blow(engine::Component& self, engine::Vector2 center, Order order);

private:
    void Push(engine::Collider& collider, engine::Vector2 center) const;
    void Sound(engine::Vector2 center) const;
    void ShowEffect();
    bool _isExploding = false;
    static inline int _explodedCount = 0;
};

// The explode request: which objects carry something that explodes, so that a blast reaching hundreds of limbs
// asks only the few objects that can answer.
class ExplodeRequest {
public:
    // Explosives mark their object when they are created and unmark it when they go.
    static void Mark(const engine::GameObject& object);
    static void Unmark(const engine::GameObject& object);
    // Asks `object` and each of its ancestors to explode: every explosive on them goes off at once.
    static void Send(const engine::GameObject& object);
};

}  // namespace Korvane
