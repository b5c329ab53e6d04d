// Glue: welds on first contact up to its limit, only on the sticky side where it has one (turning flat against the
// surface), to the world where the other side has no body, and again once a weld has torn.
#include "construction/glue.h"
#include "construction_scene.h"
#include "persistence/options_panel.h"
#include "platform/scene/log.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace engine;
using construction_test::ConstructionScene;
using Korvane::Glue;

namespace {

// A small sticky box; with `stickySide` a thin trigger along its bottom face, as the sticky pad has.
Glue* StickyBox(ConstructionScene& s, Vector2 at, int limit, bool stickySide = false, float angle = 0) {
    // The box is 0.6 wide and 0.2 high, so from its centre the faces lie 0.3 to each side and 0.1
    // above and below. The starting gaps in the tests follow from these halves.
    GameObject* go = s.AddBox("Sticky", at, {0.6f, 0.2f});
    go->transform().SetRotation(angle);
    // The object stays inactive while the side trigger and Glue are added and the limit is set, so
    // that Glue meets its final setup when it becomes active. The bad-strength test relies on
    // this: it expects both log lines as soon as this helper returns, with no frame run.
    go->SetActive(false);
    if (stickySide) {
        auto* side = go->AddComponent<BoxCollider>();
        side->SetTrigger(true);
        side->SetSize({0.62f, 0.08f});
        // The trigger covers local y from -0.14 to -0.06 while the solid bottom face is at -0.1.
        // It therefore reaches 0.04 below the box and 0.01 past each end, and can touch a surface
        // just before the box itself does.
        side->SetOffset({0, -0.1f});
    }
    auto* glue = go->AddComponent<Glue>();
    glue->MaxConnections = limit;
    go->SetActive(true);
    return glue;
}

std::vector<FixedJoint*> Welds(Glue* g) { return g->gameObject().GetComponents<FixedJoint>(); }

}  // namespace

TEST(Glue, WeldsOnFirstContactWithTheGlueStrengthAndAStiffSpring) {
    ConstructionScene s;
    // This has to be set before the glue is made, because the glue takes its strength from the
    // option at that moment. The end of the test depends on the same rule: DetachForce stays at
    // 777 after the option changes.
    Korvane::OptionsPanel::GlueStickiness = 777;
    GameObject* crate = s.AddBox("Crate", {0, 0.5f}, {1, 1});
    // The crate's top is at y = 1 and the sticky box's underside at 1.3, so the box falls 0.3
    // before it touches. The weld must come from that contact, not from an overlap at the start.
    Glue* glue = StickyBox(s, {0, 1.4f}, 0);
    s.Frames(40);
    std::vector<FixedJoint*> welds = Welds(glue);
    ASSERT_EQ(welds.size(), 1u);
    EXPECT_EQ(welds[0]->connectedBody().get(), crate->GetComponent<RigidBody>());
    EXPECT_FLOAT_EQ(welds[0]->breakForce(), 777);
    EXPECT_FLOAT_EQ(welds[0]->frequency(), 100);
    EXPECT_FLOAT_EQ(welds[0]->dampingRatio(), 1);
    EXPECT_FALSE(welds[0]->autoConfigureConnectedAnchor());
    EXPECT_EQ(glue->connections(), 1);

    // Raising the option reaches only glue made afterwards.
    Korvane::OptionsPanel::GlueStickiness = 5000;
    EXPECT_FLOAT_EQ(glue->DetachForce, 777);
}

TEST(Glue, ALimitOfOneSticksToTheFirstThingOnly) {
    ConstructionScene s({0, 0});
    GameObject* left = s.AddBox("Left", {-1, 2}, {0.5f, 0.5f});
    GameObject* right = s.AddBox("Right", {1.5f, 2}, {0.5f, 0.5f});
    Glue* glue = StickyBox(s, {0, 2}, 1);
    // With no gravity, this push is what brings Left to the glue. The gap is 0.45, from Left's
    // edge at -0.75 to the glue's at -0.3, while Right rests 0.95 away on the other side, so the
    // order of contact is certain.
    left->GetComponent<RigidBody>()->SetVelocity({4, 0});
    s.Frames(20);
    ASSERT_EQ(Welds(glue).size(), 1u);
    EXPECT_EQ(Welds(glue)[0]->connectedBody().get(), left->GetComponent<RigidBody>());
    right->GetComponent<RigidBody>()->SetVelocity({-6, 0});
    s.Frames(30);
    EXPECT_EQ(Welds(glue).size(), 1u) << "full: the second body only bumps";
    EXPECT_EQ(glue->connections(), 1);

    // Once the weld tears, the next contact welds again.
    Welds(glue)[0]->SetBreakForce(1);
    // Left is pulled away at 10 units per second against a weld that now holds a force of only 1,
    // so it tears and the connection count must drop back to 0.
    left->GetComponent<RigidBody>()->SetVelocity({-10, 0});
    s.Frames(2);
    EXPECT_EQ(glue->connections(), 0);
    // The half widths add up to 0.3 + 0.25 = 0.55, so a centre distance of 0.6 leaves a gap of
    // 0.05. The position is taken from the glue because the earlier impacts have moved it.
    right->transform().SetPosition({glue->transform().position().x + 0.6f, 2, 0});
    right->GetComponent<RigidBody>()->SetVelocity({-3, 0});
    s.Frames(20);
    EXPECT_EQ(glue->connections(), 1);
}

TEST(Glue, AStickySideHoldsOnlyWhereItTouchesAndLiesFlatAgainstTheSurface) {
    struct Case { const char* what; float angle; bool sticks; };
    for (auto [what, angle, sticks] : {Case{"landing on its back", 180, false},
                                       Case{"landing on the sticky side, tilted", 12, true}}) {
        ConstructionScene s;
        GameObject* crate = s.AddBox("Crate", {0, 0.5f}, {2, 1});
        Glue* pad = StickyBox(s, {0, 1.5f}, 1, true, angle);
        s.Frames(60);
        EXPECT_EQ(Welds(pad).size(), sticks ? 1u : 0u) << what;
        // The box that landed on its back has no weld, so reading the first one below would go out
        // of range.
        if (!sticks) continue;
        EXPECT_EQ(Welds(pad)[0]->connectedBody().get(), crate->GetComponent<RigidBody>()) << what;
        // DeltaAngle gives the signed shortest turn, so a rotation of 359.5 counts as -0.5 and
        // passes the check within one degree.
        float tilt = Mathf::DeltaAngle(0, pad->transform().rotation());
        EXPECT_NEAR(tilt, 0, 1) << what << ": turned flat on the crate's top";
    }
}

TEST(Glue, StuckToSceneryItIsHeldInTheWorld) {
    ConstructionScene s;
    GameObject* wall = s.AddBox("Wall", {2, 3}, {1, 6}, BodyType::Static);
    Glue* glue = StickyBox(s, {1.2f, 3}, 0);
    // The glue's right edge starts at 1.2 + 0.3 = 1.5, exactly the wall's left face, and the push
    // presses it against the wall while gravity pulls it down.
    glue->GetComponent<RigidBody>()->SetVelocity({3, 0});
    s.Frames(10);
    ASSERT_EQ(Welds(glue).size(), 1u);
    EXPECT_EQ(Welds(glue)[0]->connectedBody().get(), nullptr) << "held to the world";
    Vector2 stuck = glue->transform().position();
    s.Frames(60);
    EXPECT_NEAR(Vector2::Distance(glue->transform().position(), stuck), 0, 0.02f) << "it does not slide down the wall";
    (void)wall;
}

TEST(Glue, ABadStrengthOrLimitIsLoggedAndPlaysSafe) {
    ConstructionScene s({0, 0});
    // Capture has to start before the glue is made, since the complaints are logged while
    // StickyBox runs.
    Log::SetCapture(true);
    Korvane::OptionsPanel::GlueStickiness = std::numeric_limits<float>::quiet_NaN();
    Glue* glue = StickyBox(s, {0, 2}, -3);
    EXPECT_TRUE(std::isfinite(glue->DetachForce));
    EXPECT_GT(glue->DetachForce, 0);
    int lines = 0;
    for (const std::string& line : Log::Captured()) lines += line.find("Glue on") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 2) << "one line for the strength, one for the limit";
    Log::SetCapture(false);

    // A negative limit is no limit: three bodies coming from three sides all stick.
    struct Side { Vector2 offset, velocity; };
    // Each box is 0.3 wide and starts 0.05 from the glue: 0.5 - 0.3 - 0.15 at the sides and 0.3 -
    // 0.1 - 0.15 on top. Each velocity points at the glue.
    for (auto [offset, velocity] : {Side{{-0.5f, 0}, {2, 0}}, Side{{0.5f, 0}, {-2, 0}}, Side{{0, 0.3f}, {0, -2}}}) {
        // The glue drifts after each hit, as nothing holds it in this scene without gravity, so
        // the next start is measured from where it is now.
        Vector2 at = Vector2(glue->transform().position()) + offset;
        GameObject* box = s.AddBox("Box", at, {0.3f, 0.3f});
        box->GetComponent<RigidBody>()->SetVelocity(velocity);
        s.Frames(10);
    }
    EXPECT_EQ(glue->connections(), 3);
}
