// The explosives, pointed things and machines, and the pieces of a blast. Painted as the props are: the same light
// from the upper left, a dark rim, details that still read small on a phone.
#include "content/art/item_art.h"
#include "content/art/art_paint.h"
#include "platform/render/atlas.h"
#include "platform/render/raster.h"
#include "platform/scene/log.h"
#include <algorithm>
#include <cmath>
#include <map>

namespace Korvane::Art {

namespace {

// Full resolution for a picture: the grenade's 0.26 by 0.36 units become 52 by 72 pixels.
// PixelsPerUnit halves it for the soft pieces.
constexpr float kPixelsPerUnit = 200;
const engine::Color kRim = engine::Color::Hex(0x1c1a18);
// Its length is 1 (0.36 + 0.64); keep it so when changing the direction.
const engine::Vector2 kLight{-0.6f, -0.8f};   // toward the light, in picture coordinates (y down)

// A painter gets the picture's size in pixels and its scale (pixels per world unit).
struct Canvas {
    // The painters draw into this raster and finish by taking the image out of it, so a Canvas
    // serves for one picture.
    engine::Raster r;
    // Members are initialised in the order they are declared, and s is worked out from w and h, so
    // it has to stay after them.
    float w, h, s;   // width, height, the smaller of the two
    explicit Canvas(int width, int height)
        : r(width, height), w(static_cast<float>(width)), h(static_cast<float>(height)), s(std::min(w, h)) {}
};

// The common finish for steel parts: a gradient from the upper left to the lower right corner of
// the shape's box, then a bevel scaled to the picture's smaller side, then the rim. A rim of 0
// leaves the outline out, as the detonator's corners do.
void Metal(Canvas& c, const engine::Shape& shape, uint32_t light, uint32_t dark, float rim) {
    engine::Bounds2 b = shape.box();
    c.r.Fill(shape, engine::Paint::Linear({b.min.x, b.min.y}, engine::Color::Hex(light), {b.max.x, b.max.y},
                                          engine::Color::Hex(dark)));
    c.r.Shade(shape, kLight, c.s * 0.12f, 0.45f);
    // The outline follows a copy of the shape shrunk by half the rim's width, which keeps the dark
    // line within the shape instead of letting it spill past the edge. The painters below do the
    // same with their own edge widths.
    if (rim > 0) c.r.Outline(shape.Grow(-rim * 0.5f), rim, kRim);
}

// ---- explosives ----

engine::Image PaintGrenade(int W, int H) {
    Canvas c(W, H);
    // Positions are fractions of the width and height and line widths are fractions of the smaller
    // side, so the drawing follows the size in the table. At 52 by 72 pixels the edge is 2.34
    // wide.
    const float w = c.w, h = c.h, edge = c.s * 0.045f;
    // The fuze on top: a grey metal cap with a knurled ring.
    engine::Shape fuze = engine::Shape::RoundedBox({w * 0.5f, h * 0.16f}, {w * 0.17f, h * 0.12f}, w * 0.04f);
    Metal(c, fuze, 0xb8bcb4, 0x5a5e58, edge * 0.8f);
    // Five marks centred on the cap, at 0.38, 0.44, 0.5, 0.56 and 0.62 of the width.
    for (int i = -2; i <= 2; ++i)
        c.r.Fill(engine::Shape::RoundedBox({w * (0.5f + 0.06f * i), h * 0.22f}, {w * 0.012f, h * 0.03f}, 1),
                 engine::Color::Hex(0x3a3c38, 0.7f));
    // The body: an olive egg with the pineapple's grooves, darker in the grooves, each block bevelled.
    engine::Shape body = engine::Shape::Ellipse({w * 0.5f, h * 0.6f}, {w * 0.47f, h * 0.38f});
    c.r.Fill(body, engine::Paint::Radial({w * 0.36f, h * 0.45f}, w * 0.85f, engine::Color::Hex(0x8a9a4e),
                                         engine::Color::Hex(0x2e3818)));
    for (int row = 0; row < 4; ++row) {
        float y = h * (0.34f + 0.135f * static_cast<float>(row));
        // The groove is drawn across the whole picture and then cut to the body, which saves
        // working out where the egg's edge lies at each height. The four rows sit at 0.34, 0.475,
        // 0.61 and 0.745.
        c.r.Fill(engine::Shape::Stroke({{0, y}, {w, y}}, c.s * 0.03f).Intersect(body),
                 engine::Color::Hex(0x1e2610, 0.75f));
    }
    for (int col = 1; col < 4; ++col) {
        float x = w * (0.12f + 0.19f * static_cast<float>(col));
        // The lower end shifts by 0.02 of the width per column from the middle: column 1 leans
        // left, column 2 stays upright and column 3 leans right, which suggests a round body.
        c.r.Fill(engine::Shape::Stroke({{x, h * 0.22f}, {x + w * 0.02f * (col - 2), h}}, c.s * 0.028f).Intersect(body),
                 engine::Color::Hex(0x1e2610, 0.7f));
    }
    // Shading comes after the grooves so that light and shadow fall over them too; the outline is
    // last so that nothing paints over the rim.
    c.r.Shade(body, kLight, c.s * 0.2f, 0.5f);
    c.r.Fill(engine::Shape::Ellipse({w * 0.33f, h * 0.44f}, {w * 0.09f, h * 0.05f}, -30),
             engine::Color::Hex(0xffffff, 0.28f));
    c.r.Outline(body.Grow(-edge * 0.5f), edge, kRim);
    return c.r.Take();
}

engine::Image PaintGrenadeLever(int W, int H) {
    Canvas c(W, H);
    // A bent steel strip: along the top of the fuze, then down the body's side.
    engine::Shape strip = engine::Shape::Stroke(
        {{c.w * 0.1f, c.h * 0.1f}, {c.w * 0.75f, c.h * 0.14f}, {c.w * 0.85f, c.h * 0.5f}, {c.w * 0.7f, c.h * 0.92f}},
        c.s * 0.2f);
    Metal(c, strip, 0xc8ccc4, 0x6a6e68, c.s * 0.07f);
    return c.r.Take();
}

engine::Image PaintHalfRing(int W, int H) {
    Canvas c(W, H);
    // The pin through the fuze and its ring seen edge-on.
    c.r.Fill(engine::Shape::Capsule({c.w * 0.05f, c.h * 0.5f}, {c.w * 0.45f, c.h * 0.5f}, c.h * 0.1f),
             engine::Color::Hex(0x9aa09a));
    // Ring sizes are taken from the height, the smaller side of this 32 by 14 pixel picture; taken
    // from the width, the ring would not fit.
    engine::Shape ring = engine::Shape::Ring({c.w * 0.7f, c.h * 0.5f}, c.h * 0.36f, c.h * 0.14f);
    Metal(c, ring, 0xe0e4dc, 0x7a7e78, c.h * 0.05f);
    return c.r.Take();
}

engine::Image PaintFullRing(int W, int H) {
    Canvas c(W, H);
    // The centre sits a little low, at 0.55 of the height, to leave room above the ring for the
    // short stub.
    engine::Shape ring = engine::Shape::Ring({c.w * 0.5f, c.h * 0.55f}, c.s * 0.36f, c.s * 0.11f);
    Metal(c, ring, 0xe6e8e2, 0x74786f, c.s * 0.035f);
    c.r.Fill(engine::Shape::Capsule({c.w * 0.5f, c.h * 0.18f}, {c.w * 0.5f, c.h * 0.04f}, c.s * 0.05f),
             engine::Color::Hex(0x9aa09a));
    return c.r.Take();
}

engine::Image PaintMine(int W, int H) {
    Canvas c(W, H);
    const float w = c.w, h = c.h, edge = c.s * 0.08f;
    // A low drum: a dome on a wider foot, olive paint worn to steel at the edges, bolts round the rim.
    engine::Shape foot = engine::Shape::RoundedBox({w * 0.5f, h * 0.78f}, {w * 0.49f, h * 0.2f}, h * 0.12f);
    engine::Shape dome = engine::Shape::Polygon(
        {{w * 0.08f, h * 0.7f}, {w * 0.22f, h * 0.25f}, {w * 0.78f, h * 0.25f}, {w * 0.92f, h * 0.7f}});
    // Foot and dome are merged before painting, so the gradient, the noise, the shading and the
    // outline treat the drum as one piece and no line runs between them.
    engine::Shape body = foot.Union(dome);
    c.r.Fill(body, engine::Paint::Linear({0, 0}, engine::Color::Hex(0x7c8444), {0, h}, engine::Color::Hex(0x343a1a)));
    c.r.Noise(0.12f, c.s * 0.2f, 41, &body);
    c.r.Shade(body, kLight, c.s * 0.3f, 0.5f);
    for (int i = 0; i < 6; ++i) {
        // Six bolts from 0.14 to 0.86 of the width, evenly spaced and symmetrical about the
        // middle. A change to the count needs a new step to keep that.
        float x = w * (0.14f + 0.144f * static_cast<float>(i));
        engine::Shape bolt = engine::Shape::Circle({x, h * 0.78f}, h * 0.06f);
        // The gradient's centre is moved one pixel left and slightly up from the bolt's centre,
        // which puts the bright spot on the side facing the light.
        c.r.Fill(bolt, engine::Paint::Radial({x - 1, h * 0.76f}, h * 0.07f, engine::Color::Hex(0xc0c4b0),
                                             engine::Color::Hex(0x44483a)));
    }
    c.r.Fill(engine::Shape::RoundedBox({w * 0.5f, h * 0.47f}, {w * 0.12f, h * 0.07f}, 2),
             engine::Color::Hex(0xd8c040, 0.9f));
    c.r.Outline(body.Grow(-edge * 0.5f), edge, kRim);
    return c.r.Take();
}

engine::Image PaintMinePlate(int W, int H) {
    Canvas c(W, H);
    engine::Shape plate = engine::Shape::RoundedBox({c.w * 0.5f, c.h * 0.5f}, {c.w * 0.48f, c.h * 0.42f}, c.h * 0.3f);
    Metal(c, plate, 0x8c9288, 0x3a3e38, c.h * 0.12f);
    // Sixths of the width with both ends left out: five grooves at 12, 24, 36, 48 and 60 pixels on
    // a plate 72 wide.
    for (int i = 1; i < 6; ++i) {
        float x = c.w * static_cast<float>(i) / 6;
        c.r.Fill(engine::Shape::Stroke({{x, c.h * 0.25f}, {x, c.h * 0.75f}}, c.h * 0.1f),
                 engine::Color::Hex(0x2a2c28, 0.6f));
    }
    return c.r.Take();
}

engine::Image PaintBomb(int W, int H) {
    Canvas c(W, H);
    const float w = c.w, h = c.h, edge = c.s * 0.04f;
    // Three red sticks, the middle one in front, paper ends showing, two bands of black tape, a terminal block.
    for (int i : {0, 2, 1}) {
        float y = h * (0.24f + 0.26f * static_cast<float>(i));
        engine::Shape stick = engine::Shape::RoundedBox({w * 0.43f, y}, {w * 0.41f, h * 0.15f}, h * 0.06f);
        c.r.Fill(stick, engine::Paint::Linear({0, y - h * 0.15f}, engine::Color::Hex(0xe0523e), {0, y + h * 0.15f},
                                              engine::Color::Hex(0x8a1e14)));
        c.r.Fill(engine::Shape::RoundedBox({w * 0.05f, y}, {w * 0.03f, h * 0.13f}, h * 0.04f),
                 engine::Color::Hex(0xe8dcc0));
        c.r.Fill(engine::Shape::RoundedBox({w * 0.43f, y - h * 0.06f}, {w * 0.38f, h * 0.025f}, 2),
                 engine::Color::Hex(0xffffff, 0.22f));
        c.r.Outline(stick.Grow(-edge * 0.5f), edge, kRim);
    }
    // The tape must follow the loop over the sticks, as it runs across all three and hides their
    // rims where it passes.
    for (float x : {0.25f, 0.62f}) {
        engine::Shape tape = engine::Shape::RoundedBox({w * x, h * 0.5f}, {w * 0.05f, h * 0.44f}, 3);
        c.r.Fill(tape,
                 engine::Paint::Linear({0, 0}, engine::Color::Hex(0x3a3a3c), {0, h}, engine::Color::Hex(0x141416)));
        c.r.Shade(tape, kLight, c.s * 0.06f, 0.4f);
    }
    engine::Shape block = engine::Shape::RoundedBox({w * 0.91f, h * 0.5f}, {w * 0.08f, h * 0.2f}, 3);
    Metal(c, block, 0x5a5c60, 0x202226, edge);
    for (float y : {0.42f, 0.58f})
        c.r.Fill(engine::Shape::Circle({w * 0.93f, h * y}, h * 0.045f), engine::Color::Hex(0xd8b048));
    return c.r.Take();
}

engine::Image PaintDetonator(int W, int H) {
    Canvas c(W, H);
    const float w = c.w, h = c.h, edge = c.s * 0.045f;
    engine::Shape box = engine::Shape::RoundedBox({w * 0.5f, h * 0.55f}, {w * 0.48f, h * 0.43f}, c.s * 0.05f);
    c.r.Fill(box, engine::Paint::Linear({0, 0}, engine::Color::Hex(0xb07a44), {0, h}, engine::Color::Hex(0x6a4222)));
    for (int i = 1; i < 4; ++i) {
        // The box spans 0.12 to 0.98 of the height, and a quarter of that is 0.215. The seams at
        // 0.335, 0.55 and 0.765 therefore split it into four equal planks; change these numbers
        // together with the box.
        float y = h * (0.12f + 0.215f * static_cast<float>(i));
        c.r.Fill(engine::Shape::Stroke({{0, y}, {w, y}}, c.s * 0.02f).Intersect(box),
                 engine::Color::Hex(0x4a2c14, 0.6f));
    }
    c.r.Noise(0.12f, c.s * 0.08f, 57, &box);
    c.r.Shade(box, kLight, c.s * 0.12f, 0.45f);
    // Steel corners, the plunger's collar and a red label.
    for (float x : {0.07f, 0.93f})
        for (float y : {0.2f, 0.9f})
            Metal(c, engine::Shape::RoundedBox({w * x, h * y}, {w * 0.06f, h * 0.08f}, 2), 0xc8c8c0, 0x585850, 0);
    Metal(c, engine::Shape::RoundedBox({w * 0.5f, h * 0.16f}, {w * 0.16f, h * 0.06f}, 3), 0xc8c8c0, 0x505048,
          edge * 0.6f);
    engine::Shape label = engine::Shape::RoundedBox({w * 0.5f, h * 0.6f}, {w * 0.26f, h * 0.13f}, 3);
    c.r.Fill(label, engine::Color::Hex(0xc8281e));
    c.r.Fill(engine::Shape::Stroke({{w * 0.3f, h * 0.6f}, {w * 0.7f, h * 0.6f}}, h * 0.05f).Intersect(label),
             engine::Color::Hex(0xf2e0b0));
    // Outlined after the corners and the collar, so the rim also runs over the steel where it
    // meets the box's edge.
    c.r.Outline(box.Grow(-edge * 0.5f), edge, kRim);
    return c.r.Take();
}

engine::Image PaintPlunger(int W, int H) {
    Canvas c(W, H);
    const float w = c.w, h = c.h;
    // The rod runs from 0.2 of the height to the very bottom of the picture, so it has no gap
    // below it. Its top end lies under the handle, which spans 0.02 to 0.22 and is painted
    // afterwards.
    engine::Shape rod = engine::Shape::RoundedBox({w * 0.5f, h * 0.6f}, {w * 0.06f, h * 0.4f}, w * 0.03f);
    Metal(c, rod, 0xd8dcd4, 0x6a6e68, w * 0.02f);
    engine::Shape handle = engine::Shape::RoundedBox({w * 0.5f, h * 0.12f}, {w * 0.48f, h * 0.1f}, h * 0.08f);
    c.r.Fill(handle,
             engine::Paint::Linear({0, 0}, engine::Color::Hex(0x3c3c40), {0, h * 0.22f}, engine::Color::Hex(0x101012)));
    c.r.Shade(handle, kLight, h * 0.06f, 0.5f);
    c.r.Outline(handle.Grow(-w * 0.01f), w * 0.02f, kRim);
    return c.r.Take();
}

// ---- pointed things ----

engine::Image PaintSpike(int W, int H) {
    Canvas c(W, H);
    const float w = c.w, h = c.h;
    // A square shaft tapering into a long point at the right end.
    engine::Shape spike = engine::Shape::Polygon({{w * 0.01f, h * 0.22f},
                                                  {w * 0.55f, h * 0.18f},
                                                  {w * 0.995f, h * 0.5f},
                                                  {w * 0.55f, h * 0.82f},
                                                  {w * 0.01f, h * 0.78f}});
    c.r.Fill(spike, engine::Paint::Linear({0, 0}, engine::Color::Hex(0xd8dde2), {0, h}, engine::Color::Hex(0x4a5058)));
    // A pale streak kept in the upper half, narrowing towards the point, so the shaft seems to
    // have a lit upper face.
    c.r.Fill(engine::Shape::Polygon({{w * 0.02f, h * 0.36f},
                                     {w * 0.55f, h * 0.32f},
                                     {w * 0.95f, h * 0.49f},
                                     {w * 0.55f, h * 0.42f},
                                     {w * 0.02f, h * 0.44f}}),
             engine::Color::Hex(0xffffff, 0.35f));
    c.r.Fill(engine::Shape::RoundedBox({w * 0.04f, h * 0.5f}, {w * 0.04f, h * 0.34f}, 2), engine::Color::Hex(0x3a3e44));
    // The picture is only 16 pixels high, so the rim is measured from the height: 0.08 of it is
    // 1.28 pixels.
    c.r.Outline(spike.Grow(-h * 0.04f), h * 0.08f, kRim);
    return c.r.Take();
}

engine::Image PaintSpikesBase(int W, int H) {
    Canvas c(W, H);
    engine::Shape bed = engine::Shape::RoundedBox({c.w * 0.5f, c.h * 0.5f}, {c.w * 0.495f, c.h * 0.45f}, c.h * 0.2f);
    Metal(c, bed, 0x70767c, 0x26292c, c.h * 0.1f);
    c.r.Noise(0.1f, c.s * 0.5f, 63, &bed);
    for (int i = 0; i < 9; ++i) {
        // Nine studs from 0.06 to 0.94 of the width, the same margin at both ends.
        float x = c.w * (0.06f + 0.11f * static_cast<float>(i));
        c.r.Fill(engine::Shape::Circle({x, c.h * 0.55f}, c.h * 0.12f),
                 engine::Paint::Radial({x - 1, c.h * 0.5f}, c.h * 0.14f, engine::Color::Hex(0xb0b4b8),
                                       engine::Color::Hex(0x303438)));
    }
    return c.r.Take();
}

// ---- machines ----

engine::Image PaintCar(int W, int H) {
    Canvas c(W, H);
    const float w = c.w, h = c.h, edge = c.s * 0.03f;
    // Nose to the left: bonnet, windscreen, roof, hatch, with the wheel arches cut out of the body.
    engine::Shape body = engine::Shape::Polygon({{w * 0.02f, h * 0.62f},
                                                 {w * 0.05f, h * 0.44f},
                                                 {w * 0.3f, h * 0.38f},
                                                 {w * 0.42f, h * 0.08f},
                                                 {w * 0.8f, h * 0.06f},
                                                 {w * 0.96f, h * 0.34f},
                                                 {w * 0.985f, h * 0.72f},
                                                 {w * 0.02f, h * 0.8f}});
    // The arches are cut before anything is painted, so the fill, the shading and the final
    // outline all follow them. The wheels are not drawn here; they have a picture of their own in
    // the table.
    for (float x : {0.2f, 0.8f}) body = body.Subtract(engine::Shape::Circle({w * x, h * 0.86f}, h * 0.27f));
    body = body.Grow(-1);
    c.r.Fill(body, engine::Paint::Linear({0, 0}, engine::Color::Hex(0xe8443a), {0, h}, engine::Color::Hex(0x8a1410)));
    c.r.Shade(body, kLight, c.s * 0.12f, 0.45f);
    // Windows, a pillar between them, the door's line and handle.
    engine::Shape glass = engine::Shape::Polygon(
        {{w * 0.33f, h * 0.4f}, {w * 0.44f, h * 0.13f}, {w * 0.78f, h * 0.12f}, {w * 0.9f, h * 0.38f}});
    c.r.Fill(glass, engine::Paint::Linear({w * 0.4f, h * 0.1f}, engine::Color::Hex(0xc8e6f4), {w * 0.7f, h * 0.4f},
                                          engine::Color::Hex(0x4a7890)));
    c.r.Fill(engine::Shape::Stroke({{w * 0.6f, h * 0.1f}, {w * 0.6f, h * 0.42f}}, w * 0.018f),
             engine::Color::Hex(0xa81c16));
    c.r.Fill(engine::Shape::Stroke({{w * 0.4f, h * 0.2f}, {w * 0.48f, h * 0.16f}}, w * 0.012f),
             engine::Color::Hex(0xffffff, 0.5f));
    // The outline follows the pillar and the glint, so the dark frame passes over the pillar where
    // the two cross.
    c.r.Outline(glass, edge, engine::Color::Hex(0x3a1010));
    c.r.Fill(engine::Shape::Stroke(
                 {{w * 0.36f, h * 0.42f}, {w * 0.37f, h * 0.7f}, {w * 0.62f, h * 0.7f}, {w * 0.62f, h * 0.42f}},
                 edge * 0.7f),
             engine::Color::Hex(0x5a0c08, 0.8f));
    c.r.Fill(engine::Shape::RoundedBox({w * 0.56f, h * 0.48f}, {w * 0.025f, h * 0.018f}, 2),
             engine::Color::Hex(0x2a2a2a));
    // Lights and bumpers.
    c.r.Fill(engine::Shape::Ellipse({w * 0.045f, h * 0.5f}, {w * 0.025f, h * 0.05f}), engine::Color::Hex(0xfff4c0));
    c.r.Fill(engine::Shape::RoundedBox({w * 0.965f, h * 0.45f}, {w * 0.014f, h * 0.06f}, 2),
             engine::Color::Hex(0xff5a20));
    c.r.Fill(engine::Shape::RoundedBox({w * 0.05f, h * 0.72f}, {w * 0.045f, h * 0.05f}, 4),
             engine::Color::Hex(0x2a2a2c));
    c.r.Fill(engine::Shape::RoundedBox({w * 0.95f, h * 0.72f}, {w * 0.04f, h * 0.05f}, 4),
             engine::Color::Hex(0x2a2a2c));
    // Left until the end so that the body's rim also passes over the lights and bumpers.
    c.r.Outline(body.Grow(-edge * 0.5f), edge, kRim);
    return c.r.Take();
}

// Serves both "Car Wheel" and "Wheel" in the table, so a change here shows in both. All sizes hang
// on R, which makes the two differ only in resolution.
engine::Image PaintWheel(int W, int H) {
    Canvas c(W, H);
    const engine::Vector2 m{c.w * 0.5f, c.h * 0.5f};
    // One pixel is held back from the half size, so the tyre's edge is not cut off by the border:
    // a 112 pixel picture gives R 55.
    const float R = c.s * 0.5f - 1;
    engine::Shape tyre = engine::Shape::Circle(m, R);
    c.r.Fill(tyre, engine::Paint::Radial({m.x - R * 0.3f, m.y - R * 0.3f}, R * 1.4f, engine::Color::Hex(0x4a4a4e),
                                         engine::Color::Hex(0x101012)));
    // Tread blocks round the edge, then the rim and its five spokes: the spokes show the wheel turning.
    for (int i = 0; i < 16; ++i) {
        float a = static_cast<float>(i) / 16 * 2 * engine::kPi;
        engine::Vector2 d{std::cos(a), std::sin(a)};
        c.r.Fill(engine::Shape::Capsule(m + d * (R * 0.86f), m + d * (R * 0.97f), R * 0.07f),
                 engine::Color::Hex(0x0a0a0c, 0.7f));
    }
    engine::Shape rim = engine::Shape::Circle(m, R * 0.58f);
    Metal(c, rim, 0xe4e6e8, 0x6c7076, R * 0.04f);
    for (int i = 0; i < 5; ++i) {
        // Spokes are 72 degrees apart, and the quarter turn subtracted points the first one
        // straight up.
        float a = static_cast<float>(i) / 5 * 2 * engine::kPi - engine::kPi / 2;
        engine::Vector2 d{std::cos(a), std::sin(a)};
        c.r.Fill(engine::Shape::Capsule(m + d * (R * 0.16f), m + d * (R * 0.5f), R * 0.07f),
                 engine::Color::Hex(0x5a5e64));
    }
    // The hub goes on after the spokes to cover their inner ends, which would otherwise show as
    // five separate stubs.
    c.r.Fill(engine::Shape::Circle(m, R * 0.14f),
             engine::Paint::Radial(m - engine::Vector2{2, 2}, R * 0.16f, engine::Color::Hex(0xf0f0f0),
                                   engine::Color::Hex(0x50545a)));
    c.r.Outline(tyre.Grow(-R * 0.02f), R * 0.04f, kRim);
    return c.r.Take();
}

engine::Image PaintHammer(int W, int H) {
    Canvas c(W, H);
    const float w = c.w, h = c.h;
    // A long ash handle along the middle, a rubber grip at the left, the steel head across the right end.
    engine::Shape handle = engine::Shape::RoundedBox({w * 0.43f, h * 0.5f}, {w * 0.42f, h * 0.075f}, h * 0.06f);
    c.r.Fill(handle, engine::Paint::Linear({0, h * 0.42f}, engine::Color::Hex(0xe2b878), {0, h * 0.58f},
                                           engine::Color::Hex(0x9a6a34)));
    c.r.Noise(0.1f, c.s * 0.2f, 71, &handle);
    c.r.Outline(handle.Grow(-1.5f), 3, kRim);
    engine::Shape grip = engine::Shape::RoundedBox({w * 0.1f, h * 0.5f}, {w * 0.09f, h * 0.095f}, h * 0.07f);
    c.r.Fill(grip, engine::Paint::Linear({0, h * 0.4f}, engine::Color::Hex(0x3a3a3e), {0, h * 0.6f},
                                         engine::Color::Hex(0x0e0e10)));
    // The grooves run from 0.04 to 0.16 of the width, inside the grip's 0.01 to 0.19. Moving the
    // grip means moving them as well.
    for (int i = 0; i < 5; ++i)
        c.r.Fill(engine::Shape::Stroke({{w * (0.04f + 0.03f * i), h * 0.42f}, {w * (0.04f + 0.03f * i), h * 0.58f}}, 2),
                 engine::Color::Hex(0x000000, 0.5f));
    // The head covers 0.74 to 0.98 of the width and the handle ends at 0.85, so the head has to be
    // painted after it for the handle to seem to pass into the steel.
    engine::Shape head = engine::Shape::RoundedBox({w * 0.86f, h * 0.5f}, {w * 0.12f, h * 0.48f}, w * 0.025f);
    Metal(c, head, 0x9aa0a8, 0x2e3238, h * 0.03f);
    c.r.Fill(engine::Shape::RoundedBox({w * 0.83f, h * 0.5f}, {w * 0.025f, h * 0.4f}, 3),
             engine::Color::Hex(0xffffff, 0.25f));
    return c.r.Take();
}

engine::Image PaintSawFrame(int W, int H) {
    Canvas c(W, H);
    const float w = c.w, h = c.h, edge = c.s * 0.04f;
    // A yellow motor housing at the left with its handle, a steel arm out to the blade's hub at the right, and the
    // blade's guard arching over where the blade turns.
    engine::Shape guard = engine::Shape::Ring({w * 0.7f, h * 0.58f}, h * 0.44f, h * 0.08f).Intersect(
        engine::Shape::RoundedBox({w * 0.7f, h * 0.25f}, {w * 0.4f, h * 0.33f}, 0));
    Metal(c, guard, 0xd0d4d8, 0x5a5e64, edge * 0.7f);
    engine::Shape arm = engine::Shape::Capsule({w * 0.3f, h * 0.62f}, {w * 0.7f, h * 0.58f}, h * 0.06f);
    Metal(c, arm, 0xb8bcc0, 0x4a4e54, edge * 0.6f);
    // The arm starts at 0.3 of the width, inside the motor's span of 0.02 to 0.42, so the motor is
    // painted over it and hides the joint. At the other end the hub, drawn last, covers the arm's
    // tip.
    engine::Shape motor = engine::Shape::RoundedBox({w * 0.22f, h * 0.6f}, {w * 0.2f, h * 0.22f}, h * 0.1f);
    c.r.Fill(motor, engine::Paint::Linear({0, h * 0.38f}, engine::Color::Hex(0xffd23a), {0, h * 0.82f},
                                          engine::Color::Hex(0xb07a0a)));
    for (int i = 0; i < 4; ++i)
        c.r.Fill(engine::Shape::Stroke({{w * (0.1f + 0.06f * i), h * 0.5f}, {w * (0.1f + 0.06f * i), h * 0.7f}},
                                       edge * 0.8f),
                 engine::Color::Hex(0x3a2a08, 0.6f));
    c.r.Shade(motor, kLight, c.s * 0.12f, 0.45f);
    c.r.Outline(motor.Grow(-edge * 0.5f), edge, kRim);
    engine::Shape handle = engine::Shape::Stroke(
        {{w * 0.06f, h * 0.42f}, {w * 0.1f, h * 0.14f}, {w * 0.34f, h * 0.14f}, {w * 0.36f, h * 0.4f}}, h * 0.08f);
    c.r.Fill(handle, engine::Color::Hex(0x222226));
    c.r.Shade(handle, kLight, h * 0.04f, 0.4f);
    c.r.Fill(engine::Shape::Circle({w * 0.7f, h * 0.58f}, h * 0.07f),
             engine::Paint::Radial({w * 0.69f, h * 0.57f}, h * 0.08f, engine::Color::Hex(0xf0f0f0),
                                   engine::Color::Hex(0x40444a)));
    return c.r.Take();
}

engine::Image PaintSawBlade(int W, int H) {
    Canvas c(W, H);
    const engine::Vector2 m{c.w * 0.5f, c.h * 0.5f};
    const float R = c.s * 0.5f - 1;
    // Steel disc with hooked teeth, a bright ground ring and slots: the slots show it spinning.
    std::vector<engine::Vector2> outline;
    const int teeth = 24;
    for (int i = 0; i < teeth; ++i) {
        // Each of the 24 teeth takes 15 degrees. It climbs from the root at 0.86 R to the tip at R
        // over the first 70 percent and drops to the next root in the rest: tooth 0 rises from 0
        // to 10.5 degrees and falls by 15. The uneven slopes make the hook.
        float a0 = static_cast<float>(i) / teeth * 2 * engine::kPi,
              a1 = (static_cast<float>(i) + 0.7f) / teeth * 2 * engine::kPi;
        outline.push_back(m + engine::Vector2{std::cos(a0), std::sin(a0)} * (R * 0.86f));
        outline.push_back(m + engine::Vector2{std::cos(a1), std::sin(a1)} * R);
    }
    engine::Shape blade = engine::Shape::Polygon(outline);
    c.r.Fill(blade, engine::Paint::Radial({m.x - R * 0.3f, m.y - R * 0.35f}, R * 1.3f, engine::Color::Hex(0xf2f4f6),
                                          engine::Color::Hex(0x6a7078)));
    c.r.Fill(engine::Shape::Ring(m, R * 0.6f, R * 0.05f), engine::Color::Hex(0xffffff, 0.45f));
    for (int i = 0; i < 4; ++i) {
        float a = static_cast<float>(i) / 4 * 2 * engine::kPi;
        engine::Vector2 d{std::cos(a), std::sin(a)};
        c.r.Fill(engine::Shape::Capsule(m + d * (R * 0.3f), m + d * (R * 0.52f), R * 0.035f),
                 engine::Color::Hex(0x2a2e34));
    }
    c.r.Fill(engine::Shape::Circle(m, R * 0.16f), engine::Color::Hex(0x3a3e44));
    c.r.Outline(blade.Grow(-R * 0.015f), R * 0.03f, kRim);
    return c.r.Take();
}

// ---- what a blast leaves ----

engine::Image PaintGlow(int W, int H) {
    Canvas c(W, H);
    const engine::Vector2 m{c.w * 0.5f, c.h * 0.5f};
    const float R = c.s * 0.5f;
    // White at the heart through yellow to a clear orange rim, falling off softly (drawn additively).
    engine::Raster& r = c.r;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The half pixel measures from the centre of the pixel. Dividing by R makes d 0 at the
            // middle and 1 at the circle that touches the picture's sides, whatever the size.
            float d = (engine::Vector2{x + 0.5f, y + 0.5f} - m).magnitude() / R;
            // Besides leaving the corners untouched, this keeps 1 - d positive: pow gives NaN for
            // a negative base with a fractional exponent.
            if (d >= 1) continue;
            // The core falls faster than the halo, so the white fades before the glow does. At d
            // 0.5 the core is about 0.22 and the halo 0.44, which gives a colour 0.35 of the way
            // to white and an alpha of about 0.61.
            float core = std::pow(1 - d, 2.2f), halo = std::pow(1 - d, 1.2f);
            engine::Color col = engine::Color::Lerp(engine::Color::Hex(0xff8a20), engine::Color::Hex(0xfff6d8),
                                                    std::min(1.0f, core * 1.6f));
            col.a = std::min(1.0f, halo * 0.9f + core);
            r.image().SetPixel(x, y, col);
        }
    return r.Take();
}

engine::Image PaintShockRing(int W, int H) {
    Canvas c(W, H);
    const engine::Vector2 m{c.w * 0.5f, c.h * 0.5f};
    const float R = c.s * 0.5f;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float d = (engine::Vector2{x + 0.5f, y + 0.5f} - m).magnitude() / R;
            // A tent that is 1 at d 0.86 and reaches 0 at 0.74 and 0.98, so the ring fades out
            // before the picture's sides. Squaring it below softens the slopes: at d 0.8 the band
            // is 0.5 and the alpha 0.2.
            float band = std::max(0.0f, 1 - std::fabs(d - 0.86f) / 0.12f);
            if (band <= 0) continue;
            engine::Color col = engine::Color::Hex(0xfff0d0, band * band * 0.8f);
            c.r.image().SetPixel(x, y, col);
        }
    return c.r.Take();
}

// One routine for both puffs: the flag changes the noise and the way the puff is lit, while the
// outline and the softening are shared.
engine::Image PaintPuff(int W, int H, bool smoke) {
    Canvas c(W, H);
    const engine::Vector2 m{c.w * 0.5f, c.h * 0.5f};
    const float R = c.s * 0.5f;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            engine::Vector2 p{x + 0.5f, y + 0.5f};
            float d = (p - m).magnitude() / R;
            // The position is divided by R before sampling, so the billows keep their size
            // relative to the puff when the resolution changes.
            float n = engine::Raster::Fractal(p.x / R * 2.2f, p.y / R * 2.2f, smoke ? 91u : 37u, 4);
            // With n at 0.5 the noise term drops out: a is 1 up to d 0.22, 0.55 at d 0.5 and 0
            // from d 0.84. Other values of n push that edge in or out, which makes the outline
            // ragged.
            float a = std::clamp((1 - d) * 1.6f - 0.25f + (n - 0.5f) * 0.9f, 0.0f, 1.0f);
            if (a <= 0) continue;
            // Painted light so the particles' colours tint them: smoke billows lit on top, fire bright at its heart.
            float shade = smoke ? 0.72f + 0.28f * (1 - p.y / c.h) * n : 0.75f + 0.25f * (1 - d);
            // The smoothstep curve keeps 0 and 1 where they are and flattens the slope near both,
            // so the edge has no visible line; 0.55 becomes about 0.57. The colour is a plain
            // grey, as a tint multiplies it later.
            c.r.image().SetPixel(x, y, {shade, shade, shade, a * a * (3 - 2 * a)});
        }
    return c.r.Take();
}

engine::Image PaintDebris(int W, int H, int variant) {
    Canvas c(W, H);
    // The starting value depends on the variant alone: 7, 138 and 269 for the three chunks. The
    // order of the rolls below is part of each shape, so an added or moved roll changes the
    // chunks.
    detail::Dice dice(static_cast<uint32_t>(variant) * 131u + 7u);
    const engine::Vector2 m{c.w * 0.5f, c.h * 0.5f};
    std::vector<engine::Vector2> points;
    int corners = 5 + variant;
    for (int i = 0; i < corners; ++i) {
        // The jitter must stay below half the spacing between corners, or two could swap places
        // and the outline would cross itself. Seven corners are 0.9 radians apart, so two
        // neighbours moved 0.3 towards each other still keep their order. Ten corners is the most
        // this range allows.
        float a = static_cast<float>(i) / corners * 2 * engine::kPi + dice.Range(-0.3f, 0.3f);
        // Braced initialisers are evaluated left to right, so the roll for the width always comes
        // before the one for the height.
        points.push_back(m + engine::Vector2{std::cos(a) * c.w * dice.Range(0.32f, 0.48f),
                                             std::sin(a) * c.h * dice.Range(0.3f, 0.47f)});
    }
    engine::Shape chunk = engine::Shape::Polygon(points);
    // Three pairs of light and dark tones, picked by the variant modulo 3, so a higher variant
    // would reuse them. The last pair also gets the dark inner fill below.
    const uint32_t light[] = {0x9a948a, 0xa8acb0, 0x6a4a30}, dark[] = {0x46423c, 0x3a3e44, 0x1a120c};
    Metal(c, chunk, light[variant % 3], dark[variant % 3], c.s * 0.1f);
    if (variant % 3 == 2) c.r.Fill(chunk.Grow(-c.s * 0.12f), engine::Color::Hex(0x140e0a, 0.6f));   // charred through
    return c.r.Take();
}

// Takes a single size because the mark is always square.
engine::Image PaintScorch(int S, int variant) {
    Canvas c(S, S);
    detail::Dice dice(static_cast<uint32_t>(variant) * 977u + 3u);
    const engine::Vector2 m{c.w * 0.5f, c.h * 0.5f};
    const float R = c.s * 0.5f;
    // Soot: dense at the heart, thinning outward in ragged rays.
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            engine::Vector2 p{x + 0.5f, y + 0.5f};
            engine::Vector2 off = p - m;
            float d = off.magnitude() / R;
            if (d >= 1) continue;
            float angle = std::atan2(off.y, off.x);
            // The number of rays is a whole number, 7 for variant 0, so the sine meets itself
            // where atan2 jumps from pi to -pi and no seam shows on the left side. The dice add a
            // tiny jitter for each pixel, so the order in which pixels are visited affects the
            // result.
            float rays = 0.5f + 0.5f * std::sin(angle * (7 + variant) + dice.Range(0, 0.01f));
            float n = engine::Raster::Fractal(p.x / R * 3, p.y / R * 3, 200u + static_cast<uint32_t>(variant), 4);
            // Along a ray the distance counts for 0.7 of itself and between rays for 1.05, so soot
            // reaches further along the rays. At d 0.5 with n 0.5 the alpha is about 0.77 on a ray
            // and 0.57 between two. The last factor keeps it at 0.85 or less.
            float a = std::clamp((1 - d * (1.05f - 0.35f * rays)) * 1.4f + (n - 0.5f) * 0.8f, 0.0f, 1.0f) * 0.85f;
            if (a <= 0.01f) continue;
            // Colour follows density, from brown where the soot is thin to nearly black once the
            // alpha passes about 0.77.
            c.r.image().SetPixel(x, y,
                                 engine::Color::Lerp(engine::Color::Hex(0x3a2a1c), engine::Color::Hex(0x0c0a08),
                                                     std::min(1.0f, a * 1.3f))
                                     .WithAlpha(a));
        }
    return c.r.Take();
}

// ---- the table ----

struct Picture {
    const char* name;
    engine::Vector2 size;                       // world units
    // Receives the size worked out by PixelsOf and should return an image of just that size, since
    // ItemPicture gives the atlas the same numbers beforehand.
    engine::Image (*paint)(int w, int h);
};

// The table holds plain function pointers, which cannot carry a variant or a flag, so each variant
// has a small function of its own.
engine::Image Debris1(int w, int h) { return PaintDebris(w, h, 0); }
engine::Image Debris2(int w, int h) { return PaintDebris(w, h, 1); }
engine::Image Debris3(int w, int h) { return PaintDebris(w, h, 2); }
// The height is ignored, so the table's entry for a scorch must be square; otherwise the image
// would not match the size announced to the atlas.
engine::Image Scorch1(int w, int) { return PaintScorch(w, 0); }
engine::Image Scorch2(int w, int) { return PaintScorch(w, 1); }
engine::Image Scorch3(int w, int) { return PaintScorch(w, 2); }
engine::Image FirePuff(int w, int h) { return PaintPuff(w, h, false); }
engine::Image SmokePuff(int w, int h) { return PaintPuff(w, h, true); }

// Names must be unique, because Find returns the first match, and their beginnings and endings
// matter too: PixelsPerUnit reads the resolution from them. The array lives as long as the
// program, so pointers to its entries may be kept.
const Picture kPictures[] = {
    {"Grenade", {0.26f, 0.36f}, PaintGrenade},
    {"Grenade Lever", {0.1f, 0.3f}, PaintGrenadeLever},
    {"Grenade Half Ring", {0.16f, 0.07f}, PaintHalfRing},
    {"Grenade Full Ring", {0.14f, 0.16f}, PaintFullRing},
    {"Mine", {0.72f, 0.22f}, PaintMine},
    {"Mine Plate", {0.36f, 0.07f}, PaintMinePlate},
    {"Bomb", {0.66f, 0.36f}, PaintBomb},
    {"Detonator", {0.5f, 0.38f}, PaintDetonator},
    {"Detonator Plunger", {0.38f, 0.44f}, PaintPlunger},
    {"Spike", {0.8f, 0.08f}, PaintSpike},
    {"Spikes Base", {1.9f, 0.14f}, PaintSpikesBase},
    {"Car", {2.7f, 0.95f}, PaintCar},
    {"Car Wheel", {0.56f, 0.56f}, PaintWheel},
    {"Wheel", {0.6f, 0.6f}, PaintWheel},
    {"Hammer", {1.1f, 0.34f}, PaintHammer},
    {"Saw Frame", {1.1f, 0.62f}, PaintSawFrame},
    {"Saw Blade", {0.62f, 0.62f}, PaintSawBlade},
    {"Blast Glow", {1.6f, 1.6f}, PaintGlow},
    {"Blast Ring", {1.6f, 1.6f}, PaintShockRing},
    {"Fire Puff", {0.32f, 0.32f}, FirePuff},
    {"Smoke Puff", {0.4f, 0.4f}, SmokePuff},
    {"Debris 1", {0.12f, 0.09f}, Debris1},
    {"Debris 2", {0.14f, 0.07f}, Debris2},
    {"Debris 3", {0.16f, 0.06f}, Debris3},
    {"Scorch 1", {0.9f, 0.9f}, Scorch1},
    {"Scorch 2", {1.0f, 1.0f}, Scorch2},
    {"Scorch 3", {0.8f, 0.8f}, Scorch3},
};

// The name must match exactly, capitals and spaces included, unlike the icons' forgiving lookup.
// The pointer leads into the table, and null means there is no such entry.
const Picture* Find(std::string_view name) {
    for (const Picture& p : kPictures)
        if (name == p.name) return &p;
    return nullptr;
}

// The blast's soft pieces are drawn large and blurry on screen: half the resolution is plenty.
float PixelsPerUnit(const Picture& p) {
    // The choice rests on the name alone, so renaming an entry can change its resolution. "Blast
    // Glow" at 1.6 units becomes 160 pixels at 100 per unit, and a hard-edged "Hammer" at 1.1
    // units becomes 220 at 200.
    std::string_view n = p.name;
    bool soft = n.starts_with("Blast") || n.ends_with("Puff") || n.starts_with("Scorch");
    return soft ? kPixelsPerUnit / 2 : kPixelsPerUnit;
}

// The picture's size in pixels.
std::pair<int, int> PixelsOf(const Picture& p) {
    // Sizes are rounded, then held between 8 and 1024 pixels. No entry reaches either limit now:
    // the smallest side is 12 and the largest 540. An entry that did would no longer match its
    // world size, because the sprite still uses the unclamped pixels per unit.
    float ppu = PixelsPerUnit(p);
    return {std::clamp(static_cast<int>(std::lround(p.size.x * ppu)), 8, 1024),
            std::clamp(static_cast<int>(std::lround(p.size.y * ppu)), 8, 1024)};
}

engine::Image Paint(const Picture& p) {
    auto [w, h] = PixelsOf(p);
    return p.paint(w, h);
}

}  // namespace

// Returns the same sprite for every request of a name. An unknown name logs a warning and gives
// null; that result is not stored, so each further request warns again.
engine::SpritePtr ItemPicture(std::string_view name) {
    // The transparent comparison lets find take the string_view directly, without building a
    // string for each lookup. The map has no lock, so calls must not overlap on different threads.
    static std::map<std::string, engine::SpritePtr, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const Picture* p = Find(name);
    if (!p) {
        engine::Log::Warning("art: there is no item picture named \"{}\"", name);
        return nullptr;
    }
    // Painted the first time the item is seen.
    auto [w, h] = PixelsOf(*p);
    // Only the size is needed now; the function passed along does the painting later. It holds a
    // pointer to the table's entry and not the caller's name, whose text may be gone by then.
    engine::SpritePtr s = engine::Atlas::Shared().AddOnFirstUse(
        w, h,
        [p] {
            engine::Image img = Paint(*p);
            // Done here and not in Paint, so images from PaintItemPicture do not get this step.
            detail::BleedEdges(img);
            return img;
        },
        {0.5f, 0.5f}, PixelsPerUnit(*p), std::string("item ") + p->name);
    // The key is a copy of the name, since a string_view does not own its characters.
    cache.emplace(std::string(name), s);
    return s;
}

// The size in world units straight from the table, without painting or touching the cache. An
// unknown name gives a default vector and no warning.
engine::Vector2 ItemPictureSize(std::string_view name) {
    const Picture* p = Find(name);
    return p ? p->size : engine::Vector2{};
}

const std::vector<std::string>& ItemPictureNames() {
    // Built on the first call in the table's order and then shared, so the reference stays good
    // for the rest of the run.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Picture& p : kPictures) out.emplace_back(p.name);
        return out;
    }();
    return names;
}

// Paints afresh on each call and goes round both the cache and the atlas, so callers who want to
// draw the item repeatedly should use ItemPicture. An unknown name gives a default image without a
// warning.
engine::Image PaintItemPicture(std::string_view name) {
    const Picture* p = Find(name);
    return p ? Paint(*p) : engine::Image{};
}

}  // namespace Korvane::Art
