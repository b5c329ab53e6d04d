// The rope tool as a player uses it with the mouse: press on a body, drag, lift over another; the preview line,
// the releases that make no rope, the hint, and grabbing held off while the panel is open.
#include "construction/rope_attacher.h"
#include "construction_scene.h"
#include "core/camera.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "tools/left_panel.h"
#include <gtest/gtest.h>

using namespace engine;
using construction_test::ConstructionScene;
using Korvane::AttachPanel;
using Korvane::RopeAttacher;

namespace {

struct RopeToolScene : ConstructionScene {
    RopeToolScene() : ConstructionScene({0, 0}) {
        GameObject* go = GameObject::Create("RopePanel");
        // The object stays inactive until the template and the hint are assigned, so the panel is
        // first enabled with both in place. The hint starts hidden too, which means a test that
        // finds it active knows the panel showed it.
        go->SetActive(false);
        preview = go->AddComponent<LineRenderer>();
        panel = go->AddComponent<AttachPanel>();
        panel->RopeTemplate = Korvane::ConstructionTemplates::RopeTemplate();
        hint = GameObject::Create("Hint");
        hint->SetActive(false);
        panel->HoldAndDragToBuildMessage = hint;
        go->SetActive(true);
        a = AddBox("A", {-2, 2}, {0.6f, 0.6f});
        b = AddBox("B", {2, 2}, {0.6f, 0.6f});
    }
    std::vector<RopeAttacher*> Ropes() { return scene().FindObjectsOfType<RopeAttacher>(); }
    // Presses, passes through the midpoint and stops at the end, running frames after each step so
    // the panel sees them one by one. The button is left down: the caller checks the preview first
    // and then lifts with MouseUp.
    void Draw(Vector2 from, Vector2 to) {
        MouseDown(from);
        Frames();
        MouseMove(Vector2::Lerp(from, to, 0.5f));
        Frames();
        MouseMove(to);
        Frames();
    }
    AttachPanel* panel = nullptr;
    LineRenderer* preview = nullptr;
    GameObject* hint = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
};

}  // namespace

TEST(AttachPanel, PressOnOneBodyAndLiftOverAnotherTiesThem) {
    RopeToolScene s;
    EXPECT_TRUE(s.hint->activeSelf());
    s.Draw({-1.8f, 2.1f}, {1.9f, 2});
    EXPECT_TRUE(AttachPanel::IsBuilding);
    EXPECT_TRUE(Korvane::Camera::AnyToolBusy());
    EXPECT_TRUE(s.preview->enabled()) << "the rope to be made shows while the finger is down";
    EXPECT_NEAR(s.preview->GetPosition(0).x, -1.8f, 1e-3f);
    EXPECT_NEAR(s.preview->GetPosition(1).x, 1.9f, 1e-3f);
    EXPECT_FALSE(s.hint->activeSelf());

    s.MouseUp();
    s.Frames();
    EXPECT_FALSE(AttachPanel::IsBuilding);
    EXPECT_FALSE(s.preview->enabled());
    ASSERT_EQ(s.Ropes().size(), 1u);
    DistanceJoint* joint = s.Ropes()[0]->springJoint.get();
    ASSERT_NE(joint, nullptr);
    // The joint belongs to the body that was pressed and points at the one under the release, so
    // the direction of the drag decides which body owns the rope.
    EXPECT_EQ(&joint->gameObject(), s.a);
    EXPECT_EQ(joint->connectedBody().get(), s.b->GetComponent<RigidBody>());
    // Anchors are in each body's own space. A sits at x = -2 and was pressed at -1.8, which gives
    // 0.2; B sits at 2 and the release was at 1.9, which gives -0.1.
    EXPECT_NEAR(joint->anchor().x, 0.2f, 1e-3f) << "where the press was, on the first body";
    EXPECT_NEAR(joint->connectedAnchor().x, -0.1f, 1e-3f) << "where the release was, on the second";
    // The drag covers 3.7 across and 0.1 down, so the joint's length is about 3.701, measured
    // between the two points and not between the bodies' centres.
    EXPECT_NEAR(joint->distance(), Vector2::Distance({-1.8f, 2.1f}, {1.9f, 2}), 1e-3f) << "as long as the drag";
    EXPECT_TRUE(AttachPanel::_messageShown);
}

TEST(AttachPanel, ReleasesThatTieNothingMakeNoRopeAndBringTheHintBack) {
    struct Case { const char* what; Vector2 from, to; };
    // The last case separates two lengths: the drag itself is about 0.27 long, but its release
    // lies only 0.09 from A's origin at (-2, 2). It makes no rope although it starts on one body
    // and ends over another.
    for (auto [what, from, to] : {Case{"over empty space", {-2, 2}, {0, 4}},
                                  Case{"over the first body", {-2.2f, 2}, {-1.8f, 2}},
                                  Case{"after a press on empty space", {0, 4}, {2, 2}},
                                  Case{"after too short a drag from the first body's origin", {-2.25f, 2}, {-2, 2.09f}}}) {
        // A fresh scene for each case keeps ropes and hint state from one drag out of the next.
        RopeToolScene s;
        // A thin bar with a small box resting on its middle, so a release over another body can lie near the bar's
        // origin.
        s.a->GetComponent<BoxCollider>()->SetSize({0.6f, 0.1f});
        s.AddBox("On the bar", {-2, 2.1f}, {0.1f, 0.1f});
        s.Draw(from, to);
        s.MouseUp();
        s.Frames();
        EXPECT_TRUE(s.Ropes().empty()) << what;
        EXPECT_FALSE(AttachPanel::IsBuilding) << what;
        // The press hides the hint, so finding it active here means the failed release showed it
        // again.
        EXPECT_TRUE(s.hint->activeSelf()) << what << ": no rope was ever made";
    }
}

TEST(AttachPanel, WhileTheRopePanelIsOpenNoNewGrabStarts) {
    RopeToolScene s;
    // With the grab tool selected this press would normally pick up A, so only the open panel can
    // be what holds the grab off.
    Korvane::LeftPanel::GrabToolSelected = true;
    s.MouseDown({-2, 2});
    s.Frames();
    EXPECT_FALSE(Korvane::Grabber::HasGrabbedSomething());
    EXPECT_TRUE(AttachPanel::IsBuilding);
    // The release is over A itself, so it ties nothing and frees the button for the second press.
    s.MouseUp();
    s.Frames();

    s.panel->gameObject().SetActive(false);
    // The same press at the same point as before; the closed panel is the only thing that differs,
    // so the grab can be put down to it.
    s.MouseDown({-2, 2});
    s.Frames();
    EXPECT_TRUE(Korvane::Grabber::HasGrabbedSomething()) << "closed, grabbing is back";
}
