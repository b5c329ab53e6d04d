// Dragging bodies with the mouse and with fingers: where the joint holds, what it restores, paused dragging with
// the shared offset, and when nothing may be grabbed.
#include "core/grabber.h"
#include "core/input.h"
#include "core/tool_switches.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/time.h"
#include "support/scene_fixture.h"
#include <gtest/gtest.h>

using namespace engine;
using Korvane::Grabber;
using Korvane::Input;
using Korvane::ToolSwitches;
using Korvane::testing::SceneFixture;

namespace {

// Presses on and near bodies, then checks the joint that holds them, what a release puts back and
// when no hold starts. A test feeds mouse or finger events, runs frames, and reads the slot's
// joint, the static grab state or the body itself. The mouse uses slot 0, and fingers 0 and 1 use
// the slots of the same number. While time runs, the joint's spring pulls the body; with the time
// scale at 0, the root object is placed directly from the pointer and a recorded offset.
struct GrabScene : SceneFixture {
    explicit GrabScene(bool mobile = false) : SceneFixture(mobile) {
        AddMainCamera({0, 0}, 5);
        GameObject::Create("Input")->AddComponent<Input>();
        grabber = GameObject::Create("Grabber")->AddComponent<Grabber>();
        ToolSwitches::GrabToolSelected = true;
        Physics::SetGravity({0, 0});
    }
    // Marks is static, and tests fill it with lambdas that capture their locals by reference. This
    // body runs before the base destructor, so the hooks are gone by the time SceneFixture is torn
    // down.
    ~GrabScene() {
        Grabber::Marks = {};
    }
    Grabber* grabber = nullptr;
};

void ExpectNear(Vector2 a, Vector2 b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
}

}  // namespace

TEST(Grabber, PressNearABodyHoldsItAtItsNearestSurfacePoint) {
    GrabScene s;
    GameObject* box = s.AddBox("Box", {0, 0}, {1, 1});
    s.MouseDown({0.7f, 0.1f});   // 0.2 to the right of the box
    s.Frames();

    EXPECT_EQ(Grabber::GrabbedObject(), box);
    EXPECT_TRUE(Grabber::HasGrabbedSomething());
    TargetJoint* joint = s.grabber->JointInSlot(0);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(&joint->gameObject(), box);
    // The box spans -0.5 to 0.5, so the press at x = 0.7 is pulled back to the edge at 0.5 and
    // keeps y = 0.1. The box sits unrotated at the origin, so local and world coordinates agree.
    ExpectNear(joint->anchor(), {0.5f, 0.1f}, 1e-3f, "anchor on the nearest surface point");
    ExpectNear(joint->target(), {0.7f, 0.1f}, 1e-3f, "target at the finger");
    EXPECT_FLOAT_EQ(joint->frequency(), 10);
    EXPECT_FLOAT_EQ(joint->dampingRatio(), 1);
    EXPECT_FLOAT_EQ(joint->maxForce(), 1000000);

    s.MouseMove({3, 2});
    s.Frames();
    ExpectNear(s.grabber->JointInSlot(0)->target(), {3, 2}, 1e-3f, "target follows the pointer");
    s.Frames(60);
    EXPECT_GT(box->transform().position().x, 1.5f) << "the spring pulls the body toward the pointer";

    s.MouseUp();
    s.Frames();
    EXPECT_EQ(Grabber::GrabbedObject(), nullptr);
    EXPECT_FALSE(Grabber::HasGrabbedSomething());
    EXPECT_EQ(box->GetComponent<TargetJoint>(), nullptr);
}

// The box ends at x = 0.5, so a press at 0.8 misses by 0.3, while the press 0.2 away in the test
// above was in reach. The wall is pressed at its very centre, so its static body is what rules it
// out.
TEST(Grabber, PressOutOfReachOrOnSceneryGrabsNothing) {
    GrabScene s;
    s.AddBox("Box", {0, 0}, {1, 1});
    s.AddBox("Wall", {4, 0}, {1, 1}, BodyType::Static);
    s.MouseDown({0.8f, 0});   // 0.3 away
    s.Frames();
    EXPECT_FALSE(Grabber::HasGrabbedSomething());
    EXPECT_EQ(Grabber::GrabbedObject(), nullptr);
    s.MouseUp();
    s.Frames();
    s.MouseDown({4, 0});
    s.Frames();
    EXPECT_FALSE(Grabber::HasGrabbedSomething());
}

TEST(Grabber, CollisionModeIsContinuousWhileHeldAndRestoredAfter) {
    struct Case { CollisionDetectionMode before; };
    // The case that is continuous from the start shows that the release brings back the recorded
    // mode, rather than setting Discrete every time.
    for (Case c : {Case{CollisionDetectionMode::Discrete}, Case{CollisionDetectionMode::Continuous}}) {
        GrabScene s;
        GameObject* box = s.AddBox("Box", {0, 0}, {1, 1});
        auto* body = box->GetComponent<RigidBody>();
        body->SetCollisionDetectionMode(c.before);
        const char* name = c.before == CollisionDetectionMode::Discrete ? "discrete" : "continuous";
        s.MouseDown({0, 0});
        s.Frames();
        EXPECT_EQ(body->collisionDetectionMode(), CollisionDetectionMode::Continuous) << name << " body, held";
        s.MouseUp();
        s.Frames();
        EXPECT_EQ(body->collisionDetectionMode(), c.before) << name << " body, released";
    }
}

TEST(Grabber, DeselectingTheToolReleasesAndClearsTheCreatureMark) {
    GrabScene s;
    GameObject* box = s.AddBox("Box", {0, 0}, {1, 1});
    int grabs = 0, releases = 0;
    Grabber::Marks.onGrab = [&](GameObject& grabbed, GameObject& jointObject) {
        EXPECT_EQ(&grabbed, box);
        EXPECT_EQ(&jointObject, box);
        ++grabs;
    };
    Grabber::Marks.onRelease = [&](GameObject& body) {
        EXPECT_EQ(&body, box);
        ++releases;
    };
    s.MouseDown({0, 0});
    s.Frames(2);
    // Two frames ran with the button down, so the hook fires per grab and not per frame of
    // holding.
    EXPECT_EQ(grabs, 1);
    // The button is still down here; the switch alone has to end the hold.
    ToolSwitches::GrabToolSelected = false;
    s.Frames();
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(Grabber::GrabbedObject(), nullptr);
    EXPECT_FALSE(Grabber::HasGrabbedSomething());
    EXPECT_EQ(box->GetComponent<TargetJoint>(), nullptr);
}

TEST(Grabber, RopePanelOpenStartsNoNewGrabButKeepsHeldOnes) {
    GrabScene s(true);
    GameObject* a = s.AddBox("A", {-2, 0}, {1, 1});
    GameObject* b = s.AddBox("B", {2, 0}, {1, 1});
    GameObject* panel = GameObject::Create("Rope Panel");
    // Hidden at first so that finger 0 can grab. The panel is shown later without another
    // SetRopePanel call, so its active state has to be read at the time of each press.
    panel->SetActive(false);
    Grabber::SetRopePanel(panel);

    s.FingerDown(0, {-2, 0});
    s.Frames();
    ASSERT_NE(s.grabber->JointInSlot(0), nullptr);
    panel->SetActive(true);
    s.FingerDown(1, {2, 0});
    s.Frames();
    EXPECT_EQ(s.grabber->JointInSlot(1), nullptr);
    EXPECT_EQ(b->GetComponent<TargetJoint>(), nullptr);
    EXPECT_NE(a->GetComponent<TargetJoint>(), nullptr) << "the joint held before stays";
}

TEST(Grabber, TwoFingersDragTwoBodiesAndLiftingOneReleasesOnlyIt) {
    GrabScene s(true);
    GameObject* a = s.AddBox("A", {-2, 0}, {1, 1});
    GameObject* b = s.AddBox("B", {2, 0}, {1, 1});
    s.FingerDown(0, {-2, 0});
    s.FingerDown(1, {2, 0});
    // Both presses arrive in one frame, so slot 1 has to be handled after slot 0 for B to count as
    // the most recent grab.
    s.Frames();
    ASSERT_NE(s.grabber->JointInSlot(0), nullptr);
    ASSERT_NE(s.grabber->JointInSlot(1), nullptr);
    EXPECT_EQ(&s.grabber->JointInSlot(0)->gameObject(), a);
    EXPECT_EQ(&s.grabber->JointInSlot(1)->gameObject(), b);
    EXPECT_EQ(Grabber::GrabbedObject(), b) << "the most recent grab";

    s.FingerMove(1, {3, 1});
    s.Frames();
    ExpectNear(s.grabber->JointInSlot(1)->target(), {3, 1}, 1e-3f, "second finger's joint follows it");
    ExpectNear(s.grabber->JointInSlot(0)->target(), {-2, 0}, 1e-3f, "first finger's joint stays");

    s.FingerUp(0);
    s.Frames();
    EXPECT_EQ(s.grabber->JointInSlot(0), nullptr);
    EXPECT_NE(s.grabber->JointInSlot(1), nullptr);
    EXPECT_TRUE(Grabber::HasGrabbedSomething());
    // GrabbedObject is null although B is still held, so code that asks whether a hold exists must
    // use HasGrabbedSomething.
    EXPECT_EQ(Grabber::GrabbedObject(), nullptr) << "any release clears it";

    s.FingerUp(1);
    s.Frames(2);
    EXPECT_FALSE(Grabber::HasGrabbedSomething());
}

TEST(Grabber, PausedDragCarriesTheWholeObjectKeepingTheGrabOffset) {
    GrabScene s;
    GameObject* root = GameObject::Create("Root");
    root->transform().SetPosition({0, 0, 0});
    GameObject* limb = s.AddBox("Limb", {1, 0}, {1, 1});
    limb->transform().SetParent(&root->transform());
    Time::SetTimeScale(0);

    s.MouseDown({1.7f, 0});   // 0.2 right of the limb; 1.7 right of the root
    s.Frames();
    ASSERT_TRUE(Grabber::HasGrabbedSomething());
    s.MouseMove({3.7f, 2});
    s.Frames();
    // The offset is taken from the root, not the limb: 1.7 - 0 = 1.7. With the pointer at (3.7, 2)
    // the root lands at (2, 2), and the limb, one unit to its right, at (3, 2).
    ExpectNear(root->transform().position(), {2, 2}, 1e-3f, "root placed at the pointer minus the offset");
    ExpectNear(limb->transform().position(), {3, 2}, 1e-3f, "the grabbed part comes along");
    ExpectNear(s.grabber->JointInSlot(0)->target(), {3.7f, 2}, 1e-3f, "the joint's target follows too");
}

TEST(Grabber, PausedTwoFingersShareTheLastRecordedOffset) {
    GrabScene s(true);
    GameObject* a = s.AddBox("A", {-2, 0}, {1, 1});
    GameObject* b = s.AddBox("B", {2, 0}, {1, 1});
    Time::SetTimeScale(0);
    s.FingerDown(0, {-2, 0});           // offset (0, 0) from A
    s.Frames();
    s.FingerDown(1, {2.3f, 0.2f});      // offset (0.3, 0.2) from B, shared from now on
    s.Frames();
    s.FingerMove(0, {-1, 1});
    s.Frames();
    // One offset serves both fingers: A goes to (-1, 1) - (0.3, 0.2) = (-1.3, 0.8). With its own
    // offset of zero it would land on (-1, 1).
    ExpectNear(a->transform().position(), {-1.3f, 0.8f}, 1e-3f, "A placed with B's offset");
    ExpectNear(b->transform().position(), {2, 0}, 1e-3f, "B rests while its finger does");
}

// What a finger holds is taken away by something else during the frame: the held body removed, or the finger's
// joint taken off a body that stays. Nothing counts as held from that moment, and a body that stays is let go of
// (its human no longer hangs limp) before the frame ends.
TEST(Grabber, AHeldBodyRemovedOrUnpinnedByAnythingElseIsLetGoTheSameFrame) {
    for (bool removeBody : {true, false}) {
        GrabScene s;
        // Grabs minus releases, so 1 means held and 0 let go.
        int marked = 0;
        Grabber::Marks.onGrab = [&](GameObject&, GameObject&) { ++marked; };
        Grabber::Marks.onRelease = [&](GameObject&) { --marked; };
        GameObject* box = s.AddBox("Box", {0, 0}, {1, 1});
        s.MouseDown({0, 0});
        s.Frames();
        ASSERT_TRUE(Grabber::HasGrabbedSomething());
        ASSERT_EQ(marked, 1);

        struct Taker : Component {
            Ref<GameObject> body;
            bool removeBody = false;
            // Starts true, so the test fails if Update never takes anything away.
            bool heldAfter = true;
            void Update() override {
                GameObject* go = body.get();
                if (!go) return;
                if (removeBody) Destroy(go);
                else if (auto* joint = go->GetComponent<TargetJoint>()) Destroy(joint);
                // Asked within the same Update, right after Destroy, so the hold has to end at
                // once and not at the end of the frame.
                heldAfter = Grabber::HasGrabbedSomething();
                body = nullptr;
            }
        };
        auto* taker = GameObject::Create("Taker")->AddComponent<Taker>();
        taker->body = box;
        taker->removeBody = removeBody;
        s.Frames();
        const char* what = removeBody ? "body removed" : "joint taken off";
        EXPECT_FALSE(taker->heldAfter) << what << ": no longer held from that moment";
        EXPECT_EQ(Grabber::GrabbedObject(), nullptr) << what;
        // onRelease is not called for a removed body, so the count stays 1; when the joint is
        // taken off it runs once, giving 1 - 1 = 0.
        EXPECT_EQ(marked, removeBody ? 1 : 0) << what << ": a body that stays is let go within the frame";
        s.MouseUp();
        s.Frames();
    }
}
