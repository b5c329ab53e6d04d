// Polylines: width along the length (start / end or any curve), closed loops, colour along the line, local space.
#include "platform/render/line_renderer.h"
#include "render_fixture.h"

using namespace render_test;

namespace {

// 64 × 64 pixels over (-4, -4)..(4, 4): 8 pixels a unit.
Px At(const Image& img, float wx, float wy) {
    // Image rows run downwards, so y is measured from the top edge: (-3, 1.2) becomes column 8,
    // row 22. The clamp keeps a point on the far edge, such as x = 4, in column 63 instead of 64.
    int x = std::clamp(static_cast<int>((wx + 4) * 8), 0, 63), y = std::clamp(static_cast<int>((4 - wy) * 8), 0, 63);
    return PixelAt(img, x, y);
}

// Each call creates a new object in the current scene, so the RenderFixture must already exist.
LineRenderer* Line(std::vector<Vector3> points, Color c = Color::white()) {
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositions(points);
    line->SetColors(c, c);
    return line;
}

// The channels add up as int, so they cannot wrap. One full channel (255) is enough, and so is the
// red and blue blend halfway along a line (about 256).
bool Lit(Px p) { return p.r + p.g + p.b > 200; }

}  // namespace

TEST(Lines, WidthFollowsStartAndEndOrAnyCurve) {
    RenderFixture f;
    Camera* cam = f.MakeCamera({0, 0}, 4, 64, 64);
    LineRenderer* line = Line({{-3.5f, 0, 0}, {3.5f, 0, 0}});
    // At x = -3 the line is still about 2.8 wide, reaching 1.4 from its axis and past the sample
    // at 1.2. At x = 3 it is about 0.7 wide, reaching only 0.34.
    line->SetWidth(3, 0.5f);
    Image img = f.Draw(cam);
    EXPECT_TRUE(Lit(At(img, -3, 1.2f))) << "wide at the start";
    EXPECT_FALSE(Lit(At(img, 3, 1.2f))) << "narrow at the end";
    EXPECT_TRUE(Lit(At(img, 3, 0.1f))) << "but still there";
    EXPECT_FLOAT_EQ(line->startWidth(), 3);
    EXPECT_FLOAT_EQ(line->endWidth(), 0.5f);

    // A bulge in the middle only, through a curve; the multiplier scales all of it.
    line->SetWidthCurve(AnimationCurve::Linear({{0.0f, 0.2f}, {0.5f, 1.5f}, {1.0f, 0.2f}}));
    line->widthMultiplier = 2;
    img = f.Draw(cam);
    EXPECT_TRUE(Lit(At(img, 0, 1.2f))) << "the middle is 3 units wide";
    EXPECT_FALSE(Lit(At(img, -3.2f, 0.6f))) << "the start is 0.4 wide";
    EXPECT_FALSE(Lit(At(img, 3.2f, 0.6f))) << "and so is the end";
}

TEST(Lines, ALoopClosesTheShapeAndAnOpenLineDoesNot) {
    for (bool loop : {true, false}) {
        RenderFixture f;
        Camera* cam = f.MakeCamera({0, 0}, 4, 64, 64);
        LineRenderer* line = Line({{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}});
        line->SetWidth(0.5f, 0.5f);
        line->loop = loop;
        Image img = f.Draw(cam);
        EXPECT_TRUE(Lit(At(img, 0, -2))) << "loop " << loop << ": first side";
        EXPECT_TRUE(Lit(At(img, 0, 2))) << "loop " << loop << ": third side";
        EXPECT_EQ(Lit(At(img, -2, 0)), loop) << "loop " << loop << ": the closing side";
        // This spot lies past the ends of both sides that meet at (2, -2), so only the join can
        // cover it.
        EXPECT_TRUE(Lit(At(img, 2.1f, -2.1f))) << "loop " << loop << ": a mitred corner is filled";
        EXPECT_FALSE(Lit(At(img, 0, 0))) << "loop " << loop << ": the inside stays empty";
    }
}

TEST(Lines, ColourRunsAlongTheLineAndLocalPointsFollowTheObject) {
    RenderFixture f;
    Camera* cam = f.MakeCamera({0, 0}, 4, 64, 64);
    LineRenderer* line = Line({{-3, 0, 0}, {3, 0, 0}});
    line->SetWidth(1, 1);
    line->SetColors(Color::red(), Color{0, 0, 1, 1});
    Image img = f.Draw(cam);
    // The samples sit 0.1 unit inside each end, where the blend has moved less than 2% from the
    // end colour.
    Px start = At(img, -2.9f, 0), end = At(img, 2.9f, 0), mid = At(img, 0, 0);
    EXPECT_GT(start.r, 200) << Describe(start);
    EXPECT_LT(start.b, 40) << Describe(start);
    EXPECT_GT(end.b, 200) << Describe(end);
    EXPECT_LT(end.r, 40) << Describe(end);
    EXPECT_NEAR(mid.r, 128, 20) << Describe(mid);

    // The same points now count from the object's position, so raising it by 2.5 lifts the line
    // from y = 0 to y = 2.5.
    line->useWorldSpace = false;
    line->transform().SetPosition({0, 2.5f, 0});
    img = f.Draw(cam);
    EXPECT_FALSE(Lit(At(img, 0, 0))) << "moved with its object";
    EXPECT_TRUE(Lit(At(img, 0, 2.5f)));

    // Degenerate input draws nothing and breaks nothing.
    line->SetPositions({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}});
    img = f.Draw(cam);
    // The points are still local, so (1, 1) plus the object's 2.5 is where a stray mark would
    // appear.
    EXPECT_FALSE(Lit(At(img, 1, 3.5f)));
    line->SetPositionCount(1);
    // Index 5 is out of range for one point, so the write must not add or change a point that can
    // be read back.
    line->SetPosition(5, {9, 9, 9});
    EXPECT_EQ(line->GetPosition(5), Vector3{}) << "out of range reads the origin";
    // A line of a single point has no segment, yet the frame must still render successfully.
    EXPECT_TRUE(cam->Render());
}
