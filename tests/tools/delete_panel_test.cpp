// The delete tool: a tap removes one whole object (a plank alone), a rectangle removes everything with a body inside
// it and nothing outside, the mode switch and its label, and what the grabber holds on a removed object.
#include "core/camera.h"
#include "platform/physics/joint.h"
#include "platform/ui/text.h"
#include "tools/editing_scene.h"
#include <gtest/gtest.h>

using namespace engine;
using namespace Korvane;
using Korvane::testing::EditingScene;
using Korvane::testing::Part;

namespace {

struct DeleteScene : EditingScene {
    DeleteScene() { panel = Open<DeletePanel>(BuildDeletePanel); }

    // A construction of planks welded end to end along the floor, from x0 to the right, each 1 long.
    GameObject* Construction(float x0, int planks) {
        GameObject* group = GameObject::Create("Construction");
        engine::RigidBody* previous = nullptr;
        for (int i = 0; i < planks; ++i) {
            GameObject* plank = AddBox("Plank(Clone)", {x0 + 0.5f + i, 0.15f}, {0.98f, 0.3f});
            plank->transform().SetParent(&group->transform(), true);
            auto* body = plank->GetComponent<engine::RigidBody>();
            if (previous) plank->AddComponent<FixedJoint>()->SetConnectedBody(previous);
            previous = body;
        }
        return group;
    }

    DeletePanel* panel = nullptr;
};

bool Gone(const Ref<GameObject>& go) { return !go; }

}  // namespace

TEST(DeletePanel, ATapRemovesTheWholeObjectNearestTheFingerButAPlankAlone) {
    struct Case {
        const char* what;
        Vector2 tap;   // relative to the thing aimed at
        bool human, plank, rest;
    };
    for (const Case& c : {Case{"a human's hand", {0, 0}, true, false, false},
                          Case{"the middle plank", {0, 0}, false, true, false},
                          Case{"0.6 beside the middle plank", {0, 0.75f}, false, false, false}}) {
        DeleteScene s;
        Human* h = s.Spawn({-4, 0});
        GameObject* group = s.Construction(2, 3);
        s.Seconds(0.5);
        Ref<GameObject> human = &h->gameObject();
        Ref<GameObject> middle = &group->transform().GetChild(1)->gameObject();
        Ref<GameObject> first = &group->transform().GetChild(0)->gameObject();
        Vector2 aim = c.human ? Vector2(Part(h, "HandFront")->transform().position()) : Vector2(middle->transform().position());
        s.Tap(aim + c.tap);
        EXPECT_EQ(Gone(human), c.human) << c.what;
        EXPECT_EQ(Gone(middle), c.plank) << c.what;
        EXPECT_FALSE(Gone(first)) << c.what << ": the plank's neighbours stay";
        EXPECT_TRUE(s.floor->IsAlive()) << c.what << ": scenery is never removed";
        EXPECT_EQ(s.panel->_selectObjectMessage->activeSelf(), !c.human && !c.plank)
            << c.what << ": the hint stays until something was removed";
        EXPECT_EQ(DeletePanel::_selectObjectMessageShown, c.human || c.plank) << c.what;
    }
}

// A rectangle over two planks of a construction and a human removes those planks and the whole human; the plank
// outside it, the crate outside it and the floor stay.
TEST(DeletePanel, ARectangleRemovesWhatIsInsideAndKeepsWhatLiesOutside) {
    DeleteScene s;
    Human* h = s.Spawn({0.5f, 0});
    GameObject* group = s.Construction(2, 3);
    GameObject* crate = s.AddBox("Crate", {7, 0.4f}, {0.8f, 0.8f});
    s.Seconds(0.5);
    Ref<GameObject> human = &h->gameObject(), outsideCrate = crate;
    Ref<GameObject> p0 = &group->transform().GetChild(0)->gameObject(), p1 = &group->transform().GetChild(1)->gameObject(),
                    p2 = &group->transform().GetChild(2)->gameObject();
    s.panel->SwitchSelectionMode();
    ASSERT_TRUE(s.panel->areaSelectionMode());
    // The rectangle begins beside the human's head and ends on the second plank.
    s.MouseDown({-0.5f, 3});
    s.Frames();
    s.MouseMove({3.6f, 0.05f});
    s.Frames();
    EXPECT_TRUE(DeletePanel::IsUsingSelector);
    EXPECT_TRUE(Korvane::Camera::AnyToolBusy()) << "the view holds still under the rectangle";
    s.MouseUp();
    s.Frames();
    EXPECT_TRUE(Gone(human));
    EXPECT_TRUE(Gone(p0));
    EXPECT_TRUE(Gone(p1));
    EXPECT_FALSE(Gone(p2)) << "the plank outside the rectangle";
    EXPECT_FALSE(Gone(outsideCrate));
    EXPECT_TRUE(s.floor->IsAlive());
    EXPECT_FALSE(DeletePanel::IsUsingSelector);
    EXPECT_EQ(s.panel->selectorInstance(), nullptr);
    EXPECT_EQ(s.panel->removedCount(), 3) << "the human once, however many of its colliders were inside";
    s.Seconds(1);
    EXPECT_TRUE(p2->GetComponent<engine::RigidBody>()->simulated()) << "the plank left over plays on";
}

TEST(DeletePanel, TheModeSwitchTogglesAndEveryOpeningStartsInObjectMode) {
    DeleteScene s;
    EXPECT_EQ(s.panel->_modeText->text(), DeletePanel::kObjectModeLabel);
    EXPECT_TRUE(s.panel->_selectObjectMessage->activeSelf());
    s.panel->SwitchSelectionMode();
    EXPECT_EQ(s.panel->_modeText->text(), DeletePanel::kAreaModeLabel);
    EXPECT_TRUE(s.panel->_selectAreaMessage->activeSelf());
    EXPECT_FALSE(s.panel->_selectObjectMessage->activeSelf());
    s.panel->gameObject().SetActive(false);
    s.panel->gameObject().SetActive(true);
    EXPECT_FALSE(s.panel->areaSelectionMode());
    EXPECT_EQ(s.panel->_modeText->text(), DeletePanel::kObjectModeLabel);
}

// A zero-area rectangle removes nothing; a human grabbed by the finger that draws the rectangle is let go as it is
// removed: nothing counts as held any more, in that same frame.
TEST(DeletePanel, AZeroAreaRectangleRemovesNothingAndARemovedHumanIsNoLongerHeld) {
    DeleteScene s;
    Human* h = s.Spawn({0, 0});
    s.Seconds(0.5);
    s.panel->SwitchSelectionMode();
    Ref<GameObject> human = &h->gameObject();
    Vector2 chest = Vector2(Part(h, "Chest")->transform().position());
    s.Tap(chest);
    EXPECT_FALSE(Gone(human)) << "a tap in area mode has no area";
    EXPECT_FALSE(h->IsGrabbedByTool);

    // Pressed on the chest: the grabber takes the human and the rectangle starts under the same finger.
    s.MouseDown(chest);
    s.Frames();
    ASSERT_TRUE(Grabber::HasGrabbedSomething());
    ASSERT_TRUE(h->IsGrabbedByTool);
    s.MouseMove(chest + Vector2{1, 1});
    s.Frames();
    struct Watch : Component {
        bool held = true;
        bool grabbed = true;
        void LateUpdate() override {
            held = Grabber::HasGrabbedSomething();
            grabbed = Grabber::GrabbedObject() != nullptr;
        }
    };
    auto* watch = GameObject::Create("Watch")->AddComponent<Watch>();
    s.MouseUp();
    s.Frames();
    EXPECT_TRUE(Gone(human));
    EXPECT_FALSE(watch->held) << "the same frame";
    EXPECT_FALSE(watch->grabbed);
}
