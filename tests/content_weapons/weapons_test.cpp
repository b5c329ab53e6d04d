// The weapons catalogue: every template is a whole, holdable object; every gun fires what its data says, throws out
// its shell as debris that settles and is cleaned away, and flashes out of its muzzle whichever way it faces.
#include "content/spawn_catalogue.h"
#include "content/weapons/weapons.h"
#include "damage/janitor.h"
#include "damage/settle_at_rest.h"
#include "items/item_scene.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene.h"
#include "tools/left_panel.h"
#include <gtest/gtest.h>
#include <algorithm>

using namespace engine;
using namespace Korvane;
using Korvane::testing::ItemScene;

namespace {

// The first entry carrying the name decides: one filed under another category gives false at once,
// even if a later entry repeated the name under Weapons. A name found nowhere is false as well.
bool InCatalogue(const std::string& name) {
    for (const SpawnEntry& e : SpawnCatalogue::Entries())
        if (e.templateName == name) return e.category == SpawnCategory::Weapons;
    return false;
}

// Places an unrotated copy of a template in the scene at z 0. Weapons::Register must have run and
// the name must belong to a gun: the template pointer is dereferenced unchecked, and a template
// without a Weapon component, such as the Bat, leaves the caller with null.
Weapon* Copy(const std::string& name, Vector2 at) {
    return Instantiate(*Weapons::Template(name), Vector3(at, 0), 0)->GetComponent<Weapon>();
}

}  // namespace

TEST(Weapons, EveryTemplateIsAHoldableObjectInTheWeaponsCategory) {
    ItemScene s(false);
    Weapons::Register();
    int guns = 0;
    for (const std::string& name : Weapons::Names()) {
        GameObject* t = Weapons::Template(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(InCatalogue(name)) << name;
        EXPECT_TRUE(t->CompareTag("Item")) << name << ": hands take only bodies tagged Item";
        Item* item = t->GetComponent<Item>();
        ASSERT_NE(item, nullptr) << name;
        EXPECT_TRUE(item->HoldPoint && item->BackHandPoint && item->TargetJointPoint) << name;
        // The front grip is read just for two-handed items, so a one-handed template may leave
        // FrontHandPoint unset. The distance is taken between local positions, which makes it
        // independent of where the template stands.
        if (item->IsTwoHanded) {
            EXPECT_GT(Vector2::Distance(Vector2(item->BackHandPoint->localPosition()),
                                        Vector2(item->FrontHandPoint->localPosition())), 0.05f)
                << name << ": two hands, two grips";
        }
        auto* body = t->GetComponent<RigidBody>();
        ASSERT_NE(body, nullptr) << name;
        EXPECT_GT(body->mass(), 0.05f) << name;
        EXPECT_LT(body->mass(), 1.5f) << name;
        EXPECT_GE(t->GetComponents<Collider>().size(), 1u) << name;
        EXPECT_NE(t->GetComponentInChildren<SpriteRenderer>(true)->sprite, nullptr) << name;
        if (auto* gun = t->GetComponent<Weapon>()) {
            ++guns;
            EXPECT_TRUE(gun->IsFirearm) << name;
            EXPECT_GE(gun->ProjectilesToShoot, 1) << name;
            EXPECT_GT(gun->_fireRate, 0) << name;
            EXPECT_TRUE(gun->_projectile && gun->_spawnPoint && gun->Shell && gun->ShellPoint) << name;
            EXPECT_TRUE(gun->_particleSystem) << name << ": a muzzle flash";
            EXPECT_FALSE(gun->_useSounds.empty()) << name;
            EXPECT_EQ(gun->Shell->layer(), Layers::NameToLayer("Garbage")) << name << ": shells are debris";
        } else {
            // A template without a Weapon component has to be a blade; the Bat is excused by name.
            // Another blunt weapon needs its own exception here.
            EXPECT_TRUE(item->IsBlade || name == "Bat") << name;
        }
    }
    // The exact count catches a gun that lost its Weapon component, since the loop above would
    // then skip the gun checks for it. Adding a gun to the catalogue means raising this number.
    EXPECT_EQ(guns, 6);
    EXPECT_TRUE(Weapons::Template("Spear")->GetComponent<Item>()->IsThrowable);
    EXPECT_EQ(Weapons::Template("Banana"), nullptr);
}

TEST(Weapons, EachGunFiresItsProjectilesAndThrowsAShellThatSettlesAndIsCleanedAway) {
    struct Case { const char* name; int pellets; };
    for (auto [name, pellets] : {Case{"Pistol", 1}, {"Shotgun", 8}, {"Rifle", 1}, {"SniperRifle", 1}}) {
        // The scene is built anew for each gun, so that the shell and projectile counts below see
        // one shot from one gun and nothing left by the previous case.
        ItemScene s;
        Weapons::Register();
        // CleanGarbage is called through LeftPanel::Instance further down, so a panel has to exist
        // in the scene.
        GameObject::Create("Tool Bar")->AddComponent<LeftPanel>();
        Weapon* gun = Copy(name, {0, 0.2f});
        s.Seconds(0.5);   // lying on the floor
        gun->Use();
        // Counted with no frame run since Use, so the projectiles have to exist as soon as the
        // call returns.
        EXPECT_EQ(static_cast<int>(s.Projectiles().size()), pellets) << name;
        s.Seconds(2.5);   // the shot clip throws the shell (a bolt-action's late in its clip); it lands and lies still
        // Shells are found by their SettleAtRest component. One shot throws one shell however many
        // pellets it fires: the Shotgun makes eight projectiles and still a single shell.
        std::vector<SettleAtRest*> shells = s.scene().FindObjectsOfType<SettleAtRest>();
        ASSERT_EQ(shells.size(), 1u) << name;
        EXPECT_TRUE(shells[0]->IsSettled()) << name;
        EXPECT_EQ(shells[0]->GetComponent<RigidBody>(), nullptr) << name << ": out of the physics once still";
        EXPECT_NE(shells[0]->GetComponent<ShrinkAndDestroy>(), nullptr) << name;
        LeftPanel::Instance->CleanGarbage();
        s.Frames();
        EXPECT_TRUE(s.scene().FindObjectsOfType<SettleAtRest>().empty()) << name << ": the clean-garbage button takes it";
    }
}

TEST(Weapons, TheSniperRiflePushesHarderThanTheRifle) {
    // Reads the force from the projectile the gun's template refers to, so nothing is fired and no
    // copy is made.
    auto push = [](const char* gun) {
        GameObject* bullet = Weapons::Template(gun)->GetComponent<Weapon>()->_projectile.get();
        Projectile* p = bullet->GetComponent<Projectile>();
        return p->_pushForce;
    };
    ItemScene s(false);
    Weapons::Register();
    // The bounds are ratios, so both guns can be retuned together: with a Rifle push of 2, the
    // SniperRifle would have to exceed 6.
    EXPECT_GT(push("SniperRifle"), 3 * push("Rifle"));
    EXPECT_GT(Weapons::Template("SniperRifle")->GetComponent<Weapon>()->_fireRate,
              5 * Weapons::Template("Rifle")->GetComponent<Weapon>()->_fireRate);
}

TEST(Weapons, TheMuzzleFlashLeavesAlongTheBarrelWhicheverWayTheGunFaces) {
    for (float facing : {1.0f, -1.0f}) {
        ItemScene s(false);
        Physics::SetGravity({0, 0});
        Weapons::Register();
        Weapon* gun = Copy("Rifle", {0, 2});
        // The gun is turned round by a negative x scale, while the rotation stays at 20 degrees
        // for both facings.
        gun->transform().SetLocalScale({facing, 1, 1});
        gun->transform().SetRotation(20);
        s.Frames();
        gun->Shoot();
        s.Frames();
        ParticleEmitter* flash = gun->_particleSystem.get();
        // Without this guard an empty emitter would pass, because the loop over the particles
        // would check nothing.
        ASSERT_GT(flash->particleCount(), 0) << facing;
        // The mirroring is not part of right(), hence the factor. At 20 degrees right() is about
        // (0.94, 0.34), so the barrel points along (-0.94, -0.34) when facing is -1.
        Vector2 barrel = gun->transform().right() * facing;
        for (const Particle& p : flash->particles())
            EXPECT_LT(Vector2::Angle(p.velocity, barrel), 25) << "facing " << facing;
        Vector2 muzzle = Vector2(gun->_spawnPoint->position()) - Vector2(gun->transform().position());
        // The projection on the barrel is signed: a spawn point left behind on the wrong side by
        // the mirroring would give a negative value, whereas a plain distance would still look
        // right.
        EXPECT_GT(Vector2::Dot(muzzle, barrel), 0.5f) << "the muzzle is at the front";
    }
}
