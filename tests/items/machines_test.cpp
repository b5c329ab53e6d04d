// Machines and tools: the car's motors and mirroring, the wheel's axle and spin, and the hammer and saw striking by
// their own speed.
#include "items/explosive_scene.h"
#include "items/car.h"
#include "items/hammer.h"
#include "items/wheel.h"
#include "platform/physics/joint.h"
#include <gtest/gtest.h>

using namespace engine;
using namespace Korvane;
using Korvane::testing::ExplosiveScene;
using Korvane::testing::Part;

namespace {

float X(const Component& c) { return c.transform().position().x; }

}  // namespace

TEST(Car, AUseDrivesItNoseFirstASecondStopsItAndAMirroredCarDrivesTheOtherWay) {
    struct Case { bool mirrored; float way; };
    // As made, the car drives toward -x. Multiplying the distance by way makes the expected
    // progress positive for both cases, so one check serves both.
    for (auto [mirrored, way] : {Case{false, -1}, {true, 1}}) {
        ExplosiveScene s;
        Car* car = s.Place<Car>("Car", {0, 0.65f});
        s.Seconds(0.5);
        if (mirrored) {
            // As the editing panel does it: mirror the object, then tell it.
            car->transform().SetLocalScale({-1, 1, 1});
            car->Flip();
        }
        // The start is taken after the car has settled and been flipped, so neither shift counts
        // as driving.
        const float start = X(*car);
        car->Use();
        for (const Ref<WheelJoint>& w : car->Wheels) EXPECT_TRUE(w->useMotor());
        s.Seconds(1.5);
        EXPECT_GT((X(*car) - start) * way, 2) << (mirrored ? "mirrored" : "as made") << ": drove off";
        car->Use();
        for (const Ref<WheelJoint>& w : car->Wheels) EXPECT_FALSE(w->useMotor()) << "used twice: off";
    }
}

TEST(Car, MirroringADrivingCarKeepsItDrivingTheOtherWay) {
    ExplosiveScene s;
    Car* car = s.Place<Car>("Car", {0, 0.65f});
    s.Seconds(0.3);
    car->Use();
    s.Seconds(1);
    auto* body = car->GetComponent<RigidBody>();
    // The car must really be moving left first, otherwise the later rightward speed would not show
    // a reversal.
    EXPECT_LT(body->velocity().x, -1);
    car->transform().SetLocalScale({-1, 1, 1});
    car->Flip();
    for (const Ref<WheelJoint>& w : car->Wheels) {
        EXPECT_TRUE(w->useMotor());
        // A negative motor speed belongs to the rightward drive of a mirrored car. The flip has to
        // reverse the motors and leave them switched on.
        EXPECT_LT(w->motor().speed, 0);
    }
    // Two seconds leave time to brake the leftward motion before the car picks up speed to the
    // right.
    s.Seconds(2);
    EXPECT_GT(body->velocity().x, 1);
}

// The unmirrored car drives left from 1 toward the human at -4. Passing -3 means it covered over 4
// units and came within 1 of where the human stood.
TEST(Car, DrivesIntoAStandingHumanAndKnocksItOver) {
    ExplosiveScene s;
    Human* h = s.Spawn({-4, 0});
    Car* car = s.Place<Car>("Car", {1, 0.65f});
    s.Seconds(1);
    float standing = h->Head->transform().position().y;
    car->Use();
    s.Seconds(3);
    EXPECT_LT(h->Head->transform().position().y, standing - 0.5f) << "down";
    EXPECT_LT(X(*car), -3) << "the car drove on into it";
}

TEST(Wheel, BecomesAnAxleOfTheBodyUnderItsCentreOrRollsFreeOverNothing) {
    ExplosiveScene s;
    // Capture has to be on before the wheels are placed, because the free wheel logs its message
    // while being placed.
    Log::SetCapture(true);
    GameObject* board = s.AddBox("Board", {0, 3}, {2, 0.3f});
    // A kinematic board stays at height 3 under gravity, so the wheel hung on it can be checked
    // for staying in place too.
    board->GetComponent<RigidBody>()->SetBodyType(BodyType::Kinematic);
    // The board must already exist, since the wheel looks for a body under its centre on being
    // placed. The board is centred on x 0 and reaches to 1, so a wheel at 0.7 lies on it and its
    // anchor there is also 0.7.
    Wheel* on = s.Place<Wheel>("Wheel", {0.7f, 3});
    Wheel* free = s.Place<Wheel>("Wheel", {6, 3});
    Wheel* onFloor = s.Place<Wheel>("Wheel", {-6, -0.5f});
    ASSERT_TRUE(on->_hingeJoint);
    EXPECT_EQ(on->_hingeJoint->connectedBody().get(), board->GetComponent<RigidBody>());
    EXPECT_FALSE(on->_hingeJoint->autoConfigureConnectedAnchor());
    EXPECT_NEAR(on->_hingeJoint->connectedAnchor().x, 0.7f, 1e-4f) << "hung where its centre was, on the board";
    EXPECT_FALSE(free->_hingeJoint);
    EXPECT_TRUE(s.Logged("nothing under its centre; it rolls free"));
    EXPECT_FALSE(onFloor->_hingeJoint) << "the fixed floor is no axle";
    s.Seconds(1);
    EXPECT_NEAR(on->transform().position().x, 0.7f, 0.01f) << "held on its axle";
    EXPECT_LT(free->transform().position().y, 1) << "fell";
}

TEST(Wheel, OnItSpinsAtItsRateTheOtherWayWhenMirrored) {
    for (float sx : {1.0f, -1.0f}) {
        ExplosiveScene s(false);
        Physics::SetGravity({0, 0});
        Wheel* wheel = s.Place<Wheel>("Wheel", {0, 3});
        wheel->transform().SetLocalScale({sx, 1, 1});
        s.Frames();
        wheel->Use();
        s.Seconds(0.3);
        // The expected rate takes the sign of the x scale: Speed for 1, -Speed for -1, each within
        // one percent.
        EXPECT_NEAR(wheel->_rigidBody->angularVelocity(), wheel->Speed * sx, wheel->Speed * 0.01f) << sx;
        wheel->Use();
        // With no gravity and nothing touching it, a switched-off wheel could keep spinning.
        // Stopping it by hand shows whether something still drives it, because a working motor
        // would spin it up again.
        wheel->_rigidBody->SetAngularVelocity(0);
        s.Seconds(0.2);
        EXPECT_NEAR(wheel->_rigidBody->angularVelocity(), 0, 1) << "off";
    }
}

TEST(StrikingTools, TheHammerBreaksAndTheSawTearsOffAtExactlyTheirSpeed) {
    struct Case { const char* tool; Vector2 velocity; const char* segment; bool creature; bool acts; const char* what; };
    // Limits are on the squared speed and include the limit itself: 1 + 9 = 10 acts, 1 + 8.94 =
    // 9.94 does not. The two cases at 4, 4 reach 32, so there only the target can prevent a break.
    const Case cases[] = {
        {"Hammer", {1, 3}, "ShinFront", true, true, "hammer at exactly 10"},
        {"Hammer", {1, 2.99f}, "ShinFront", true, false, "hammer just below"},
        {"Hammer", {4, 4}, "Chest", true, false, "the chest does not break"},
        {"Hammer", {4, 4}, "ShinFront", false, false, "a body that is no creature"},
        {"Saw", {1, 3}, "ForearmFront", true, true, "saw at exactly 10"},
        {"Saw", {1, 2.99f}, "ForearmFront", true, false, "saw just below"},
    };
    for (const Case& c : cases) {
        ExplosiveScene s(false);
        Physics::SetGravity({0, 0});
        Human* h = s.Spawn({0, 0});
        GameObject* tool = s.Place(c.tool, {3, 3});
        s.Frames();
        auto* body = tool->GetComponentInChildren<Saw>() ? tool->GetComponentInChildren<Saw>()->_rigidBody.get()
                                                          : tool->GetComponent<Hammer>()->_rigidBody.get();
        // The velocity is set after the last frame and the trigger is dispatched directly, so no
        // physics step can change a speed that sits exactly on the limit.
        body->SetVelocity(c.velocity);
        BodyPart* part = Part(h, c.segment);
        // The tag on the segment's body is what marks it as a creature; the same shin without it
        // must stay whole.
        if (!c.creature) part->RigidBody->gameObject().SetTag("Untagged");
        Collider& entering = *part->GetComponent<Collider>();
        for (Component* receiver : std::vector<Component*>{tool->GetComponent<Hammer>(), tool->GetComponentInChildren<Saw>()})
            if (receiver) ComponentDispatch::TriggerEnter(*receiver, entering);
        // The tool name is compared as a std::string, because comparing the raw pointers would not
        // compare the text.
        bool hurt = std::string(c.tool) == "Hammer" ? part->IsBroken : part->IsTornOff;
        EXPECT_EQ(hurt, c.acts) << c.what;
    }
}

// The human falls with real speed, but the hammer itself lies still, and its own speed is what
// counts.
TEST(StrikingTools, ARestingHammerAHumanFallsOnBreaksNothing) {
    ExplosiveScene s;
    s.Place("Hammer", {0, 0.2f});
    Human* h = s.Spawn({-0.2f, 1.5f});
    s.Seconds(2);
    for (const Ref<BodyPart>& p : h->ConnectedBodyParts) EXPECT_FALSE(p->IsBroken) << p->gameObject().name();
}

TEST(StrikingTools, ASawSwungIntoAnArmTakesItOff) {
    ExplosiveScene s;
    Human* h = s.Spawn({0, 0});
    s.Seconds(0.5);
    GameObject* saw = s.Place("Saw", {2.5f, 1.1f});
    s.Frames();
    // Dragged by its handle fast across the arm and the chest.
    Vector2 handle(saw->transform().TransformPoint({-0.31f, 0.223f, 0}));
    s.MouseDown(handle);
    s.Frames();
    // Twelve steps of 0.35 carry the handle 4.2 units to the left, across the human standing at 0.
    // Each target is measured from the starting handle, so the steps do not add up errors.
    for (int i = 1; i <= 12; ++i) {
        s.MouseMove(handle - Vector2{0.35f * static_cast<float>(i), 0});
        s.Frames();
    }
    s.MouseUp();
    s.Frames();
    int torn = 0;
    // Which segment the blade catches depends on the simulated contact, so any one of these six
    // torn off is enough.
    for (const char* name : {"UpperArmFront", "ForearmFront", "HandFront", "Chest", "Head", "Navel"}) torn += Part(h, name)->IsTornOff;
    EXPECT_GT(torn, 0);
}
