// The editing tools' pictograms on a 128-pixel canvas (y down), composed like the tool bar's: white shapes, colour
// kept for meaning (green lets go, blue makes more, ice blue freezes, red-orange sets off).
#include "content/art/editing_art.h"
#include "content/art/art.h"
#include "content/art/art_paint.h"
#include "platform/render/atlas.h"
#include "platform/render/raster.h"
#include <algorithm>
#include <cmath>
#include <map>

namespace Korvane::Art {

using engine::Atlas;
using engine::Color;
using engine::Image;
using engine::Paint;
using engine::Raster;
using engine::Shape;
using engine::SpritePtr;
using engine::Vector2;
using engine::kDeg2Rad;

namespace {

using Part = detail::IconPart;

const Color kWhite{0.97f, 0.97f, 0.97f, 1};
const Color kGreen{0.32f, 0.82f, 0.38f, 1};
const Color kBlue{0.26f, 0.52f, 0.92f, 1};
const Color kIce{0.62f, 0.86f, 1.0f, 1};
const Color kFlame{1.0f, 0.55f, 0.18f, 1};

Shape Triangle(Vector2 a, Vector2 b, Vector2 c) { return Shape::Polygon({a, b, c}); }

// An arrow from `from` to `to`: a shaft and a head.
Shape Arrow(Vector2 from, Vector2 to, float shaft, float head) {
    // The two points must differ, or there is no direction to normalise. n is d turned by a
    // quarter and spreads the head to both sides.
    Vector2 d = (to - from).normalized(), n{-d.y, d.x};
    // The shaft stops where the head begins, so its round end stays under the head. A head of 24
    // is 26.4 long and 38.4 wide; the arrow has to be longer than its head.
    Vector2 base = to - d * head * 1.1f;
    return Shape::Capsule(from, base, shaft / 2).Union(Triangle(to, base + n * head * 0.8f, base - n * head * 0.8f));
}

// Part of a ring from a0 to a1 degrees (screen angles, y down) ending in an arrow head at a1.
Shape TurnArrow(float a0, float a1) {
    // With y down, growing angles run clockwise on the screen, and 270 or -90 degrees is the top.
    const Vector2 c{64, 68};
    const float r = 38;
    std::vector<Vector2> pts;
    for (int i = 0; i <= 20; ++i) {
        float a = (a0 + (a1 - a0) * i / 20.0f) * kDeg2Rad;
        pts.push_back(c + Vector2{std::cos(a), std::sin(a)} * r);
    }
    Shape arc = Shape::Stroke(pts, 13);
    float a = a1 * kDeg2Rad, dir = a1 > a0 ? 1.0f : -1.0f;
    Vector2 tip = c + Vector2{std::cos(a), std::sin(a)} * r;
    // The tangent is flipped for a falling angle, so the head points the way the arc was
    // travelling. It reaches 26 beyond the arc's end and 22 to either side of the ring.
    Vector2 tangent = Vector2{-std::sin(a), std::cos(a)} * dir, out{std::cos(a), std::sin(a)};
    return arc.Union(Triangle(tip + tangent * 26, tip + out * 22, tip - out * 22));
}

std::vector<Part> Release() {
    return {{Shape::Stroke({{26, 66}, {52, 94}, {102, 34}}, 20), kGreen}};
}

std::vector<Part> Corner() {
    Shape frame = Shape::Stroke({{30, 62}, {30, 98}, {66, 98}}, 9);
    return {{frame, kWhite}, {Arrow({46, 82}, {104, 24}, 12, 24), kWhite}};
}

std::vector<Part> Bigger() {
    Shape plus = Shape::RoundedBox({64, 64}, {44, 12}, 5).Union(Shape::RoundedBox({64, 64}, {12, 44}, 5));
    return {{plus, kWhite}};
}

std::vector<Part> Smaller() { return {{Shape::RoundedBox({64, 64}, {44, 12}, 5), kWhite}}; }

// Falls from -20 through -90, so it sweeps anticlockwise over the top; TurnRight is its mirror
// image.
std::vector<Part> TurnLeft() { return {{TurnArrow(-20, -200), kWhite}}; }

// Ends at 380 rather than 20 so that the sweep climbs through 270, the top. Ending at 20 would run
// it backwards through the bottom.
std::vector<Part> TurnRight() { return {{TurnArrow(200, 380), kWhite}}; }

// The tail is the tip mirrored through the centre: a tip at {12, 64} starts from {116, 64}. The
// tip must not be the centre itself.
std::vector<Part> Pointing(Vector2 to) {
    Vector2 c{64, 64};
    return {{Arrow(c - (to - c), to, 18, 34), kWhite}};
}

std::vector<Part> Copy() {
    // The cut-out is the front square grown by 8 on each side, which leaves a clear gap between
    // the two sheets. The plus lies inside the front square and so has to follow it in the list.
    Shape back = Shape::RoundedBox({52, 52}, {30, 30}, 8).Subtract(Shape::RoundedBox({78, 78}, {38, 38}, 10));
    Shape front = Shape::RoundedBox({78, 78}, {30, 30}, 8);
    Shape plus = Shape::RoundedBox({78, 78}, {16, 5}, 2).Union(Shape::RoundedBox({78, 78}, {5, 16}, 2));
    return {{back, kWhite}, {front, kBlue}, {plus, kWhite}};
}

// The triangles mirror each other about x = 64: 56 matches 72, and 12 matches 116.
std::vector<Part> Flip() {
    Shape left = Triangle({56, 24}, {56, 104}, {12, 104});
    Shape right = Triangle({72, 24}, {72, 104}, {116, 104});
    Shape mirror = Shape::RoundedBox({64, 64}, {3, 54}, 2);
    return {{left, kWhite}, {right, kBlue}, {mirror, kWhite}};
}

std::vector<Part> Freeze() {
    const Vector2 c{64, 64};
    Shape flake = Shape::Circle(c, 9);
    for (int i = 0; i < 6; ++i) {
        float a = i * 60.0f * kDeg2Rad;
        Vector2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
        flake = flake.Union(Shape::Capsule(c, c + d * 50, 5.5f));
        Vector2 fork = c + d * 30;
        // d + n is about 1.41 long, so each prong measures some 18 pixels at 45 degrees. It ends
        // 43 along the arm, short of the arm's tip at 50.
        flake = flake.Union(Shape::Capsule(fork, fork + (d + n) * 13, 4.5f));
        flake = flake.Union(Shape::Capsule(fork, fork + (d - n) * 13, 4.5f));
    }
    return {{flake, kIce}};
}

std::vector<Part> Use() {
    Shape bolt = Shape::Polygon({{74, 8}, {30, 72}, {60, 72}, {48, 120}, {98, 50}, {66, 50}, {84, 8}});
    return {{bolt, kFlame}};
}

std::vector<Part> MoveCross() {
    Vector2 c{64, 64};
    // Joined into one part, so the rim goes round the whole cross and not round each arrow.
    return {{Arrow(c, {118, 64}, 12, 22).Union(Arrow(c, {10, 64}, 12, 22))
                 .Union(Arrow(c, {64, 10}, 12, 22)).Union(Arrow(c, {64, 118}, 12, 22)), kWhite}};
}

std::vector<Part> BandageIcon() {
    // Strip and pad share the same tilt, which keeps the pad square to the strip.
    Shape strip = Shape::RoundedBox({64, 64}, {54, 20}, 16, -35);
    Shape pad = Shape::RoundedBox({64, 64}, {18, 15}, 4, -35);
    return {{strip, {0.96f, 0.88f, 0.74f, 1}}, {pad, kWhite}};
}

// Holds a function rather than finished parts, so shapes are built when an icon is painted;
// lambdas fit here as long as they capture nothing.
struct Entry {
    const char* name;
    std::vector<Part> (*make)();
};

// The single source for painting and for the list of names, whose order follows this one. Names
// must be unique, as the search stops at the first match.
const Entry kIcons[] = {
    {"Release", Release},   {"Corner", Corner},
    {"Bigger", Bigger},     {"Smaller", Smaller},
    {"TurnLeft", TurnLeft}, {"TurnRight", TurnRight},
    {"Left", [] { return Pointing({12, 64}); }},  {"Right", [] { return Pointing({116, 64}); }},
    {"Up", [] { return Pointing({64, 12}); }},    {"Down", [] { return Pointing({64, 116}); }},
    {"Copy", Copy},         {"Flip", Flip},
    {"Freeze", Freeze},     {"Use", Use},
    {"Move", MoveCross},    {"Bandage", BandageIcon},
};

}  // namespace

Image PaintEditingIcon(std::string_view name) {
    for (const Entry& e : kIcons)
        if (name == e.name) return detail::ComposeIcon(e.make(), kIconPixels);
    return {};
}

// Built once from the table; the reference stays valid between calls, and EditingIcon checks names
// against it.
const std::vector<std::string>& EditingIconNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const Entry& e : kIcons) v.emplace_back(e.name);
        return v;
    }();
    return names;
}

SpritePtr EditingIcon(std::string_view name) {
    // The transparent comparison lets find take the string_view without building a string.
    static std::map<std::string, SpritePtr, std::less<>> made;
    if (auto it = made.find(name); it != made.end()) return it->second;
    const auto known = std::find(EditingIconNames().begin(), EditingIconNames().end(), name);
    // Unknown names return before anything is stored, so they add no entry to the map or the
    // atlas.
    if (known == EditingIconNames().end()) return nullptr;
    // Painted the first time the editing tool shows it.
    SpritePtr sprite = Atlas::Shared().AddOnFirstUse(
        kIconPixels, kIconPixels, [icon = *known] { return PaintEditingIcon(icon); }, {0.5f, 0.5f}, 100,
        "edit " + std::string(name));
    made.emplace(std::string(name), sprite);
    return sprite;
}

SpritePtr ButtonPlate() {
    static const SpritePtr sprite = [] {
        Raster r(128, 128);
        Shape disc = Shape::Circle({64, 64}, 60);
        // Laid down before the disc, which covers all but the soft edge showing below it.
        r.Glow(disc.Offset({0, 3}), 4, {0, 0, 0, 0.35f});
        // White takes on a multiplying tint unchanged, and the light grey outline becomes a darker
        // shade of the same tint.
        r.Fill(disc, Color::white());
        r.Outline(disc.Grow(-3), 5, {0.8f, 0.8f, 0.8f, 1});
        return Atlas::Shared().Add(r.Take(), {0.5f, 0.5f}, 100, "edit plate");
    }();
    return sprite;
}

SpritePtr SelectorArea() {
    static const SpritePtr sprite = [] {
        // Drawn stretched over the whole rectangle: a plain wash, its rim left to the rectangle's outline.
        Image img(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) img.SetPixel(x, y, {0.55f, 0.78f, 1.0f, 0.28f});
        // Eight pixels at 8 per unit make one world unit, so scaling the sprite by a rectangle's
        // width and height fits it exactly from the top-left pivot.
        return Atlas::Shared().Add(img, {0, 1}, 8, "selector area");
    }();
    return sprite;
}

SpritePtr BandageStrip(float length) {
    static std::map<int, SpritePtr> made;
    // The cache goes by pixel width, so lengths that round alike share a sprite: 0.36 gives 72 by
    // 24 pixels. Lengths below 0.12 or above 2 units get the sprite of the nearest limit.
    const int px = std::clamp(static_cast<int>(std::lround(length * 200)), 24, 400);
    if (auto it = made.find(px); it != made.end()) return it->second;
    const int h = std::max(8, px / 3);
    Raster r(px, h);
    const Vector2 c{px / 2.0f, h / 2.0f};
    Shape strip = Shape::RoundedBox(c, {px / 2.0f - 1.5f, h / 2.0f - 1.5f}, h * 0.3f);
    r.Fill(strip, Paint::Linear({0, 0}, {0.98f, 0.93f, 0.82f, 1}, {0, static_cast<float>(h)}, {0.86f, 0.78f, 0.64f, 1}));
    // The gauze's weave, and the pad over the wound with a trace of blood soaked through.
    for (float x = 4; x < px - 4; x += 5) r.Fill(Shape::Capsule({x, 2}, {x, h - 2.0f}, 0.6f), {0.8f, 0.7f, 0.56f, 0.5f});
    // Sized from the height, so the pad keeps its proportions; the stain, 0.1 off centre with a
    // radius of 0.16, stays inside it.
    Shape pad = Shape::RoundedBox(c, {h * 0.55f, h * 0.36f}, h * 0.12f);
    r.Fill(pad, Color::white());
    r.Fill(Shape::Circle(c + Vector2{h * 0.1f, 0}, h * 0.16f), {0.7f, 0.1f, 0.1f, 0.55f});
    // Drawn last, so the rim lies over the ends of the weave.
    r.Outline(strip, 1.5f, {0.45f, 0.38f, 0.3f, 1});
    SpritePtr sprite = Atlas::Shared().Add(r.Take(), {0.5f, 0.5f}, 200, "bandage");
    made[px] = sprite;
    return sprite;
}

}  // namespace Korvane::Art
