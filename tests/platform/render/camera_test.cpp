#include "render_fixture.h"
#include <cmath>
#include <unistd.h>

using namespace render_test;

TEST(Cameras, WorldAndScreenPointsRoundTrip) {
    struct Case {
        const char* what;
        Vector2 at;
        float size;
        int w, h;
        Rect viewport;
    };
    const Case cases[] = {
        {"main camera on a 1280x720 target", {0, 0}, 5, 1280, 720, {0, 0, 1, 1}},
        {"moved and zoomed in", {12.5f, -3}, 1.5f, 640, 480, {0, 0, 1, 1}},
        {"a square preview", {-4, 7}, 8, 512, 512, {0, 0, 1, 1}},
        {"a camera on the right half of its target", {1, 2}, 3, 400, 200, {0.5f, 0, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        RenderFixture f;
        Camera* cam = f.MakeCamera(c.at, c.size, c.w, c.h);
        cam->rect = c.viewport;
        // The view's centre is the viewport's centre, and its corners are the viewport's corners.
        Vector3 centre = cam->WorldToScreenPoint({c.at.x, c.at.y, 0});
        // The viewport is given in fractions of the target, so it is scaled to pixels here. For
        // the right-half camera, 0.5 * 400 puts its left edge at 200 with a width of 200, and the
        // centre is expected at x = 300.
        float vx = c.viewport.x * c.w, vw = c.viewport.width * c.w;
        EXPECT_NEAR(centre.x, vx + vw / 2, 1e-3f) << c.what;
        EXPECT_NEAR(centre.y, c.h / 2.0f, 1e-3f) << c.what;
        // The world point lies at z = 0 and the camera at z = -10, hence a depth of 10.
        EXPECT_NEAR(centre.z, 10, 1e-4f) << c.what << ": z is measured from the camera";
        // The orthographic size is half the view's height, and the viewport's aspect ratio turns
        // it into half the width. For the right-half camera that is 3 * 200 / 200 = 3 units.
        // Dividing by the full target height works because every case has a viewport of height 1.
        float halfW = c.size * vw / c.h;
        Vector3 corner = cam->WorldToScreenPoint({c.at.x - halfW, c.at.y - c.size, 0});
        EXPECT_NEAR(corner.x, vx, 1e-2f) << c.what << ": bottom-left corner";
        EXPECT_NEAR(corner.y, 0, 1e-2f) << c.what << ": bottom-left corner";
        // Any screen point comes back to itself through the world, and any world point through the screen.
        for (Vector3 s : {Vector3{0, 0, 0}, Vector3{vx + 17.25f, 93.5f, 0}, Vector3{float(c.w), float(c.h), 3}}) {
            // The z passed in is a distance from the camera: 0 gives a point in the camera's own
            // plane, and 3 gives world z = -7.
            Vector3 w = cam->ScreenToWorldPoint(s);
            EXPECT_NEAR(w.z, -10 + s.z, 1e-4f) << c.what << ": world z is the camera's plus the given z";
            Vector3 back = cam->WorldToScreenPoint(w);
            EXPECT_NEAR(back.x, s.x, 1e-2f) << c.what;
            EXPECT_NEAR(back.y, s.y, 1e-2f) << c.what;
            EXPECT_NEAR(back.z, s.z, 1e-4f) << c.what;
        }
        // An off-centre point with different x and y offsets, so swapped or mirrored axes would
        // show up.
        Vector3 world{c.at.x + 0.3f, c.at.y - 0.7f, 0};
        Vector3 vp = cam->WorldToViewportPoint(world);
        Vector3 again = cam->ViewportToWorldPoint(vp);
        EXPECT_NEAR(again.x, world.x, 1e-4f) << c.what;
        EXPECT_NEAR(again.y, world.y, 1e-4f) << c.what;
    }
}

TEST(Cameras, ScreenPointsMatchWhereSpritesAreDrawn) {
    RenderFixture f;
    Camera* cam = f.MakeCamera({3, -2}, 2, 64, 32);
    // A green square one unit wide at (4.5, -1.5): up and to the right of the centre.
    AddSprite("Mark", {4.5f, -1.5f, 0}, PlainSprite({0, 1, 0, 1}));
    Image img = f.Draw(cam);
    // 32 pixels over 4 units make 8 pixels a unit. The mark is 1.5 units right of and 0.5 above
    // the centre, so it lands at (32 + 12, 16 + 4) = (44, 20), which is column 44, row 32 - 1 - 20
    // = 11 of the image.
    Vector3 s = cam->WorldToScreenPoint({4.5f, -1.5f, 0});
    // Screen y grows upwards; the read-back image has its top row first.
    int px = static_cast<int>(s.x), py = img.height - 1 - static_cast<int>(s.y);
    EXPECT_TRUE(Near(PixelAt(img, px, py), {0, 1, 0, 1})) << Describe(PixelAt(img, px, py));
    // One unit lower gives screen y = 12 and row 19, below the square's bottom edge at row 16.
    // Without the flip, this check and the one above would read the wrong rows.
    Vector3 off = cam->WorldToScreenPoint({4.5f, -2.5f, 0});
    EXPECT_TRUE(Near(PixelAt(img, static_cast<int>(off.x), img.height - 1 - static_cast<int>(off.y)), Color::black()));
}

TEST(Cameras, TwoCamerasDrawIntoTwoTargetsWithTheirOwnViewAndLayers) {
    RenderFixture f;
    const Color red = Color::red(), blue = {0, 0, 1, 1}, grey = {0.5f, 0.5f, 0.5f, 1};
    AddSprite("Left", {-10, 0, 0}, PlainSprite(red, 2, 2));
    AddSprite("Right", {10, 0, 0}, PlainSprite(blue, 2, 2));
    SpriteRenderer* hud = AddSprite("Only for A", {-10, 0, 0}, PlainSprite({1, 1, 0, 1}, 0.5f, 0.5f));
    hud->gameObject().SetLayer(5);
    // It shares the red square's centre, so the higher order is needed to put it on top.
    hud->sortingOrder = 1;
    // A shows 10 pixels a unit: red covers columns 10 to 30 and the small yellow square about 17
    // to 23, so column 12 is red alone and column 2 is background.
    Camera* a = f.MakeCamera({-10, 0}, 2, 40, 40, grey);
    // B shows 20 / 8 = 2.5 pixels a unit, so the blue square is only 5 pixels wide around (40,
    // 10).
    Camera* b = f.MakeCamera({10, 0}, 4, 80, 20, Color::black());
    // Clears bit 5 and leaves every other layer visible to B.
    b->cullingMask = ~(1u << 5);
    // One frame draws both targets.
    ASSERT_TRUE(RenderSystem::RenderFrame());
    EXPECT_GE(RenderSystem::stats().cameras, 2);
    Image ia, ib;
    ASSERT_TRUE(a->targetTexture->ReadPixels(ia));
    ASSERT_TRUE(b->targetTexture->ReadPixels(ib));
    ASSERT_EQ(ia.width, 40);
    ASSERT_EQ(ib.width, 80);
    ASSERT_EQ(ib.height, 20);
    EXPECT_TRUE(Near(PixelAt(ia, 20, 20), {1, 1, 0, 1})) << "A sees layer 5: " << Describe(PixelAt(ia, 20, 20));
    EXPECT_TRUE(Near(PixelAt(ia, 12, 20), red)) << Describe(PixelAt(ia, 12, 20));
    EXPECT_TRUE(Near(PixelAt(ia, 2, 2), grey)) << "A's own clear colour";
    EXPECT_TRUE(Near(PixelAt(ib, 40, 10), blue)) << "B looks at the right square: " << Describe(PixelAt(ib, 40, 10));
    EXPECT_TRUE(Near(PixelAt(ib, 2, 10), Color::black())) << "B's own clear colour";
    // B's culling mask hides layer 5: the yellow square is drawn in A only, even when B looks at it.
    b->transform().SetPosition({-10, 0, -10});
    ASSERT_TRUE(RenderSystem::RenderFrame());
    ASSERT_TRUE(b->targetTexture->ReadPixels(ib));
    EXPECT_TRUE(Near(PixelAt(ib, 40, 10), red)) << Describe(PixelAt(ib, 40, 10));
    // An inactive camera does not draw: its target keeps the last picture.
    a->SetEnabled(false);
    // Moved over the blue square first, so that a draw by mistake would change the centre from
    // yellow to blue.
    a->transform().SetPosition({10, 0, -10});
    ASSERT_TRUE(RenderSystem::RenderFrame());
    ASSERT_TRUE(a->targetTexture->ReadPixels(ia));
    EXPECT_TRUE(Near(PixelAt(ia, 20, 20), {1, 1, 0, 1})) << "disabled camera left its target alone";
}

TEST(Cameras, ReadBackGivesTheTopRowFirstAndRefusesRegionsOutside) {
    RenderFixture f;
    // A 16 x 8 target over the world box (-2, -1)..(2, 1), four pixels per unit.
    Camera* cam = f.MakeCamera({0, 0}, 1, 16, 8, {0, 0, 0, 1});
    AddSprite("Top left", {-1.5f, 0.5f, 0}, PlainSprite(Color::red()));
    AddSprite("Bottom right", {1.5f, -0.5f, 0}, PlainSprite({0, 0, 1, 1}));
    Image whole = f.Draw(cam);
    EXPECT_TRUE(Near(PixelAt(whole, 1, 1), Color::red())) << Describe(PixelAt(whole, 1, 1));
    EXPECT_TRUE(Near(PixelAt(whole, 14, 6), {0, 0, 1, 1})) << Describe(PixelAt(whole, 14, 6));
    EXPECT_EQ(PixelAt(whole, 1, 1).a, 255);
    // A region, given from the top-left, holds the same pixels as the whole picture there.
    Image part;
    std::string error;
    // These 4 x 4 pixels are exactly the blue square's. Counting y from the bottom instead would
    // fetch the black area above it, and the comparison would fail.
    ASSERT_TRUE(cam->targetTexture->ReadPixels(12, 4, 4, 4, part, &error)) << error;
    ASSERT_EQ(part.width, 4);
    ASSERT_EQ(part.height, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            Px a = PixelAt(part, x, y), b = PixelAt(whole, 12 + x, 4 + y);
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) << x << ", " << y;
        }
    struct Bad {
        int x, y, w, h;
    };
    // In turn: a negative origin, a width of 17 on a 16-pixel target, rows 5 + 4 = 9 on a height
    // of 8, and an empty region.
    for (Bad b : {Bad{-1, 0, 4, 4}, Bad{0, 0, 17, 1}, Bad{0, 5, 4, 4}, Bad{0, 0, 0, 3}}) {
        Image untouched(2, 2);
        error.clear();
        EXPECT_FALSE(cam->targetTexture->ReadPixels(b.x, b.y, b.w, b.h, untouched, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(untouched.width, 2) << "the output is left as it was";
    }
}

// A read-back that does not wait: asked for after the drawing, it brings the same pixels a frame or so later, and
// nothing before it is asked for.
TEST(Cameras, ReadBackWithoutWaitingBringsTheSamePixels) {
    RenderFixture f;
    Camera* cam = f.MakeCamera({0, 0}, 1, 16, 8, {0, 0, 0, 1});
    AddSprite("Top left", {-1.5f, 0.5f, 0}, PlainSprite(Color::red()));
    Image none;
    EXPECT_FALSE(cam->targetTexture->TakePixels(none)) << "nothing asked for yet";
    EXPECT_FALSE(cam->targetTexture->pixelsPending());
    Image waited = f.Draw(cam);
    ASSERT_TRUE(cam->Render());
    std::string error;
    ASSERT_TRUE(cam->targetTexture->StartReadPixels(&error)) << error;
    EXPECT_TRUE(cam->targetTexture->pixelsPending());
    Image later;
    for (int tries = 0; tries < 2000 && !cam->targetTexture->TakePixels(later); ++tries) usleep(1000);
    ASSERT_EQ(later.width, 16);
    ASSERT_EQ(later.height, 8);
    EXPECT_FALSE(cam->targetTexture->pixelsPending());
    EXPECT_EQ(later.rgba, waited.rgba) << "the top row first, as the waiting read-back gives it";
    EXPECT_FALSE(cam->targetTexture->TakePixels(none)) << "taken once";

    ASSERT_TRUE(cam->targetTexture->StartReadPixels(&error)) << error;
    Image waitedFor;
    EXPECT_TRUE(cam->targetTexture->TakePixels(waitedFor, true));
    EXPECT_EQ(waitedFor.rgba, waited.rgba);
}
