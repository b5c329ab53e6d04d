// The hand-held weapons, painted side-on and pointing right: blades of bright steel with a lit edge, wooden and
// wrapped grips, guns in blued steel and black polymer with wooden furniture, and the casings they throw out.
// Each weapon is painted in its own frame (content/weapons/weapon_shapes.h) at 300 pixels per unit, the sprite's
// pivot on the weapon's grip, so the drawing, the colliders and the grip points of a template agree.
#include "content/art/art.h"
#include "content/art/art_paint.h"
#include "content/weapons/weapon_shapes.h"
#include "platform/render/atlas.h"
#include "platform/render/raster.h"
#include "platform/scene/log.h"
#include <algorithm>
#include <cmath>
#include <map>

namespace Korvane::Art {

namespace {

// The painter's scale, the sprite size, the pivot and the ppu given to the atlas all use this one
// value. A weapon sprite must be drawn and shown at the same scale or its size in the world
// changes.
constexpr float kPixelsPerUnit = 300;
const engine::Color kRim = engine::Color::Hex(0x16181c);
const engine::Color kSteelLight = engine::Color::Hex(0xe8edf2), kSteel = engine::Color::Hex(0xaab4be),
                    kSteelDark = engine::Color::Hex(0x5d6670);
const engine::Color kBlued = engine::Color::Hex(0x3a4048), kBluedDark = engine::Color::Hex(0x1f2328),
                    kPolymer = engine::Color::Hex(0x26282b);
const engine::Color kWood = engine::Color::Hex(0x9a5f2e), kWoodDark = engine::Color::Hex(0x5e3517),
                    kWoodLight = engine::Color::Hex(0xc98a4e);
const engine::Color kBrass = engine::Color::Hex(0xd9a93f);

// Paints in a weapon's frame: world units about its grip, y up, onto pixels, y down.
class WeaponPainter {
public:
    WeaponPainter(engine::Bounds2 box, float ppu)
        : _box(box), _ppu(ppu),
          _raster(Pixels(box.size().x, ppu), Pixels(box.size().y, ppu)) {}
    // The picture's pixels along a side of `units`: the box and two pixels of margin either side.
    static int Pixels(float units, float ppu = kPixelsPerUnit) {
        // Rounding up keeps a part-covered last pixel, and the 4 is the two margins together: a
        // side of 0.5 units at 300 gives 150 + 4 = 154. An empty side still gives 4 pixels.
        return std::max(4, static_cast<int>(std::ceil(units * ppu)) + 4);
    }

    // The box's left edge lands on column 2 and its top edge on row 2, past the margin.
    // Subtracting from max.y turns y over: with max.y at 0.25, the grip's height of 0 becomes row
    // 0.25 * 300 + 2 = 77.
    engine::Vector2 P(engine::Vector2 w) const {
        return {(w.x - _box.min.x) * _ppu + 2, (_box.max.y - w.y) * _ppu + 2};
    }
    // For lengths only: neither the box's origin nor the margin is added, as they are in P.
    float L(float units) const { return units * _ppu; }

    // Takes the full size and hands over half extents. The angle changes sign because turning y
    // over also reverses the sense of a rotation.
    engine::Shape Box(engine::Vector2 center, engine::Vector2 size, float corner = 0.004f, float degrees = 0) const {
        return engine::Shape::RoundedBox(P(center), {L(size.x) * 0.5f, L(size.y) * 0.5f}, L(corner), -degrees);
    }
    // The points run in order around the outline.
    engine::Shape Poly(std::initializer_list<engine::Vector2> points) const {
        std::vector<engine::Vector2> px;
        for (engine::Vector2 p : points) px.push_back(P(p));
        return engine::Shape::Polygon(std::move(px));
    }
    engine::Shape Circle(engine::Vector2 c, float r) const { return engine::Shape::Circle(P(c), L(r)); }
    // An open path through the points, drawn as a band of the given width.
    engine::Shape Line(std::initializer_list<engine::Vector2> points, float width) const {
        std::vector<engine::Vector2> px;
        for (engine::Vector2 p : points) px.push_back(P(p));
        return engine::Shape::Stroke(std::move(px), L(width));
    }

    // A solid part lit from above: light along its top, darker below, a rim.
    void Part(const engine::Shape& s, engine::Color top, engine::Color bottom, float rim = 0.004f) {
        // The shape is already in pixels, so min.y is its top edge, and the gradient always spans
        // the part's own height wherever it sits in the picture.
        engine::Bounds2 b = s.box();
        _raster.Fill(s, engine::Paint::Linear({0, b.min.y}, top, {0, b.max.y}, bottom));
        _raster.Shade(s, {-0.3f, -1}, L(0.01f), 0.35f);
        // Drawn last so that neither the fill nor the shading covers the rim. The default of 0.004
        // units is 1.2 pixels at 300 per unit.
        _raster.Outline(s, L(rim), kRim);
    }
    // Polished steel: a bright band along the top edge, a cool gradient below it.
    void Steel(const engine::Shape& s) {
        engine::Bounds2 b = s.box();
        float h = b.max.y - b.min.y;
        // The change from light to plain steel is complete 45% of the way down.
        _raster.Fill(s, engine::Paint::Linear({0, b.min.y}, kSteelLight, {0, b.min.y + h * 0.45f}, kSteel));
        // The dark band is centred at 80% of the height and reaches 22% to either side. On a shape
        // 40 pixels high that is 23.2 to 40.8, just past the bottom edge, and the intersection
        // trims it to the blade's own outline.
        _raster.Fill(
            s.Intersect(engine::Shape::RoundedBox({b.center().x, b.max.y - h * 0.2f}, {b.size().x, h * 0.22f}, 0)),
            engine::Color{kSteelDark.r, kSteelDark.g, kSteelDark.b, 0.55f});
        _raster.Outline(s, L(0.004f), kRim);
    }
    void Wood(const engine::Shape& s, uint32_t seed) {
        Part(s, kWoodLight, kWoodDark);
        // Passing the shape keeps the grain off the rest of the picture. The noise goes over a
        // finished Part, and every caller gives its own constant seed.
        _raster.Noise(0.12f, L(0.02f), seed, &s);
    }
    void Fill(const engine::Shape& s, engine::Color c) { _raster.Fill(s, c); }
    void Outline(const engine::Shape& s, float width, engine::Color c) { _raster.Outline(s, L(width), c); }
    // The last call on a painter, made by PaintWeapon once the paint function has returned.
    engine::Image Take() { return _raster.Take(); }

private:
    engine::Bounds2 _box;
    float _ppu;
    engine::Raster _raster;
};

// ---- blades and blunt ----

void PaintKnife(WeaponPainter& p) {
    p.Steel(p.Poly({{0.05f, -0.016f}, {0.05f, 0.024f}, {0.2f, 0.022f}, {0.285f, 0.008f}, {0.22f, -0.012f}}));
    p.Fill(p.Line({{0.06f, 0.014f}, {0.21f, 0.013f}}, 0.003f), engine::Color{1, 1, 1, 0.55f});
    // The guard spans x 0.04 to 0.054 and hides the blade's square base at 0.05. The handle comes
    // after it and ends at 0.0525, so the guard shows mainly where it stands out above and below
    // the handle.
    p.Part(p.Box({0.047f, 0.003f}, {0.014f, 0.05f}, 0.004f), kBlued, kBluedDark);
    engine::Shape handle = p.Box({-0.01f, 0}, {0.125f, 0.036f}, 0.014f);
    p.Wood(handle, 11);
    for (float x : {-0.045f, 0.01f}) p.Fill(p.Circle({x, 0}, 0.006f), kSteelLight);
}

void PaintMachete(WeaponPainter& p) {
    p.Steel(p.Poly({{0.06f, -0.024f}, {0.06f, 0.03f}, {0.45f, 0.04f}, {0.6f, 0.045f}, {0.63f, 0.02f}, {0.55f, -0.035f},
                    {0.3f, -0.03f}}));
    p.Fill(p.Line({{0.08f, 0.02f}, {0.58f, 0.032f}}, 0.004f), engine::Color{1, 1, 1, 0.45f});
    // Reaches to x 0.07, over the blade's butt at 0.06, so no gap can show between them.
    engine::Shape handle = p.Box({-0.005f, 0}, {0.15f, 0.042f}, 0.016f);
    p.Part(handle, engine::Color::Hex(0x3b3b3b), engine::Color::Hex(0x141414));
    for (float x : {-0.05f, 0.0f, 0.04f}) p.Fill(p.Circle({x, 0}, 0.006f), kSteel);
}

void PaintSword(WeaponPainter& p) {
    p.Steel(p.Poly({{0.12f, -0.024f}, {0.12f, 0.024f}, {0.93f, 0.02f}, {1.01f, 0}, {0.93f, -0.02f}}));
    p.Fill(p.Line({{0.14f, 0}, {0.9f, 0}}, 0.006f), engine::Color{kSteelDark.r, kSteelDark.g, kSteelDark.b, 0.7f});
    // Covers x 0.0975 to 0.1225, hiding the blade's base at 0.12 and overlapping the front end of
    // the grip at 0.1.
    engine::Shape guard = p.Box({0.11f, 0}, {0.025f, 0.14f}, 0.01f);
    p.Part(guard, engine::Color::Hex(0xf0c860), engine::Color::Hex(0x8a6418));
    engine::Shape grip = p.Box({-0.02f, 0}, {0.24f, 0.038f}, 0.012f);
    p.Part(grip, engine::Color::Hex(0x6b3a22), engine::Color::Hex(0x2e160a));
    // Slanted lines of wrapping: they start from x -0.13 to 0.07 and each leans 0.015 forward, so
    // the last ends at 0.085, still short of the guard.
    for (int i = 0; i < 9; ++i) {
        float x = -0.13f + 0.025f * static_cast<float>(i);
        p.Fill(p.Line({{x, -0.018f}, {x + 0.015f, 0.018f}}, 0.004f), engine::Color{0, 0, 0, 0.35f});
    }
    // The pommel is centred on the grip's rear end at -0.14 and painted after it, which hides the
    // join.
    p.Part(p.Circle({-0.14f, 0}, 0.022f), engine::Color::Hex(0xf0c860), engine::Color::Hex(0x8a6418));
}

void PaintAxe(WeaponPainter& p) {
    engine::Shape handle = p.Poly({{-0.22f, -0.02f}, {-0.2f, 0.022f}, {0.6f, 0.02f}, {0.6f, -0.02f}});
    p.Wood(handle, 23);
    // The head across the end of the handle: a short poll above, the bit flaring down to a curved edge.
    engine::Shape head = p.Poly({{0.5f, 0.06f},
                                 {0.59f, 0.06f},
                                 {0.59f, -0.02f},
                                 {0.625f, -0.08f},
                                 {0.635f, -0.125f},
                                 {0.6f, -0.128f},
                                 {0.54f, -0.132f},
                                 {0.47f, -0.125f},
                                 {0.455f, -0.118f},
                                 {0.5f, -0.02f}});
    // Painted over the handle, whose end at x 0.6 pokes 0.01 out beyond the head.
    p.Part(head, engine::Color::Hex(0x6f7880), engine::Color::Hex(0x2c3238));
    // The box covers y -0.135 to -0.105, so only the lowest strip of the head turns to bright
    // steel. Cutting it from the head itself makes the edge follow the same curve.
    engine::Shape edge = head.Intersect(p.Box({0.545f, -0.12f}, {0.3f, 0.03f}, 0));
    p.Steel(edge);
    // The grip's wrapping, clipped to the handle so that the stroke can't spill past its outline.
    p.Fill(p.Line({{-0.17f, 0}, {0.0f, 0}}, 0.03f).Intersect(handle), engine::Color::Hex(0x202020, 0.85f));
}

void PaintBat(WeaponPainter& p) {
    engine::Shape bat = p.Poly({{-0.11f, -0.018f}, {-0.11f, 0.018f}, {0.2f, 0.026f}, {0.55f, 0.058f}, {0.74f, 0.058f},
                        {0.76f, 0.03f}, {0.76f, -0.03f}, {0.74f, -0.058f}, {0.55f, -0.058f}, {0.2f, -0.026f}});
    p.Wood(bat, 31);
    // The knob runs from x -0.1325 to -0.1075 and covers the bat's narrow end at -0.11.
    p.Part(p.Box({-0.12f, 0}, {0.025f, 0.055f}, 0.01f), kWoodLight, kWoodDark);
    // Bands 0.026 wide every 0.03 leave gaps of 0.004 where the wood shows. They aren't clipped to
    // the bat: at 0.022 either side they stand a little proud of its 0.018 at the narrow end.
    for (int i = 0; i < 6; ++i) {
        float x = -0.09f + 0.03f * static_cast<float>(i);
        p.Fill(p.Box({x, 0}, {0.026f, 0.044f}, 0.004f), engine::Color::Hex(0x1a1a1a, 0.9f));
    }
}

void PaintSpear(WeaponPainter& p) {
    // Runs from x -0.56 to 0.9. The steel point starts at 0.88 and is painted over the shaft's
    // last 0.02.
    engine::Shape shaft = p.Box({0.17f, 0}, {1.46f, 0.026f}, 0.012f);
    p.Wood(shaft, 41);
    p.Steel(p.Poly({{0.88f, -0.012f}, {0.88f, 0.012f}, {0.93f, 0.04f}, {1.13f, 0}, {0.93f, -0.04f}}));
    p.Fill(p.Line({{0.9f, 0}, {1.1f, 0}}, 0.004f), engine::Color{kSteelDark.r, kSteelDark.g, kSteelDark.b, 0.8f});
    // One binding sits just behind the point, ending at x 0.875; the other two lie either side of
    // the grip.
    for (float x : {0.86f, -0.05f, 0.06f})
        p.Part(p.Box({x, 0}, {0.03f, 0.032f}, 0.004f), engine::Color::Hex(0x5b4a3a), engine::Color::Hex(0x2a2018));
}

// ---- guns ----

void TriggerAndGuard(WeaponPainter& p, engine::Vector2 at) {
    p.Outline(p.Box({at.x, at.y}, {0.05f, 0.032f}, 0.014f), 0.006f, kBluedDark);
    p.Fill(p.Line({{at.x - 0.004f, at.y + 0.012f}, {at.x - 0.008f, at.y - 0.006f}}, 0.006f), kBluedDark);
}

// The pistol without its slide, which is a picture of its own. Both are painted in the "Pistol"
// frame and so have the same size and pivot: laid at the same place they fit together.
void PaintPistolFrame(WeaponPainter& p) {
    p.Part(p.Poly({{-0.045f, 0.02f}, {0.02f, 0.02f}, {0.012f, -0.085f}, {-0.04f, -0.09f}, {-0.058f, -0.075f}}),
           engine::Color::Hex(0x34373b), kPolymer);
    for (int i = 0; i < 5; ++i) {
        float y = -0.07f + 0.016f * static_cast<float>(i);
        p.Fill(p.Line({{-0.045f, y}, {0.005f, y + 0.004f}}, 0.003f), engine::Color{0, 0, 0, 0.45f});
    }
    // The frame's top is at y 0.027 and the slide's underside at 0.02, so the two pictures overlap
    // by 0.007 and leave no gap.
    p.Part(p.Box({0.06f, 0.012f}, {0.2f, 0.03f}, 0.006f), engine::Color::Hex(0x34373b), kPolymer);
    TriggerAndGuard(p, {0.045f, -0.012f});
}

// Uses the pistol's coordinates, not ones about the slide's own middle; moving these numbers
// shifts the slide against the frame.
void PaintPistolSlide(WeaponPainter& p) {
    engine::Shape slide = p.Box({0.057f, 0.045f}, {0.235f, 0.05f}, 0.008f);
    p.Part(slide, engine::Color::Hex(0x5a616a), kBluedDark);
    for (int i = 0; i < 6; ++i) {
        float x = -0.045f + 0.012f * static_cast<float>(i);
        p.Fill(p.Line({{x, 0.028f}, {x, 0.062f}}, 0.003f), engine::Color{0, 0, 0, 0.5f});
    }
    p.Fill(p.Box({0.05f, 0.06f}, {0.05f, 0.012f}, 0.003f), engine::Color{0, 0, 0, 0.55f});   // the ejection port
    // The front sight: its top at y 0.079 stands above the slide's top at 0.07.
    p.Fill(p.Box({0.16f, 0.074f}, {0.012f, 0.01f}, 0.002f), kBluedDark);
}

void PaintRevolver(WeaponPainter& p) {
    p.Wood(p.Poly({{-0.03f, 0.02f}, {0.025f, 0.015f}, {0.015f, -0.075f}, {-0.03f, -0.098f}, {-0.07f, -0.085f}, {-0.06f, -0.05f}}),
           53);
    // The barrel runs from x 0.06 to 0.3. The frame and then the cylinder are painted over its
    // rear end.
    p.Part(p.Box({0.29f - 0.11f, 0.05f}, {0.24f, 0.028f}, 0.006f), engine::Color::Hex(0x7a828c), kBluedDark);
    p.Part(p.Box({0.05f, 0.045f}, {0.11f, 0.065f}, 0.01f), engine::Color::Hex(0x6a727c), kBluedDark);
    engine::Shape cylinder = p.Box({0.075f, 0.045f}, {0.07f, 0.06f}, 0.014f);
    p.Part(cylinder, engine::Color::Hex(0x8a929c), engine::Color::Hex(0x3a4048));
    for (float y : {0.03f, 0.045f, 0.06f})
        p.Fill(p.Line({{0.05f, y}, {0.1f, y}}, 0.004f), engine::Color{0, 0, 0, 0.35f});
    p.Fill(p.Line({{-0.01f, 0.07f}, {-0.035f, 0.085f}}, 0.008f), kBluedDark);   // the hammer
    p.Fill(p.Box({0.3f, 0.068f}, {0.01f, 0.01f}, 0.002f), kBluedDark);
    TriggerAndGuard(p, {0.035f, -0.005f});
}

void PaintShotgun(WeaponPainter& p) {
    p.Wood(p.Poly({{-0.47f, -0.075f}, {-0.47f, 0.05f}, {-0.05f, 0.055f}, {0.02f, 0.03f}, {0.03f, -0.035f}, {-0.05f, -0.04f},
                   {-0.2f, -0.025f}}),
           61);
    // The butt pad straddles the stock's rear edge at x -0.47.
    p.Part(p.Box({-0.468f, -0.012f}, {0.018f, 0.13f}, 0.006f), engine::Color::Hex(0x2a2a2a),
           engine::Color::Hex(0x0f0f0f));
    p.Part(p.Box({0.07f, 0.04f}, {0.22f, 0.065f}, 0.008f), engine::Color::Hex(0x4a525c), kBluedDark);
    // The barrel, y 0.043 to 0.069, lies above the magazine tube, whose top is at 0.033. The strip
    // of 0.01 between them is left unpainted.
    p.Part(p.Box({0.46f, 0.056f}, {0.62f, 0.026f}, 0.008f), engine::Color::Hex(0x6a727c), kBluedDark);
    p.Part(p.Box({0.43f, 0.022f}, {0.5f, 0.022f}, 0.008f), engine::Color::Hex(0x525a64), kBluedDark);
    p.Fill(p.Circle({0.76f, 0.066f}, 0.006f), engine::Color::Hex(0xd8d0a0));
    TriggerAndGuard(p, {0.03f, -0.005f});
}

// Kept apart from the shotgun's picture but in the same frame. It spans y 0.0025 to 0.0475, enough
// to cover the tube from 0.011 to 0.033 and the barrel's lower edge.
void PaintShotgunPump(WeaponPainter& p) {
    engine::Shape pump = p.Box({0.38f, 0.025f}, {0.2f, 0.045f}, 0.014f);
    p.Wood(pump, 67);
    for (int i = 0; i < 7; ++i) {
        float x = 0.305f + 0.025f * static_cast<float>(i);
        p.Fill(p.Line({{x, 0.006f}, {x, 0.044f}}, 0.004f), engine::Color{0, 0, 0, 0.3f});
    }
}

void PaintRifle(WeaponPainter& p) {
    p.Part(p.Poly({{-0.44f, -0.06f}, {-0.44f, 0.07f}, {-0.1f, 0.07f}, {-0.1f, 0.01f}, {-0.3f, -0.02f}}),
           engine::Color::Hex(0x3a3d41), kPolymer);
    // From here to the muzzle each section overlaps the one before: the receiver ends at x 0.22,
    // the handguard runs from 0.21 to 0.47 and the barrel starts at 0.46.
    p.Part(p.Box({0.06f, 0.045f}, {0.32f, 0.075f}, 0.01f), engine::Color::Hex(0x4a4f56), kBluedDark);
    p.Part(p.Box({0.34f, 0.045f}, {0.26f, 0.06f}, 0.016f), engine::Color::Hex(0x3a3d41), kPolymer);
    for (int i = 0; i < 5; ++i)
        p.Fill(p.Box({0.25f + 0.045f * static_cast<float>(i), 0.045f}, {0.022f, 0.014f}, 0.006f),
               engine::Color{0, 0, 0, 0.5f});
    p.Part(p.Box({0.55f, 0.05f}, {0.18f, 0.018f}, 0.006f), engine::Color::Hex(0x5a616a), kBluedDark);
    p.Part(p.Box({0.63f, 0.05f}, {0.03f, 0.03f}, 0.006f), engine::Color::Hex(0x2a2d31), engine::Color::Hex(0x101214));
    // The magazine curves forward, toward the muzzle.
    p.Part(p.Poly({{0.07f, 0.01f}, {0.15f, 0.01f}, {0.19f, -0.08f}, {0.24f, -0.17f}, {0.18f, -0.195f}, {0.12f, -0.1f}}),
           engine::Color::Hex(0x3a3d41), kPolymer);
    p.Part(p.Poly({{-0.04f, 0.012f}, {0.018f, 0.012f}, {0.008f, -0.08f}, {-0.035f, -0.085f}}),
           engine::Color::Hex(0x3a3d41), kPolymer);
    p.Part(p.Box({0.02f, 0.1f}, {0.22f, 0.02f}, 0.006f), engine::Color::Hex(0x2f3236), engine::Color::Hex(0x15171a));
    // The front sight's top is at y 0.11, level with the top of the strip above the receiver.
    p.Part(p.Box({0.46f, 0.09f}, {0.012f, 0.04f}, 0.003f), engine::Color::Hex(0x2f3236), engine::Color::Hex(0x15171a));
    TriggerAndGuard(p, {0.035f, -0.002f});
}

void PaintSniperRifle(WeaponPainter& p) {
    // Stock, grip and fore-end are one outline; the dip to y -0.07 just behind the origin is the
    // grip.
    p.Wood(p.Poly({{-0.52f, -0.085f}, {-0.52f, 0.06f}, {-0.1f, 0.06f}, {0.25f, 0.05f}, {0.5f, 0.03f}, {0.5f, -0.005f},
                   {0.0f, -0.01f}, {-0.02f, -0.07f}, {-0.07f, -0.07f}, {-0.1f, -0.02f}, {-0.3f, -0.04f}}),
           71);
    p.Part(p.Box({-0.515f, -0.012f}, {0.018f, 0.15f}, 0.006f), engine::Color::Hex(0x2a2a2a),
           engine::Color::Hex(0x0f0f0f));
    p.Part(p.Box({0.08f, 0.055f}, {0.26f, 0.04f}, 0.008f), engine::Color::Hex(0x5a616a), kBluedDark);
    p.Part(p.Box({0.62f, 0.05f}, {0.72f, 0.02f}, 0.006f), engine::Color::Hex(0x6a727c), kBluedDark);
    p.Part(p.Box({0.95f, 0.05f}, {0.05f, 0.03f}, 0.006f), engine::Color::Hex(0x2a2d31), engine::Color::Hex(0x101214));
    // The scope: a tube with its bells and the turret.
    p.Part(p.Box({0.1f, 0.12f}, {0.26f, 0.035f}, 0.015f), engine::Color::Hex(0x33373c), engine::Color::Hex(0x0e1012));
    // The two bells are centred on the tube's ends, at x -0.03 and 0.23, and cover them.
    p.Part(p.Box({-0.03f, 0.12f}, {0.045f, 0.05f}, 0.012f), engine::Color::Hex(0x33373c), engine::Color::Hex(0x0e1012));
    p.Part(p.Box({0.23f, 0.12f}, {0.05f, 0.055f}, 0.012f), engine::Color::Hex(0x33373c), engine::Color::Hex(0x0e1012));
    p.Part(p.Box({0.1f, 0.146f}, {0.025f, 0.02f}, 0.004f), engine::Color::Hex(0x33373c), engine::Color::Hex(0x0e1012));
    // The front lens, straddling the forward face of the bell at x 0.255.
    p.Fill(p.Box({0.255f, 0.12f}, {0.006f, 0.04f}, 0.002f), engine::Color::Hex(0x6fb6ff, 0.8f));
    // The two mounts bridge the space between the receiver's top at y 0.075 and the scope tube's
    // underside at 0.1025.
    p.Fill(p.Line({{0.05f, 0.08f}, {0.06f, 0.1f}}, 0.01f), kBluedDark);
    p.Fill(p.Line({{0.15f, 0.08f}, {0.16f, 0.1f}}, 0.01f), kBluedDark);
    TriggerAndGuard(p, {0.035f, -0.01f});
}

// The bolt's handle and knob, in the sniper rifle's frame so that they line up with its receiver.
void PaintSniperBolt(WeaponPainter& p) {
    p.Fill(p.Line({{0.13f, 0.055f}, {0.12f, 0.015f}}, 0.01f), kSteel);
    // The knob has a radius of only 3.6 pixels, so it takes a thinner rim than the usual one. It
    // is painted after the handle to hide its end.
    p.Part(p.Circle({0.118f, 0.01f}, 0.012f), kSteelLight, kSteelDark, 0.003f);
}

void PaintMachineGun(WeaponPainter& p) {
    p.Part(p.Poly({{-0.47f, -0.07f}, {-0.47f, 0.07f}, {-0.06f, 0.08f}, {-0.06f, -0.0f}, {-0.3f, -0.03f}}),
           engine::Color::Hex(0x3a3d41), kPolymer);
    p.Part(p.Box({0.11f, 0.045f}, {0.36f, 0.11f}, 0.012f), engine::Color::Hex(0x4a4f56), kBluedDark);
    // Starts at x 0.29, exactly where the receiver ends; changing either box's length means moving
    // the other.
    engine::Shape shroud = p.Box({0.5f, 0.05f}, {0.42f, 0.05f}, 0.014f);
    p.Part(shroud, engine::Color::Hex(0x3a3f46), engine::Color::Hex(0x15181c));
    for (int i = 0; i < 8; ++i)
        p.Fill(p.Circle({0.32f + 0.05f * static_cast<float>(i), 0.05f}, 0.009f), engine::Color{0, 0, 0, 0.7f});
    p.Part(p.Box({0.77f, 0.05f}, {0.14f, 0.022f}, 0.006f), engine::Color::Hex(0x5a616a), kBluedDark);
    p.Part(p.Box({0.85f, 0.05f}, {0.04f, 0.035f}, 0.008f), engine::Color::Hex(0x2a2d31), engine::Color::Hex(0x101214));
    p.Part(p.Box({0.1f, -0.08f}, {0.15f, 0.14f}, 0.01f), engine::Color::Hex(0x505a3c),
           engine::Color::Hex(0x2a3020));   // the ammunition box
    p.Fill(p.Box({0.1f, -0.08f}, {0.09f, 0.05f}, 0.004f), engine::Color{0, 0, 0, 0.25f});
    p.Part(p.Poly({{-0.04f, 0.0f}, {0.018f, 0.0f}, {0.008f, -0.085f}, {-0.035f, -0.09f}}), engine::Color::Hex(0x3a3d41),
           kPolymer);
    // The carrying handle: an open path whose feet stand just above the receiver's top at y 0.1.
    p.Fill(p.Line({{0.05f, 0.11f}, {0.08f, 0.14f}, {0.2f, 0.14f}, {0.23f, 0.11f}}, 0.012f),
           engine::Color::Hex(0x1f2226));
    p.Fill(p.Line({{0.62f, 0.03f}, {0.7f, -0.12f}}, 0.012f), engine::Color::Hex(0x2a2d31));   // the bipod, folded down
    p.Fill(p.Line({{0.64f, 0.03f}, {0.6f, -0.12f}}, 0.012f), engine::Color::Hex(0x2a2d31));
    TriggerAndGuard(p, {0.035f, -0.01f});
}

// One row for each picture. `name` is what callers ask for, and `shape` is looked up with
// FindWeaponShape to give the bounds that size the picture and place its pivot.
struct Painting {
    const char* name;
    const char* shape;   // the weapon whose frame it is painted in
    void (*paint)(WeaponPainter&);
};
// The slide, the pump and the bolt have rows of their own but borrow their weapon's shape. A new
// moving part needs only a paint function and a row naming the weapon it belongs to.
const Painting kPaintings[] = {
    {"Knife", "Knife", PaintKnife},
    {"Machete", "Machete", PaintMachete},
    {"Sword", "Sword", PaintSword},
    {"Axe", "Axe", PaintAxe},
    {"Bat", "Bat", PaintBat},
    {"Spear", "Spear", PaintSpear},
    {"Pistol", "Pistol", PaintPistolFrame},
    {"Pistol Slide", "Pistol", PaintPistolSlide},
    {"Revolver", "Revolver", PaintRevolver},
    {"Shotgun", "Shotgun", PaintShotgun},
    {"Shotgun Pump", "Shotgun", PaintShotgunPump},
    {"Rifle", "Rifle", PaintRifle},
    {"SniperRifle", "SniperRifle", PaintSniperRifle},
    {"SniperRifle Bolt", "SniperRifle", PaintSniperBolt},
    {"MachineGun", "MachineGun", PaintMachineGun},
};

// Matches the whole name, case and spaces included. The result points into the constant table, so
// it stays valid; an unknown name gives null.
const Painting* FindPainting(std::string_view name) {
    for (const Painting& p : kPaintings)
        if (name == p.name) return &p;
    return nullptr;
}

// Shared by weapons, casings and the tracer, and created on the first call. The "weapon " prefix
// on weapon keys keeps a weapon's name from meeting the keys "casing" and "tracer".
std::map<std::string, engine::SpritePtr>& Cache() {
    static std::map<std::string, engine::SpritePtr> cache;
    return cache;
}

// For pictures that are painted at once. The edges are treated before Add, so that the atlas
// receives the finished pixels, and the sprite is stored under its key for the next call.
engine::SpritePtr Pack(const std::string& key, engine::Image image, engine::Vector2 pivot, float ppu) {
    detail::BleedEdges(image);
    engine::SpritePtr s = engine::Atlas::Shared().Add(image, pivot, ppu, key);
    Cache()[key] = s;
    return s;
}

}  // namespace

// Paints afresh on every call and caches nothing. An unknown name, or a row whose shape isn't
// found, gives an empty image.
engine::Image PaintWeapon(std::string_view name) {
    const Painting* painting = FindPainting(name);
    const WeaponShape* shape = painting ? FindWeaponShape(painting->shape) : nullptr;
    if (!shape) return {};
    WeaponPainter painter(shape->bounds, kPixelsPerUnit);
    painting->paint(painter);
    return painter.Take();
}

engine::SpritePtr Weapon(std::string_view name) {
    std::string key = "weapon " + std::string(name);
    if (auto it = Cache().find(key); it != Cache().end()) return it->second;
    const Painting* painting = FindPainting(name);
    const WeaponShape* shape = painting ? FindWeaponShape(painting->shape) : nullptr;
    // Failure isn't cached, so asking again for the same unknown name logs the warning again.
    if (!shape) {
        engine::Log::Warning("No weapon picture named \"{}\"", name);
        return nullptr;
    }
    // The pivot is the weapon's grip: two pixels of margin on every side of the painted box. Painted the first
    // time the weapon is seen.
    engine::Bounds2 b = shape->bounds;
    // The same Pixels that sizes the painter's raster, so the room asked of the atlas matches the
    // image painted later.
    const int w = WeaponPainter::Pixels(b.size().x), h = WeaponPainter::Pixels(b.size().y);
    // The pivot is a fraction of the picture, with y counted from the bottom. A box from (-0.25,
    // -0.25) to (0.75, 0.25) makes 304 by 154 pixels; the grip is 77 in from the left and from the
    // bottom, giving about (0.253, 0.5).
    engine::Vector2 pivot{(2 - b.min.x * kPixelsPerUnit) / static_cast<float>(w),
                          (2 - b.min.y * kPixelsPerUnit) / static_cast<float>(h)};
    // A copy of its own for the callback: `name` is only a view, and its characters may be gone by
    // the time the picture is painted.
    std::string weapon(name);
    engine::SpritePtr s = engine::Atlas::Shared().AddOnFirstUse(
        w, h,
        [weapon] {
            // This path doesn't go through Pack, so the callback has to treat the edges itself.
            engine::Image image = PaintWeapon(weapon);
            detail::BleedEdges(image);
            return image;
        },
        pivot, kPixelsPerUnit, key);
    Cache()[key] = s;
    return s;
}

// All the shapes are fractions of w and h, and the boxes are given as half extents, so the casing
// scales with the picture.
engine::Image PaintCasing(bool shotgun, int w, int h) {
    engine::Raster r(w, h);
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    if (shotgun) {
        engine::Shape hull = engine::Shape::RoundedBox({fw * 0.42f, fh * 0.5f}, {fw * 0.4f, fh * 0.46f}, fh * 0.2f);
        r.Fill(hull,
               engine::Paint::Linear({0, 0}, engine::Color::Hex(0xe04a3a), {0, fh}, engine::Color::Hex(0x8a1f16)));
        // The brass head spans 0.74 to 0.98 of the width and is painted over the hull, which ends
        // at 0.82. It is also slightly taller, which makes the casing's rim.
        engine::Shape head = engine::Shape::RoundedBox({fw * 0.86f, fh * 0.5f}, {fw * 0.12f, fh * 0.48f}, fh * 0.1f);
        r.Fill(head,
               engine::Paint::Linear({0, 0}, engine::Color::Hex(0xf2d27a), {0, fh}, engine::Color::Hex(0x9a7420)));
        // Outlining the union puts one rim around both parts and no line across the join.
        r.Outline(hull.Union(head), 1.2f, kRim);
    } else {
        engine::Shape body = engine::Shape::RoundedBox({fw * 0.5f, fh * 0.5f}, {fw * 0.46f, fh * 0.42f}, fh * 0.15f);
        r.Fill(body,
               engine::Paint::Linear({0, 0}, engine::Color::Hex(0xf6d680), {0, fh}, engine::Color::Hex(0x9a6e1c)));
        r.Outline(body, 1.0f, engine::Color::Hex(0x4a3410));
    }
    return r.Take();
}

engine::SpritePtr Casing(bool shotgun) {
    std::string key = shotgun ? "casing shotgun" : "casing";
    if (auto it = Cache().find(key); it != Cache().end()) return it->second;
    const float ppu = 400;
    // World sizes: at 400 pixels per unit the shotgun casing is 30 by 12 pixels. The other is 20
    // by 7, since its height of 7.2 is cut down to a whole number.
    engine::Vector2 size = shotgun ? engine::Vector2{0.075f, 0.03f} : engine::Vector2{0.05f, 0.018f};
    // The pivot is the casing's middle, so it turns about its centre.
    return Pack(key, PaintCasing(shotgun, static_cast<int>(size.x * ppu), static_cast<int>(size.y * ppu)), {0.5f, 0.5f},
                ppu);
}

// A streak pointing right, 48 by 10 pixels, which at 400 per unit is 0.12 by 0.025 units. It is
// painted on the first call and then served from the cache.
engine::SpritePtr Tracer() {
    const std::string key = "tracer";
    if (auto it = Cache().find(key); it != Cache().end()) return it->second;
    engine::Raster r(48, 10);
    engine::Shape streak = engine::Shape::Capsule({5, 5}, {43, 5}, 3.5f);
    // Runs along the streak, not down it: fully transparent at the tail on the left, opaque at the
    // right.
    r.Fill(streak, engine::Paint::Linear({0, 0}, engine::Color::Hex(0xffd27a, 0.0f), {48, 0},
                                         engine::Color::Hex(0xfff4d0, 1.0f)));
    r.Fill(engine::Shape::Circle({41, 5}, 3.2f), engine::Color::Hex(0xfffbe8));
    // The bright head leads: the pivot sits on it.
    return Pack(key, r.Take(), {41.0f / 48, 0.5f}, 400);
}

// Built once, from the shape table and not from kPaintings, so the names come in that table's
// order. Weapon finds a picture for one of them only if kPaintings has a row with the same name.
const std::vector<std::string>& WeaponNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const WeaponShape& s : kWeaponShapes) out.emplace_back(s.name);
        return out;
    }();
    return names;
}

}  // namespace Korvane::Art
