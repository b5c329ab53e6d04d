// The first thing in the scene: one copy of the template at the template's own place and angle, before the first
// frame.
#include "core/startup_spawn.h"
#include "platform/scene/templates.h"
#include "support/scene_fixture.h"
#include <gtest/gtest.h>

using namespace engine;
using Korvane::StartupSpawn;
using Korvane::testing::SceneFixture;

// Adds the spawner to a scene, runs a few frames and searches the root objects for the copy by its
// "(Clone)" name. The template is assigned after the component has been added to an active object,
// so the spawner has to read it later than that.
TEST(StartupSpawn, PlacesOneCopyWhereTheTemplateStands) {
    SceneFixture s;
    // Without gravity the scene stays still for the three frames, so the compared position is the
    // one the copy was given.
    Physics::SetGravity({0, 0});
    GameObject* original = Templates::Create("Human");
    original->transform().SetPosition({3, 2, 0});
    original->transform().SetRotation(30);
    GameObject::Create("Child", &original->transform());
    GameObject::Create("Startup Spawn")->AddComponent<StartupSpawn>()->HumanTemplate = original;
    s.Frames(3);

    std::vector<GameObject*> copies;
    for (GameObject* go : s.scene().RootObjects())
        if (go->name() == "Human(Clone)") copies.push_back(go);
    ASSERT_EQ(copies.size(), 1u) << "once, not every frame";
    EXPECT_NEAR(copies[0]->transform().position().x, 3, 1e-4f);
    EXPECT_NEAR(copies[0]->transform().position().y, 2, 1e-4f);
    EXPECT_NEAR(copies[0]->transform().rotation(), 30, 1e-3f);
    EXPECT_EQ(copies[0]->transform().childCount(), 1);
    Templates::Clear();
}

TEST(StartupSpawn, WithoutATemplateNothingIsPlaced) {
    SceneFixture s;
    GameObject::Create("Startup Spawn")->AddComponent<StartupSpawn>();
    s.Frames(2);
    // The single root object is the spawner itself.
    EXPECT_EQ(s.scene().RootObjects().size(), 1u);
}
