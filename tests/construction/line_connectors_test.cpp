// The two line components: straight lines through moving points, and a smooth curve through them resampled at a
// fixed spacing.
#include "construction/curved_line.h"
#include "construction/points_line_connector.h"
#include "content/construction/construction_templates.h"
#include "platform/render/line_renderer.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/templates.h"
#include "support/scene_fixture.h"
#include <gtest/gtest.h>

using namespace engine;
using Korvane::CurvedLine;
using Korvane::PointsLineConnector;
using Korvane::testing::SceneFixture;

// SmoothLine is checked on inputs whose result can be worked out by hand. The given points must
// come back unchanged, with new points between them only where a span is longer than the spacing.
TEST(CurvedLine, SmoothLineKeepsEveryPointAndFillsEachSpanAtTheSpacing) {
    struct Case { const char* what; std::vector<Vector3> in; float spacing; std::vector<Vector3> out; };
    // At spacing 1, a span of 2.5 gets points at 1 and 2 and then its end at 2.5, so the last step
    // is shorter. A span of exactly 3 gets points at 1 and 2 and its end once, not twice.
    const Case cases[] = {
        {"one point", {{1, 2, 0}}, 0.1f, {{1, 2, 0}}},
        {"two points closer than the spacing", {{0, 0, 0}, {0.05f, 0, 0}}, 0.1f, {{0, 0, 0}, {0.05f, 0, 0}}},
        // Two points 2.5 spacings apart: curve times 0.4 and 0.8; with one segment the curve is the straight line.
        {"two and a half spacings", {{0, 0, 0}, {2.5f, 0, 0}}, 1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2.5f, 0, 0}}},
        {"a whole number of spacings", {{0, 0, 0}, {0, 3, 0}}, 1, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<Vector3> out = CurvedLine::SmoothLine(c.in, c.spacing);
        // The sizes must match before the loop, which uses one index for both lists.
        ASSERT_EQ(out.size(), c.out.size()) << c.what;
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(Vector3::Distance(out[i], c.out[i]), 0, 1e-4f) << c.what << " point " << i;
    }
}

TEST(CurvedLine, TheCurveRunsThroughTheMiddlePointsSmoothly) {
    // A V: the curve through its tip bulges past the straight corner and turns without a kink.
    std::vector<Vector3> v{{0, 0, 0}, {1, -1, 0}, {2, 0, 0}};
    std::vector<Vector3> out = CurvedLine::SmoothLine(v, 0.05f);
    // The tip index stays 0 if no output point matches the middle input point, so the first
    // assertion below also catches a curve that misses it. The tolerance of 1e-6 asks for the
    // point itself, not a sample near it.
    size_t tip = 0;
    for (size_t i = 0; i < out.size(); ++i)
        if (Vector3::Distance(out[i], v[1]) < 1e-6f) tip = i;
    // Together the two assertions make sure the tip has a neighbour on each side, which the
    // direction vectors below read.
    ASSERT_GT(tip, 0u);
    ASSERT_LT(tip + 1, out.size());
    // These are the steps into and out of the tip. The sides run along (1, -1) and (1, 1), whose
    // mean is (1, 0), so on a smooth curve both steps are nearly level and their normalized y is
    // close to 0.
    Vector2 before = Vector2(out[tip]) - Vector2(out[tip - 1]), after = Vector2(out[tip + 1]) - Vector2(out[tip]);
    EXPECT_NEAR(before.normalized().y, 0, 0.15f) << "level at the tip, where the slope is the two sides' mean";
    EXPECT_NEAR(after.normalized().y, 0, 0.15f) << "a straight corner would turn by 0.7";
    // Spacing stays about even on each span.
    for (size_t i = 1; i < out.size(); ++i) EXPECT_LT(Vector3::Distance(out[i], out[i - 1]), 0.08f) << i;

    // A spacing that is no length at all still ends.
    EXPECT_GT(CurvedLine::SmoothLine(v, 0).size(), 3u);
    // A span of 1e6 at spacing 0.01 would ask for 100 million points. The cap limits the points
    // within the span, and the 2 allows for its two ends.
    EXPECT_LE(CurvedLine::SmoothLine({{0, 0, 0}, {1e6f, 0, 0}}, 0.01f).size(),
              static_cast<size_t>(CurvedLine::kMaxPointsPerSpan) + 2);
}

TEST(LineComponents, DrawThroughTheirPointsEveryFrameAndKeepAGonePointWhereItWas) {
    SceneFixture s;
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* c = GameObject::Create("C");
    a->transform().SetPosition({0, 0, 0});
    b->transform().SetPosition({1, 1, 0});
    c->transform().SetPosition({2, 0, 0});

    GameObject* straight = GameObject::Create("Wire");
    auto* wire = straight->AddComponent<LineRenderer>();
    straight->AddComponent<PointsLineConnector>()->Points = {a, b, c};
    GameObject* curved = GameObject::Create("Chain");
    auto* chain = curved->AddComponent<LineRenderer>();
    auto* curve = curved->AddComponent<CurvedLine>();
    // The curve gets the same three objects as the straight connector, so one move of a point is
    // checked on both lines.
    curve->linePoints = {a, b, c};
    curve->lineSegmentSize = 0.1f;
    curve->width = AnimationCurve::Linear({{0.0f, 0.2f}, {1.0f, 0.05f}});
    // The lines are filled in while a frame runs, so one has to pass before the renderers are
    // read.
    s.Frames();

    ASSERT_EQ(wire->positionCount(), 3);
    EXPECT_EQ(Vector2(wire->GetPosition(1)), Vector2(1, 1));
    // Each side of the corner is about 1.41 long, which at a spacing of 0.1 gives roughly 14
    // points a side. A count above 20 shows that the curve was resampled and not just drawn
    // through its three points.
    EXPECT_GT(chain->positionCount(), 20);
    EXPECT_FLOAT_EQ(chain->startWidth(), 0.2f);
    EXPECT_FLOAT_EQ(chain->endWidth(), 0.05f);
    EXPECT_EQ(curve->linePointsPositions.size(), 3u);

    b->transform().SetPosition({1, 3, 0});
    s.Frames();
    EXPECT_EQ(Vector2(wire->GetPosition(1)), Vector2(1, 3)) << "the line follows its points";
    // The start value lies below every point of the line, so the maximum comes from the line
    // itself. The sides around B rise and fall equally, which makes the curve level there and puts
    // its peak at B's height of 3.
    float highest = -1;
    for (const Vector3& p : chain->positions()) highest = std::max(highest, p.y);
    EXPECT_NEAR(highest, 3, 0.05f);

    Destroy(b);
    s.Frames();
    // C is moved only after a frame has passed without B. The line must keep B's last place and
    // still follow C, which tells a remembered point apart from a line that has stopped updating.
    c->transform().SetPosition({4, 0, 0});
    s.Frames();
    ASSERT_EQ(wire->positionCount(), 3);
    EXPECT_EQ(Vector2(wire->GetPosition(1)), Vector2(1, 3)) << "a gone point keeps its last place";
    EXPECT_EQ(Vector2(wire->GetPosition(2)), Vector2(4, 0));
}

TEST(LineComponents, TheHangingFixturesSwingAndTheirLinesFollow) {
    SceneFixture s;
    Physics::SetGravity({0, -9.81f});
    struct Case { const char* name; GameObject* (*make)(); };
    for (auto [name, make] : {Case{"lamp", &Korvane::ConstructionTemplates::HangingLampTemplate},
                              Case{"sign", &Korvane::ConstructionTemplates::HangingSignTemplate}}) {
        GameObject* fixture = Instantiate(*make(), {0, 5, 0}, 0);
        auto* line = fixture->GetComponentInChildren<LineRenderer>();
        ASSERT_NE(line, nullptr) << name;
        s.Frames(5);
        // This is a copy, because the renderer's own positions change in the frames that follow.
        std::vector<Vector3> still = line->positions();
        // Knock the hanging part sideways: it swings, the mount stays, the line bends with it.
        std::vector<RigidBody*> bodies = fixture->GetComponentsInChildren<RigidBody>();
        // The last body in the fixture's hierarchy is taken as the hanging part. A template that
        // put another body after it would make this push the wrong one.
        bodies.back()->SetVelocity({3, 0});
        s.Frames(10);
        EXPECT_NEAR(fixture->transform().position().y, 5, 1e-4f) << name << ": the mount stays put";
        float moved = 0;
        // The comparison stops at the shorter list, since a resampled line can change its number
        // of points as it bends.
        for (size_t i = 0; i < std::min(still.size(), line->positions().size()); ++i)
            moved = std::max(moved, Vector3::Distance(still[i], line->positions()[i]));
        EXPECT_GT(moved, 0.05f) << name;
        // The fixture is removed and a frame run, so that the next one, placed at the same spot,
        // does not meet it.
        Destroy(fixture);
        s.Frames();
    }
}
