// Pointed things: what sticks (point first, fast enough, into a human), what being stuck means (a wound, a child of
// the segment drawn behind it, a motorised slider that ramps, no collisions with that human), and coming free.
#include "items/explosive_scene.h"
#include "content/weapons/weapons.h"
#include "items/penetrative.h"
#include "platform/physics/joint.h"
#include "platform/render/sorting_group.h"
#include "platform/scene/application.h"
#include "platform/scene/time.h"
#include <gtest/gtest.h>
#include <cmath>
#include <string>

using namespace engine;
using namespace Korvane;
using Korvane::testing::ExplosiveScene;
using Korvane::testing::ItemScene;
using Korvane::testing::Part;

namespace {

// A lone spike pointing along +x (or -x when mirrored) at `at`.
Penetrative* LoneSpike(ExplosiveScene& s, Vector2 at, bool mirrored = false) {
    GameObject* go = s.Place("Spike", at);
    // Mirroring is nothing but a negative x scale here. Strike reads the same sign to find the
    // pointed end, so the scale must be set before a strike is built.
    if (mirrored) go->transform().SetLocalScale({-1, 1, 1});
    return go->GetComponent<Penetrative>();
}

// A first contact of the spike's box with `struck`, the normal turned `offAxis` degrees from straight against the
// spike's point.
Collision Strike(Penetrative& spike, Collider& struck, float offAxis, Vector2 relative) {
    // right() is multiplied by the sign of the scale, so forward leads toward the point for plain
    // and mirrored spikes alike: +x for an unturned plain one, -x for a mirrored one.
    float sign = spike.transform().lossyScale().x > 0 ? 1.0f : -1.0f;
    Vector2 forward = spike.transform().right() * sign;
    float a = offAxis * kDeg2Rad;
    Vector2 back = -forward;
    // This only fills in a contact record and moves nothing. Callers pass it to CollisionEnter,
    // and the struck collider may be far away from the spike.
    Collision hit;
    hit.ownCollider = spike._collider.get();
    hit.otherCollider = &struck;
    hit.otherBody = struck.attachedRigidbody();
    hit.otherObject = &struck.gameObject();
    hit.relativeVelocity = relative;
    hit.contactCount = 1;
    // The backward direction is rotated by the off-axis angle. At 0 the normal points straight
    // against the spike, 180 degrees from forward; an offAxis of 9 leaves 171 degrees and 11
    // leaves 169.
    hit.contacts[0].normal = {back.x * std::cos(a) - back.y * std::sin(a), back.x * std::sin(a) + back.y * std::cos(a)};
    hit.contacts[0].point = Vector2(spike.transform().position()) + forward * 0.4f;
    return hit;
}

int SortingOrder(Penetrative& p) { return p.GetComponent<SortingGroup>()->sortingOrder; }

}  // namespace

TEST(Penetrative, SticksPointFirstWithinItsAngleAndAboveItsSpeedIntoHumansOnly) {
    struct Case { float offAxis; Vector2 relative; bool mirrored, creature, onOwnBox; bool sticks; const char* what; };
    // The speed limit is squared and excludes the limit itself: 4 + 1.1025 = 5.1025 sticks, 4 + 1
    // = 5 does not. The other cases use 3, 0, which gives 9, so there the angle, the target or the
    // struck collider decides alone.
    const Case cases[] = {
        {0, {2, 1.05f}, false, true, true, true, "head-on, just above 5"},
        {0, {2, 1}, false, true, true, false, "head-on at exactly 5"},
        {9, {3, 0}, false, true, true, true, "171 degrees between point and normal"},
        {11, {3, 0}, false, true, true, false, "169 degrees"},
        {90, {3, 0}, false, true, true, false, "side-on"},
        {0, {3, 0}, true, true, true, true, "mirrored, striking with its left end"},
        {0, {3, 0}, false, false, true, false, "a wall is no human"},
        {0, {3, 0}, false, true, false, false, "another collider of the spike"},
    };
    for (const Case& c : cases) {
        ExplosiveScene s;
        Human* h = s.Spawn({0, 0});
        Penetrative* spike = LoneSpike(s, {-1, 1.4f}, c.mirrored);
        // The wall is a dynamic body like a segment, so being no human is what keeps the spike out
        // of it.
        GameObject* wall = s.AddBox("Wall", {3, 1}, {0.2f, 2}, BodyType::Dynamic);
        s.Frames();
        BodyPart* chest = Part(h, "Chest");
        Collider& struck = c.creature ? *chest->GetComponent<Collider>() : *wall->GetComponent<Collider>();
        Collision hit = Strike(*spike, struck, c.offAxis, c.relative);
        // Everything else in the hit stays valid, so only the different own collider can stop this
        // strike from sticking.
        if (!c.onOwnBox) hit.ownCollider = spike->gameObject().AddComponent<CircleCollider>();
        ComponentDispatch::CollisionEnter(*spike, hit);
        EXPECT_EQ(spike->IsStuck(), c.sticks) << c.what;
        EXPECT_EQ(static_cast<bool>(spike->_sliderJoint), c.sticks) << c.what;
        EXPECT_EQ(chest->_openWoundsCount, c.sticks && c.creature ? 1 : 0) << c.what;
        if (!c.sticks) continue;
        EXPECT_EQ(spike->transform().parent(), &chest->transform()) << c.what;
        EXPECT_EQ(spike->_penetratedHuman.get(), h) << c.what;
        EXPECT_EQ(SortingOrder(*spike), chest->GetComponent<SpriteRenderer>()->sortingOrder - 10) << c.what << ": behind";
        JointMotor motor = spike->_sliderJoint->motor();
        // The slider speed changes sign with the mirroring, -1 for a plain spike and 1 for a
        // mirrored one, so that both are driven further in.
        EXPECT_FLOAT_EQ(motor.speed, c.mirrored ? 1 : -1) << c.what << ": driven inward";
        EXPECT_FLOAT_EQ(motor.maxTorque, spike->SliderJointMotorStartTorque) << c.what;
        // The chest was struck but the head is checked, because collisions must be ignored with
        // the whole human and not just with the segment that was hit.
        Collider* head = Part(h, "Head")->GetComponent<Collider>();
        EXPECT_TRUE(Physics::GetIgnoreCollision(spike->_collider.get(), head)) << c.what << ": passes through the human";
        // Further strikes are ignored while stuck.
        ComponentDispatch::CollisionEnter(*spike, hit);
        // The same hit was dispatched a second time just above; a count of 2 would mean that a
        // stuck spike can wound again.
        EXPECT_EQ(chest->_openWoundsCount, 1) << c.what;
    }
}

TEST(Penetrative, TheInwardDriveDiesOutWhileTheHoldGrows) {
    ExplosiveScene s(false);
    Physics::SetGravity({0, 0});
    Human* h = s.Spawn({0, 0});
    Penetrative* spike = LoneSpike(s, {-1, 1.4f});
    spike->SliderJointMotorMaxTorque = Penetrative().SliderJointMotorMaxTorque;   // the component's own: 5
    s.Frames();
    Collision hit = Strike(*spike, *Part(h, "Chest")->GetComponent<Collider>(), 0, {4, 0});
    ComponentDispatch::CollisionEnter(*spike, hit);
    ASSERT_TRUE(spike->IsStuck());
    // This plain pointer is only good while the spike stays stuck, since coming free removes the
    // joint.
    SliderJoint* joint = spike->_sliderJoint.get();
    // Per physics step both move by 10 × 0.02 = 0.2 toward their ends.
    for (int step = 1; step <= 25; ++step) {
        // The ramp advances per physics step, not per frame. Frames are run until fixedTime
        // changes, which relies on no frame holding two steps, or the expected values would lag
        // behind.
        const double before = Time::fixedTime();
        while (Time::fixedTime() == before) s.Frames();
        JointMotor m = joint->motor();
        // The speed climbs from -1 and reaches 0 at step 5; the torque below climbs from 1 and
        // reaches 5 at step 20. Running on to step 25 shows that both stay at their ends.
        EXPECT_NEAR(m.speed, std::min(0.0f, -1 + 0.2f * static_cast<float>(step)), 1e-4f) << "step " << step;
        EXPECT_NEAR(m.maxTorque, std::min(5.0f, 1 + 0.2f * static_cast<float>(step)), 1e-4f) << "step " << step;
        // The loop ends once the spike is free, because the next pass would read the motor of a
        // joint that is gone.
        if (!spike->IsStuck()) break;
    }
}

TEST(Penetrative, ASpikeOrASpearThrownPointFirstSticksAndOneThrownSideOnBouncesOff) {
    // `back`: how far behind the chest the object's origin starts, its point 0.4 short of the chest.
    struct Case { const char* name; float back, turn; bool sticks; };
    // The origins start at different distances because the spear is longer: 0.8 - 0.4 puts the
    // spike's point 0.4 ahead of its origin, and 1.53 - 0.4 puts the spear's point 1.13 ahead.
    const Case cases[] = {{"Spike", 0.8f, 0, true}, {"Spike", 0.8f, 90, false},
                          {"Spear", 1.53f, 0, true}, {"Spear", 1.53f, 90, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " turned " + std::to_string(c.turn));
        ExplosiveScene s;
        Weapons::Register();
        Human* h = s.Spawn({0, 0});
        // The human settles first, so the chest is aimed at where it really stands.
        s.Seconds(0.5);
        Vector2 chest(Part(h, "Chest")->transform().position());
        Penetrative* thrown = s.Place<Penetrative>(c.name, chest - Vector2{c.back, 0}, c.turn);
        ASSERT_NE(thrown, nullptr);
        thrown->GetComponent<RigidBody>()->SetVelocity({10, 0});
        bool stuck = false;
        for (int i = 0; i < 30 && !stuck; ++i) {
            s.Frames();
            stuck = thrown->IsStuck();
        }
        EXPECT_EQ(stuck, c.sticks);
        if (!stuck) continue;
        // A real flight may end in a segment other than the chest, so the struck one is found
        // through the parent.
        BodyPart* part = thrown->transform().parent()->gameObject().GetComponent<BodyPart>();
        ASSERT_NE(part, nullptr);
        int wounds = 0;
        // Wounds are summed over all segments, since a second cut next to the point could land on
        // a neighbour of the struck segment.
        for (const Ref<BodyPart>& p : h->ConnectedBodyParts) wounds += p->_openWoundsCount;
        EXPECT_EQ(wounds, 1) << "one wound where the point went in (a spear's edge does not cut beside it)";
        EXPECT_EQ(part->_openWoundsCount, 1);
        s.Seconds(1);
        EXPECT_TRUE(thrown->IsStuck()) << "it stays in";
        EXPECT_GT(Korvane::testing::Emitters(part->gameObject()), 0) << "and the wound bleeds";
    }
}

// A spear is a weapon as well: held in a hand when its point goes home, it stays in the wound and the hand lets go;
// a hand that takes a stuck spear pulls it out and holds it.
TEST(Penetrative, AHeldSpearThatGoesInIsLetGoAndAHandThatTakesAStuckOnePullsItOut) {
    ExplosiveScene s;
    Weapons::Register();
    GameObject* go = s.Place("Spear", {1, 1});
    // The spear carries both components on one object: the hand deals with the Item, the wound
    // with the Penetrative, and each must react when the other takes over.
    auto* spear = go->GetComponent<Item>();
    auto* point = go->GetComponent<Penetrative>();
    Human* holder = s.HolderOf(spear, {0, 0});
    Human* victim = s.Spawn({3, 0});
    s.Frames();
    ASSERT_TRUE(spear->IsTaken());
    Hand* hand = ItemScene::HandOf(holder);
    BodyPart* chest = Part(victim, "Chest");
    Collider* struck = chest->GetComponent<Collider>();

    // The victim stands 3 units away while the spear is still in the holder's hand. The strike is
    // made by hand, so nothing has to fly or touch for the handover to happen.
    Collision hit = Strike(*point, *struck, 0, {4, 0});
    ComponentDispatch::CollisionEnter(*point, hit);
    ASSERT_TRUE(point->IsStuck());
    EXPECT_FALSE(spear->IsTaken()) << "let go of";
    EXPECT_EQ(hand->Item.get(), nullptr);
    EXPECT_EQ(spear->transform().parent(), &chest->transform()) << "it stays in the wound";
    s.Seconds(0.5);
    EXPECT_TRUE(point->IsStuck());

    hand->Pickup(spear);
    s.Frames();
    EXPECT_FALSE(point->IsStuck()) << "pulled out";
    EXPECT_FALSE(point->_sliderJoint);
    EXPECT_EQ(point->_penetratedHuman.get(), nullptr);
    EXPECT_TRUE(spear->IsTaken());
    EXPECT_EQ(spear->transform().parent(), &hand->_objectHoldPoint->transform()) << "and in the hand";
    // The pickup must also undo the ignored collisions, or the spear would pass through this human
    // for good.
    EXPECT_FALSE(Physics::GetIgnoreCollision(point->_collider.get(), struck)) << "it meets the other human again";
}

// A controlled human throws the spear at the chest of another human a few units away: the spear leaves the hand as
// it was aimed and sticks in the other human.
TEST(Penetrative, ASpearThrownByAHumanSticksInTheOneItIsThrownAt) {
    ExplosiveScene s;
    Weapons::Register();
    auto* spear = s.Place<Item>("Spear", {1, 1});
    s.HolderOf(spear, {0, 0});
    Human* target = s.Spawn({4, 0});
    s.Seconds(0.5);
    // HolderOf has put the thrower under the player's control, so the pointer does the aiming. The
    // target's chest is read only after the half second of settling.
    s.MouseMove(Vector2(Part(target, "Chest")->transform().position()));
    s.Frames();
    spear->Use();
    auto* point = spear->GetComponent<Penetrative>();
    // The throw does not happen at once on Use, so the sixty frames have to cover the delay as
    // well as the flight. The loop stops as soon as the spear sticks.
    for (int i = 0; i < 60 && !point->IsStuck(); ++i) s.Frames();
    ASSERT_TRUE(point->IsStuck()) << "flown point first, without the spin of the arm's swing";
    EXPECT_EQ(point->_penetratedHuman.get(), target);
    EXPECT_FALSE(spear->IsTaken());
}

TEST(Penetrative, PulledOutPastItsEndItComesFreeAndCollidesAgain) {
    for (bool mirrored : {false, true}) {
        ExplosiveScene s(false);
        Physics::SetGravity({0, 0});
        Human* h = s.Spawn({0, 0});
        s.Frames();
        BodyPart* chest = Part(h, "Chest");
        chest->RigidBody->SetBodyType(BodyType::Kinematic);   // held still while the spike is pulled
        Vector2 at(chest->transform().position());
        // A mirrored spike points to the left and therefore starts 0.5 right of the chest, a plain
        // one 0.5 left of it, so both face the chest.
        Penetrative* spike = LoneSpike(s, at + Vector2{mirrored ? 0.5f : -0.5f, 0}, mirrored);
        // The order must be read before the strike, because sticking replaces it with one behind
        // the chest.
        const int order = SortingOrder(*spike);
        s.Frames();
        Collision hit = Strike(*spike, *chest->GetComponent<Collider>(), 0, {4, 0});
        ComponentDispatch::CollisionEnter(*spike, hit);
        ASSERT_TRUE(spike->IsStuck());
        s.Seconds(0.5);
        // A spike that slipped out by itself would make the pull below pass without testing
        // anything.
        ASSERT_TRUE(spike->IsStuck()) << "it holds";

        // Drag it back by its tail, away from the chest.
        Vector2 tail(spike->transform().TransformPoint({-0.35f, 0, 0}));
        // The tail is given in local coordinates, so TransformPoint mirrors it along with the
        // spike. The direction gets no such help and has its sign chosen here: -right for a plain
        // spike, +right for a mirrored one.
        Vector2 away = Vector2(spike->transform().right()) * (mirrored ? 1.0f : -1.0f);
        s.MouseDown(tail);
        s.Frames();
        // The pointer moves 0.05 per frame, at most 2 units in all, and stops when the spike comes
        // free, so it is drawn along its slider and not jerked out.
        for (int i = 1; i <= 40 && spike->IsStuck(); ++i) {
            s.MouseMove(tail + away * (0.05f * static_cast<float>(i)));
            s.Frames();
        }
        s.MouseUp();
        s.Frames();
        EXPECT_FALSE(spike->IsStuck()) << (mirrored ? "mirrored" : "plain");
        EXPECT_FALSE(spike->_sliderJoint);
        EXPECT_EQ(spike->transform().parent(), nullptr);
        EXPECT_EQ(SortingOrder(*spike), order);
        EXPECT_EQ(spike->_penetratedHuman.get(), nullptr);
        EXPECT_FALSE(Physics::GetIgnoreCollision(spike->_collider.get(), chest->GetComponent<Collider>()))
            << "it collides with the human again";
    }
}

TEST(Penetrative, DevelopmentBuildsSayWhatTheyMeasuredAndReleaseBuildsSayNothing) {
    for (bool dev : {true, false}) {
        ExplosiveScene s;
        Application::SetDevelopmentBuild(dev);
        Log::SetCapture(true);
        Human* h = s.Spawn({0, 0});
        Penetrative* spike = LoneSpike(s, {-1, 1.4f});
        s.Frames();
        // A relative velocity of 3, 0 has the square 9, which is the number expected in the log:
        // the message gives the squared speed.
        Collision hit = Strike(*spike, *Part(h, "Chest")->GetComponent<Collider>(), 0, {3, 0});
        ComponentDispatch::CollisionEnter(*spike, hit);
        EXPECT_EQ(s.Logged("Magnitude: "), dev);
        EXPECT_EQ(s.Logged("Angle: "), dev);
        EXPECT_EQ(s.Logged("Relative Velocity Magnitude: 9"), dev);
        // The build flag is static and would carry over into later tests. The checks above are
        // EXPECTs, which do not leave the test on failure, so this line is still reached.
        Application::SetDevelopmentBuild(false);
    }
}
