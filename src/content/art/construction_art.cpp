// The construction pieces, painted for the board with the same light as the props (from the upper left) and a dark
// rim, so they sit among the crates and barrels.
#include "content/art/construction_art.h"
#include "content/art/art.h"
#include "content/art/art_paint.h"
#include "platform/render/atlas.h"
#include "platform/render/raster.h"
#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <map>

namespace Korvane::Art {

namespace {

// Scales world units to pixels in Cached and goes to the atlas with the picture, so a sprite keeps
// the size asked for: the ceiling plate's 0.5 by 0.16 units are painted as 100 by 32 pixels.
constexpr float kPixelsPerUnit = 200;
const engine::Color kRim = engine::Color::Hex(0x2a2018);

// Built on the first call. Cached and PlankBoard both store their sprites here, so their keys must
// stay distinct from one another.
std::map<std::string, engine::SpritePtr>& ConstructionCache() {
    static std::map<std::string, engine::SpritePtr> cache;
    return cache;
}

// Paints on a miss only. A hit compares nothing but the key, so whatever changes the picture, its
// size or its pivot has to be part of the key; otherwise the sprite made first comes back.
template <class Paint>
engine::SpritePtr Cached(const std::string& key, engine::Vector2 size, engine::Vector2 pivot, Paint paint) {
    auto it = ConstructionCache().find(key);
    if (it != ConstructionCache().end()) return it->second;
    // Rounds to whole pixels: the nail's 0.09 units give 18. The lower limit leaves a painter at
    // least 4 pixels a side; the upper one lies above the 1000 pixels that Checked's cap of 5
    // units can reach.
    int w = std::clamp(static_cast<int>(std::lround(size.x * kPixelsPerUnit)), 4, 1024);
    int h = std::clamp(static_cast<int>(std::lround(size.y * kPixelsPerUnit)), 4, 1024);
    engine::Image img = paint(w, h);
    // Has to happen before the atlas is handed the picture, so that the stored pixels already
    // carry the spread colours.
    detail::BleedEdges(img);
    engine::SpritePtr s = engine::Atlas::Shared().Add(img, pivot, kPixelsPerUnit, key);
    ConstructionCache()[key] = s;
    return s;
}

// One bad side rejects both: {0, 0.3} gives the whole fallback, while {8, 0.3} is merely capped to
// {5, 0.3}. The finite test comes on its own because NaN would slip past the comparisons with
// zero.
engine::Vector2 Checked(engine::Vector2 size, engine::Vector2 fallback) {
    if (!size.IsFinite() || size.x <= 0 || size.y <= 0) return fallback;
    return {std::min(size.x, 5.0f), std::min(size.y, 5.0f)};
}

// Positions follow the width and height, while corner radii and line widths follow the shorter
// side, so a long pad keeps even corners and an even rim. The other painters here work the same
// way.
engine::Image PaintStickyPad(int w, int h) {
    engine::Raster r(w, h);
    float fw = static_cast<float>(w), fh = static_cast<float>(h), s = std::min(fw, fh);
    engine::Shape pad = engine::Shape::RoundedBox({fw * 0.5f, fh * 0.5f}, {fw * 0.5f - 1, fh * 0.5f - 1}, s * 0.25f);
    // Grey foam on top, speckled.
    r.Fill(pad, engine::Paint::Linear({0, 0}, engine::Color::Hex(0x9aa0a8), {0, fh}, engine::Color::Hex(0x5d636b)));
    // Speckled before the yellow goes on, so the sticky layer covers the grain and stays smooth.
    r.Noise(0.12f, s * 0.12f, 71, &pad);
    // The sticky layer: glossy yellow along the bottom third, the side that grips.
    engine::Shape sticky = pad.Intersect(engine::Shape::RoundedBox({fw * 0.5f, fh * 0.84f}, {fw * 0.5f, fh * 0.2f}, 0));
    // The box runs from 0.64 to 1.04 of the height, past the picture's bottom; intersecting it
    // with the pad gives the layer the pad's own rounded corners.
    r.Fill(sticky,
           engine::Paint::Linear({0, fh * 0.64f}, engine::Color::Hex(0xffe35a), {0, fh}, engine::Color::Hex(0xd9a514)));
    // The gleam's half height is kept to at least one pixel: a pad 28 pixels high would otherwise
    // get 0.84 and fade.
    r.Fill(engine::Shape::RoundedBox({fw * 0.5f, fh * 0.72f}, {fw * 0.42f, std::max(1.0f, fh * 0.03f)}, 1)
               .Intersect(sticky),
           engine::Color::Hex(0xffffff, 0.55f));
    // A direction of length one towards the upper left, y being down; every shaded piece here uses
    // the same one, so the light agrees between them.
    r.Shade(pad, {-0.6f, -0.8f}, s * 0.25f, 0.35f);
    // The path is pulled in by half the line's width (0.04 against 0.08), so a line centred on it
    // ends at the pad's edge instead of spilling into the clear margin.
    r.Outline(pad.Grow(-s * 0.04f), s * 0.08f, kRim);
    return r.Take();
}

// The plate ends at 0.65 of the height to leave room below for the eye. At 100 by 32 pixels it
// stops near y 20.8, and the eye, centred at 25 with a radius of 4.5, just meets it.
engine::Image PaintCeilingPlate(int w, int h) {
    engine::Raster r(w, h);
    float fw = static_cast<float>(w), fh = static_cast<float>(h), s = std::min(fw, fh);
    engine::Shape plate = engine::Shape::RoundedBox({fw * 0.5f, fh * 0.35f}, {fw * 0.5f - 1, fh * 0.3f}, s * 0.15f);
    r.Fill(plate,
           engine::Paint::Linear({0, 0}, engine::Color::Hex(0x6d737c), {0, fh * 0.7f}, engine::Color::Hex(0x30343a)));
    // Each screw's place follows the width but its radius the shorter side, so the heads stay
    // round. The slot reaches 0.08 from the centre, inside the head's 0.11.
    for (float x : {0.18f, 0.82f}) {
        engine::Shape screw = engine::Shape::Circle({fw * x, fh * 0.35f}, s * 0.11f);
        r.Fill(screw, engine::Color::Hex(0xa9afb8));
        r.Fill(engine::Shape::Stroke({{fw * x - s * 0.08f, fh * 0.35f}, {fw * x + s * 0.08f, fh * 0.35f}}, s * 0.04f),
               engine::Color::Hex(0x2c2f34));
    }
    // The eye the chain hangs from.
    r.Fill(engine::Shape::Ring({fw * 0.5f, fh * 0.78f}, s * 0.14f, s * 0.07f), engine::Color::Hex(0x3a3e44));
    r.Shade(plate, {-0.6f, -0.8f}, s * 0.2f, 0.4f);
    r.Outline(plate.Grow(-s * 0.03f), s * 0.06f, engine::Color::Hex(0x1c1e22));
    return r.Take();
}

engine::Image PaintLampShade(int w, int h) {
    engine::Raster r(w, h);
    float fw = static_cast<float>(w), fh = static_cast<float>(h), s = std::min(fw, fh);
    // An enamelled cone: narrow at the top where it hangs, wide at its rim, white inside.
    engine::Shape cap = engine::Shape::RoundedBox({fw * 0.5f, fh * 0.1f}, {fw * 0.08f, fh * 0.09f}, s * 0.04f);
    // Starts at 0.12 of the height, above the cap's lower end at 0.19, and is filled after the
    // cap, so the two join without a gap.
    engine::Shape cone = engine::Shape::Polygon(
        {{fw * 0.36f, fh * 0.12f}, {fw * 0.64f, fh * 0.12f}, {fw * 0.99f, fh * 0.86f}, {fw * 0.01f, fh * 0.86f}});
    r.Fill(cap, engine::Color::Hex(0x3b3f45));
    r.Fill(cone, engine::Paint::Linear({0, 0}, engine::Color::Hex(0x4f9e6d), {fw, 0}, engine::Color::Hex(0x1f5234)));
    r.Fill(engine::Shape::Polygon({{fw * 0.42f, fh * 0.16f}, {fw * 0.47f, fh * 0.16f}, {fw * 0.22f, fh * 0.82f},
                           {fw * 0.12f, fh * 0.82f}}),
           engine::Color::Hex(0xffffff, 0.25f));
    // Spans 0.82 to 0.98 of the height and so hides the cone's straight lower edge at 0.86.
    engine::Shape rim = engine::Shape::RoundedBox({fw * 0.5f, fh * 0.9f}, {fw * 0.49f, fh * 0.08f}, s * 0.06f);
    r.Fill(rim, engine::Paint::Linear({0, 0}, engine::Color::Hex(0xf4f1e6), {fw, 0}, engine::Color::Hex(0xb7b2a3)));
    // Outlining the union draws one contour round cone and rim, with no line across the place
    // where they overlap.
    r.Outline(cone.Union(rim).Grow(-s * 0.015f), s * 0.03f, engine::Color::Hex(0x13261a));
    return r.Take();
}

engine::Image PaintLampBulb(int w, int h) {
    engine::Raster r(w, h);
    float fw = static_cast<float>(w), fh = static_cast<float>(h), s = std::min(fw, fh);
    // The one-pixel inset leaves a clear border in which the round edge can be smoothed.
    engine::Shape bulb = engine::Shape::Circle({fw * 0.5f, fh * 0.5f}, s * 0.5f - 1);
    // The bright centre sits up and to the left. In a 40-pixel picture the far edge lies about
    // 23.5 pixels from it, beyond the gradient's radius of 20, so the lower right is the deepest
    // amber.
    r.Fill(bulb, engine::Paint::Radial({fw * 0.45f, fh * 0.4f}, s * 0.5f, engine::Color::Hex(0xfffbe8),
                                       engine::Color::Hex(0xffc94d)));
    r.Outline(bulb.Grow(-s * 0.03f), s * 0.06f, engine::Color::Hex(0xc78a1f, 0.8f));
    return r.Take();
}

// The gradient reaches zero alpha exactly at the circle's radius, so the light has no visible edge
// and needs neither inset nor outline. Its outer colour stays warm while it fades, which avoids a
// grey ring.
engine::Image PaintLampGlow(int w, int h) {
    engine::Raster r(w, h);
    float fw = static_cast<float>(w), fh = static_cast<float>(h), s = std::min(fw, fh);
    r.Fill(engine::Shape::Circle({fw * 0.5f, fh * 0.5f}, s * 0.5f),
           engine::Paint::Radial({fw * 0.5f, fh * 0.5f}, s * 0.5f, engine::Color::Hex(0xffe7a0, 0.55f),
                                 engine::Color::Hex(0xffd060, 0)));
    return r.Take();
}

engine::Image PaintSignBoard(int w, int h) {
    engine::Raster r(w, h);
    float fw = static_cast<float>(w), fh = static_cast<float>(h), s = std::min(fw, fh);
    engine::Shape board = engine::Shape::RoundedBox({fw * 0.5f, fh * 0.5f}, {fw * 0.5f - 1, fh * 0.5f - 1}, s * 0.08f);
    // Two weathered boards with grain, side by side in height.
    engine::Image wood = PaintPlank(w, h / 2 + 1);
    r.Draw(wood, 0, 0);
    r.Draw(wood, 0, h / 2);
    engine::Image clipped(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            engine::Color c = r.image().GetPixel(x, y);
            // Turns the distance to the board's edge into coverage: a pixel centre on the edge
            // gets 0.5, one half a pixel inside gets 1 and one half a pixel outside gets 0. This
            // cuts the square wood to the rounded board with a smooth edge.
            float inside = engine::Mathf::Clamp01(0.5f - board.Distance({x + 0.5f, y + 0.5f}));
            c.a *= inside;
            clipped.SetPixel(x, y, c);
        }
    // Painting goes on over the clipped wood in a fresh raster; drawing on the first one would
    // bring back the square corners.
    engine::Raster out(w, h);
    out.Draw(clipped, 0, 0);
    // A painted arrow pointing the way, cream on the wood.
    float cy = fh * 0.55f;
    // Symmetrical about cy, which lies below the middle so that the head's top, at 0.31 of the
    // height, clears the eyelets.
    engine::Shape arrow = engine::Shape::Polygon({{fw * 0.16f, cy - fh * 0.09f},
                                                  {fw * 0.62f, cy - fh * 0.09f},
                                                  {fw * 0.62f, cy - fh * 0.24f},
                                                  {fw * 0.86f, cy},
                                                  {fw * 0.62f, cy + fh * 0.24f},
                                                  {fw * 0.62f, cy + fh * 0.09f},
                                                  {fw * 0.16f, cy + fh * 0.09f}});
    out.Fill(arrow, engine::Color::Hex(0xf3e6c4, 0.92f));
    out.Outline(arrow, s * 0.025f, engine::Color::Hex(0x5a3a1c, 0.6f));
    // The eyelets the wire runs through.
    for (float x : {0.1f, 0.9f})
        out.Fill(engine::Shape::Ring({fw * x, fh * 0.16f}, s * 0.07f, s * 0.035f), engine::Color::Hex(0x50545a));
    out.Outline(board.Grow(-s * 0.02f), s * 0.04f, kRim);
    return out.Take();
}

engine::Image PaintNail(int w, int h) {
    engine::Raster r(w, h);
    float fw = static_cast<float>(w), fh = static_cast<float>(h), s = std::min(fw, fh);
    engine::Shape head = engine::Shape::Circle({fw * 0.5f, fh * 0.5f}, s * 0.5f - 1);
    r.Fill(head, engine::Paint::Radial({fw * 0.38f, fh * 0.36f}, s * 0.55f, engine::Color::Hex(0xd7dbe0),
                                       engine::Color::Hex(0x5a5f66)));
    r.Outline(head.Grow(-s * 0.05f), s * 0.1f, engine::Color::Hex(0x25282c));
    return r.Take();
}

}  // namespace

// Each row has a single colour, so the strip can be stretched lengthwise without showing it. The
// minimum sizes also keep the division by W valid for direct callers.
engine::Image PaintRopeStrand(int L, int W) {
    L = std::max(L, 2);
    W = std::max(W, 4);
    engine::Image img(L, W);
    const engine::Color hemp = engine::Color::Hex(0xc9a46a), shadow = engine::Color::Hex(0x5e4324);
    for (int y = 0; y < W; ++y) {
        // Round across: lit a little above the middle, dark at both edges.
        float v = (y + 0.5f) / static_cast<float>(W) * 2 - 1;
        // The root gives a round profile and the second factor tilts it upwards: v = -0.3 yields
        // about 0.95, v = 0.3 about 0.81. The max guards the root against a negative argument.
        float light = std::sqrt(std::max(0.0f, 1 - v * v)) * (1 - 0.25f * (v + 0.3f));
        // Fine twisted fibres, the same all along (the line stretches this strip over its whole length).
        float fibre = 0.9f + 0.1f * std::sin((v + 1) * 9.0f);
        engine::Color c = engine::Color::Lerp(shadow, hemp, engine::Mathf::Clamp01(light * fibre));
        for (int x = 0; x < L; ++x) img.SetPixel(x, y, c);
    }
    return img;
}

engine::Image PaintGlue(int w, int h) {
    engine::Raster r(w, h);
    float fw = static_cast<float>(w), fh = static_cast<float>(h), s = std::min(fw, fh);
    // A squat lump with a drip running down one side.
    engine::Shape lump = engine::Shape::RoundedBox({fw * 0.5f, fh * 0.5f}, {fw * 0.5f - 1, fh * 0.5f - 1}, s * 0.32f);
    engine::Shape drip = engine::Shape::Capsule({fw * 0.28f, fh * 0.6f}, {fw * 0.28f, fh * 0.93f}, s * 0.07f);
    // Joined into one shape so that fill, shading and outline treat lump and drip as a single
    // mass, with no seam.
    engine::Shape glue = lump.Union(drip);
    r.Fill(glue, engine::Paint::Linear({0, 0}, engine::Color::Hex(0xffd66b), {0, fh}, engine::Color::Hex(0xd2860f)));
    r.Fill(engine::Shape::Ellipse({fw * 0.36f, fh * 0.28f}, {fw * 0.2f, fh * 0.1f}, -12),
           engine::Color::Hex(0xffffff, 0.55f));
    r.Fill(engine::Shape::Circle({fw * 0.7f, fh * 0.3f}, s * 0.05f), engine::Color::Hex(0xffffff, 0.45f));
    r.Shade(glue, {-0.6f, -0.8f}, s * 0.2f, 0.3f);
    r.Outline(glue.Grow(-s * 0.03f), s * 0.06f, engine::Color::Hex(0x7a4a08));
    return r.Take();
}

// Makes a second sprite over the same texture area as the Plank tile, differing in pivot and name,
// so nothing is painted again. The key uses the tile's name, so thicknesses that share a tile
// share a board.
engine::SpritePtr PlankBoard(float thickness) {
    engine::SpritePtr tile = Plank(thickness);
    std::string key = fmt::format("plank board {}", tile->name());
    auto it = ConstructionCache().find(key);
    if (it != ConstructionCache().end()) return it->second;
    engine::SpritePtr board =
        engine::Sprite::Create(tile->texture(), tile->rect(), {0, 0.5f}, tile->pixelsPerUnit(), {}, key);
    ConstructionCache()[key] = board;
    return board;
}

engine::SpritePtr RopeStrand() {
    return Cached("rope strand", {0.04f, 0.16f}, {0.5f, 0.5f}, [](int w, int h) { return PaintRopeStrand(w, h); });
}

// The size is checked before the key is made, so bad sizes share the default's entry. Three
// decimals are enough for the key: 0.001 units is a fifth of a pixel.
engine::SpritePtr GlueBlob(engine::Vector2 size) {
    size = Checked(size, {0.45f, 0.4f});
    return Cached(fmt::format("glue {:.3f}x{:.3f}", size.x, size.y), size, {0.5f, 0.5f}, PaintGlue);
}

engine::SpritePtr StickyPad(engine::Vector2 size) {
    size = Checked(size, {0.6f, 0.14f});
    return Cached(fmt::format("sticky pad {:.3f}x{:.3f}", size.x, size.y), size, {0.5f, 0.5f}, PaintStickyPad);
}

engine::SpritePtr CeilingPlate() { return Cached("ceiling plate", {0.5f, 0.16f}, {0.5f, 0.5f}, PaintCeilingPlate); }
// Pivots count y upwards, unlike the painters, so 1 is the top edge, where the shade hangs.
engine::SpritePtr LampShade() { return Cached("lamp shade", {0.84f, 0.47f}, {0.5f, 1}, PaintLampShade); }
engine::SpritePtr LampBulb() { return Cached("lamp bulb", {0.2f, 0.2f}, {0.5f, 0.5f}, PaintLampBulb); }
engine::SpritePtr LampGlow() { return Cached("lamp glow", {1.4f, 1.4f}, {0.5f, 0.5f}, PaintLampGlow); }

engine::SpritePtr SignBoard(engine::Vector2 size) {
    size = Checked(size, {1.2f, 0.55f});
    return Cached(fmt::format("sign board {:.3f}x{:.3f}", size.x, size.y), size, {0.5f, 0.5f}, PaintSignBoard);
}

engine::SpritePtr Nail() { return Cached("nail", {0.09f, 0.09f}, {0.5f, 0.5f}, PaintNail); }

}  // namespace Korvane::Art
