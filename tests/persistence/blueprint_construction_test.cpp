// Blueprints of constructions: planks are saved by their ends and their building time and made again in building
// order through Plank::Build, so later planks weld to earlier ones as they did when drawn; ropes are saved by their
// joints and tied again through RopeAttacher::Attach.
#include "construction/plank.h"
#include "construction/rope_attacher.h"
#include "content/blueprints_ui.h"
#include "content/construction/construction_templates.h"
#include "content/props.h"
#include "core/camera.h"
#include "core/input.h"
#include "persistence/blueprint_folder.h"
#include "persistence/blueprints_panel.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/templates.h"
#include "platform/ui/input_field.h"
#include "support/ui_scene.h"
#include <gtest/gtest.h>

using namespace engine;
using Korvane::BlueprintFolder;
using Korvane::BlueprintsPanel;
using Korvane::Plank;
using Korvane::RopeAttacher;
using namespace Korvane::BlueprintRecords;

namespace {

// A scene with all that saving and placing need: camera, input, templates, the blueprints panel
// and a static ground. The constructor's order matters: the store is renewed before anything can
// use it, and the templates are registered before the panel is built and a plank is made from its
// PlankTemplate.
struct ConstructionScene : Korvane::testing::UiScene {
    ConstructionScene() {
        FreshStore();
        Camera* view = AddMainCamera({0, 2}, 5);
        // The game's own Camera component goes onto the object that already carries the engine's
        // camera; they are two different types.
        view->gameObject().AddComponent<Korvane::Camera>();
        GameObject::Create("Input")->AddComponent<Korvane::Input>();
        for (const std::string& name : Korvane::Props::Names()) Korvane::Props::Template(name);
        Korvane::ConstructionTemplates::RegisterAll();
        GameObject* root = Korvane::BlueprintsUi::Build(*canvas);
        root->GetComponent<RectTransform>()->Place({1, 1}, {1, 1}, {0, 0}, {400, 300});
        panel = root->GetComponent<BlueprintsPanel>();
        root->SetActive(true);
        AddBox("Ground", {0, -1}, {40, 2}, BodyType::Static);
        Frames(1);
    }

    // Builds a plank between two points as if it had been drawn. The angle is taken in degrees
    // from the x axis: from (-1, -0.5) to (1, 1.5) the direction is (2, 2), which gives 45. Build
    // then fixes the two ends.
    Plank* MakePlank(Vector2 from, Vector2 to) {
        const float angle = Vector2::SignedAngle({1, 0}, to - from);
        GameObject* go = Instantiate(*panel->PlankTemplate, Vector3(from, 0), angle);
        Plank* plank = go->GetComponent<Plank>();
        plank->Build(from, to);
        return plank;
    }

    std::vector<Plank*> Planks() { return scene().FindObjectsOfType<Plank>(); }

    // Press and release fall into different frames, so that the game sees both, and the last frame
    // lets it act on the release.
    void Press(Vector2 at) {
        MouseDown(at);
        Frames(1);
        MouseUp();
        Frames(1);
    }

    BlueprintsPanel* panel = nullptr;
};

}  // namespace

TEST(BlueprintConstruction, PlanksAreSavedByTheirEndsAndTheirTime) {
    ConstructionScene s;
    // Fatal, because MakePlank dereferences the template.
    ASSERT_NE(s.panel->PlankTemplate.get(), nullptr);
    Plank* deck = s.MakePlank({-3, 0.1f}, {3, 0.1f});
    s.MakePlank({-1, -0.5f}, {1, 1.5f});   // a brace across it
    deck->rigidBody()->SetConstraints(RigidbodyConstraints::FreezeAll);
    s.Frames(1);
    // The ends are read from the plank after a frame of physics and not repeated from the call
    // above, since saving records where it really is.
    const Vector2 deckFrom = deck->WorldFrom(), deckTo = deck->WorldTo();

    s.panel->InputField->SetText("bridge");
    // Save() alone writes no blueprint yet: the drag that follows picks the area, from (-4, 3) to
    // (4, -1), and both planks lie inside it. The file is looked for only after the mouse is
    // released.
    s.panel->Save();
    s.Frames(1);
    s.MouseDown({-4, 3});
    s.Frames(1);
    s.MouseMove({4, -1});
    s.Frames(1);
    s.MouseUp();
    s.Frames(1);
    Blueprint b;
    std::string error;
    ASSERT_TRUE(BlueprintFolder::Load("bridge.bp", b, error)) << error;
    ASSERT_EQ(b.BlueprintPlanks.size(), 2u);
    EXPECT_TRUE(b.BlueprintParts.empty()) << "planks are planks, not parts";
    // Finds the deck by its building time, so the test does not depend on the order in which
    // planks are saved.
    const BlueprintPlank& first = b.BlueprintPlanks[0].Timestamp == deck->Timestamp ? b.BlueprintPlanks[0] : b.BlueprintPlanks[1];
    EXPECT_EQ(first.Timestamp, deck->Timestamp) << "every bit of the building time";
    EXPECT_NEAR(first.StartPosition.x, deckFrom.x, 1e-3);   // the rectangle's centre is (0, 1)
    // Positions are stored relative to the centre of the rectangle: a deck at y = 0.1 is saved at
    // about -0.9.
    EXPECT_NEAR(first.StartPosition.y, deckFrom.y - 1, 1e-3);
    EXPECT_NEAR(first.FinalPosition.x, deckTo.x, 1e-3);
    EXPECT_TRUE(first.IsFrozen);
}

TEST(BlueprintConstruction, PlanksAreMadeAgainInBuildingOrderAndWeldAsTheyDid) {
    ConstructionScene s;
    // The brace was built after the deck, but stands first in the file: it must still come second, to weld onto
    // the deck it crosses. Two planks of one moment keep their file order.
    Blueprint b;
    b.BlueprintPlanks.push_back({2000, {-1, -0.5f}, {1, 1.5f}, 45, false});   // the brace
    // The deck runs along y = 0.5 and the brace crosses it at (0, 0.5). The two planks below lie
    // off to the right, touching neither, so they add no welds to the counts.
    b.BlueprintPlanks.push_back({1000, {-3, 0.5f}, {3, 0.5f}, 0, true});      // the deck, frozen
    b.BlueprintPlanks.push_back({3000, {4, 0.5f}, {6, 0.5f}, 0, false});
    b.BlueprintPlanks.push_back({3000, {4, 1.5f}, {6, 1.5f}, 0, false});
    std::string error;
    ASSERT_TRUE(BlueprintFolder::Save("bridge.bp", b, error)) << error;
    s.panel->Load("bridge.bp");
    // Load only takes the blueprint in hand; this press places it, and each saved position is
    // moved by the pointer's.
    s.Press({-2, 0});   // P = (-2, 0, -10)
    const std::vector<BlueprintPlank>& order = s.panel->loadedBlueprint().BlueprintPlanks;
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0].Timestamp, 1000);
    EXPECT_EQ(order[1].Timestamp, 2000);
    EXPECT_EQ(order[2].StartPosition.y, 0.5f) << "equal times keep their file order";
    EXPECT_EQ(order[3].StartPosition.y, 1.5f);

    const std::vector<Plank*> planks = s.Planks();
    ASSERT_EQ(planks.size(), 4u);
    Plank *deck = nullptr, *brace = nullptr;
    // The scene promises no order, so the planks are told apart by their first end: the deck's -3
    // and the brace's -1, moved by -2, become -5 and -3.
    for (Plank* p : planks) {
        if (std::abs(p->WorldFrom().x - -5) < 0.05f) deck = p;
        if (std::abs(p->WorldFrom().x - -3) < 0.05f) brace = p;
    }
    ASSERT_NE(deck, nullptr);
    ASSERT_NE(brace, nullptr);
    EXPECT_NEAR(deck->WorldTo().x, 1, 0.05f) << "made from its two ends, around the pointer";
    EXPECT_NEAR(deck->Length(), 6, 0.01f);
    EXPECT_EQ(deck->rigidBody()->constraints(), RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(brace->rigidBody()->constraints(), RigidbodyConstraints::None);
    // The count belongs to the plank that made the weld: the deck stays at 0 even after the brace
    // has welded onto it. Placed in file order, the brace would have found no deck to weld to.
    EXPECT_EQ(deck->WeldCount(), 0) << "the deck came first: nothing to weld to";
    EXPECT_EQ(brace->WeldCount(), 1) << "the brace came after it and welded onto it";
}

TEST(BlueprintConstruction, RopesAreTiedAgainWhereBodiesAreFound) {
    ConstructionScene s;
    Blueprint b;
    // Both crates are frozen, so they stay where they are placed while the ropes look for bodies
    // at their ends.
    b.BlueprintParts.push_back({"Crate", {-2, 0}, 0, {1, 1}, true});
    b.BlueprintParts.push_back({"Crate", {2, 0}, 0, {1, 1}, true});
    // The ends are 3.4 apart but the saved length is 3.5. The difference is deliberate: it shows
    // below that the length comes from the file and is not measured again.
    b.BlueprintRopes.push_back({{-1.7f, 0}, {1.7f, 0}, 3.5f});   // between the two crates
    b.BlueprintRopes.push_back({{-2, 0.2f}, {9, 5}, 4});           // its far end finds nothing
    std::string error;
    ASSERT_TRUE(BlueprintFolder::Save("tied.bp", b, error)) << error;
    s.panel->Load("tied.bp");
    s.Press({0, 1});
    // Gives the failed rope time to go before the ropes are counted.
    s.Frames(2);
    std::vector<RopeAttacher*> ropes = s.scene().FindObjectsOfType<RopeAttacher>();
    ASSERT_EQ(ropes.size(), 1u) << "the rope that found no body at its far end went";
    DistanceJoint* joint = ropes[0]->springJoint.get();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->distance(), 3.5f);
    EXPECT_NE(joint->connectedBody().get(), joint->attachedRigidbody()) << "it ties the two crates";
}
