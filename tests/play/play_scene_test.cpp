// The play scene as it is built: it opens at rest, nothing thrown leaves the world, and whatever falls out of the
// bottom of it is removed.
#include "content/play_scene.h"
#include "content/props.h"
#include "creatures/body_part.h"
#include "creatures/human.h"
#include "persistence/options_panel.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "support/scene_fixture.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <string>

using namespace engine;
using namespace Korvane;
using Korvane::testing::SceneFixture;

namespace {

struct PlaySceneFixture : SceneFixture {
    PlaySceneFixture() {
        FreshStore();
        PlayScene::Build(scene());
        Frames(2);   // the first human is placed before the first frame
    }
    Human* FirstHuman() { return Human::All().empty() ? nullptr : Human::All().front(); }
    GameObject* Find(const std::string& name) {
        for (GameObject* go : scene().AllObjects())
            if (go->IsAlive() && go->name() == name && go->transform().parent() == nullptr) return go;
        return nullptr;
    }
};

std::vector<engine::RigidBody*> Segments(Human* h) { return h->gameObject().GetComponentsInChildren<engine::RigidBody>(); }

}  // namespace

TEST(PlayScene, OpensAtRest) {
    PlaySceneFixture s;
    Human* h = s.FirstHuman();
    ASSERT_NE(h, nullptr);
    std::map<std::string, Vector2> start;
    for (const std::string& name : Props::Names()) {
        GameObject* prop = s.Find(name);
        ASSERT_NE(prop, nullptr) << name;
        start[name] = Vector2(prop->transform().position());
    }
    float blood = h->CurrentBlood;
    s.Frames(60);
    for (const std::string& name : Props::Names()) {
        Vector2 now = Vector2(s.Find(name)->transform().position());
        EXPECT_LT((now - start[name]).magnitude(), 0.01f) << name << " lies still where it was placed";
    }
    EXPECT_EQ(h->CurrentBlood, blood) << "nothing struck the first human";
    for (const auto& p : h->ConnectedBodyParts) EXPECT_GT(p->Influence, 0.4f) << p->gameObject().name() << " was hit";
}

// The hardest throw there is: every segment at the physics' top speed (two units a step), straight up, steeply up
// toward either end, and flat out sideways.
TEST(PlayScene, NoThrowLeavesTheWorld) {
    for (Vector2 velocity : {Vector2{0, 100}, Vector2{-35, 93}, Vector2{35, 93}, Vector2{100, 5}}) {
        PlaySceneFixture s;
        Human* h = s.FirstHuman();
        ASSERT_NE(h, nullptr);
        for (engine::RigidBody* body : Segments(h)) body->SetVelocity(velocity);
        Bounds2 reach{{0, 0}, {0, 0}};
        for (int i = 0; i < 150; ++i) {
            s.Frames();
            for (engine::RigidBody* body : Segments(h)) reach.Encapsulate(Vector2(body->transform().position()));
        }
        std::string what = "thrown at (" + std::to_string(velocity.x) + ", " + std::to_string(velocity.y) + ")";
        // At two units a step a body may dig into the roof or a cliff by about that much before it is pushed out.
        EXPECT_GT(reach.min.x, -32) << what;
        EXPECT_LT(reach.max.x, 32) << what;
        EXPECT_LT(reach.max.y, 34) << what << ": the roof stops it";
        for (engine::RigidBody* body : Segments(h)) {
            Vector2 at = Vector2(body->transform().position());
            EXPECT_TRUE(at.x > -30 && at.x < 30 && at.y > -0.5f && at.y < 32)
                << what << ": " << body->gameObject().name() << " ends at (" << at.x << ", " << at.y << ")";
        }
    }
}

TEST(PlayScene, WhatFallsOutOfTheBottomOfTheWorldIsRemoved) {
    PlaySceneFixture s;
    Human* h = s.FirstHuman();
    ASSERT_NE(h, nullptr);
    Ref<GameObject> human(&h->gameObject());
    // Below the ground and falling: a human (with every limb) and a crate; a crate held still under the ground, above
    // the bottom of the world, stays.
    human->transform().SetPosition({0, -40, 0});
    Ref<GameObject> falling(Instantiate(*Props::Template("Crate"), {3, -35, 0}, 0));
    Ref<GameObject> held(Instantiate(*Props::Template("Crate"), {6, -20, 0}, 0));
    held->GetComponent<engine::RigidBody>()->SetBodyType(BodyType::Kinematic);
    s.Frames(30);
    EXPECT_FALSE(human) << "the human is gone";
    EXPECT_TRUE(Human::All().empty());
    EXPECT_FALSE(falling) << "the falling crate is gone";
    EXPECT_TRUE(held) << "the crate above the bottom stays";
}
