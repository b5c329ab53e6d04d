#include "content/weapons/weapons.h"
#include "content/art/art.h"
#include "content/audio/game_sounds.h"
#include "content/blood/blood_templates.h"
#include "content/human/human_template.h"
#include "content/spawn_catalogue.h"
#include "content/weapons/weapon_shapes.h"
#include "damage/impact_listener.h"
#include "damage/janitor.h"
#include "damage/settle_at_rest.h"
#include "items/item.h"
#include "items/penetrative.h"
#include "items/projectile.h"
#include "items/weapon.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/sorting_group.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/services/localization.h"
#include <memory>

namespace Korvane {

using engine::GameObject;
using engine::Vector2;

namespace {

// How a weapon is held and used.
struct Melee {
    bool blade = true, throwable = false;
    float throwDelay = 0.5f;
    float pullBack = 0, windUp = 0, thrust = 0;   // _stabStartForce, _timeToStab, _stabForce
};

// How a gun shoots, and the clip of one shot: the moving part and how far back it goes, and when the shell flies
// out and the action is racked (seconds into the clip; below zero: never).
struct Gun {
    bool pistol = false, automatic = false;
    float fireRate = 0.5f;
    int projectiles = 1;
    float spread = 0, force = 0.1f, recoil = 0.001f;
    const char* projectile = "Bullet";
    const char* shell = "Shell";
    Vector2 shellForce{0.6f, 2.0f};
    const char* report = "gun_pistol";
    const char* rack = "";
    float clipLength = 0.15f, shellAt = 0.03f, rackAt = -1;
    const char* movingPart = "";   // a child drawn with the part's picture
    float partTravel = 0;          // how far back it slides (units)
};

// A pointed weapon sticks into a human it strikes point first, within `angle` degrees of head-on, and is held in by
// a slider's motor that grows to `hold`; none for a weapon without a hold.
struct Point {
    float hold = 0, angle = 10;
};

struct WeaponData {
    const char* name;
    float mass;
    bool twoHanded;
    const char* impact;            // the impact sound family
    bool firearm;
    Melee melee;
    Gun gun;
    Point point = {};
};

// The values below are the weapons' own: a knife is quick and light, an axe slow and heavy, a sniper rifle fires
// seldom and knocks a human off its feet. A thrust's speed is taken toward the pointer at the view's depth, so
// only part of it runs along the scene (about a third at five units): the thrusts are set with that in mind.
// clang-format off
const WeaponData kWeapons[] = {
    {"Knife",   0.12f, false, "blade_hit",    false, {true, false, 0.5f, 2, 0.1f, 16}, {}},
    {"Machete", 0.25f, false, "blade_hit",    false, {true, false, 0.5f, 3, 0.15f, 16}, {}},
    {"Sword",   0.5f,  true,  "blade_hit",    false, {true, false, 0.5f, 3, 0.2f, 18}, {}},
    {"Axe",     0.55f, false, "impact_metal", false, {true, false, 0.5f, 4, 0.25f, 18}, {}},
    {"Bat",     0.4f,  false, "impact_wood",  false, {false, false, 0.5f, 4, 0.25f, 18}, {}},
    // A thrown spear stays in, like a loose spike, through the falls of the human it is stuck in; its long, heavy
    // head goes in at a steeper slant than a spike's (a throw that gravity has bent a little still sticks).
    {"Spear",   0.45f, false, "impact_wood",  false, {true, true, 0.04f, 3, 0.15f, 80}, {}, {40, 20}},
    {"Pistol",   0.25f, false, "impact_metal", true, {false}, {true, false, 0.3f, 1, 1, 0.16f, 0.02f, "Bullet", "Shell",
        {0.6f, 2.0f}, "gun_pistol", "", 0.12f, 0.03f, -1, "Pistol Slide", 0.04f}},
    {"Revolver", 0.3f,  false, "impact_metal", true, {false}, {true, false, 0.5f, 1, 0.5f, 0.3f, 0.03f, "Heavy Bullet", "Shell",
        {0.4f, 1.2f}, "gun_revolver", "gun_cock", 0.35f, 0.3f, 0.2f, "", 0}},
    {"Shotgun",  0.6f,  true,  "impact_metal", true, {false}, {false, false, 0.9f, 8, 7, 0.07f, 0.012f, "Pellet", "Shotgun Shell",
        {0.8f, 2.4f}, "gun_shotgun", "gun_pump", 0.7f, 0.4f, 0.28f, "Shotgun Pump", 0.08f}},
    {"Rifle",    0.6f,  true,  "impact_metal", true, {false}, {false, true, 0.1f, 1, 1.5f, 0.18f, 0.012f, "Bullet", "Shell",
        {0.6f, 2.2f}, "gun_smg", "", 0.08f, 0.02f, -1, "", 0}},
    {"SniperRifle", 0.8f, true, "impact_metal", true, {false}, {false, false, 1.6f, 1, 0, 0.36f, 0.06f, "Heavy Bullet", "Shell",
        {0.5f, 1.8f}, "gun_sniper", "gun_bolt", 1.2f, 0.75f, 0.45f, "SniperRifle Bolt", 0.07f}},
    {"MachineGun", 1.0f, true, "impact_heavy", true, {false}, {false, true, 0.075f, 1, 3, 0.18f, 0.012f, "Bullet", "Shell",
        {0.7f, 2.4f}, "gun_rifle", "", 0.06f, 0.01f, -1, "", 0}},
};
// clang-format on

constexpr int kItemOrder = 20;
constexpr const char* kProjectileLayer = "Projectile";   // free weapons lie over the props' faces, under the humans' hands

const engine::TextRow kTexts[] = {
    {"Templates/Knife", "Knife", "Нож"},
    {"Templates/Machete", "Machete", "Мачете"},
    {"Templates/Sword", "Sword", "Меч"},
    {"Templates/Axe", "Axe", "Топор"},
    {"Templates/Bat", "Bat", "Бита"},
    {"Templates/Spear", "Spear", "Копьё"},
    {"Templates/Pistol", "Pistol", "Пистолет"},
    {"Templates/Revolver", "Revolver", "Револьвер"},
    {"Templates/Shotgun", "Shotgun", "Дробовик"},
    {"Templates/Rifle", "Rifle", "Автомат"},
    {"Templates/SniperRifle", "Sniper rifle", "Снайперская винтовка"},
    {"Templates/MachineGun", "Machine gun", "Пулемёт"},
};

GameObject* Point(const char* name, GameObject* parent, Vector2 at) {
    GameObject* go = GameObject::Create(name, &parent->transform());
    go->transform().SetLocalPosition({at.x, at.y, 0});
    return go;
}

// A projectile: a light, fast ball drawn as a bright streak.
GameObject* MakeProjectile(const char* name, float mass, float radius, float push, float pushSpread) {
    GameObject* root = engine::Templates::Create(name);
    root->SetLayer(engine::Layers::Add(kProjectileLayer));
    auto* body = root->AddComponent<engine::RigidBody>();
    body->SetMass(mass);
    body->SetFreezeRotation(true);
    root->AddComponent<engine::CircleCollider>()->SetRadius(radius);
    auto* sprite = root->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = Art::Tracer();
    sprite->sortingOrder = 40;
    auto* projectile = root->AddComponent<Projectile>();
    projectile->_pushForce = push;
    projectile->_pushForceRandomOffset = pushSpread;
    return root;
}

// A spent case: debris that clinks on the floor and shrinks away.
GameObject* MakeShell(const char* name, bool shotgun) {
    GameObject* root = engine::Templates::Create(name);
    root->SetLayer(BloodTemplates::GarbageLayer());
    auto* body = root->AddComponent<engine::RigidBody>();
    body->SetMass(shotgun ? 0.02f : 0.01f);
    body->SetAngularDrag(3);   // a casing's spin dies quickly once it has bounced, so it comes to rest
    auto* box = root->AddComponent<engine::BoxCollider>();
    box->SetSize(shotgun ? Vector2{0.075f, 0.03f} : Vector2{0.05f, 0.018f});
    box->SetFriction(0.8f);
    box->SetBounciness(0.15f);
    auto* sprite = root->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = Art::Casing(shotgun);
    sprite->sortingOrder = 12;
    root->AddComponent<ShrinkAndDestroy>();
    root->AddComponent<SettleAtRest>();
    root->AddComponent<SoundOnCollision>()->_collisionSounds =
        GameSounds::Family(shotgun ? "shell_shotgun" : "shell_tink");
    return root;
}

// The muzzle's flash: a short hot burst along the barrel.
void AddFlash(GameObject* muzzle) {
    GameObject* go = GameObject::Create("Flash", &muzzle->transform());
    go->transform().SetLocalRotation(-90);   // its particles leave along its up axis: out of the barrel
    auto* flash = go->AddComponent<engine::ParticleEmitter>();
    flash->playOnAwake = false;
    flash->looping = false;
    flash->duration = 0.05f;
    flash->rateOverTime = 0;
    flash->bursts = {{0, 14, 1, 0.01f, 1}};
    flash->startLifetime = {0.03f, 0.08f};
    flash->startSpeed = {1.5f, 5};
    flash->startSize = {0.04f, 0.11f};
    flash->startColor = {engine::Color::Hex(0xfff6c8), engine::Color::Hex(0xffa63a)};
    flash->angle = 16;
    flash->radius = 0.008f;
    flash->maxParticles = 60;
    flash->sizeOverLifetime = engine::AnimationCurve::Linear({{0, 1}, {1, 0.2f}});
    flash->sortingOrder = 5;
}

// The shot clip: the moving part kicks back and returns, the shell flies out and the action is racked on time,
// then the gun rests in the clip-less state until the next shot plays the clip again.
std::shared_ptr<const engine::AnimatorController> ShotController(const WeaponData& w) {
    auto clip = std::make_shared<engine::AnimationClip>("Use", w.gun.clipLength, false);
    if (*w.gun.movingPart) {
        float back = -w.gun.partTravel, l = w.gun.clipLength;
        bool racked = w.gun.rackAt >= 0;   // a pump or a bolt moves when worked, a slide at the shot
        float from = racked ? w.gun.rackAt : 0.005f, to = racked ? std::min(l, w.gun.rackAt + 0.25f) : l;
        clip->SetCurve("Part", engine::AnimatedProperty::LocalPositionX,
                       engine::AnimationCurve({{0, 0, 0, 0}, {from, 0, 0, 0}, {(from + to) * 0.5f, back, 0, 0}, {to, 0, 0, 0}}));
    }
    if (w.gun.shellAt >= 0) clip->AddEvent({w.gun.shellAt, "SpawnShell", {}});
    if (w.gun.rackAt >= 0 && *w.gun.rack) clip->AddEvent({w.gun.rackAt, "PlayReloadSound", {}});
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddState(clip);
    controller->AddTransition("Use", engine::AnimatorController::kEmptyState, 1, 0);
    return controller;
}

void SetUpGun(const WeaponData& w, const WeaponShape& shape, GameObject* root, Weapon& gun) {
    gun.IsPistol = w.gun.pistol;
    gun.IsAutomatic = w.gun.automatic;
    gun._fireRate = w.gun.fireRate;
    gun.ProjectilesToShoot = w.gun.projectiles;
    gun.SpreadAngle = w.gun.spread;
    gun._projectileForce = w.gun.force;
    gun._recoilForce = w.gun.recoil;
    gun._projectile = engine::Templates::Find(w.gun.projectile);
    gun.Shell = engine::Templates::Find(w.gun.shell);
    gun.ShellForce = w.gun.shellForce;
    gun.ShellRotation = 600;
    gun._useSounds = GameSounds::Family(w.gun.report);
    if (*w.gun.rack) gun.ReloadSound = GameSounds::Get(w.gun.rack);
    GameObject* muzzle = Point("Muzzle", root, shape.muzzle);
    gun._spawnPoint = &muzzle->transform();
    AddFlash(muzzle);
    gun._particleSystem = muzzle->GetComponentInChildren<engine::ParticleEmitter>(true);
    gun.ShellPoint = &Point("ShellPoint", root, shape.shellPort)->transform();
    if (*w.gun.movingPart) {
        GameObject* part = GameObject::Create("Part", &root->transform());
        auto* sprite = part->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = Art::Weapon(w.gun.movingPart);
        sprite->sortingOrder = 1;
    }
    root->AddComponent<engine::Animator>()->SetController(ShotController(w));
    gun._animator = root->GetComponent<engine::Animator>();
}

GameObject* MakeWeapon(const WeaponData& w) {
    const WeaponShape& shape = *FindWeaponShape(w.name);
    GameObject* root = engine::Templates::Create(w.name);
    root->SetTag("Item");
    // Where a copy lands when it is placed at the template's own position.
    root->transform().SetPosition({0, 1, 0});
    auto* body = root->AddComponent<engine::RigidBody>();
    body->SetMass(w.mass);
    body->SetAngularDrag(0.5f);
    if (shape.headCount > 0) {
        auto* head = root->AddComponent<engine::PolygonCollider>();
        head->SetPoints({shape.head, shape.head + shape.headCount});
        head->SetFriction(0.5f);
    }
    for (int i = 0; i < shape.colliderCount; ++i) {
        auto* box = root->AddComponent<engine::BoxCollider>();
        box->SetOffset(shape.colliders[i].center);
        box->SetSize(shape.colliders[i].size);
        box->SetFriction(0.5f);
    }
    root->AddComponent<engine::SortingGroup>()->sortingOrder = kItemOrder;
    root->AddComponent<SoundOnCollision>()->_collisionSounds = GameSounds::Family(w.impact);
    GameObject* art = GameObject::Create("Art", &root->transform());
    art->AddComponent<engine::SpriteRenderer>()->sprite = Art::Weapon(w.name);

    // One hand holds the grip at the origin; a two-handed weapon's other hand holds its fore-end or the far end of
    // its grip. The aiming joint pulls the grip too, so the hand goes wherever the aim wants the weapon.
    GameObject* grip = Point("HoldPoint", root, {0, 0});
    GameObject* back = Point("BackHandPoint", root, {0, 0});
    GameObject* front = Point("FrontHandPoint", root, shape.frontGrip);
    GameObject* target = Point("TargetJointPoint", root, {0.02f, 0});

    Item* item = nullptr;
    if (w.firearm) {
        auto* gun = root->AddComponent<Weapon>();
        SetUpGun(w, shape, root, *gun);
        item = gun;
        item->IsFirearm = true;
    } else {
        item = root->AddComponent<Item>();
        item->IsBlade = w.melee.blade;
        item->IsThrowable = w.melee.throwable;
        item->ThrowDelay = w.melee.throwDelay;
        item->_stabStartForce = w.melee.pullBack;
        item->_timeToStab = w.melee.windUp;
        item->_stabForce = w.melee.thrust;
        item->_useSounds = GameSounds::Family("whoosh");
    }
    if (w.point.hold > 0) {
        auto* point = root->AddComponent<Penetrative>();
        point->SliderJointMotorMaxTorque = w.point.hold;
        point->AngleToPenetrate = w.point.angle;
    }
    item->IsTwoHanded = w.twoHanded;
    item->HoldPoint = &grip->transform();
    item->BackHandPoint = &back->transform();
    item->FrontHandPoint = &front->transform();
    item->TargetJointPoint = &target->transform();
    return root;
}

void Build() {
    MakeProjectile("Bullet", 0.002f, 0.02f, 1.5f, 1.0f);
    MakeProjectile("Heavy Bullet", 0.003f, 0.022f, 8.0f, 3.0f);
    MakeProjectile("Pellet", 0.001f, 0.015f, 0.6f, 0.4f);
    MakeShell("Shell", false);
    MakeShell("Shotgun Shell", true);
    for (const WeaponData& w : kWeapons) MakeWeapon(w);
}

}  // namespace

const std::vector<std::string>& Weapons::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const WeaponData& w : kWeapons) out.emplace_back(w.name);
        return out;
    }();
    return names;
}

void Weapons::Register() {
    static bool textsAdded = false;
    if (!textsAdded) engine::Localization::AddRows(kTexts, std::size(kTexts));
    textsAdded = true;
    if (!engine::Templates::Find(kWeapons[0].name)) Build();
    RegisterItemsReportSection();
    // Spent shells (and the other debris) lie on the scenery: they do not knock against each other or against the
    // humans, so the heap under a machine gun is casings strewn on the floor, settled and out of the simulation,
    // instead of hundreds of bodies jostling on a pile of humans.
    const int garbage = BloodTemplates::GarbageLayer();
    engine::Physics::IgnoreLayerCollision(garbage, garbage, true);
    engine::Physics::IgnoreLayerCollision(garbage, HumanTemplate::SegmentLayer(), true);
    // Bullets fly past the debris too: they strike what stands in their way, not a casing in the air.
    engine::Physics::IgnoreLayerCollision(garbage, engine::Layers::Add(kProjectileLayer), true);
    for (const WeaponData& w : kWeapons) SpawnCatalogue::Add(SpawnCategory::Weapons, w.name);
}

GameObject* Weapons::Template(const std::string& name) {
    for (const WeaponData& w : kWeapons)
        if (name == w.name) {
            Register();
            return engine::Templates::Find(name);
        }
    return nullptr;
}

}  // namespace Korvane
