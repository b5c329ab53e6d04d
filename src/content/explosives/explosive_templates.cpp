/*
 * Assembles the templates of the grenade, the mine and the bomb from bodies, colliders, joints and
 * pictures, then wires the parts into the component that runs each. Register makes them once and
 * rebuilds the whole set when the stored ones are gone. The order matters: the blast charge must
 * exist before the bomb that refers to it. Each explosive but the bomb carries its own hidden
 * blast effect, scaled by one size; the bomb borrows that of the charge. All effects draw on one
 * shared set of debris and scorch templates.
 */
#include "content/explosives/explosive_templates.h"
#include "content/art/item_art.h"
#include "content/audio/game_sounds.h"
#include "content/blood/blood_templates.h"
#include "content/construction/construction_templates.h"
#include "content/spawn_catalogue.h"
#include "content/template_parts.h"
#include "damage/impact_listener.h"
#include "damage/janitor.h"
#include "items/blast_effect.h"
#include "items/bomb.h"
#include "items/detonator.h"
#include "items/grenade.h"
#include "items/mine.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/sorting_group.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/services/localization.h"

namespace Korvane {

namespace {

// Above everything that plays: the blast is drawn over the humans it throws.
constexpr int kSmokeOrder = 300, kFireOrder = 301, kRingOrder = 302, kFlashOrder = 303;

// Each row is a key, the English text and the Russian text. The part after the slash is the
// template's name as Names() lists it, so a new explosive needs a row and an entry there.
const engine::TextRow kTexts[] = {
    {"Templates/Grenade", "Grenade", "Граната"},
    {"Templates/Mine", "Mine", "Мина"},
    {"Templates/Bomb", "Bomb", "Бомба"},
};

using namespace TemplateParts;

// ---- what a blast leaves ----

struct Leftovers {
    // Templates, not placed objects. Holding them by Ref lets MakeLeftovers notice that they have
    // been destroyed.
    std::vector<engine::Ref<engine::GameObject>> debris, scorches;
};

Leftovers& MadeLeftovers() {
    static Leftovers made;
    return made;
}

// Called for each effect built, but does its work once: while the first debris template is alive
// it stands for the whole set and nothing is made. If it has gone, both lists are cleared and
// rebuilt together.
void MakeLeftovers() {
    Leftovers& made = MadeLeftovers();
    if (!made.debris.empty() && made.debris.front()) return;
    made = {};
    const int garbage = BloodTemplates::GarbageLayer();
    // The number picks the picture as well as the template name, so there must be art for "Debris
    // 1" to "Debris 3" and "Scorch 1" to "Scorch 3".
    for (int i = 1; i <= 3; ++i) {
        std::string n = std::to_string(i);
        engine::GameObject* chunk = engine::Templates::Create("Blast Debris " + n);
        chunk->SetLayer(garbage);
        Picture(chunk, ("Debris " + n).c_str(), 5);
        Body(chunk, 0.05f)->SetAngularDrag(0.3f);
        engine::Vector2 size = Art::ItemPictureSize("Debris " + n);
        // The box is four fifths of the picture each way, so a picture 0.1 wide gets a box 0.08
        // wide and chunks settle looking in contact, not hovering.
        auto* box = Box(chunk, {size.x * 0.8f, size.y * 0.8f});
        box->SetFriction(0.8f);
        // Bounds the litter: chunks shrink and go by themselves, and scorches fade in the same
        // way.
        chunk->AddComponent<ShrinkAndDestroy>();
        Sounds(chunk, "impact_light");
        made.debris.emplace_back(chunk);

        engine::GameObject* scorch = engine::Templates::Create("Scorch " + n);
        scorch->SetTag("Splat");
        Picture(scorch, ("Scorch " + n).c_str(), 3);   // over blood stains (2)
        scorch->AddComponent<FadeAndDestroy>();
        made.scorches.emplace_back(scorch);
    }
}

// Makes a one-shot emitter as a child of the effect. The caller sets the picture, speeds and
// colours.
engine::ParticleEmitter* Burst(engine::GameObject* effect, const char* name, int order, int count) {
    auto* e = Child(name, effect, {0, 0})->AddComponent<engine::ParticleEmitter>();
    e->sortingOrder = order;
    e->looping = false;
    e->duration = 0.3f;
    // With no steady rate and no looping, the burst below is the sole source of particles.
    e->rateOverTime = 0;
    e->bursts.push_back({0, count, 1, 0.01f, 1});
    // The cap equals the burst, so a larger burst needs no second number changed.
    e->maxParticles = count;
    // A fan from the ground upward and out to the sides.
    e->shape = engine::EmitterShape::Cone;
    e->angle = 80;
    return e;
}

// The blast as it is seen: hidden under the explosive until the blast shows it. `size` scales it all.
engine::GameObject* MakeEffect(engine::GameObject* explosive, float size) {
    // Must come first, because the debris and scorch components at the end take their templates
    // from the lists it fills.
    MakeLeftovers();
    engine::GameObject* effect = Child("Explosion", explosive, {0, 0});

    engine::GameObject* flash = Child("Flash", effect, {0, 0});
    Picture(flash, "Blast Glow", kFlashOrder)->material = engine::Material::Additive();
    auto* flare = flash->AddComponent<BlastFlash>();
    flare->duration = 0.3f;
    // The glow grows from 1.4 to 3.4 in 0.3 seconds for the grenade, at size 1. Sizes scale with
    // the blast but times do not, so a bigger blast spreads faster, not longer.
    flare->startScale = 1.4f * size;
    flare->endScale = 3.4f * size;
    flare->fadePower = 1.4f;

    // A wide, faint light over everything near, gone in a blink.
    engine::GameObject* light = Child("Light", effect, {0, 0});
    engine::SpriteRenderer* glow = Picture(light, "Blast Glow", kFlashOrder);
    glow->material = engine::Material::Additive();
    glow->color = engine::Color(1, 0.9f, 0.75f, 0.55f);
    auto* blink = light->AddComponent<BlastFlash>();
    blink->duration = 0.18f;
    blink->startScale = 4.5f * size;
    blink->endScale = 5.5f * size;
    blink->fadePower = 1;
    blink->spared = true;

    engine::GameObject* ring = Child("Shock Wave", effect, {0, 0});
    Picture(ring, "Blast Ring", kRingOrder);
    auto* wave = ring->AddComponent<BlastFlash>();
    wave->duration = 0.35f;
    // Starts smaller than the flash and ends wider, so the ring overtakes it: 0.4 to 5.5 at size
    // 1, and 0.64 to 8.8 for the bomb's charge at 1.6.
    wave->startScale = 0.4f * size;
    wave->endScale = 5.5f * size;
    wave->fadePower = 1;
    wave->spared = true;

    engine::ParticleEmitter* fire = Burst(effect, "Fire", kFireOrder, 36);
    fire->sprite = Art::ItemPicture("Fire Puff");
    fire->material = engine::Material::Additive();
    fire->radius = 0.25f * size;
    fire->startLifetime = engine::FloatRange(0.3f, 0.7f);
    // Speed grows with size while the lifetime stays. The fastest, longest-lived puff covers about
    // 7.5 * 0.7 = 5.25 units at size 1 and 12 * 0.7 = 8.4 at 1.6, before gravity bends its path.
    fire->startSpeed = engine::FloatRange(2.0f * size, 7.5f * size);
    fire->startSize = engine::FloatRange(0.45f * size, 1.0f * size);
    fire->startRotation = engine::FloatRange(0, 360);
    fire->startColor = engine::ColorRange(engine::Color::Hex(0xffb24a, 0.8f), engine::Color::Hex(0xf05a18, 0.7f));
    // Negative gravity makes the hot puffs rise; the smoke below rises more gently.
    fire->gravityModifier = -0.3f;
    fire->sizeOverLifetime = engine::AnimationCurve::Linear({{0, 0.7f}, {0.3f, 1.2f}, {1, 1.6f}});
    // Runs from the start colour through orange to a dark red with no opacity, so puffs vanish by
    // fading and not by popping out.
    fire->colorOverLifetime.SetKeys({{0, engine::Color::white()},
                                     {0.35f, engine::Color::Hex(0xff8a40, 0.85f)},
                                     {1, engine::Color::Hex(0x701404, 0)}});

    // Outlives the fire, with 1 to 1.8 seconds against at most 0.7, and is drawn under it, so the
    // smoke is what remains once the flames fade.
    engine::ParticleEmitter* smoke = Burst(effect, "Smoke", kSmokeOrder, 22);
    smoke->sprite = Art::ItemPicture("Smoke Puff");
    smoke->radius = 0.4f * size;
    smoke->startLifetime = engine::FloatRange(1.0f, 1.8f);
    smoke->startSpeed = engine::FloatRange(0.5f * size, 2.6f * size);
    smoke->startSize = engine::FloatRange(0.6f * size, 1.3f * size);
    smoke->startRotation = engine::FloatRange(0, 360);
    smoke->startColor = engine::ColorRange(engine::Color::Hex(0x4a4644, 0.85f), engine::Color::Hex(0x7a7470, 0.75f));
    smoke->gravityModifier = -0.12f;
    smoke->sizeOverLifetime = engine::AnimationCurve::Linear({{0, 0.6f}, {1, 2.8f}});
    // Begins fully clear and reaches full strength at 8% of its life, which is 0.08 to 0.144
    // seconds, so the flash and fire are seen first.
    smoke->colorOverLifetime.SetKeys({{0, engine::Color::Hex(0xffffff, 0.0f)},
                                      {0.08f, engine::Color::white()},
                                      {0.6f, engine::Color::Hex(0xffffff, 0.7f)},
                                      {1, engine::Color::Hex(0xffffff, 0)}});

    effect->AddComponent<BlastEffect>();
    auto* chunks = effect->AddComponent<BlastDebris>();
    chunks->_chunks = MadeLeftovers().debris;
    // The cast drops the fraction: 6 chunks at size 1, still 6 at 1.15 (6.9), and 9 at 1.6 (9.6).
    chunks->count = static_cast<int>(6 * size);
    auto* scorch = effect->AddComponent<ScorchMarks>();
    scorch->_scorches = MadeLeftovers().scorches;
    scorch->radius = 1.6f * size;

    // Hidden last, once everything is in place. The explosive keeps it as ParticleEffect and shows
    // it when it goes off.
    effect->SetActive(false);
    return effect;
}

// Fills the sound and effect fields that the grenade and the mine have in common. It is a
// template, so any type with these three fields will do.
template <class T>
void Charge(T* charge, engine::GameObject* effect, const char* click) {
    charge->ExplosionSounds = GameSounds::Family("explosion");
    charge->ClickSound = GameSounds::Get(click);
    charge->ParticleEffect = effect;
}

// ---- the explosives ----

engine::GameObject* MakeGrenade() {
    engine::GameObject* root = engine::Templates::Create("Grenade");
    root->transform().SetPosition({0, 0.5f, 0});
    root->SetTag("Item");
    Body(root, 0.4f)->SetAngularDrag(0.2f);
    // The capsule spans heights -0.176 to 0.104 and the small box 0.082 to 0.162, so they overlap
    // and leave no gap between the shell and the fuze.
    auto* shell = root->AddComponent<engine::CapsuleCollider>();
    shell->SetSize({0.24f, 0.28f});
    shell->SetOffset({0, -0.036f});
    shell->SetFriction(0.6f);
    Box(root, {0.09f, 0.08f}, {0, 0.122f});
    // Sorts the grenade as one thing at 20 in the scene. The orders 1, 2 and 3 of its pictures
    // then count among its own parts.
    root->AddComponent<engine::SortingGroup>()->sortingOrder = 20;
    Picture(root, "Grenade", 1);
    Sounds(root, "impact_light");

    // The lever (a light body on a hinge at the fuze) and the ring through the pin (a body the player can drag).
    engine::GameObject* lever = Child("Lever", root, {0.09f, 0.03f});
    Picture(lever, "Grenade Lever", 2);
    Body(lever, 0.02f);
    auto* press = lever->AddComponent<engine::HingeJoint>();
    press->SetConnectedBody(root->GetComponent<engine::RigidBody>());
    // In the lever's own space. With the lever at (0.09, 0.03) the hinge falls at (0.06, 0.15) on
    // the grenade, beside the top of the fuze.
    press->SetAnchor({-0.03f, 0.12f});
    press->SetUseLimits(true);
    // Four degrees either way: the lever can tremble but stays against the shell while the joint
    // holds.
    press->SetLimits({-4, 4});

    engine::GameObject* ring = Child("Ring", root, {-0.09f, 0.12f});
    Picture(ring, "Grenade Half Ring", 3)->flipX = true;
    Body(ring, 0.03f);
    // A small circle over the ring's outer end gives the pointer something to take hold of.
    auto* grip = ring->AddComponent<engine::CircleCollider>();
    grip->SetRadius(0.035f);
    grip->SetOffset({-0.032f, 0});
    auto* pin = ring->AddComponent<engine::HingeJoint>();
    pin->SetConnectedBody(root->GetComponent<engine::RigidBody>());
    // With the ring at (-0.09, 0.12) this puts the hinge at (-0.05, 0.12), at the fuze's left
    // side. The limits below allow a swing of 20 degrees each way.
    pin->SetAnchor({0.04f, 0});
    pin->SetUseLimits(true);
    pin->SetLimits({-20, 20});

    // The whole ring waits inside the half ring, at the same offset as the grip's circle, so that
    // it shows up where the player was holding. It is on the garbage layer and shrinks away like
    // the debris.
    engine::GameObject* loose = Child("Full Ring", ring, {-0.032f, 0});
    loose->SetLayer(BloodTemplates::GarbageLayer());
    Picture(loose, "Grenade Full Ring", 20);
    Body(loose, 0.02f);
    loose->AddComponent<engine::CircleCollider>()->SetRadius(0.06f);
    loose->AddComponent<ShrinkAndDestroy>();
    Sounds(loose, "impact_light");
    // While inactive its body and collider take no part in the physics.
    loose->SetActive(false);

    engine::GameObject* effect = MakeEffect(root, 1);
    // One point serves as both HoldPoint and BackHandPoint below, so moving it shifts the grip and
    // the back hand together.
    auto* hold = Child("HoldPoint", root, {0, -0.05f});
    auto* front = Child("FrontHandPoint", root, {0, 0.05f});
    auto* aim = Child("TargetJointPoint", root, {0.12f, 0});
    auto* grenade = root->AddComponent<Grenade>();
    grenade->HoldPoint = &hold->transform();
    grenade->BackHandPoint = &hold->transform();
    grenade->FrontHandPoint = &front->transform();
    grenade->TargetJointPoint = &aim->transform();
    grenade->IsThrowable = true;
    grenade->_stabStartForce = 1.5f;
    grenade->_timeToStab = 0.12f;
    grenade->_stabForce = 10;
    grenade->IsUsableWithoutCreature = true;
    // The component gets the joints of the lever and the pin along with both rings, so it can
    // follow the fuze without looking parts up by name.
    grenade->PressJoint = press;
    grenade->RingJoint = pin;
    grenade->HalfRing = ring;
    grenade->FullRing = loose;
    Charge(grenade, effect, "grenade_click");
    return root;
}

// A part that slides on a rail of `holder` (the mine's plate, the detonator's plunger) between `limits` along the
// rail's direction, pushed back out by a spring: a motor driving it to `motor`'s speed with at most its force.
engine::SliderJoint* SpringRail(const char* name, engine::GameObject* holder, engine::Vector2 at, float angle,
                                engine::GameObject* part, engine::JointLimits limits, engine::JointMotor motor) {
    // The joint sits on a child turned by `angle`, so the direction of travel comes from the rail,
    // not from the holder. The part must already have its rigid body, as it is fetched here to be
    // connected.
    engine::GameObject* rail = Child(name, holder, at, angle);
    auto* spring = rail->AddComponent<engine::SliderJoint>();
    spring->SetConnectedBody(part->GetComponent<engine::RigidBody>());
    spring->SetUseLimits(true);
    spring->SetLimits(limits);
    spring->SetUseMotor(true);
    spring->SetMotor(motor);
    return spring;
}

// A mine, or (bigger effect, never offered) the charge a bomb goes off with.
engine::GameObject* MakeMine(const char* name, float effectSize) {
    // The name tells the two uses apart in the template store; body, picture and plate are the
    // same for both.
    engine::GameObject* root = engine::Templates::Create(name);
    root->transform().SetPosition({0, 0.2f, 0});
    Body(root, 3);
    // The casing's collider spans heights -0.11 to 0.04, so the plate at 0.035 sits at its upper
    // face.
    Box(root, {0.7f, 0.15f}, {0, -0.035f})->SetFriction(0.8f);
    root->AddComponent<engine::SortingGroup>()->sortingOrder = 12;
    Picture(root, "Mine", 1);
    Sounds(root, "impact_metal");

    // The plate rests 5 cm below the top of its travel and a spring holds it up there against a few times its
    // own weight, so a landing does not arm the mine but anything heavier than a crate does.
    engine::GameObject* plate = Child("Plate", root, {0, 0.035f});
    Picture(plate, "Mine Plate", 0);
    Body(plate, 0.03f);
    Box(plate, {0.34f, 0.06f});
    // Turned by 90 degrees, the rail runs along the mine's height. The limits allow 0.08 of travel
    // in all, and the motor pushes with a force of at most 20.
    engine::SliderJoint* spring = SpringRail("Plate Rail", root, {0, 0.035f}, 90, plate, {-0.03f, 0.05f}, {0.5f, 20});

    auto* mine = root->AddComponent<Mine>();
    mine->SliderJoint = spring;
    // Measured in the joint's travel, so it has to lie between the limits of -0.03 and 0.05 for
    // the plate to be able to cross it.
    mine->PressThreshold = 0.02f;
    mine->IsUsableWithoutCreature = true;
    Charge(mine, MakeEffect(root, effectSize), "mine_click");
    return root;
}

// Builds two separate objects, the dynamite and its detonator, under an empty root. `blast` is the
// template of the charge and has to be made beforehand.
engine::GameObject* MakeBomb(engine::GameObject* blast) {
    engine::GameObject* root = engine::Templates::Create("Bomb");
    // The root has no body or picture of its own, so it would linger unseen after both halves had
    // gone.
    root->AddComponent<RemoveWhenEmpty>();

    engine::GameObject* charge = Child("Dynamite", root, {-0.8f, 0.18f});
    Body(charge, 2);
    Box(charge, {0.64f, 0.34f})->SetFriction(0.7f);
    charge->AddComponent<engine::SortingGroup>()->sortingOrder = 12;
    Picture(charge, "Bomb", 0);
    Sounds(charge, "impact_wood");
    auto* bomb = charge->AddComponent<Bomb>();
    // The bomb has no effect or sounds set here; they belong to the charge it refers to.
    bomb->Mine = blast;
    bomb->IsUsableWithoutCreature = true;

    engine::GameObject* box = Child("Detonator", root, {0.8f, 0.19f});
    Body(box, 1.5f);
    Box(box, {0.48f, 0.32f}, {0, -0.02f})->SetFriction(0.7f);
    box->AddComponent<engine::SortingGroup>()->sortingOrder = 12;
    Picture(box, "Detonator", 1);
    Sounds(box, "impact_wood");
    engine::GameObject* plunger = Child("Plunger", box, {0, 0.3f});
    Picture(plunger, "Detonator Plunger", 0);
    Body(plunger, 0.15f);
    // The wide box is the handle, 0.127 to 0.207 above the plunger's origin, and the narrow one is
    // the rod, -0.07 to 0.13. They overlap slightly, so the two act as one shape.
    Box(plunger, {0.36f, 0.08f}, {0, 0.167f});
    Box(plunger, {0.05f, 0.2f}, {0, 0.03f});
    // The plunger slides down into the box (the rail points down); a light spring keeps it up until pushed.
    engine::SliderJoint* slide = SpringRail("Plunger Rail", box, {0, 0.3f}, 270, plunger, {0, 0.2f}, {-0.6f, 4});
    auto* shrink = box->AddComponent<ShrinkAndDestroy>();
    // Added switched off so the detonator stays put until something enables it; left on, it would
    // start to shrink at once.
    shrink->SetEnabled(false);
    auto* detonator = box->AddComponent<Detonator>();
    detonator->SliderJoint = slide;
    // Ties this detonator to the dynamite built with it, so several bombs in a scene do not set
    // each other off through this link.
    detonator->Bomb = bomb;
    detonator->IsUsableWithoutCreature = true;

    // The firing cable, from the dynamite's terminals down along the ground and up into the box; it goes with the
    // detonator, and once the dynamite has gone its torn end hangs from the box.
    std::vector<engine::GameObject*> cable = {Child("Terminal", charge, {0.3f, 0}), Child("Cable Foot", charge, {0.36f, -0.16f}),
                                              Child("Cable Foot", box, {-0.3f, -0.17f}), Child("Terminal", box, {-0.22f, -0.06f})};
    // The points run in order from the dynamite to the box: (-0.5, 0.18), (-0.44, 0.02), (0.5,
    // 0.02) and (0.58, 0.13) in the root's space. Two hang on each half, so the ends follow when
    // either one moves.
    AddCable(*box, "Cable", cable, true, 0.022f, engine::Color::Hex(0x3a1c14), 11);
    return root;
}

// The finished templates. `blast` is kept beside the others but is not in Names(), so the
// catalogue does not offer it.
struct Made {
    engine::Ref<engine::GameObject> grenade, mine, bomb, blast;
};

Made& Store() {
    static Made made;
    return made;
}

}  // namespace

// Checked on each update, so the empty root goes soon after its last child has been destroyed or
// moved elsewhere.
void RemoveWhenEmpty::Update() {
    if (transform().childCount() == 0) engine::Destroy(&gameObject());
}

// Cheap to call repeatedly. It returns early when the stored grenade is alive and is still the one
// the template store knows; otherwise all four templates are made again.
void ExplosiveTemplates::Register() {
    Made& m = Store();
    if (m.grenade && engine::Templates::Find("Grenade") == m.grenade.get()) return;
    // Kept apart from the templates' check because the texts are not added again when the
    // templates are rebuilt.
    static bool textsAdded = false;
    if (!textsAdded) engine::Localization::AddRows(kTexts, std::size(kTexts));
    textsAdded = true;
    // Runs before the makers, which ask BloodTemplates for the garbage layer.
    BloodTemplates::Register();
    m.grenade = MakeGrenade();
    m.mine = MakeMine("Mine", 1.15f);
    m.blast = MakeMine("Bomb Blast", 1.6f);
    // Needs m.blast from the line before, since the bomb keeps a reference to it.
    m.bomb = MakeBomb(m.blast);
    for (const std::string& name : Names()) SpawnCatalogue::Add(SpawnCategory::Explosives, name);
    RegisterExplosivesReportSection();
}

// Sets both what is offered and the order in which it is added to the catalogue.
const std::vector<std::string>& ExplosiveTemplates::Names() {
    static const std::vector<std::string> names = {"Grenade", "Mine", "Bomb"};
    return names;
}

// Registers first, so a caller may ask for a template without having set anything up.
engine::GameObject* ExplosiveTemplates::Template(const std::string& name) {
    Register();
    return FamilyTemplate(Names(), name);
}

}  // namespace Korvane
