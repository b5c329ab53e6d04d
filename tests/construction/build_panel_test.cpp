// The build tool as a player uses it with the mouse: the ghost that follows the finger, the plank built on release,
// the hint, and the presses that make no plank.
#include "construction_scene.h"
#include "core/camera.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene.h"
#include "tools/left_panel.h"
#include <gtest/gtest.h>

using namespace engine;
using construction_test::ConstructionScene;
using Korvane::BuildPanel;
using Korvane::Plank;

namespace {

struct BuildScene : ConstructionScene {
    BuildScene() {
        GameObject* go = GameObject::Create("BuildPanel");
        // Inactive while it is being set up, because enabling the panel is what shows the hint,
        // and that needs the hint assigned.
        go->SetActive(false);
        panel = go->AddComponent<BuildPanel>();
        panel->PlankTemplate = Korvane::ConstructionTemplates::PlankTemplate();
        hint = GameObject::Create("Hint");
        hint->SetActive(false);
        panel->HoldAndDragToBuildMessage = hint;
        go->SetActive(true);
    }
    std::vector<Plank*> Planks() { return scene().FindObjectsOfType<Plank>(); }
    // Presses at `from`, drags to `to` over a few frames and holds there.
    void Drag(Vector2 from, Vector2 to) {
        MouseDown(from);
        Frames();
        // Each step covers a quarter of the way: from (-1, 2) to (1, 3) the first stop is (-0.5,
        // 2.25). Dividing by 4.0f avoids integer division, and the last step has a factor of
        // exactly 1, so it lands on the end point.
        for (int i = 1; i <= 4; ++i) {
            MouseMove(Vector2::Lerp(from, to, i / 4.0f));
            Frames();
        }
    }
    BuildPanel* panel = nullptr;
    GameObject* hint = nullptr;
};

}  // namespace

TEST(BuildPanel, ADragShowsAGhostThatBecomesAPlankOnRelease) {
    BuildScene s;
    EXPECT_TRUE(s.hint->activeSelf()) << "the hint greets a first-time builder";
    EXPECT_EQ(BuildPanel::Instance.get(), s.panel);
    s.Drag({-1, 2}, {1, 3});

    ASSERT_EQ(s.Planks().size(), 1u);
    // This pointer is used again after the release, which shows that the ghost itself turns into
    // the plank and is not replaced by a new object.
    Plank* ghost = s.Planks()[0];
    EXPECT_TRUE(BuildPanel::IsBuilding);
    EXPECT_TRUE(Korvane::Camera::AnyToolBusy()) << "the view stays put while a plank is drawn";
    EXPECT_FALSE(s.hint->activeSelf());
    EXPECT_FALSE(ghost->IsBuilt());
    EXPECT_TRUE(ghost->rigidBody()->isKinematic()) << "the ghost hangs where it is drawn";
    // With its solid collider off and only the trigger on, the ghost can overlap bodies without
    // pushing them.
    EXPECT_FALSE(ghost->collisionCollider()->enabled());
    EXPECT_TRUE(ghost->triggerCollider()->enabled());
    EXPECT_LT(ghost->GetComponent<SpriteRenderer>()->color.a, 1) << "drawn see-through";
    EXPECT_NEAR(ghost->transform().position().x, -1, 1e-3f) << "it starts where the finger went down";
    // The drag runs 2 across and 1 up, so the expected angle is about 26.6 degrees and the length
    // below is the square root of 5, about 2.236.
    EXPECT_NEAR(ghost->transform().rotation(), Vector2::SignedAngle({1, 0}, {2, 1}), 0.1f);
    EXPECT_NEAR(ghost->Length(), std::sqrt(5.0f), 1e-3f);
    // The button is still down during these frames, so a ghost affected by gravity would have
    // dropped from y = 2 by the end.
    s.Frames(10);
    EXPECT_NEAR(ghost->transform().position().y, 2, 1e-3f) << "it does not fall while drawn";

    s.MouseUp();
    s.Frames();
    EXPECT_FALSE(BuildPanel::IsBuilding);
    EXPECT_FALSE(Korvane::Camera::AnyToolBusy());
    EXPECT_TRUE(ghost->IsBuilt());
    EXPECT_FALSE(ghost->rigidBody()->isKinematic());
    EXPECT_FLOAT_EQ(ghost->GetComponent<SpriteRenderer>()->color.a, 1);
    EXPECT_NEAR(ghost->WorldTo().x, 1, 1e-3f);
    EXPECT_NEAR(ghost->WorldTo().y, 3, 1e-3f);
    EXPECT_TRUE(BuildPanel::_messageShown);
    s.Frames(30);
    EXPECT_LT(ghost->transform().position().y, 1.9f) << "a plank across nothing falls";

    // Closing and opening the panel again: the hint has done its job.
    s.panel->gameObject().SetActive(false);
    s.panel->gameObject().SetActive(true);
    EXPECT_FALSE(s.hint->activeSelf());
}

TEST(BuildPanel, TooShortADragMakesNoPlank) {
    struct Case { const char* what; Vector2 to; };
    // Lengths of 0 and 0.05 both fall short of a plank. Each case gets its own scene, so a
    // leftover ghost could not be counted twice.
    for (auto [what, to] : {Case{"a tap", {0, 2}}, Case{"a drag of 0.05", {0.05f, 2}}}) {
        BuildScene s;
        s.Drag({0, 2}, to);
        s.MouseUp();
        s.Frames(2);
        EXPECT_TRUE(s.Planks().empty()) << what;
        EXPECT_FALSE(BuildPanel::IsBuilding) << what;
        // Unlike the rope tool, a failed drag here leaves the hint hidden once the press has put
        // it away.
        EXPECT_FALSE(s.hint->activeSelf()) << what << ": the hint is not shown again";
    }
}

TEST(BuildPanel, AnAbsurdDragIsCutToTheLongestPlank) {
    BuildScene s;
    // The view becomes 200 units high, so both ends of a 120-unit drag can lie on the screen.
    engine::Camera::main()->orthographicSize = 100;   // zoomed far out
    s.Drag({-60, 2}, {60, 2});
    s.MouseUp();
    s.Frames();
    ASSERT_EQ(s.Planks().size(), 1u);
    Plank* plank = s.Planks()[0];
    EXPECT_NEAR(plank->Length(), Plank::kMaxLength, 1e-3f);
    // The cut is made at the far end: the plank still starts at -60, where the press was, and ends
    // short of the finger.
    EXPECT_NEAR(plank->WorldTo().x, -60 + Plank::kMaxLength, 1e-2f);
}

TEST(BuildPanel, APressThatGrabsABodyDragsItInsteadOfBuilding) {
    BuildScene s;
    // The build panel is open as well, so this press could serve either tool. The crate is centred
    // on the press point, and the grab takes precedence over building.
    Korvane::LeftPanel::GrabToolSelected = true;
    s.AddBox("Crate", {0, 0.5f}, {1, 1});
    s.Drag({0, 0.5f}, {2, 2});
    // Checked while the button is still down, since the grab is in progress only until the
    // release.
    EXPECT_TRUE(Korvane::Grabber::HasGrabbedSomething());
    EXPECT_FALSE(BuildPanel::IsBuilding);
    s.MouseUp();
    s.Frames();
    EXPECT_TRUE(s.Planks().empty());
}

TEST(BuildPanel, ClosingThePanelWhileDrawingDropsTheGhost) {
    BuildScene s;
    s.Drag({-1, 2}, {1, 2});
    ASSERT_EQ(s.Planks().size(), 1u);
    // The button is never lifted in this test, so closing the panel must by itself remove the
    // ghost and clear IsBuilding. That flag is static and would otherwise still report a plank
    // being drawn after the panel is gone.
    s.panel->gameObject().SetActive(false);
    s.Frames();
    EXPECT_TRUE(s.Planks().empty());
    EXPECT_FALSE(BuildPanel::IsBuilding);
}
