/*
 * A use passes the cool-down gate, runs the item's own use, starts the shot clip, fires and sets
 * the timer that Update then counts down. The clip calls back by name through OnAnimationEvent, so
 * the casing and the reload sound follow the animation and not Shoot. A dropped weapon that lands
 * goes through the same Use, so the cool-down holds there too. Shoot neither reads nor sets the
 * timer: whoever calls it directly gets a shot at once.
 */
#include "items/weapon.h"
#include "core/audio.h"
#include "core/options.h"
#include "creatures/arm.h"
#include "creatures/human.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/scene/random.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include <cmath>
#include <vector>

namespace Korvane {

namespace {

// Positive degrees turn counter-clockwise: (1, 0) by 90 becomes (0, 1). The length is kept, so
// spread changes a projectile's direction but not its impulse.
engine::Vector2 Turned(engine::Vector2 v, float degrees) {
    float r = degrees * engine::kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

void Weapon::Awake() {
    Item::Awake();
    _animator = GetComponentInChildren<engine::Animator>();
}

void Weapon::Start() {
    Item::Start();
    CheckTemplateData();
}

// A weapon whose data cannot shoot still plays as an object; the log says what is wrong with it, once.
void Weapon::CheckTemplateData() {
    // The first two checks are chained, so a bad count hides a missing part, and when both parts
    // are missing only the projectile is named. The cool-down is checked on its own.
    const std::string& name = gameObject().name();
    if (ProjectilesToShoot <= 0)
        engine::Log::Warning("Weapon \"{}\" shoots no projectiles: its projectile count is {}", name, ProjectilesToShoot);
    else if (!_projectile || !_spawnPoint)
        engine::Log::Warning("Weapon \"{}\" shoots nothing: it has no {}", name, _projectile ? "muzzle" : "projectile");
    // Written as a negation so that NaN is reported along with zero and negative values.
    if (!(_fireRate > 0))
        engine::Log::Warning("Weapon \"{}\" has no cool-down ({} s): it fires on every use", name, _fireRate);
}

void Weapon::Update() {
    if (timer > 0) timer -= engine::Time::deltaTime();
}

void Weapon::Use() {
    if (timer > 0) return;
    Item::Use();
    if (engine::Animator* animator = _animator.get()) animator->Play("Use", 0, 0);
    Shoot();
    // Assigned, not added, so the small negative remainder Update may leave does not shorten the
    // next cool-down.
    timer = _fireRate;
}

engine::Vector2 Weapon::Barrel() const {
    engine::Vector2 u = transform().right();
    // Mirroring shows as a negative x scale, which turns the barrel against right(): (1, 0)
    // becomes (-1, 0).
    return transform().lossyScale().x <= 0 ? engine::Vector2{-u.x, -u.y} : u;
}

// The flash leaves the muzzle along the barrel. The emitter sits below the weapon, so a mirrored weapon mirrors
// it as well and no turn of its own is needed.
void Weapon::Flash() {
    engine::ParticleEmitter* flash = _particleSystem.get();
    if (!flash) return;
    engine::Vector3 s = flash->transform().localScale();
    // Only the sign of y is forced positive: a scale of (1, -1, 1) becomes (1, 1, 1), while x and
    // z stay as they were.
    flash->transform().SetLocalScale({s.x, std::fabs(s.y), s.z});
    flash->Play();
}

void Weapon::Shoot() {
    Flash();
    std::vector<engine::Collider*> shot;   // this shot's pellets never touch each other
    Human* holder = _creature.get();
    // Without a template or a muzzle the loop is skipped, so there is no recoil either, but the
    // flash, the sound and the shot counter still happen.
    const int count = _projectile && _spawnPoint ? ProjectilesToShoot : 0;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* copy =
            engine::Instantiate(*_projectile, _spawnPoint->position(), _spawnPoint->rotation());
        if (engine::Collider* pellet = copy->GetComponentInChildren<engine::Collider>()) {
            shot.push_back(pellet);
            // Pairing each new pellet with those already in the list covers every pair: the third
            // pellet adds its pairs with the first and the second.
            for (engine::Collider* other : shot) engine::Physics::IgnoreCollision(pellet, other, true);
            engine::Physics::IgnoreCollision(_collider.get(), pellet, true);
        }
        if (IsTaken()) {
            if (holder) holder->IgnoreCollisionWith(copy);
            // The hand holds still for the shot.
            if (Korvane::Hand* hand = Hand.get())
                for (engine::RigidBody* b : hand->gameObject().GetComponentsInChildren<engine::RigidBody>())
                    if (b != RigidBody.get()) {
                        // The weapon's own body is left out, so stilling the hand for a later
                        // pellet does not wipe the kick that earlier pellets of the same shot gave
                        // it.
                        b->SetVelocity({0, 0});
                        b->SetAngularVelocity(0);
                    }
        }
        engine::Vector2 u = Barrel();
        // Drawn anew for each projectile. The turned direction also serves the recoil below, so
        // each kick is exactly opposite to its own projectile's flight.
        if (SpreadAngle > 0) u = Turned(u, engine::Random::Range(-SpreadAngle, SpreadAngle));
        if (auto* body = copy->GetComponent<engine::RigidBody>()) body->AddForce(u * _projectileForce, engine::ForceMode::Impulse);
        bool editing = PossessPanel && PossessPanel->activeInHierarchy();
        // With the default values a held weapon takes 0.001 * 10 = 0.01 per projectile and a loose
        // one 0.001. Kicks add up over the pellets of a shot.
        if (!editing)
            if (engine::RigidBody* body = RigidBody.get())
                body->AddForce(u * -(_recoilForce * (IsTaken() ? _recoilMultiplierWhenTaken : 1)), engine::ForceMode::Impulse);
    }
    ++_shotsFired;
    // Heard where the gun is: the sounds are placed in the world, so a shot far off is quieter and to its side.
    if (Audio* audio = Audio::Instance.get())
        audio->MakeRandomlyPickedSound(_useSounds, engine::Vector2(transform().position()), nullptr, 1, 200, false);
}

void Weapon::SpawnShell() {
    if (!Shell) return;
    engine::GameObject* copy = engine::Instantiate(*Shell);
    engine::RigidBody* body = copy->GetComponentInChildren<engine::RigidBody>();
    if (!body) return;
    // The body may sit below the copy's root, so the object that carries it is the one placed and
    // exempted from collisions. Without a ShellPoint it stays where the template put it.
    engine::GameObject& shell = body->gameObject();
    if (Human* holder = _creature.get()) holder->IgnoreCollisionWith(&shell);
    if (ShellPoint) shell.transform().SetPosition(ShellPoint->position());
    if (engine::Collider* c = shell.GetComponentInChildren<engine::Collider>())
        engine::Physics::IgnoreCollision(_collider.get(), c, true);
    // The casing flies out of the top and to either side, whichever way the gun faces.
    engine::Vector2 force{engine::Random::Range(-ShellForce.x, ShellForce.x),
                          engine::Random::Range(ShellForce.y * 0.5f, ShellForce.y)};
    // Force mode spreads the push over a physics step, unlike the impulses in Shoot, so ShellForce
    // is on a different scale from _projectileForce.
    body->AddForce(force, engine::ForceMode::Force);
    body->SetAngularVelocity(engine::Random::Range(-ShellRotation, ShellRotation));
}

void Weapon::PlayReloadSound() {
    if (Audio* audio = Audio::Instance.get())
        audio->MakeSound(ReloadSound, engine::Vector2(transform().position()), nullptr, 1, 128, false, 0);
}

bool Weapon::OnAnimationEvent(std::string_view name, const engine::AnimationEventArg& arg) {
    // Built on the first event and shared by all weapons. The strings must match the event names
    // in the clip's data, or the call does not arrive.
    static const auto methods = engine::AnimationEventMethods<Weapon>()
                                    .On("SpawnShell", &Weapon::SpawnShell)
                                    .On("PlayReloadSound", &Weapon::PlayReloadSound);
    return methods.Dispatch(*this, name, arg);
}

void Weapon::OnCollisionEnter(const engine::Collision& collision) {
    if (IsTaken()) return;
    // The draw starts at 0.1, not 0, so a chance of 0 can never pass, while a chance of 100 passes
    // every time.
    float draw = engine::Random::Range(0.1f, 100.0f);
    if (draw <= Options::RandomItemUseWhenItCollidesChance && collision.otherObject &&
        collision.otherObject->layer() == engine::Layers::NameToLayer("Environment"))
        Use();
}

}  // namespace Korvane
