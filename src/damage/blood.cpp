/*
 * Turns particle hits into stains: each reported hit gets a random roll, and those that pass place
 * a randomly picked stain on the struck object's Splatter. Awake finds the emitter and the body
 * part first, because OnEnable subscribes to that part's events to stop the flow.
 */
#include "damage/blood.h"
#include "core/options.h"
#include "creatures/body_part.h"
#include "damage/splatter.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/game_object.h"
#include "platform/scene/random.h"

namespace Korvane {

void Blood::Awake() {
    _particleSystem = GetComponent<engine::ParticleEmitter>();
    _hingeJointBreaker = GetComponentInParent<BodyPart>();
    collisionEvents.clear();
}

// It stops when its segment runs out of blood or has its wounds closed.
void Blood::OnEnable() {
    if (BodyPart* part = _hingeJointBreaker.get()) {
        part->OnBloodEnded.Add(this, &Blood::StopParticleSystem);
        part->OnWoundsClosed.Add(this, &Blood::StopParticleSystem);
    }
}

void Blood::OnDisable() {
    // Mirrors OnEnable, so a disabled emitter is no longer called and enabling it again does not
    // subscribe twice.
    if (BodyPart* part = _hingeJointBreaker.get()) {
        part->OnBloodEnded.Remove(this, &Blood::StopParticleSystem);
        part->OnWoundsClosed.Remove(this, &Blood::StopParticleSystem);
    }
}

void Blood::StopParticleSystem() {
    if (engine::ParticleEmitter* emitter = _particleSystem.get()) emitter->Stop();
}

void Blood::OnParticleCollision(engine::GameObject& other) {
    engine::ParticleEmitter* emitter = _particleSystem.get();
    if (!emitter || _splats.empty()) return;
    int n = emitter->GetCollisionEvents(other, collisionEvents);
    for (int i = 0; i < n; ++i) {
        // The option is a percentage: at 25 about a quarter of the hits stain, and at 0 none do,
        // since the lowest roll is 0.1.
        if (engine::Random::Range(0.1f, 100.0f) > Options::StainFromPerDropChance) continue;
        // Only the struck object itself is stained, not its parent or children.
        Splatter* splatter = other.GetComponent<Splatter>();
        if (!splatter) continue;
        const engine::Ref<engine::GameObject>& stain =
            _splats[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_splats.size())))];
        if (stain) splatter->AddSplat(stain.get(), collisionEvents[static_cast<size_t>(i)].intersection);
    }
}

}  // namespace Korvane
