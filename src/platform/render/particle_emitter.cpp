#include "platform/render/particle_emitter.h"
#include "platform/render/atlas.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/random.h"
#include "platform/scene/time.h"
#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The look of a particle without a sprite: a soft round dot. It waits to be painted with the other pictures made
// for their first use, asked for as soon as an emitter exists, so it is ready before the first spray (painted in
// that frame, it would hold it up by its painting and by remaking the smaller copies of its atlas page).
const SpritePtr& DefaultDot() {
    constexpr int kSize = 32;
    static SpritePtr dot = Atlas::Shared().AddOnFirstUse(
        kSize, kSize,
        [] {
            Image img(kSize, kSize);
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
                    float d = std::sqrt(dx * dx + dy * dy);
                    float a = Mathf::Clamp01((1.0f - d) * kSize * 0.25f);
                    img.SetPixel(x, y, {1, 1, 1, a});
                }
            return img;
        },
        // In the shared atlas, so blood and sparks batch with the stains and bodies around them.
        {0.5f, 0.5f}, static_cast<float>(kSize), "particle dot");
    return dot;
}

float Draw(const FloatRange& r) { return r.min == r.max ? r.min : Random::Range(r.min, r.max); }

Color Draw(const ColorRange& r) {
    if (r.min == r.max) return r.min;
    return Color::Lerp(r.min, r.max, Random::value());
}

Vector2 Rotate(Vector2 v, float degrees) {
    float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

ParticleEmitter::ParticleEmitter() { DefaultDot(); }

ParticleEmitter::ParticleEmitter(const ParticleEmitter& o)
    : Renderer(o),
      duration(o.duration),
      looping(o.looping),
      playOnAwake(o.playOnAwake),
      startLifetime(o.startLifetime),
      startSpeed(o.startSpeed),
      startSize(o.startSize),
      startRotation(o.startRotation),
      startColor(o.startColor),
      gravityModifier(o.gravityModifier),
      maxParticles(o.maxParticles),
      rateOverTime(o.rateOverTime),
      bursts(o.bursts),
      shape(o.shape),
      angle(o.angle),
      radius(o.radius),
      randomizeDirection(o.randomizeDirection),
      sizeOverLifetime(o.sizeOverLifetime),
      colorOverLifetime(o.colorOverLifetime),
      collisionEnabled(o.collisionEnabled),
      bounce(o.bounce),
      dampen(o.dampen),
      lifetimeLoss(o.lifetimeLoss),
      minKillSpeed(o.minKillSpeed),
      radiusScale(o.radiusScale),
      collidesWith(o.collidesWith),
      sendCollisionMessages(o.sendCollisionMessages),
      collideWithTriggers(o.collideWithTriggers),
      sprite(o.sprite),
      _particles(o._particles),
      _playing(o._playing),
      _time(o._time),
      _emitAccumulator(o._emitAccumulator),
      _burstFired(o._burstFired) {
    DefaultDot();
}

void ParticleEmitter::Awake() {
    if (playOnAwake) Play();
}

void ParticleEmitter::Update() { Simulate(Time::deltaTime()); }

void ParticleEmitter::Play() {
    if (!_playing) {
        _playing = true;
        _time = 0;
        _emitAccumulator = 0;
        _burstFired.assign(bursts.size(), 0);
    }
}

void ParticleEmitter::Stop() { _playing = false; }

void ParticleEmitter::Clear() { _particles.clear(); }

void ParticleEmitter::Emit(int count) { Spawn(count); }

void ParticleEmitter::Spawn(int count) {
    if (count <= 0) return;
    int room = std::max(0, maxParticles - static_cast<int>(_particles.size()));
    count = std::min(count, room);
    if (count <= 0) return;
    const Transform& t = transform();
    Vector2 origin = t.position();
    float rot = t.rotation();
    for (int i = 0; i < count; ++i) {
        Vector2 offset{}, dir{0, 1};
        switch (shape) {
            case EmitterShape::Cone: {
                float f = Random::Range(-1.0f, 1.0f);
                offset = {f * radius, 0};
                dir = Rotate({0, 1}, -f * angle);
                break;
            }
            case EmitterShape::Circle: {
                offset = Random::insideUnitCircle() * radius;
                dir = offset.sqrMagnitude() > 1e-12f ? offset.normalized() : Random::onUnitCircle();
                break;
            }
            case EmitterShape::Edge:
                offset = {Random::Range(-radius, radius), 0};
                break;
            case EmitterShape::Point:
                dir = Rotate({0, 1}, Random::Range(-angle, angle));
                break;
        }
        if (randomizeDirection) dir = Random::onUnitCircle();
        Particle p;
        p.position = origin + Rotate(offset, rot);
        p.velocity = Rotate(dir, rot) * Draw(startSpeed);
        p.lifetime = std::max(Draw(startLifetime), 1e-4f);
        p.remaining = p.lifetime;
        p.size = Draw(startSize);
        p.rotation = Draw(startRotation);
        p.color = Draw(startColor);
        _particles.push_back(p);
    }
}

void ParticleEmitter::Simulate(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    // The living age first, so a particle born during this step starts with its whole lifetime.
    Vector2 g = collisionEnabled || gravityModifier != 0 ? Physics::gravity() : Vector2{};
    for (Particle& p : _particles) {
        p.remaining -= dt;
        p.velocity += g * (gravityModifier * dt);
    }
    std::erase_if(_particles, [](const Particle& p) { return p.remaining <= 0; });
    if (_playing) {
        _time += dt;
        _emitAccumulator += std::max(rateOverTime, 0.0f) * dt;
        int n = static_cast<int>(_emitAccumulator);
        _emitAccumulator -= static_cast<float>(n);
        Spawn(n);
        if (_burstFired.size() != bursts.size()) _burstFired.assign(bursts.size(), 0);
        for (size_t b = 0; b < bursts.size(); ++b) {
            const ParticleBurst& burst = bursts[b];
            while (_burstFired[b] < std::max(burst.cycles, 1) &&
                   _time >= burst.time + static_cast<float>(_burstFired[b]) * burst.interval) {
                ++_burstFired[b];
                if (burst.probability >= 1 || Random::value() <= burst.probability) Spawn(burst.count);
            }
        }
        if (_time >= duration) {
            if (looping && duration > 0) {
                _time = std::fmod(_time, duration);
                _burstFired.assign(bursts.size(), 0);
            } else {
                _playing = false;
            }
        }
    }
    if (collisionEnabled) {
        Collide(dt);
    } else {
        for (Particle& p : _particles) p.position += p.velocity * dt;
    }
}

// A particle that starts a step inside a solid (born at a contact point or a wound) and is still inside it at the
// end of the step lands on it where it is: a ray cast from inside never sees the collider it starts in, so without
// this it would pass through the ground. One that the step carries out again is leaving and flies on. The body the
// emitter rides on does not catch its own particles this way, so a wound's stream leaves the wound. A particle whose
// last step met nothing is in the open and is not looked for inside anything: the ray alone tells what it meets
// (a limb that swings over a drop in the air lets it through), so a spray in flight costs one query a step.
RaycastHit ParticleEmitter::LandingInside(Vector2 position, Vector2 step, const RigidBody* carrier) const {
    static std::vector<Collider*> around;
    if (Physics::OverlapPointAll(position, collidesWith, around) == 0) return {};
    for (Collider* c : around) {
        if (c->isTrigger() && !collideWithTriggers) continue;
        RigidBody* body = c->attachedRigidbody();
        if (carrier && body == carrier) continue;
        if (!c->OverlapPoint(position + step)) continue;
        RaycastHit hit;
        hit.collider = c;
        hit.rigidbody = body;
        hit.point = position;
        hit.normal = -step.normalized();
        return hit;
    }
    return {};
}

void ParticleEmitter::Collide(float dt) {
    auto& hits = *_hits;
    auto& struck = *_struck;
    hits.clear();
    struck.clear();
    if (_particles.empty()) return;   // the many emitters that have had their say cost nothing
    QueryTriggers triggers = collideWithTriggers ? QueryTriggers::Include : QueryTriggers::Ignore;
    const RigidBody* carrier = GetComponentInParent<RigidBody>();
    for (Particle& p : _particles) {
        Vector2 step = p.velocity * dt;
        float dist = step.magnitude();
        if (dist <= 1e-7f) continue;
        Vector2 dir = step / dist;
        RaycastHit hit = p.inTheOpen ? RaycastHit{} : LandingInside(p.position, step, carrier);
        if (!hit) hit = Physics::Raycast(p.position, dir, dist, collidesWith, triggers);
        p.inTheOpen = !hit;
        if (!hit) {
            p.position += step;
            continue;
        }
        GameObject* other = &hit.collider->gameObject();
        hits.push_back({other, {hit.point, hit.normal, p.velocity, hit.collider}});
        if (std::find(struck.begin(), struck.end(), other) == struck.end()) struck.push_back(other);
        // Reflect the part of the velocity along the surface normal, keep `bounce` of it, lose `dampen` overall.
        Vector2 n = hit.normal.sqrMagnitude() > 0 ? hit.normal : -dir;
        float vn = Vector2::Dot(p.velocity, n);
        Vector2 v = p.velocity - n * ((1 + bounce) * vn);
        p.velocity = v * (1 - Mathf::Clamp01(dampen));
        p.position = hit.point + n * std::max(0.001f, p.size * radiusScale * 0.1f);
        p.remaining -= Mathf::Clamp01(lifetimeLoss) * p.lifetime;
        if (lifetimeLoss >= 1 || p.velocity.magnitude() < minKillSpeed) p.remaining = 0;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.remaining <= 0; });
    if (!sendCollisionMessages || struck.empty()) return;
    // Tell the components of the emitter's object, once per struck object. A receiver may add or remove
    // components, or remove the emitter itself.
    Ref<GameObject> self(&gameObject());
    auto& receivers = *_receivers;
    for (GameObject* other : struck) {
        if (!self) break;
        receivers.assign(self->components().begin(), self->components().end());
        for (Component* c : receivers) {
            Ref<Component> alive(c);
            if (!alive || !c->isActiveAndEnabled() || !c->WantsHook(Hook::ParticleCollision)) continue;
            ComponentDispatch::ParticleCollision(*c, *other);
        }
    }
}

int ParticleEmitter::GetCollisionEvents(GameObject& other, std::vector<ParticleCollisionEvent>& out) const {
    out.clear();
    for (const Hit& h : *_hits)
        if (h.object == &other) out.push_back(h.event);
    return static_cast<int>(out.size());
}

Bounds2 ParticleEmitter::bounds() const {
    if (_particles.empty()) {
        Vector2 c = transform().position();
        return {c, c};
    }
    Bounds2 b{_particles[0].position, _particles[0].position};
    float maxSize = 0;
    for (const Particle& p : _particles) {
        b.Encapsulate(p.position);
        maxSize = std::max(maxSize, p.size);
    }
    float pad = maxSize;
    b.min -= Vector2{pad, pad};
    b.max += Vector2{pad, pad};
    return b;
}

void ParticleEmitter::Submit(DrawSink& sink) {
    if (_particles.empty()) return;
    const SpritePtr& look = sprite ? sprite : DefaultDot();
    const TexturePtr& tex = look->texture();
    Rect uv = look->uvRect();
    sink.SetUvRect(uv);
    Vector2 uvs[4] = {{uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height},
                      {uv.x, uv.y + uv.height}};
    auto mesh = sink.AddMesh(tex, static_cast<int>(_particles.size()) * 4, static_cast<int>(_particles.size()) * 6);
    for (size_t i = 0; i < _particles.size(); ++i) {
        const Particle& p = _particles[i];
        float age = 1 - p.remaining / p.lifetime;
        float half = p.size * sizeOverLifetime.Evaluate(age) * 0.5f;
        Color c = p.color * colorOverLifetime.Evaluate(age);
        uint32_t packed = Vertex::Pack(c);
        Vector2 ax{half, 0}, ay{0, half};
        if (p.rotation != 0) {
            ax = Rotate(ax, p.rotation);
            ay = Rotate(ay, p.rotation);
        }
        Vector2 corners[4] = {p.position - ax - ay, p.position + ax - ay, p.position + ax + ay, p.position - ax + ay};
        for (int k = 0; k < 4; ++k)
            mesh.vertices[i * 4 + k] = {corners[k].x, corners[k].y, uvs[k].x, uvs[k].y, packed};
        uint32_t b = static_cast<uint32_t>(i * 4);
        uint32_t* ix = mesh.indices + i * 6;
        ix[0] = b; ix[1] = b + 1; ix[2] = b + 2; ix[3] = b; ix[4] = b + 2; ix[5] = b + 3;
    }
}

}  // namespace engine
