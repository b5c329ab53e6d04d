#pragma once
// A firearm: an item that shoots. A use fires one shot once the cool-down has run out: the shot clip plays (it
// throws out the empty shell and racks the action at the moments its data says), the projectiles leave the muzzle
// with an impulse scattered inside the spread angle, each kicks the weapon back (harder while a human holds it),
// the muzzle flashes and the report sounds. A dropped firearm may go off when it lands on the scenery, as the
// option for that says. Firearms never cut and never lunge when they are pistols.
#include "items/item.h"
#include "platform/anim/animation_event.h"
#include "platform/scene/math.h"

namespace engine {
class Animator;
class ParticleEmitter;
}  // namespace engine

namespace Korvane {

class Weapon : public Item, public engine::AnimationEventReceiver {
public:
    bool IsPistol = false;                          // a pistol's use fires without the lunge
    engine::Ref<engine::Animator> _animator;        // the shot clip's player, found at creation
    engine::Ref<engine::GameObject> Shell;          // the empty shell thrown out by SpawnShell (a template)
    engine::Ref<engine::Transform> ShellPoint;      // where shells appear
    engine::Vector2 ShellForce;                     // sideways ±x, upward from y/2 to y
    float ShellRotation = 0;                        // a new shell spins up to this fast either way, degrees/s
    engine::AudioClip ReloadSound;
    int ProjectilesToShoot = 0;
    float SpreadAngle = 0;                          // degrees either side of the barrel
    engine::Ref<engine::ParticleEmitter> _particleSystem;   // the muzzle flash
    engine::Ref<engine::Transform> _spawnPoint;     // the muzzle
    engine::Ref<engine::GameObject> _projectile;    // the projectile template
    float _recoilForce = 0.001f;                    // recoil impulse per projectile
    float _recoilMultiplierWhenTaken = 10;
    float _projectileForce = 0.1f;                  // impulse of each projectile
    float _fireRate = 0.5f;                         // seconds of cool-down after each shot
    float timer = 0;                                // cool-down left

    // The object-editing panel hands its object here; while it is shown a shot kicks nothing back, so a gun held
    // still for editing stays where it is.
    static inline engine::Ref<engine::GameObject> PossessPanel;

    // Fires if the cool-down has run out.
    void Use() override;
    // One shot, whatever the cool-down.
    void Shoot();
    // Called by the shot clip.
    void SpawnShell();
    void PlayReloadSound();

    int shotsFired() const { return _shotsFired; }
    bool OnAnimationEvent(std::string_view name, const engine::AnimationEventArg& arg) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;   // the cool-down runs in game time
    void OnCollisionEnter(const engine::Collision& collision) override;   // a dropped gun may go off
    bool StabsWhenUsed() const override { return !IsPistol; }

private:
    void CheckTemplateData();
    void Flash();
    engine::Vector2 Barrel() const;
    int _shotsFired = 0;
};

}  // namespace Korvane
