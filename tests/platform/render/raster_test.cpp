// The raster canvas's shapes: a union of many primitives (a splat is dozens) measures the same distance at every
// point as the nearest of its primitives, though Distance skips the ones that lie too far to be the nearest; and a
// picture comes out the same whether its rows are painted on many cores or on one.
#include "platform/render/raster.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;

namespace {

// Primitives of every kind, scattered over a 200-pixel square, some overlapping, some far apart.
std::vector<Shape> Primitives() {
    return {Shape::Blob({100, 100}, 40, {0.15f, 0.08f, 0.05f, 0.03f}, 7),
            Shape::Circle({30, 40}, 6),
            Shape::Circle({110, 105}, 25),
            Shape::Ellipse({160, 60}, {30, 6}, 35),
            Shape::Ellipse({60, 170}, {4, 18}, -70),
            Shape::RoundedBox({150, 160}, {20, 8}, 3, 25),
            Shape::Capsule({20, 120}, {70, 150}, 4),
            Shape::Ring({170, 170}, 12, 3),
            Shape::Polygon({{5, 5}, {40, 8}, {25, 30}}),
            Shape::Stroke({{120, 10}, {140, 30}, {190, 20}}, 3),
            Shape::Blob({180, 110}, 9, {0.3f, 0.2f}, 3)};
}

float Nearest(const std::vector<Shape>& parts, Vector2 p) {
    float d = 1e30f;
    for (const Shape& s : parts) d = std::min(d, s.Distance(p));
    return d;
}

}  // namespace

TEST(RasterShape, AUnionIsAsFarAsItsNearestPrimitiveEverywhere) {
    const std::vector<Shape> parts = Primitives();
    Shape all = parts[0];
    for (size_t i = 1; i < parts.size(); ++i) all = all.Union(parts[i]);
    // Grown (or shrunk) at the end it stays a union; grown in the middle it is worked out the long way.
    const Shape grown = all.Grow(2.5f).Grow(-1);
    const Shape mixed = parts[0].Grow(3).Union(parts[1]).Union(parts[2]);
    const Shape moved = all.Offset({13, -7});
    int inside = 0;
    for (float y = -30.25f; y < 230; y += 1.5f)
        for (float x = -30.75f; x < 230; x += 1.5f) {
            Vector2 p{x, y};
            const float d = Nearest(parts, p);
            ASSERT_EQ(all.Distance(p), d) << "at " << x << ", " << y;
            ASSERT_EQ(grown.Distance(p), d - 2.5f + 1) << "at " << x << ", " << y;
            float m = std::min({parts[0].Distance(p) - 3, parts[1].Distance(p), parts[2].Distance(p)});
            ASSERT_EQ(mixed.Distance(p), m) << "at " << x << ", " << y;
            ASSERT_EQ(moved.Distance(p + Vector2{13, -7}), d) << "at " << x << ", " << y;
            inside += d < 0;
        }
    EXPECT_GT(inside, 1000) << "the grid crosses the shapes, not only the space between them";
}

TEST(RasterShape, APaintedPictureIsTheSameOnEveryRun) {
    // Rows are painted on several cores: two paintings of the same picture agree byte for byte.
    auto paint = [] {
        const std::vector<Shape> parts = Primitives();
        Shape all = parts[0];
        for (size_t i = 1; i < parts.size(); ++i) all = all.Union(parts[i]);
        Raster r(200, 200);
        r.Fill(all, Paint::Radial({100, 100}, 120, Color::Hex(0xc02020), Color::Hex(0x401010)));
        r.Noise(0.2f, 12, 5, &all);
        r.Outline(all, 2, Color::Hex(0x101010));
        r.Shade(all, {-0.6f, -0.8f}, 6, 0.4f);
        r.Glow(all, 5, Color::Hex(0xffffff, 0.5f));
        return r.Take();
    };
    Image a = paint(), b = paint();
    EXPECT_EQ(a.rgba, b.rgba);
    size_t painted = 0;
    for (size_t i = 3; i < a.rgba.size(); i += 4) painted += a.rgba[i] > 0;
    EXPECT_GT(painted, 10000u);
}
