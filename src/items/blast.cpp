#include "items/blast.h"
#include "core/audio.h"
#include "core/options.h"
#include "creatures/body_part.h"
#include "creatures/human.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/scene/random.h"
#include "platform/scene/scene.h"
#include <cmath>

namespace Korvane {

namespace {

// How many explosives each object carries, by the object's slot.
std::vector<uint16_t>& Marks() {
    static std::vector<uint16_t> marks;
    return marks;
}

// Seconds the effect stays in the scene after the blast.
constexpr float kEffectSeconds = 2;

// A chain: a blast and every blast it sets off, all in one go. The scene keeps a couple of hundred drops of blood in
// the air at most, room for about this many sprays at once, so the limbs a chain tears off beyond them bleed
// without a spray of their own instead of making sprays that would never spray a drop.
constexpr int kSpraysPerChain = 16;

struct Chain {
    int depth = 0;    // blasts under way, one inside the other
    int sprays = 0;   // left to this chain's tears
};

Chain& Running() {
    static Chain chain;
    return chain;
}

}  // namespace

void ExplodeRequest::Mark(const engine::GameObject& object) {
    std::vector<uint16_t>& marks = Marks();
    if (object.slot() >= marks.size()) marks.resize(object.slot() + 1, 0);
    ++marks[object.slot()];
}

void ExplodeRequest::Unmark(const engine::GameObject& object) {
    std::vector<uint16_t>& marks = Marks();
    if (object.slot() < marks.size() && marks[object.slot()] > 0) --marks[object.slot()];
}

void ExplodeRequest::Send(const engine::GameObject& object) {
    const std::vector<uint16_t>& marks = Marks();
    for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
        const engine::GameObject& go = t->gameObject();
        if (go.slot() >= marks.size() || marks[go.slot()] == 0) continue;
        // Gathered first: an explosive that goes off sets off others before this object's next one is asked.
        std::vector<engine::Ref<engine::Component>> explosives;
        for (engine::Component* c : go.components())
            if (c->IsAlive() && dynamic_cast<Explosive*>(c)) explosives.emplace_back(c);
        for (const engine::Ref<engine::Component>& c : explosives)
            if (engine::Component* live = c.get()) dynamic_cast<Explosive*>(live)->Explode();
    }
}

void ExplosiveCharge::TakeOptions(const engine::Component& who) {
    float radius = Options::GrenadeRadius, force = Options::GrenadeForce;
    if (std::isfinite(radius) && radius > 0) Radius = radius;
    else
        engine::Log::Warning("{}: the blast radius {} from the options cannot be used; it stays {}",
                             who.gameObject().name(), radius, Radius);
    if (std::isfinite(force)) Force = force;
    else
        engine::Log::Warning("{}: the blast force {} from the options cannot be used; it stays {}",
                             who.gameObject().name(), force, Force);
}

void ExplosiveCharge::CheckTemplate(const engine::Component& who) const {
    if (!ParticleEffect)
        engine::Log::Warning("{}: the template has no blast effect; it will explode unseen", who.gameObject().name());
    if (ExplosionSounds.empty())
        engine::Log::Warning("{}: the template has no explosion sounds; it will explode unheard", who.gameObject().name());
}

void ExplosiveCharge::Blow(engine::Component& self, engine::Vector2 center, Order order) {
    if (_isExploding) return;
    _isExploding = true;
    ++_explodedCount;
    struct InChain {
        InChain() {
            if (Running().depth++ == 0) Running().sprays = kSpraysPerChain;
        }
        ~InChain() { --Running().depth; }
    } inChain;

    // Kept by this blast alone: the request below may set off other blasts before this one is done with it.
    std::vector<engine::Collider*> reached;
    if (Radius > 0 && std::isfinite(Radius))
        engine::Physics::OverlapCircleAll(center, Radius, engine::Physics::kDefaultRaycastLayers, reached);
    for (engine::Collider* collider : reached) Push(*collider, center);

    auto request = [&reached] {
        for (engine::Collider* collider : reached)
            if (collider->IsAlive()) ExplodeRequest::Send(collider->gameObject());
    };
    if (order == Order::RequestFirst) request();
    Sound(center);
    ShowEffect();
    if (order == Order::RequestLast) request();
    engine::Destroy(&self.gameObject());
}

namespace {

// The human `body` belongs to, if it still hangs on one: a segment knows its human, and lies under it unless it has
// been torn off; anything else is looked for up its parents.
Human* HumanOf(engine::RigidBody& body, const BodyPart* part) {
    if (!part) return body.gameObject().GetComponentInParent<Human>();
    Human* human = part->Creature.get();
    return human && body.transform().IsChildOf(human->transform()) ? human : nullptr;
}

}  // namespace

// Each collider a body has in the circle counts: a body reached with two colliders is pushed twice and has two
// chances to lose a limb.
void ExplosiveCharge::Push(engine::Collider& collider, engine::Vector2 center) const {
    engine::RigidBody* body = collider.attachedRigidbody();
    if (!body || !body->IsAlive()) return;
    const engine::Vector2 away = body->position() - center;
    // Closeness: 1 at the centre, 0 at the edge, below 0 for a body whose own centre lies outside while one of
    // its colliders reaches in (it is drawn in).
    const float k = 1 - away.magnitude() / Radius;
    const bool tears = k >= RadiusPercentageToTearOffLimbs, stuns = k >= 0.5f;
    if (tears || stuns) {
        // Only a human's segments carry a body part, and they are tagged as such.
        BodyPart* part = body->gameObject().CompareTag("Creature") ? body->gameObject().GetComponentInParent<BodyPart>() : nullptr;
        if (tears && part && engine::Random::Range(0, 2) == 1 && !part->IsTornOff) {
            const bool spray = Running().sprays > 0;
            if (spray) --Running().sprays;
            part->TearOff(spray);
        }
        if (stuns)
            if (Human* human = HumanOf(*body, part)) human->Knockout(engine::Random::Range(0.0f, 5.0f));
    }
    body->AddForce(away.normalized() * (k * Force), engine::ForceMode::Force);
}

void ExplosiveCharge::Sound(engine::Vector2 center) const {
    if (Audio* audio = Audio::Instance.get()) audio->MakeRandomlyPickedSound(ExplosionSounds, center, nullptr, 1, 128, false);
}

void ExplosiveCharge::ShowEffect() {
    engine::GameObject* effect = ParticleEffect.get();
    if (!effect) return;
    effect->transform().SetParent(nullptr, true);
    effect->SetActive(true);
    engine::Destroy(effect, kEffectSeconds);
}

}  // namespace Korvane
