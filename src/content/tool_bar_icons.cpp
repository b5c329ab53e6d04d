// The tool bar's icons, drawn once at start-up: light shapes with a dark edge, readable on the dark buttons at
// any interface scale, with room around them for the selection outline.
#include "content/tool_bar.h"
#include "content/art/art.h"
#include "platform/render/raster.h"
#include "platform/render/texture.h"
#include <cmath>
#include <map>

namespace Korvane {

using namespace engine;

namespace {

constexpr int kSide = 128;
const Color kInk = Color::Hex(0x1c1915);
const Color kLight = Color::Hex(0xf3efe6);
const Color kShade = Color::Hex(0xc9c2b4);
const Color kBlood = Color::Hex(0xc4161c);

void Draw(Raster& r, const Shape& s, Paint paint, float edge = 6) {
    r.Fill(s, paint);
    r.Shade(s, {-1, -1}, 8, 0.25f);
    r.Outline(s, edge, kInk);
}

Paint Light() { return Paint::Linear({0, 16}, kLight, {0, 112}, kShade); }

// An arc of a ring from angle a0 to a1 (degrees, counter-clockwise from +x on screen with y down flipped).
Shape Arc(Vector2 c, float radius, float width, float a0, float a1) {
    std::vector<Vector2> points;
    const int n = 24;
    for (int i = 0; i <= n; ++i) {
        float a = (a0 + (a1 - a0) * i / n) * 3.14159265f / 180;
        points.push_back({c.x + radius * std::cos(a), c.y - radius * std::sin(a)});
    }
    return Shape::Stroke(points, width);
}

// A four-pointed glint: something was cleaned.
void Sparkle(Raster& r, Vector2 c, float s) {
    Shape st = Shape::Polygon({{c.x, c.y - s}, {c.x + s * 0.25f, c.y - s * 0.25f}, {c.x + s, c.y},
                               {c.x + s * 0.25f, c.y + s * 0.25f}, {c.x, c.y + s}, {c.x - s * 0.25f, c.y + s * 0.25f},
                               {c.x - s, c.y}, {c.x - s * 0.25f, c.y - s * 0.25f}});
    r.Fill(st, Color::Hex(0xfff6b0));
    r.Outline(st, 3, kInk);
}

Image SpawnIcon() {
    Raster r(kSide, kSide);
    Shape plus = Shape::RoundedBox({64, 64}, {14, 44}, 8).Union(Shape::RoundedBox({64, 64}, {44, 14}, 8));
    Draw(r, plus, Paint::Linear({0, 16}, Color::Hex(0xa8f08c), {0, 112}, Color::Hex(0x4fae3c)));
    return r.Take();
}

Image CameraIcon() {
    Raster r(kSide, kSide);
    Shape body = Shape::RoundedBox({64, 72}, {48, 32}, 10).Union(Shape::RoundedBox({46, 38}, {16, 10}, 5));
    Draw(r, body, Light());
    Shape lens = Shape::Circle({68, 72}, 21);
    r.Fill(lens, Paint::Radial({60, 64}, 26, Color::Hex(0x7fc4f0), Color::Hex(0x1f4f7a)));
    r.Outline(lens, 6, kInk);
    r.Fill(Shape::Circle({61, 65}, 6), Color::Hex(0xffffff, 0.85f));
    r.Fill(Shape::Circle({100, 52}, 5), kInk);
    return r.Take();
}

Image GrabIcon() {
    Raster r(kSide, kSide);
    Shape hand = Shape::RoundedBox({66, 80}, {30, 26}, 14);
    const float fingers[4][3] = {{42, 30, 56}, {58, 20, 56}, {74, 22, 56}, {90, 32, 60}};
    for (const auto& f : fingers) hand = hand.Union(Shape::Capsule({f[0], f[1]}, {f[0], f[2]}, 8));
    hand = hand.Union(Shape::Capsule({30, 66}, {44, 86}, 9));
    Draw(r, hand, Paint::Linear({0, 16}, Color::Hex(0xffd9a8), {0, 112}, Color::Hex(0xd79a5c)));
    return r.Take();
}

Shape Drop(Vector2 c, float radius) {
    return Shape::Circle(c, radius).Union(
        Shape::Polygon({{c.x - radius * 0.86f, c.y - radius * 0.5f}, {c.x, c.y - radius * 2.1f},
                        {c.x + radius * 0.86f, c.y - radius * 0.5f}}));
}

Image CleanBloodIcon() {
    Raster r(kSide, kSide);
    Shape drop = Drop({58, 76}, 30);
    Draw(r, drop, Paint::Radial({48, 66}, 44, Color::Hex(0xff5a4e), kBlood));
    r.Fill(Shape::Circle({48, 70}, 7), Color::Hex(0xffffff, 0.7f));
    Sparkle(r, {98, 96}, 18);
    Sparkle(r, {96, 40}, 10);
    return r.Take();
}

Image CleanGarbageIcon() {
    Raster r(kSide, kSide);
    Shape can = Shape::Polygon({{30, 40}, {98, 40}, {90, 114}, {38, 114}});
    Draw(r, can, Light());
    for (float x : {50.f, 64.f, 78.f}) r.Fill(Shape::Capsule({x, 54}, {x, 100}, 4), Color::Hex(0x6d665c));
    Shape lid = Shape::RoundedBox({64, 30}, {44, 7}, 4).Union(Shape::RoundedBox({64, 18}, {12, 7}, 4));
    Draw(r, lid, Light(), 5);
    return r.Take();
}

Image CleanIcon() {
    Raster r(kSide, kSide);
    Shape handle = Shape::Capsule({98, 14}, {60, 70}, 6);
    Draw(r, handle, Paint::Solid(Color::Hex(0xb07a42)), 5);
    Shape brush = Shape::Polygon({{50, 62}, {72, 78}, {58, 112}, {20, 100}});
    Draw(r, brush, Paint::Linear({0, 60}, Color::Hex(0xf5d67a), {0, 112}, Color::Hex(0xc9962e)));
    for (float t : {0.3f, 0.55f, 0.8f})
        r.Fill(Shape::Capsule({50 + 22 * t, 62 + 16 * t}, {20 + 38 * t, 100 + 12 * t}, 2), Color::Hex(0x8a6420));
    // Sparkles: the floor is clean.
    Sparkle(r, {96, 92}, 14);
    Sparkle(r, {28, 38}, 11);
    return r.Take();
}

Image RestartIcon() {
    Raster r(kSide, kSide);
    Shape arc = Arc({64, 66}, 36, 16, 110, 400);
    Vector2 tip{64 + 36 * std::cos(110 * 3.14159265f / 180), 66 - 36 * std::sin(110 * 3.14159265f / 180)};
    Shape head = Shape::Polygon({{tip.x - 4, tip.y - 22}, {tip.x - 4, tip.y + 22}, {tip.x - 30, tip.y}});
    Draw(r, arc.Union(head), Light());
    return r.Take();
}

// A sheet of blueprint paper with a plank and a crate drawn on it.
Image BlueprintsIcon() {
    Raster r(kSide, kSide);
    Shape sheet = Shape::RoundedBox({64, 64}, {44, 40}, 6);
    Draw(r, sheet, Paint::Linear({0, 24}, Color::Hex(0x5aa0e6), {0, 104}, Color::Hex(0x2f6db3)));
    for (float x : {40.f, 56.f, 72.f, 88.f}) r.Fill(Shape::Capsule({x, 30}, {x, 98}, 0.8f), Color::Hex(0xffffff, 0.35f));
    for (float y : {44.f, 60.f, 76.f, 92.f}) r.Fill(Shape::Capsule({26, y}, {102, y}, 0.8f), Color::Hex(0xffffff, 0.35f));
    r.Outline(Shape::RoundedBox({64, 54}, {30, 5}, 2), 3, Color::Hex(0xffffff));
    r.Outline(Shape::RoundedBox({58, 78}, {12, 12}, 2), 3, Color::Hex(0xffffff));
    return r.Take();
}

// A speech bubble with a light bulb's glow: ideas for the game.
Image SuggestionsIcon() {
    Raster r(kSide, kSide);
    Shape bubble = Shape::RoundedBox({64, 56}, {46, 34}, 16).Union(Shape::Polygon({{36, 82}, {58, 82}, {30, 110}}));
    Draw(r, bubble, Light());
    Shape bulb = Shape::Circle({64, 50}, 15).Union(Shape::RoundedBox({64, 70}, {8, 6}, 2));
    r.Fill(bulb, Paint::Radial({60, 46}, 20, Color::Hex(0xfff6b0), Color::Hex(0xf0b030)));
    r.Outline(bulb, 3, kInk);
    return r.Take();
}

// A shield with a tick: the privacy choices.
Image ConsentIcon() {
    Raster r(kSide, kSide);
    Shape shield = Shape::Polygon({{64, 14}, {104, 28}, {100, 70}, {64, 114}, {28, 70}, {24, 28}});
    Draw(r, shield, Paint::Linear({0, 16}, Color::Hex(0x9fd0ff), {0, 112}, Color::Hex(0x3f7fc0)));
    r.Fill(Shape::Stroke({{44, 62}, {58, 78}, {86, 46}}, 11), kLight);
    r.Outline(Shape::Stroke({{44, 62}, {58, 78}, {86, 46}}, 11), 3, kInk);
    return r.Take();
}

// A globe: the game's web page.
Image WebsiteIcon() {
    Raster r(kSide, kSide);
    Shape globe = Shape::Circle({64, 64}, 44);
    Draw(r, globe, Paint::Radial({54, 52}, 56, Color::Hex(0x9fe0c8), Color::Hex(0x2f8f78)));
    r.Fill(Shape::Ring({64, 64}, 44, 5).Union(Shape::Ellipse({64, 64}, {18, 44}).Subtract(Shape::Ellipse({64, 64}, {13, 40}))),
           kInk);
    r.Fill(Shape::RoundedBox({64, 50}, {42, 2.5f}, 1).Union(Shape::RoundedBox({64, 78}, {42, 2.5f}, 1)), kInk);
    return r.Take();
}

Image FallbackIcon() {
    Raster r(kSide, kSide);
    Draw(r, Shape::Circle({64, 64}, 34), Light());
    return r.Take();
}

}  // namespace

SpritePtr ToolBarIcon(const std::string& name) {
    static std::map<std::string, SpritePtr> made;
    auto it = made.find(name);
    if (it != made.end()) return it->second;
    Image image = name == "Spawn"          ? SpawnIcon()
                  : name == "Camera"       ? CameraIcon()
                  : name == "Grab"         ? GrabIcon()
                  : name == "CleanBlood"   ? CleanBloodIcon()
                  : name == "CleanGarbage" ? CleanGarbageIcon()
                  : name == "Clean"        ? CleanIcon()
                  : name == "Restart"      ? RestartIcon()
                  : name == "Blueprints"   ? BlueprintsIcon()
                  : name == "Suggestions"  ? SuggestionsIcon()
                  : name == "Consent"      ? ConsentIcon()
                  : name == "Website"      ? WebsiteIcon()
                                           : Art::PaintIcon(name);
    // The other tools' pictograms come from the game's icon set; a name without one gets a plain disc.
    if (image.empty()) image = FallbackIcon();
    SpritePtr sprite = Sprite::Create(Texture::FromImage(image, FilterMode::Bilinear, WrapMode::Clamp), {0.5f, 0.5f}, 100);
    made[name] = sprite;
    return sprite;
}

}  // namespace Korvane
