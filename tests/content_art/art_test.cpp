/*
 * Judges drawn sprites by their pixels: a sprite is requested from Art, cut back out of its atlas
 * page, and measured for coverage, brightness or colour at chosen points or over the whole
 * picture. Equal sprite pointers prove that a repeated request was served from the cache, while
 * sets of raw bytes prove that pictures differ. Row 0 is the top of an image, so a small y means
 * high up, whereas the shapes themselves are given with y pointing up.
 */
#include "content/art/art.h"
#include <gtest/gtest.h>
#include <cmath>
#include <set>
#include <string>

using namespace engine;
namespace Art = Korvane::Art;

namespace {
// The sprite's own pixels, cut out of its atlas page.
Image Pixels(const SpritePtr& s) {
    Rect r = s->rect();
    Image out;
    // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(s->texture()->ReadPixels(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                                         static_cast<int>(r.height), out));
    return out;
}
int Alpha(const Image& img, int x, int y) { return img.at(x, y)[3]; }
float Brightness(const Image& img, int x, int y) {
    const uint8_t* p = img.at(x, y);
    // Plain mean of red, green and blue, from 0 to 255. Alpha is ignored, so the result means
    // something only where the pixel is known to be visible.
    return (p[0] + p[1] + p[2]) / 3.0f;
}
}  // namespace

TEST(Art, EveryToolBarIconExistsIsCachedAndDistinct) {
    ASSERT_EQ(Art::IconNames().size(), 18u);
    std::set<std::string> seen;   // each icon's bytes
    for (const std::string& name : Art::IconNames()) {
        SpritePtr icon = Art::Icon(name);
        ASSERT_NE(icon, nullptr) << name;
        EXPECT_EQ(Art::Icon(name), icon) << name << ": asked twice, made once";
        Image img = Pixels(icon);
        ASSERT_EQ(img.width, Art::kIconPixels) << name;
        ASSERT_EQ(img.height, Art::kIconPixels) << name;
        // A pictogram with room round it: clear corners, a solid middle region, soft edges.
        int solid = 0, soft = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                int a = Alpha(img, x, y);
                // Each comparison adds 1 or 0. A pixel is counted as solid only at full alpha and
                // as soft strictly between, so clear ones fall in neither count.
                solid += a == 255;
                soft += a > 0 && a < 255;
            }
        EXPECT_EQ(Alpha(img, 0, 0), 0) << name;
        EXPECT_EQ(Alpha(img, 127, 127), 0) << name;
        // An eighth of 128 by 128 pixels, so more than 2048 must be fully opaque.
        EXPECT_GT(solid, 128 * 128 / 8) << name << ": big enough to read at 64 pixels";
        EXPECT_GT(soft, 200) << name << ": anti-aliased edge and shadow";
        // The set compares whole pictures byte for byte; insert reports false in second when an
        // equal one is already there.
        EXPECT_TRUE(seen.insert(std::string(img.rgba.begin(), img.rgba.end())).second) << name << " looks like another icon";
    }
    EXPECT_EQ(Art::Icon("clean_blood"), Art::Icon("Clean Blood")) << "spaces, underscores and case do not matter";
    EXPECT_EQ(Art::Icon("No Such Tool"), nullptr);
    EXPECT_TRUE(Art::PaintIcon("No Such Tool").empty());
}

TEST(Art, ShapesHaveTheirSizeSmoothEdgesAnOutlineAndLight) {
    SpritePtr circle = Art::Circle(0.5f);
    ASSERT_NE(circle, nullptr);
    // 0.5 units drawn 100 pixels across make 200 pixels a unit, so one pixel of margin on each
    // side adds 2 / 200 = 0.01, just inside the 0.011 allowed.
    EXPECT_NEAR(circle->size().x, 0.5f, 0.011f) << "the size asked for, plus a pixel of margin each side";
    EXPECT_EQ(circle->pivot().x, 0.5f);
    Image img = Pixels(circle);
    int w = img.width, c = w / 2;
    // Opaque area of a disc of 100 pixels across.
    double covered = 0;
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) covered += Alpha(img, x, y) / 255.0;
    // Summing alpha as a fraction lets half-covered rim pixels count as half, so the total can be
    // held against the true area: about 7854 pixels, give or take 2 percent, or 157.
    EXPECT_NEAR(covered, kPi * 50 * 50, kPi * 50 * 50 * 0.02);
    EXPECT_EQ(Alpha(img, 3, 3), 0) << "outside the disc";
    int partial = 0;
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) partial += Alpha(img, x, y) > 0 && Alpha(img, x, y) < 255;
    EXPECT_GT(partial, 150) << "the rim is anti-aliased all round";
    EXPECT_LT(Brightness(img, 2, c), 80) << "dark outline just inside the edge";
    EXPECT_GT(Brightness(img, c, c), 200) << "light fill inside";
    // Both points lie a quarter of the width from the centre along the diagonal. For a width of
    // 102 that is 25 pixels each way, about 35 from the centre, well inside a radius of 50 and
    // clear of the outline.
    EXPECT_GT(Brightness(img, c - w / 4, c - w / 4), Brightness(img, c + w / 4, c + w / 4) + 10)
        << "lit from the upper left";

    // A capsule's long axis follows its size; its ends are round.
    Image cap = Pixels(Art::Capsule({0.2f, 1.0f}));
    EXPECT_GT(cap.height, cap.width * 4);
    EXPECT_EQ(Alpha(cap, 1, 1), 0) << "round end: the box corner is clear";
    EXPECT_EQ(Alpha(cap, cap.width / 2, 3), 255) << "but the middle of the end is not";
    Image flat = Pixels(Art::Capsule({1.0f, 0.2f}));
    EXPECT_GT(flat.width, flat.height * 4);

    // A flat look has no outline and no light: one colour throughout.
    Image plain = Pixels(Art::RoundedBox({0.3f, 0.3f}, 0, {.fill = {0.2f, 0.4f, 0.6f, 1}, .outlineWidth = 0,
                                                            .shading = 0}));
    // Blue 0.6 becomes 0.6 * 255 = 153. One point is close to the corner, where an outline would
    // show, and the other is near the middle of the box, so shading would set them apart.
    EXPECT_NEAR(plain.at(2, 2)[2], 153, 2);
    EXPECT_NEAR(plain.at(30, 30)[2], 153, 2);

    // Equal requests share a sprite; different ones do not.
    EXPECT_EQ(Art::Circle(0.5f), circle);
    EXPECT_NE(Art::Circle(0.5f, {.fill = {1, 0, 0, 1}}), circle);
}

TEST(Art, PolygonsFollowTheirOutlineAndRefuseTooFewPoints) {
    // An L with its notch at the upper right.
    SpritePtr l = Art::Polygon({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0}, {0, 0}, {0, 0.5f}, {-0.5f, 0.5f}});
    ASSERT_NE(l, nullptr);
    Image img = Pixels(l);
    // The quarter points fall in the middle of the four quadrants. The outline has y up but rows
    // run down, so the notch at positive x and y is looked for at (3q, q).
    int q = img.width / 4;
    EXPECT_EQ(Alpha(img, 3 * q, q), 0) << "the notch (upper right) is clear";
    EXPECT_EQ(Alpha(img, q, q), 255) << "upper left";
    EXPECT_EQ(Alpha(img, 3 * q, 3 * q), 255) << "lower right";
    EXPECT_EQ(Art::Polygon({{0, 0}, {1, 1}}), nullptr);
    // Three points are enough by count, but one coordinate that is not a number still makes the
    // request fail.
    EXPECT_EQ(Art::Polygon({{0, 0}, {1, 1}, {NAN, 0}}), nullptr);
}

TEST(Art, PlankWoodIsOpaqueGrainedAndJoinsSeamlessly) {
    SpritePtr plank = Art::Plank(0.3f);
    ASSERT_NE(plank, nullptr);
    EXPECT_NEAR(plank->size().x, 2, 1e-4f);
    // Size is held far tighter than for the circle: planks are laid end to end, and a clear margin
    // would show as a gap at each join.
    EXPECT_NEAR(plank->size().y, 0.3f, 1e-4f);
    Image img = Pixels(plank);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; x += 7) ASSERT_EQ(Alpha(img, x, y), 255);
    // The step from the last column to the first is no larger than the steps between neighbouring columns.
    auto step = [&](int a, int b) {
        // Mean jump in brightness over all rows. The absolute value keeps a rise in one row from
        // cancelling a fall in another.
        double sum = 0;
        for (int y = 0; y < img.height; ++y) sum += std::fabs(Brightness(img, a, y) - Brightness(img, b, y));
        return sum / img.height;
    };
    double typical = 0;
    for (int x = 1; x < img.width; ++x) typical += step(x - 1, x);
    // A picture of n columns has n - 1 neighbouring pairs.
    typical /= img.width - 1;
    // With a typical step of 2 the seam may reach 2 * 2.5 + 1 = 6. The added 1 leaves some room
    // when the wood is very smooth and the typical step is near zero.
    EXPECT_LT(step(img.width - 1, 0), typical * 2.5 + 1) << "seam " << step(img.width - 1, 0) << " vs " << typical;
    // Grain: the board is not one flat colour, and its long edges are darker than its middle.
    float lo = 255, hi = 0;
    for (int x = 0; x < img.width; ++x) {
        lo = std::min(lo, Brightness(img, x, img.height / 2));
        hi = std::max(hi, Brightness(img, x, img.height / 2));
    }
    EXPECT_GT(hi - lo, 15);
    EXPECT_LT(Brightness(img, 10, 0), Brightness(img, 10, img.height / 2));
    EXPECT_EQ(Art::Plank(0.3f), plank);
    EXPECT_NE(Art::Plank(0.2f), plank);
}

TEST(Art, BloodSplatsAreRedIrregularAndVaried) {
    std::vector<SpritePtr> splats = Art::Splats();
    ASSERT_EQ(splats.size(), static_cast<size_t>(Art::kSplatVariants));
    std::set<std::string> seen;   // each variant's bytes
    for (int v = 0; v < Art::kSplatVariants; ++v) {
        Image img = Pixels(splats[static_cast<size_t>(v)]);
        EXPECT_TRUE(seen.insert(std::string(img.rgba.begin(), img.rgba.end())).second)
            << "variant " << v << " repeats another";
        int covered = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const uint8_t* p = img.at(x, y);
                // Only pixels at least about half opaque count as blood; the faint edge is left
                // out of both the colour check and the covered share.
                if (p[3] < 128) continue;
                ++covered;
                // Red has to beat twice the green and twice the blue by more than 10: with green
                // at 40, red must be 91 or more.
                ASSERT_TRUE(p[0] > p[1] * 2 + 10 && p[0] > p[2] * 2 + 10) << "variant " << v << ": red at " << x << ", " << y;
            }
        double share = covered / static_cast<double>(img.width * img.height);
        EXPECT_GT(share, 0.08) << "variant " << v;
        EXPECT_LT(share, 0.6) << "variant " << v << ": a splat, not a square";
        for (int i = 0; i < img.width; ++i) {
            // A blot reaching the border would look cut off along a straight line.
            ASSERT_EQ(Alpha(img, i, 0), 0) << "variant " << v << " touches the top edge";
            ASSERT_EQ(Alpha(img, i, img.height - 1), 0) << "variant " << v << " touches the bottom edge";
        }
    }
    EXPECT_EQ(Art::Splat(Art::kSplatVariants + 2), Art::Splat(2)) << "variants wrap";
    // The remainder of -1 in C++ is -1, not the last index, so negative variants need wrapping of
    // their own.
    EXPECT_EQ(Art::Splat(-1), Art::Splat(Art::kSplatVariants - 1));
}
