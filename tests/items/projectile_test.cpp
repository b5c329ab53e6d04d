// Projectiles: the wound and the push of a hit on a human, grenades (and no other explosive) set off, walls that
// simply stop them, the remembered flight direction, and the sweep that keeps fast ones from slipping through thin
// things.
#include "items/explosive_scene.h"
#include "items/blast.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>

using namespace engine;
using namespace Korvane;
using Korvane::testing::ExplosiveScene;
using Korvane::testing::ItemScene;
using Korvane::testing::Part;

namespace {

// A bullet from the test template at `at`, flying at `velocity`.
Projectile* Fire(Vector2 at, Vector2 velocity) {
    GameObject* copy = Instantiate(*ItemScene::BulletTemplate(), Vector3(at, 0), 0);
    copy->GetComponent<RigidBody>()->SetVelocity(velocity);
    return copy->GetComponent<Projectile>();
}

}  // namespace

TEST(Projectile, AHitWoundsTheSegmentItStrikesAndPushesItAlongTheFlight) {
    ItemScene s(false);
    Physics::SetGravity({0, 0});
    Human* h = s.Spawn({0, 0});
    s.Frames();
    BodyPart* chest = Part(h, "Chest");
    Vector2 at = Vector2(chest->transform().position());
    for (const auto& p : h->ConnectedBodyParts) p->RigidBody->SetVelocity({0, 0});
    Ref<Projectile> bullet = Fire(at + Vector2{-4, 0}, {60, 0});
    for (int i = 0; i < 10 && bullet; ++i) s.Frames();
    EXPECT_FALSE(bullet) << "gone at its first contact";
    EXPECT_EQ(chest->_openWoundsCount, 1) << "the chest is wounded";
    EXPECT_GT(Korvane::testing::Emitters(chest->gameObject()), 0) << "and bleeds";
    EXPECT_GT(chest->RigidBody->velocity().x, 0.2f) << "pushed the way the bullet flew";
    int others = 0;
    for (const auto& p : h->ConnectedBodyParts) others += p.get() != chest ? p->_openWoundsCount : 0;
    EXPECT_EQ(others, 0) << "no other segment is wounded";
}

TEST(Projectile, FastShotsNeverSlipThroughAThinPlankOrALimb) {
    struct Case { float speed; bool limb; };
    for (auto [speed, limb] : {Case{150, false}, {400, false}, {150, true}, {400, true}}) {
        ItemScene s(false);
        Physics::SetGravity({0, 0});
        Human* h = nullptr;
        Vector2 target{3, 1};
        if (limb) {
            // Through the shins: two thin segments side by side.
            h = s.Spawn({3, 0});
            s.Frames();
            target = Vector2(Part(h, "ShinFront")->transform().position());
        } else {
            s.AddBox("Plank", target, {0.05f, 2}, BodyType::Static);
        }
        Ref<Projectile> bullet = Fire(target + Vector2{-3.3f, 0}, {speed, 0});
        float farthest = -100;
        for (int i = 0; i < 10 && bullet; ++i) {
            farthest = std::max(farthest, bullet->transform().position().x);
            s.Frames();
        }
        std::string what = "speed " + std::to_string(speed) + (limb ? " at the shins" : " at a plank");
        EXPECT_FALSE(bullet) << what;
        EXPECT_LT(farthest, target.x) << what << ": never beyond it";
        if (limb) {
            int wounds = 0;
            for (const auto& p : h->ConnectedBodyParts) wounds += p->_openWoundsCount;
            EXPECT_EQ(wounds, 1) << what;
        }
    }
}

// Of the explosives only a grenade goes off when shot; a mine or a bomb stops the bullet as a crate would (its
// plate, its detonator or a blast sets it off), and a wall simply stops it.
TEST(Projectile, AShotSetsOffOnlyAGrenade) {
    struct Case { const char* what; float height; int explosions; };
    const Case cases[] = {
        {"Grenade", 0, 1},
        {"Mine", 0, 0},
        {"Bomb", 0.18f, 0},   // its dynamite, 0.8 left of the set's middle and 0.18 up
        {"Wall", 0, 0},
    };
    for (const Case& c : cases) {
        ExplosiveScene s(false);
        Physics::SetGravity({0, 0});
        GameObject* target = c.what == std::string("Wall") ? s.AddBox("Wall", {3, 0}, {0.5f, 3}, BodyType::Static)
                                                           : s.Place(c.what, {c.what == std::string("Bomb") ? 3.8f : 3, 0});
        ASSERT_NE(target, nullptr) << c.what;
        if (auto* body = target->GetComponent<RigidBody>()) body->SetBodyType(BodyType::Kinematic);
        s.Frames();
        const int before = ExplosiveCharge::ExplodedCount();
        Ref<Projectile> bullet = Fire({0, c.height}, {80, 0});
        s.Frames(5);
        EXPECT_FALSE(bullet) << c.what << ": stopped by it";
        EXPECT_EQ(ExplosiveCharge::ExplodedCount() - before, c.explosions) << c.what;
        EXPECT_EQ(s.Started("explosion"), c.explosions) << c.what;
    }
}

TEST(Projectile, RemembersItsLastFlightDirectionOnceItIsNearlyStill) {
    ItemScene s(false);
    Physics::SetGravity({0, 0});
    Projectile* bullet = Fire({0, 0}, {0, 5});
    s.Frames(2);
    EXPECT_GT(bullet->_velocity.y, 4.9f);
    bullet->GetComponent<RigidBody>()->SetVelocity({0.2f, 0});
    s.Frames(2);
    EXPECT_GT(bullet->_velocity.y, 4.9f) << "too slow to tell a new direction";
    EXPECT_EQ(bullet->_velocity.x, 0);
}

TEST(Projectile, AShotIntoTheOpenSkyIsGoneAfterItsFlightTime) {
    ItemScene s(false);
    Physics::SetGravity({0, 0});
    Ref<Projectile> bullet = Fire({0, 0}, {0, 50});
    bullet->_maxFlightTime = 0.5f;
    s.Frames(20);
    EXPECT_TRUE(bullet);
    s.Frames(20);
    EXPECT_FALSE(bullet);
}
