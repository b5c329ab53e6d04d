// Loose props painted for the board: a wooden crate, a beach ball and a steel drum. Same light as the body shapes
// (from the upper left), a dark rim, and details that still read when the prop is small on the screen.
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

// Each of the three props has a painter, which turns a pixel size into an image and keeps no
// state, and a sprite function that callers use with a size in world units. The sprite function
// makes the size usable, builds a key from it and hands both to the shared cache helper. Only a
// key not seen before is painted, at 200 pixels per unit, and packed into the shared atlas.
// Painters work from back to front, so the order of their fills decides what covers what, and the
// dark rim goes on last.
constexpr float kPropPixelsPerUnit = 200;
const engine::Color kRim = engine::Color::Hex(0x2a2018);

// Built on the first call, so it doesn't depend on the order in which globals are initialised.
// Entries are never dropped here: each distinct size keeps its sprite until the program ends.
std::map<std::string, engine::SpritePtr>& PropCache() {
    static std::map<std::string, engine::SpritePtr> cache;
    return cache;
}

// Only the key is compared on a lookup, so it must name both the prop and its size; otherwise one
// prop would get another's picture.
engine::SpritePtr Cached(const std::string& key, engine::Image (*paint)(int, int), engine::Vector2 size) {
    auto it = PropCache().find(key);
    if (it != PropCache().end()) return it->second;
    // A 1 unit side gives 200 pixels. A side of 0.05 would give 10 and is raised to 16, so the
    // painters have some pixels to work with.
    int w = std::clamp(static_cast<int>(std::lround(size.x * kPropPixelsPerUnit)), 16, 1024);
    int h = std::clamp(static_cast<int>(std::lround(size.y * kPropPixelsPerUnit)), 16, 1024);
    engine::Image img = paint(w, h);
    // Must come before the image is added to the atlas, so that soft edges don't pick up a dark
    // fringe.
    detail::BleedEdges(img);
    engine::SpritePtr s = engine::Atlas::Shared().Add(img, {0.5f, 0.5f}, kPropPixelsPerUnit, key);
    PropCache()[key] = s;
    return s;
}

// One bad axis (NaN, infinite, zero or negative) replaces the whole size with the fallback.
// Otherwise each axis is capped at 5 on its own, so 8x2 becomes 5x2 and the proportions change.
engine::Vector2 Checked(engine::Vector2 size, engine::Vector2 fallback) {
    if (!size.IsFinite() || size.x <= 0 || size.y <= 0) return fallback;
    return {std::min(size.x, 5.0f), std::min(size.y, 5.0f)};
}

}  // namespace

engine::Image PaintCrate(int w, int h) {
    engine::Raster r(w, h);
    // Line widths, corners and nails scale with the shorter side, so a long crate keeps an even
    // frame. At 200x200 the frame is 26 pixels wide.
    float fw = static_cast<float>(w), fh = static_cast<float>(h), s = std::min(fw, fh);
    engine::Vector2 c{fw * 0.5f, fh * 0.5f};
    float edge = s * 0.035f, frame = s * 0.13f;
    engine::Shape body = engine::Shape::RoundedBox(c, {fw * 0.5f - 1, fh * 0.5f - 1}, s * 0.04f);
    // Boards behind the frame: three planks with their own tone and grain, gaps between.
    r.Fill(body, engine::Color::Hex(0x6a4424));
    int boards = 3;
    for (int i = 0; i < boards; ++i) {
        // At 200 pixels high the planks share the 148 between the frame's rails, about 49 each.
        // Each is then trimmed by 1.6 at top and bottom, and the dark base fill shows through as
        // the gap.
        float y0 = frame + (fh - 2 * frame) * i / boards, y1 = frame + (fh - 2 * frame) * (i + 1) / boards;
        // The planks run half a frame's width under the side rails, so no gap opens where they
        // meet.
        engine::Shape board = engine::Shape::RoundedBox(
            {c.x, (y0 + y1) * 0.5f}, {fw * 0.5f - frame * 0.5f, (y1 - y0) * 0.5f - s * 0.008f}, s * 0.01f);
        // The divisor is the plank count less one, giving 0, 0.5 and 1; change it together with
        // the count.
        engine::Color tone = engine::Color::Lerp(engine::Color::Hex(0xcf9a5e), engine::Color::Hex(0xb98247), i / 2.0f);
        r.Fill(board, engine::Paint::Linear({0, y0}, tone, {0, y1},
                                            engine::Color::Lerp(tone, engine::Color::Hex(0x8a5a2c), 0.35f)));
    }
    r.Noise(0.14f, s * 0.05f, 7, &body);
    // The frame and its diagonal brace, bevelled.
    engine::Shape inner = engine::Shape::RoundedBox(c, {fw * 0.5f - frame, fh * 0.5f - frame}, s * 0.02f);
    engine::Shape border = body.Subtract(inner);
    // Clipped slightly larger than the opening, so the brace's ends reach under the frame, which
    // is filled after it and hides them.
    engine::Shape brace =
        engine::Shape::Stroke({{frame * 0.9f, fh - frame * 0.9f}, {fw - frame * 0.9f, frame * 0.9f}}, frame * 0.8f)
            .Intersect(inner.Grow(frame * 0.3f));
    engine::Paint wood =
        engine::Paint::Linear({0, 0}, engine::Color::Hex(0xdcab6e), {0, fh}, engine::Color::Hex(0xa26c36));
    r.Fill(brace, wood);
    r.Shade(brace, {-0.6f, -0.8f}, frame * 0.35f, 0.45f);
    r.Outline(brace, edge * 0.6f, engine::Color::Hex(0x4a2e16, 0.8f));
    r.Fill(border, wood);
    r.Noise(0.08f, s * 0.03f, 11, &border);
    r.Shade(border, {-0.6f, -0.8f}, frame * 0.4f, 0.5f);
    r.Outline(inner, edge * 0.6f, engine::Color::Hex(0x4a2e16, 0.8f));
    // Nails at the frame's corners.
    for (float nx : {frame * 0.5f, fw - frame * 0.5f})
        for (float ny : {frame * 0.5f, fh - frame * 0.5f}) {
            engine::Shape nail = engine::Shape::Circle({nx, ny}, s * 0.022f);
            r.Fill(nail, engine::Paint::Radial({nx - s * 0.006f, ny - s * 0.006f}, s * 0.025f,
                                               engine::Color::Hex(0xb8b2a8), engine::Color::Hex(0x4a443c)));
        }
    // Pulled in by half its width to keep the rim within the silhouette.
    r.Outline(body.Grow(-edge * 0.5f), edge, kRim);
    return r.Take();
}

engine::Image PaintBall(int w, int h) {
    engine::Raster r(w, h);
    // The shorter side sets the diameter, so an image that isn't square still gets a round ball,
    // centred.
    float d = static_cast<float>(std::min(w, h));
    engine::Vector2 c{w * 0.5f, h * 0.5f};
    float rad = d * 0.5f - 1, edge = d * 0.035f;
    engine::Shape ball = engine::Shape::Circle(c, rad);
    // Six panels in two colours, bent as a sphere seen from the side: ellipses through the poles.
    r.Fill(ball, engine::Color::Hex(0xf5f1e6));
    const uint32_t colours[] = {0xe2403a, 0x2f7fd6, 0xf2c230};
    for (int i = 0; i < 3; ++i) {
        // Outer widths are 0.22, 0.52 and 0.82 of the radius, and each band loses an ellipse 0.22
        // narrower. The cream base stays visible from 0.22 to 0.30, from 0.52 to 0.60 and beyond
        // 0.82.
        float squash = 0.22f + 0.3f * i;
        engine::Shape band = engine::Shape::Ellipse(c, {rad * squash, rad}, 0)
                                 .Subtract(engine::Shape::Ellipse(c, {rad * (squash - 0.22f), rad}, 0));
        engine::Shape left = band.Intersect(engine::Shape::RoundedBox({c.x - rad * 0.5f, c.y}, {rad * 0.5f, rad}, 0));
        engine::Shape right = band.Intersect(engine::Shape::RoundedBox({c.x + rad * 0.5f, c.y}, {rad * 0.5f, rad}, 0));
        r.Fill(left.Intersect(ball), engine::Color::Hex(colours[i]));
        // Shifted by one colour, so the two halves of a band never match; the last band wraps
        // round to the first colour.
        r.Fill(right.Intersect(ball), engine::Color::Hex(colours[(i + 1) % 3]));
    }
    // Round light: brighter at the upper left, a soft shadow toward the lower right, a glossy spot.
    r.Fill(ball, engine::Paint::Radial({c.x - rad * 0.35f, c.y - rad * 0.4f}, rad * 1.7f,
                                       engine::Color::Hex(0xffffff, 0.0f), engine::Color::Hex(0x1a1020, 0.45f)));
    // Painted after the shading, which would otherwise dull it.
    r.Fill(engine::Shape::Ellipse({c.x - rad * 0.38f, c.y - rad * 0.45f}, {rad * 0.22f, rad * 0.13f}, -35),
           engine::Color::Hex(0xffffff, 0.6f));
    r.Fill(engine::Shape::Circle({c.x, c.y - rad * 0.98f}, rad * 0.08f),
           engine::Color::Hex(0xf5f1e6));   // the valve cap
    r.Outline(ball.Grow(-edge * 0.5f), edge, kRim);
    return r.Take();
}

engine::Image PaintBarrel(int w, int h) {
    engine::Raster r(w, h);
    float fw = static_cast<float>(w), fh = static_cast<float>(h), s = std::min(fw, fh);
    engine::Vector2 c{fw * 0.5f, fh * 0.5f};
    float edge = s * 0.045f;
    engine::Shape drum = engine::Shape::RoundedBox(c, {fw * 0.5f - 1, fh * 0.5f - 1}, s * 0.16f);
    // Painted steel, round across: light on the left, dark on the right, a bright streak.
    r.Fill(drum, engine::Paint::Linear({0, 0}, engine::Color::Hex(0x7fb6e0), {fw, 0}, engine::Color::Hex(0x1f4f80)));
    r.Fill(engine::Shape::RoundedBox({fw * 0.3f, c.y}, {s * 0.05f, fh * 0.42f}, s * 0.05f),
           engine::Color::Hex(0xffffff, 0.3f));
    r.Noise(0.05f, s * 0.06f, 33, &drum);
    // Rolling hoops: raised ribs with a lit top and a shadowed bottom.
    for (float f : {0.2f, 0.5f, 0.8f}) {
        float y = fh * f;
        // Cut to the drum so the hoops can't poke out past its rounded corners.
        engine::Shape rib = engine::Shape::RoundedBox({c.x, y}, {fw * 0.5f - 1, s * 0.035f}, s * 0.03f).Intersect(drum);
        r.Fill(rib, engine::Paint::Linear({0, 0}, engine::Color::Hex(0x9cc8ea), {fw, 0}, engine::Color::Hex(0x173a60)));
        r.Shade(rib, {0, -1}, s * 0.03f, 0.5f);
        r.Outline(rib, edge * 0.35f, engine::Color::Hex(0x102840, 0.7f));
    }
    // A hazard label between the hoops.
    engine::Shape label = engine::Shape::RoundedBox({c.x, fh * 0.35f}, {fw * 0.22f, fh * 0.08f}, s * 0.03f);
    // Spans 0.27 to 0.43 of the height, which keeps it clear of the hoops at 0.2 and 0.5.
    r.Fill(label, engine::Color::Hex(0xf0c33a));
    for (int i = -2; i <= 2; ++i) {
        float x = c.x + i * fw * 0.09f;
        // Each stripe leans to the right and is clipped, so its ends don't spill over the label's
        // rounded corners.
        r.Fill(engine::Shape::Stroke({{x - fw * 0.03f, fh * 0.42f}, {x + fw * 0.03f, fh * 0.28f}}, s * 0.03f)
                   .Intersect(label),
               engine::Color::Hex(0x2a2a2a));
    }
    r.Outline(label, edge * 0.35f, engine::Color::Hex(0x2a2a2a, 0.8f));
    r.Outline(drum.Grow(-edge * 0.5f), edge, kRim);
    return r.Take();
}

engine::SpritePtr Crate(engine::Vector2 size) {
    size = Checked(size, {1, 1});
    // The key uses the checked size, so 8x8 and 5x5 share one sprite. Sizes that agree to three
    // decimals also share; 0.001 units is only a fifth of a pixel.
    return Cached(fmt::format("crate {:.3f}x{:.3f}", size.x, size.y), PaintCrate, size);
}

engine::SpritePtr Ball(float diameter) {
    // Written as a negated test because NaN fails every comparison and would slip past "diameter
    // <= 0".
    if (!(diameter > 0) || !std::isfinite(diameter)) diameter = 0.92f;
    diameter = std::min(diameter, 5.0f);
    return Cached(fmt::format("ball {:.3f}", diameter), PaintBall, {diameter, diameter});
}

engine::SpritePtr Barrel(engine::Vector2 size) {
    size = Checked(size, {0.7f, 0.98f});
    return Cached(fmt::format("barrel {:.3f}x{:.3f}", size.x, size.y), PaintBarrel, size);
}

}  // namespace Korvane::Art
