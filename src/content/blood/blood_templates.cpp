#include "content/blood/blood_templates.h"
#include "content/art/art.h"
#include "content/audio/game_sounds.h"
#include "damage/blood.h"
#include "damage/janitor.h"
#include "damage/spawn_on_collision.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/atlas.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/raster.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include <algorithm>
#include <cmath>

namespace Korvane {

namespace {

constexpr float kPpu = 100;
const engine::Color kBloodDark = engine::Color::Hex(0x6e0a0e);
const engine::Color kBlood = engine::Color::Hex(0x9c1016);

engine::SpritePtr BruiseSprite() {
    engine::Raster r(20, 20);
    engine::Shape blob = engine::Shape::Blob({10, 10}, 6.5f, {0.2f, 0.1f}, 5);
    r.Fill(blob,
           engine::Paint::Radial({10, 10}, 8, engine::Color::Hex(0xb3202a, 0.95f), engine::Color::Hex(0x5a1030, 0.6f)));
    r.Fill(engine::Shape::Circle({10, 10}, 2.5f), engine::Color::Hex(0xf0b0a0, 0.8f));
    return engine::Atlas::Shared().Add(r.Take(), {0.5f, 0.5f}, kPpu, "bruise");
}

engine::SpritePtr GibSprite(int variant) {
    engine::Raster r(18, 14);
    engine::Shape s = engine::Shape::Blob({9, 7}, 5.5f, {0.25f, 0.15f, 0.1f}, 90u + static_cast<uint32_t>(variant));
    r.Fill(s, engine::Paint::Radial({7, 5}, 9, engine::Color::Hex(0xd0484a), engine::Color::Hex(0x7a1418)));
    r.Fill(engine::Shape::Circle({11, 8}, 1.8f), engine::Color::Hex(0xf2e6d8));   // a bit of bone
    r.Outline(s, 1.4f, engine::Color::Hex(0x3a0a0c));
    return engine::Atlas::Shared().Add(r.Take(), {0.5f, 0.5f}, kPpu, "gib");
}

void SetUpBloodEmitter(engine::ParticleEmitter& e) {
    e.startColor = engine::ColorRange(kBlood, kBloodDark);
    e.startSize = engine::FloatRange(0.035f, 0.06f);
    e.gravityModifier = 1;
    e.shape = engine::EmitterShape::Cone;
    e.angle = 20;
    e.radius = 0.01f;
    e.collisionEnabled = true;
    e.lifetimeLoss = 1;          // a drop that lands is gone
    e.radiusScale = 0.5f;
    e.sizeOverLifetime = engine::AnimationCurve::Linear({{0, 1}, {1, 0.6f}});
}

struct Made {
    engine::Ref<engine::GameObject> bleeding, pop, bruise;
    std::vector<engine::Ref<engine::GameObject>> splats, gibs;
};

std::vector<engine::GameObject*> Raw(const std::vector<engine::Ref<engine::GameObject>>& refs) {
    std::vector<engine::GameObject*> out;
    for (const engine::Ref<engine::GameObject>& r : refs)
        if (r) out.push_back(r.get());
    return out;
}

Made& Store() {
    static Made made;
    return made;
}

}  // namespace

void RemoveAfter::Start() { Destroy(&gameObject(), seconds); }

namespace {

// The room every limited emitter shares.
struct DropShare {
    // Oldest first: the emitters that spray or still hold drops. Removed ones are dropped at the next share-out.
    std::vector<engine::Ref<BloodDropLimit>> members;
    int live = 0;                               // limits awake and not yet removed
    int64_t sharedOnFrame = -1;
    int freeThisFrame = 0;                      // what is left of this frame's room after the sprays made since
};

DropShare& Share() {
    static DropShare share;
    return share;
}

}  // namespace

int BloodDropLimit::LiveDrops() {
    int total = 0;
    for (const engine::Ref<BloodDropLimit>& l : Share().members)
        if (BloodDropLimit* limit = l.get())
            if (engine::ParticleEmitter* e = limit->_emitter.get()) total += e->particleCount();
    return total;
}

bool BloodDropLimit::Fresh() const { return engine::Time::frameCount() - _bornOnFrame <= 1; }

void BloodDropLimit::Grant(int& free) const {
    engine::ParticleEmitter* e = _emitter.get();
    if (!e) return;
    int alive = e->particleCount();
    // Room for what it will spray this frame: its opening bursts while it is new, its steady stream after. One that
    // has stopped spraying takes none, so the many sprays of a pile that are over leave the room to fresh hits.
    int need = 0;
    if (e->isEmitting() || Fresh()) {
        need = static_cast<int>(std::ceil(e->rateOverTime * engine::Time::deltaTime())) + 1;
        if (Fresh())
            for (const engine::ParticleBurst& b : e->bursts) need += b.count * b.cycles;
    }
    int room = std::min({std::max(0, dropLimit - alive), need, free});
    e->maxParticles = alive + room;
    free -= room;
}

void BloodDropLimit::ShareOut() {
    DropShare& share = Share();
    // A spray that is over and whose drops have all landed has no more part in the share and no room (one that is
    // over stays over), so a share-out walks only the sprays of the last moment, not every one a pile made.
    std::erase_if(share.members, [](const engine::Ref<BloodDropLimit>& l) {
        BloodDropLimit* limit = l.get();
        if (!limit) return true;
        engine::ParticleEmitter* e = limit->_emitter.get();
        if (e && (e->isEmitting() || e->particleCount() > 0 || limit->Fresh())) return false;
        if (e) e->maxParticles = 0;
        limit->_sharing = false;
        return true;
    });
    // The sprays of the last moment first, so every fresh hit shows its spray; the wounds that have bled a while
    // stream on with what is left.
    int free = std::max(0, kMaxLiveDrops - LiveDrops());
    for (const engine::Ref<BloodDropLimit>& l : share.members)
        if (l->Fresh()) l->Grant(free);
    for (const engine::Ref<BloodDropLimit>& l : share.members)
        if (!l->Fresh()) l->Grant(free);
    share.freeThisFrame = free;
    share.sharedOnFrame = engine::Time::frameCount();
}

void BloodDropLimit::Awake() {
    _emitter = GetComponent<engine::ParticleEmitter>();
    _bornOnFrame = engine::Time::frameCount();
    DropShare& share = Share();
    if (share.live++ == 0) share.sharedOnFrame = -1;   // no other spray alive (a fresh scene): share out anew
    share.members.emplace_back(this);
    _sharing = true;
    // A spray made after this frame's share-out gets only what is left of it. One made before (by the hits of the
    // physics step) waits for it, so all the hits of a frame take their turns among the fresh sprays. Either way a
    // new spray costs no walk over all the others, so a hard landing that makes dozens at once stays cheap.
    if (share.sharedOnFrame == engine::Time::frameCount()) Grant(share.freeThisFrame);
}

// Its place in the list reads as gone from now on and is dropped at the next share-out, so removing hundreds of
// sprays in one frame walks the list once.
void BloodDropLimit::OnDestroy() { --Share().live; }

void BloodDropLimit::Update() {
    if (!_sharing) {
        StopCalling(engine::Hook::Update);   // out of the share for good: no more turns every frame
        return;
    }
    if (Share().sharedOnFrame != engine::Time::frameCount()) ShareOut();
}

int BloodTemplates::GarbageLayer() { return engine::Layers::Add("Garbage"); }

void BloodTemplates::Register() {
    Made& m = Store();
    if (m.bleeding && engine::Templates::Find("Blood") == m.bleeding.get()) return;
    m = Made{};

    // A pool with streaks and droplets thrown off it, from a palm's width to a hand's: big enough that one drop's
    // stain reads on a phone and across a desktop view, on a shirt as on the ground.
    for (int i = 0; i < Art::kSplatVariants; ++i) {
        engine::GameObject* splat = engine::Templates::Create("Splat " + std::to_string(i + 1));
        splat->SetTag("Splat");
        auto* sprite = splat->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = Art::Splat(i, 0.75f + 0.07f * static_cast<float>(i));
        sprite->sortingOrder = 2;
        splat->AddComponent<FadeAndDestroy>();
        m.splats.emplace_back(splat);
    }

    {
        engine::GameObject* bruise = engine::Templates::Create("Bruise");
        auto* sprite = bruise->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = BruiseSprite();
        sprite->sortingOrder = 1;
        sprite->maskInteraction = engine::SpriteMaskInteraction::VisibleInsideMask;
        m.bruise = bruise;
    }

    {
        // A wound bleeds in a thin stream that stops when the body runs dry.
        engine::GameObject* blood = engine::Templates::Create("Blood");
        auto* e = blood->AddComponent<engine::ParticleEmitter>();
        SetUpBloodEmitter(*e);
        e->duration = 1;
        e->looping = true;
        e->startLifetime = engine::FloatRange(0.8f, 1.4f);
        e->startSpeed = engine::FloatRange(0.6f, 1.8f);
        e->rateOverTime = 22;
        e->maxParticles = 60;
        blood->AddComponent<BloodDropLimit>()->dropLimit = e->maxParticles;
        auto* b = blood->AddComponent<Blood>();
        for (const engine::Ref<engine::GameObject>& s : m.splats) b->_splats.push_back(s);
        m.bleeding = blood;
    }

    {
        engine::GameObject* pop = engine::Templates::Create("Pop Blood");
        auto* e = pop->AddComponent<engine::ParticleEmitter>();
        SetUpBloodEmitter(*e);
        e->duration = 0.3f;
        e->looping = false;
        e->startLifetime = engine::FloatRange(0.5f, 1.0f);
        e->startSpeed = engine::FloatRange(1.0f, 3.5f);
        e->rateOverTime = 0;
        e->randomizeDirection = true;
        e->bursts.push_back({0, 14, 1, 0.01f, 1});
        e->maxParticles = 20;
        pop->AddComponent<BloodDropLimit>()->dropLimit = e->maxParticles;
        auto* b = pop->AddComponent<Blood>();
        for (const engine::Ref<engine::GameObject>& s : m.splats) b->_splats.push_back(s);
        pop->AddComponent<RemoveAfter>()->seconds = 1.5f;
        m.pop = pop;
    }

    int garbage = GarbageLayer();
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* gib = engine::Templates::Create("Gib " + std::to_string(i + 1));
        gib->SetLayer(garbage);
        gib->AddComponent<engine::SpriteRenderer>()->sprite = GibSprite(i);
        auto* body = gib->AddComponent<engine::RigidBody>();
        body->SetMass(0.3f);
        auto* c = gib->AddComponent<engine::CircleCollider>();
        c->SetRadius(0.06f);
        c->SetFriction(0.8f);
        gib->AddComponent<ShrinkAndDestroy>();
        auto* stains = gib->AddComponent<SpawnOnCollision>();
        for (const engine::Ref<engine::GameObject>& s : m.splats) stains->_templates.push_back(s);
        m.gibs.emplace_back(gib);
    }
}

engine::GameObject* BloodTemplates::BleedingEmitter() { Register(); return Store().bleeding; }
engine::GameObject* BloodTemplates::PopBlood() { Register(); return Store().pop; }
std::vector<engine::GameObject*> BloodTemplates::Splats() { Register(); return Raw(Store().splats); }
engine::GameObject* BloodTemplates::Bruise() { Register(); return Store().bruise; }
std::vector<engine::GameObject*> BloodTemplates::Gibs() { Register(); return Raw(Store().gibs); }

}  // namespace Korvane
