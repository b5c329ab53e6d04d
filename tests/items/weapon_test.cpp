// Firearms: the cool-down, projectiles with their spread and recoil, the barrel's side when mirrored, the shell and
// the reload sound the shot clip calls for, guns going off when dropped, and weapons whose data cannot shoot.
#include "items/item_scene.h"
#include "core/audio.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include <gtest/gtest.h>
#include <algorithm>

using namespace engine;
using namespace Korvane;
using Korvane::testing::ItemScene;

namespace {

// The angle between a projectile's flight and a direction, in degrees.
float Off(Projectile* p, Vector2 direction) {
    return Vector2::Angle(p->GetComponent<RigidBody>()->velocity(), direction);
}

}  // namespace

// The first and the last use lie at least 0.55 s apart with the middle one after about 0.3 s, so
// the middle one falls inside the cool-down of half a second and the last one past it.
TEST(Weapon, ASecondUseWithinTheCoolDownDoesNothingAtAll) {
    ItemScene s(false);
    Physics::SetGravity({0, 0});
    Weapon* gun = s.AddGun({0, 0});
    gun->_stabStartForce = 1;
    s.MouseMove({3, 0});
    s.Frames();
    gun->Use();
    // The cast can cut off part of a frame, here and again in the 0.25 s wait. The two frames run
    // in between make up for both.
    s.Frames(static_cast<int>(0.3 / ItemScene::kFrame));
    ASSERT_EQ(gun->shotsFired(), 1);
    // The first use left the gun moving. Stopping it means that any speed found below comes from
    // the second use alone.
    gun->RigidBody->SetVelocity({0, 0});
    gun->Use();
    s.Frames(2);
    EXPECT_EQ(gun->shotsFired(), 1) << "no second shot 0.3 s after the first";
    EXPECT_LT(gun->RigidBody->velocity().sqrMagnitude(), 1e-6f) << "and no lunge either";
    s.Frames(static_cast<int>(0.25 / ItemScene::kFrame));
    gun->Use();
    EXPECT_EQ(gun->shotsFired(), 2) << "after half a second it fires again";
}

TEST(Weapon, PelletsOfAShotSpreadInsideTheAngleNeverTouchEachOtherAndEachKicksBack) {
    ItemScene s(false);
    Physics::SetGravity({0, 0});
    Weapon* gun = s.AddGun({0, 0});
    gun->ProjectilesToShoot = 5;
    gun->SpreadAngle = 10;
    gun->_recoilForce = 0.01f;
    s.Frames();
    gun->Shoot();
    std::vector<Projectile*> pellets = s.Projectiles();
    ASSERT_EQ(pellets.size(), 5u);
    float smallest = 180, largest = 0;
    for (Projectile* p : pellets) {
        float off = Off(p, {1, 0});
        smallest = std::min(smallest, off);
        largest = std::max(largest, off);
        EXPECT_LE(off, 10.001f);
        // The inner loop meets each pair from both sides, 20 checks for five pellets, so the order
        // of the two colliders must not matter.
        for (Projectile* q : pellets)
            if (q != p) {
                EXPECT_TRUE(Physics::GetIgnoreCollision(p->GetComponent<Collider>(), q->GetComponent<Collider>()));
            }
        EXPECT_TRUE(Physics::GetIgnoreCollision(p->GetComponent<Collider>(), gun->_collider.get()));
    }
    EXPECT_GT(largest - smallest, 0.5f) << "each pellet draws its own direction";
    // Five kicks of 0.01 along (nearly) the barrel, on a gun of 0.3.
    float kick = -gun->RigidBody->velocity().x * gun->RigidBody->mass();
    // Mass times speed gives back the impulse, and the minus sign makes the push to the left
    // positive. A pellet 10 degrees off still kicks about 0.985 of its 0.01 along the barrel, so
    // five give between 0.0492 and 0.05. A missing kick would leave at most 0.04.
    EXPECT_GT(kick, 5 * 0.01f * std::cos(10 * kDeg2Rad) - 1e-4f);
    EXPECT_LT(kick, 5 * 0.01f + 1e-4f);
}

// Multiplying by scaleX folds both sides into the same checks: a mirrored shot at -50 times -1 is
// 50, above the limit of 40, while a shot to the wrong side comes out negative.
TEST(Weapon, AMirroredWeaponFiresToItsLeft) {
    for (float scaleX : {1.0f, -1.0f}) {
        ItemScene s(false);
        Physics::SetGravity({0, 0});
        Weapon* gun = s.AddGun({0, 0});
        gun->transform().SetLocalScale({scaleX, 1, 1});
        s.Frames();
        gun->Shoot();
        std::vector<Projectile*> shots = s.Projectiles();
        ASSERT_EQ(shots.size(), 1u);
        Vector2 v = shots[0]->GetComponent<RigidBody>()->velocity();
        EXPECT_GT(v.x * scaleX, 40) << "scale " << scaleX;
        EXPECT_GT(shots[0]->transform().position().x * scaleX, 0.3f) << "from the muzzle on that side";
    }
}

// kickOf gives the recoil only for a gun that was at rest before the shot. That suits the two free
// guns; the held one can already be moving with its holder, so it is measured as a change of
// velocity.
TEST(Weapon, RecoilIsTenTimesHarderWhileHeldAndNoneWhileTheEditingPanelIsOpen) {
    auto kickOf = [](Weapon* gun) { return gun->RigidBody->velocity().magnitude() * gun->RigidBody->mass(); };
    {
        ItemScene s(false);
        Physics::SetGravity({0, 0});
        Weapon* gun = s.AddGun({0, 0});
        s.Frames();
        gun->Shoot();
        EXPECT_NEAR(kickOf(gun), 0.001f, 1e-5f) << "a free gun";
    }
    {
        ItemScene s(false);
        Physics::SetGravity({0, 0});
        Weapon* gun = s.AddGun({0, 3});
        Human* h = s.HolderOf(gun, {0, 0});
        s.Frames();
        ASSERT_TRUE(gun->IsTaken());
        Vector2 before = gun->RigidBody->velocity();
        gun->Shoot();
        float kick = (gun->RigidBody->velocity() - before).magnitude() * gun->RigidBody->mass();
        EXPECT_NEAR(kick, 0.01f, 1e-4f) << "held by " << h->gameObject().name();
    }
    {
        ItemScene s(false);
        Physics::SetGravity({0, 0});
        Weapon* gun = s.AddGun({0, 0});
        GameObject* panel = GameObject::Create("Possess Panel");
        // The panel is a static member, not part of this scene, so it is set back to null by hand
        // after the check. Left set, it could take the recoil from guns in later tests.
        Weapon::PossessPanel = panel;
        s.Frames();
        gun->Shoot();
        EXPECT_EQ(kickOf(gun), 0) << "the editing panel is open";
        Weapon::PossessPanel = nullptr;
    }
}

// With the recoil at 0 the lunge is what can move the gun, so its speed tells whether there was
// one. Both guns get the same forces and differ in IsPistol alone.
TEST(Weapon, APistolNeverLungesButOtherGunsDo) {
    for (bool pistol : {true, false}) {
        ItemScene s(false);
        Physics::SetGravity({0, 0});
        Weapon* gun = s.AddGun({0, 0});
        gun->IsPistol = pistol;
        gun->_recoilForce = 0;
        gun->_stabStartForce = 2;
        gun->_stabForce = 4;
        s.MouseMove({0, 3});
        s.Frames();
        gun->Use();
        s.Frames(3);
        EXPECT_EQ(gun->RigidBody->velocity().sqrMagnitude() > 0.1f, !pistol) << (pistol ? "pistol" : "rifle");
    }
}

// The chance is a percentage tried at its two ends, 0 and 100, where the outcome does not depend
// on the random draw.
TEST(Weapon, ADroppedGunGoesOffOnTheScenerySoOftenAsTheOptionSays) {
    struct Case { float chance; int landings; int shots; };
    for (auto [chance, landings, shots] : {Case{0, 20, 0}, {100, 20, 20}}) {
        ItemScene s;
        OptionsPanel::RandomItemUseWhenItCollidesChance = chance;
        Weapon* gun = s.AddGun({0, 1});
        // With a cool-down the landings after the first would be swallowed, because no frame
        // passes between them.
        gun->_fireRate = 0;
        s.Frames();
        for (int i = 0; i < landings; ++i) {
            Collision landing;
            landing.ownCollider = gun->_collider.get();
            landing.otherCollider = s.floor->GetComponent<Collider>();
            landing.otherObject = s.floor;
            ComponentDispatch::CollisionEnter(*gun, landing);
        }
        // Something that is not scenery never sets it off.
        GameObject* crate = s.AddBox("Crate", {3, 1}, {0.5f, 0.5f});
        Collision bump;
        bump.otherCollider = crate->GetComponent<Collider>();
        bump.otherObject = crate;
        ComponentDispatch::CollisionEnter(*gun, bump);
        // Compared after the bump as well: at chance 100 a crate that set the gun off would make
        // the count 21.
        EXPECT_EQ(gun->shotsFired(), shots) << "chance " << chance;
    }
}

// The clip's events are called by hand, so no animation has to run. OnAnimationEvent answers true
// for a name it handles and false for one it does not, such as "Explode".
TEST(Weapon, TheShotClipThrowsTheShellAndRacksTheAction) {
    ItemScene s(false);
    Physics::SetGravity({0, 0});
    GameObject::Create("Audio")->AddComponent<Audio>()->_soundsMixer = &AudioMixer::effects();
    Weapon* gun = s.AddGun({0, 0});
    auto* port = GameObject::Create("ShellPoint", &gun->transform());
    port->transform().SetLocalPosition({0.05f, 0.06f, 0});
    gun->ShellPoint = &port->transform();
    gun->ShellForce = {0.5f, 1};   // one step's force on a shell of 0.01: up to 2 units a second
    gun->ShellRotation = 300;
    GameObject* shell = Templates::Find("Test Shell");
    if (!shell) {
        shell = Templates::Create("Test Shell");
        shell->AddComponent<RigidBody>()->SetMass(0.01f);
        shell->AddComponent<BoxCollider>()->SetSize({0.04f, 0.02f});
    }
    gun->Shell = shell;
    gun->ReloadSound = AudioClip::Create("rack", 1, 44100, std::vector<float>(4410, 0.1f));
    s.Frames();
    ASSERT_TRUE(gun->OnAnimationEvent("SpawnShell", {}));
    ASSERT_TRUE(gun->OnAnimationEvent("PlayReloadSound", {}));
    EXPECT_FALSE(gun->OnAnimationEvent("Explode", {}));
    s.Frames();
    std::vector<RigidBody*> shells;
    for (RigidBody* b : s.scene().FindObjectsOfType<RigidBody>())
        if (b->gameObject().name().rfind("Test Shell", 0) == 0) shells.push_back(b);
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_LT(Vector2::Distance(Vector2(shells[0]->transform().position()), {0.05f, 0.06f}), 0.1f) << "out of the port";
    EXPECT_GT(shells[0]->velocity().y, 0) << "tossed upward";
    EXPECT_TRUE(Physics::GetIgnoreCollision(shells[0]->GetComponent<Collider>(), gun->_collider.get()));
    EXPECT_EQ(Audio::Instance->startedCounts().count("rack"), 1u) << "the action racked";
}

// The shot and the racking of the action sound where the gun is, not at the middle of the world: a gun fired far
// off is heard far off.
TEST(Weapon, TheShotAndTheRackSoundWhereTheGunIs) {
    ItemScene s(false);
    Physics::SetGravity({0, 0});
    GameObject::Create("Audio")->AddComponent<Audio>()->_soundsMixer = &AudioMixer::effects();
    // A sound left at the origin would be about 30 units off, far outside the tolerance of 0.01.
    const Vector2 at{30, 4};
    Weapon* gun = s.AddGun(at);
    gun->_useSounds = {AudioClip::Create("bang", 1, 44100, std::vector<float>(4410, 0.1f))};
    gun->ReloadSound = AudioClip::Create("rack", 1, 44100, std::vector<float>(4410, 0.1f));
    s.Frames();
    gun->Shoot();
    gun->PlayReloadSound();
    int heard = 0;
    for (AudioSource* source : s.scene().FindObjectsOfType<AudioSource>()) {
        const std::string& clip = source->clip().name();
        if (clip != "bang" && clip != "rack") continue;
        ++heard;
        EXPECT_LT(Vector2::Distance(Vector2(source->transform().position()), at), 0.01f) << clip;
    }
    // Without this count the loop above would pass even if no source was found at all.
    EXPECT_EQ(heard, 2);
    AudioMixer::effects().Reset();
}

// The two kinds of bad data behave differently. Without projectiles the shot still counts and
// starts the cool-down of 0.5 s, so three uses give 1 shot and 0 projectiles. Without a cool-down
// all three uses fire, giving 3 and 3.
TEST(Weapon, DataThatCannotShootIsReportedAndTheGameGoesOn) {
    struct Case { int count; float fireRate; const char* says; int shots; int projectiles; };
    const Case cases[] = {
        {0, 0.5f, "shoots no projectiles", 1, 0},
        {-3, 0.5f, "shoots no projectiles", 1, 0},
        {1, 0, "no cool-down", 3, 3},
        {1, -1, "no cool-down", 3, 3},
    };
    for (const Case& c : cases) {
        ItemScene s(false);
        Physics::SetGravity({0, 0});
        Log::SetCapture(true);
        Weapon* gun = s.AddGun({0, 0}, "Broken Gun");
        gun->ProjectilesToShoot = c.count;
        gun->_fireRate = c.fireRate;
        s.Frames();
        bool said = std::any_of(Log::Captured().begin(), Log::Captured().end(), [&](const std::string& line) {
            return line.find("Broken Gun") != std::string::npos && line.find(c.says) != std::string::npos;
        });
        Log::SetCapture(false);
        EXPECT_TRUE(said) << c.says;
        int made = 0;
        for (int i = 0; i < 3; ++i) {
            gun->Use();
            // Overwritten on each pass, so the last value is the total, read before a frame can
            // make a projectile hit something.
            made = static_cast<int>(s.Projectiles().size());
        }
        s.Frames();
        EXPECT_EQ(gun->shotsFired(), c.shots) << c.says;
        EXPECT_EQ(made, c.projectiles) << c.says;
    }
}
