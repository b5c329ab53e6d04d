#pragma once
// A particle emitter: emission over time and in bursts, start lifetime / speed / size / colour drawn from ranges,
// gravity, an emission shape, and optional collision with the physics world. Particles live in world space. A
// particle that hits a collider bounces (losing speed and part of its life) or dies; the components on the emitter's
// object then receive OnParticleCollision(struck object) once per struck object per update, and may copy the hit
// points with GetCollisionEvents during that call. Simulation runs in the emitter's Update, in game time.
#include "platform/render/renderer.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite.h"
#include "platform/scene/curve.h"
#include "platform/scene/physics_events.h"
#include <cstdint>
#include <vector>

namespace engine {

class RigidBody;
struct RaycastHit;

struct FloatRange {
    float min = 0, max = 0;
    constexpr FloatRange() = default;
    constexpr FloatRange(float v) : min(v), max(v) {}
    constexpr FloatRange(float a, float b) : min(a), max(b) {}
};

struct ColorRange {
    Color min = Color::white(), max = Color::white();
    constexpr ColorRange() = default;
    constexpr ColorRange(Color c) : min(c), max(c) {}
    constexpr ColorRange(Color a, Color b) : min(a), max(b) {}
};

struct ParticleBurst {
    float time = 0;          // seconds into the cycle
    int count = 10;
    int cycles = 1;          // how many times it fires
    float interval = 0.01f;  // between its cycles
    float probability = 1;   // chance to fire each time
};

enum class EmitterShape : uint8_t { Cone, Circle, Edge, Point };

struct Particle {
    Vector2 position, velocity;
    float lifetime = 0, remaining = 0;
    float size = 0, rotation = 0;
    Color color;
    bool inTheOpen = false;   // its last step ended clear of every collider it collides with
};

class ParticleEmitter : public Renderer {
public:
    ParticleEmitter();
    ParticleEmitter(const ParticleEmitter& other);

    // Main settings.
    float duration = 5;          // seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true;
    FloatRange startLifetime{5};
    FloatRange startSpeed{5};
    FloatRange startSize{1};
    FloatRange startRotation{0};     // degrees
    ColorRange startColor;
    float gravityModifier = 0;       // times the physics gravity (or (0, -9.81) without physics)
    int maxParticles = 1000;
    // Emission.
    float rateOverTime = 10;         // particles per second
    std::vector<ParticleBurst> bursts;
    // Shape, relative to the object's placement; particles leave along the object's up axis.
    EmitterShape shape = EmitterShape::Cone;
    float angle = 25;                // cone half-angle in degrees
    float radius = 1;                // cone base / circle radius; half-length of an edge
    bool randomizeDirection = false;
    // Over the particle's life (t = 0 at birth, 1 at death): size and colour multipliers.
    AnimationCurve sizeOverLifetime = AnimationCurve::Constant(1);
    Gradient colorOverLifetime;
    // Collision with the physics world.
    bool collisionEnabled = false;
    float bounce = 0.5f;             // fraction of the normal speed kept after a hit
    float dampen = 0;                // fraction of the speed lost at a hit
    float lifetimeLoss = 0;          // fraction of the whole lifetime lost at a hit; 1 kills
    float minKillSpeed = 0;          // a particle slower than this after a hit dies
    float radiusScale = 0.5f;        // collision radius = size * radiusScale
    uint32_t collidesWith = 0xffffffffu;  // layer mask
    bool sendCollisionMessages = true;
    bool collideWithTriggers = false;
    // Look: the sprite (a round dot when null), tinted by the particle's colour.
    SpritePtr sprite;

    void Play();                    // starts (or resumes) emitting
    void Stop();                    // no new particles; alive ones run out
    void Clear();                   // removes alive particles
    bool isPlaying() const { return _playing || !_particles.empty(); }
    bool isEmitting() const { return _playing; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }
    void Emit(int count);           // emits now, playing or not
    // Advances the particles by `dt` game seconds (Update calls this with the frame time).
    void Simulate(float dt);

    // The hits on `other` in the latest update, replacing `out`'s contents; returns how many.
    int GetCollisionEvents(GameObject& other, std::vector<ParticleCollisionEvent>& out) const;

    Bounds2 bounds() const override;
    void Submit(DrawSink& sink) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void Spawn(int count);
    void Collide(float dt);
    RaycastHit LandingInside(Vector2 position, Vector2 step, const RigidBody* carrier) const;
    std::vector<Particle> _particles;
    bool _playing = false;
    float _time = 0;                 // into the current cycle
    float _emitAccumulator = 0;
    std::vector<int> _burstFired;    // cycles fired per burst in the current cycle
    struct Hit {
        GameObject* object;
        ParticleCollisionEvent event;
    };
    EngineState<std::vector<Hit>> _hits;
    EngineState<std::vector<GameObject*>> _struck;
    EngineState<std::vector<Component*>> _receivers;   // who hears of a strike, copied since receivers may change
};

}  // namespace engine
