// The tool bar's icons, drawn once at start-up: light shapes with a dark edge, readable on the dark buttons at
// any interface scale, with room around them for the selection outline.
#include "content/tool_bar.h"
#include "content/art/art.h"
#include "platform/render/raster.h"
#include "platform/render/texture.h"
#include <cmath>
#include <map>

namespace Korvane {

namespace {

// The painters below place everything by fixed coordinates on a square of this side, x to the
// right and y down. Changing the number alone would not scale the drawings; it would only crop
// them or leave them in a corner.
constexpr int kSide = 128;
const engine::Color kInk = engine::Color::Hex(0x1c1915);
const engine::Color kLight = engine::Color::Hex(0xf3efe6);
const engine::Color kShade = engine::Color::Hex(0xc9c2b4);
const engine::Color kBlood = engine::Color::Hex(0xc4161c);

// The outline goes on last so that neither the fill nor the shading paints over the ink. An icon
// made of several parts calls this from back to front, since a later part covers an earlier one.
void Draw(engine::Raster& r, const engine::Shape& s, engine::Paint paint, float edge = 6) {
    r.Fill(s, paint);
    r.Shade(s, {-1, -1}, 8, 0.25f);
    r.Outline(s, edge, kInk);
}

// The gradient is tied to the canvas, not to the shape being painted, so separate parts of one
// icon share a single ramp: a lid near y 30 stays close to kLight while a can reaching y 114 ends
// in kShade.
engine::Paint Light() { return engine::Paint::Linear({0, 16}, kLight, {0, 112}, kShade); }

// An arc of a ring from angle a0 to a1 (degrees, counter-clockwise from +x on screen with y down flipped).
engine::Shape Arc(engine::Vector2 c, float radius, float width, float a0, float a1) {
    std::vector<engine::Vector2> points;
    const int n = 24;
    // Both ends are included, so 24 segments take 25 points. A sweep of 290 degrees gets steps of
    // about 12 degrees, which at radius 36 stray only about 0.2 pixels from the true curve.
    for (int i = 0; i <= n; ++i) {
        // The float sweep is multiplied by i before the division; grouping i / n first would
        // divide integers and give 0 for every point but the last.
        float a = (a0 + (a1 - a0) * i / n) * 3.14159265f / 180;
        points.push_back({c.x + radius * std::cos(a), c.y - radius * std::sin(a)});
    }
    return engine::Shape::Stroke(points, width);
}

// A four-pointed glint: something was cleaned.
void Sparkle(engine::Raster& r, engine::Vector2 c, float s) {
    // Tips at distance s alternate with notches a quarter of s out on both axes. For s = 18 the
    // tips stand 18 pixels from the centre and the notches 4.5 across and 4.5 up or down.
    engine::Shape st = engine::Shape::Polygon({{c.x, c.y - s}, {c.x + s * 0.25f, c.y - s * 0.25f}, {c.x + s, c.y},
                               {c.x + s * 0.25f, c.y + s * 0.25f}, {c.x, c.y + s}, {c.x - s * 0.25f, c.y + s * 0.25f},
                               {c.x - s, c.y}, {c.x - s * 0.25f, c.y - s * 0.25f}});
    r.Fill(st, engine::Color::Hex(0xfff6b0));
    r.Outline(st, 3, kInk);
}

engine::Image SpawnIcon() {
    engine::Raster r(kSide, kSide);
    // The two bars are joined before drawing, so the dark edge runs round the cross and not
    // through its middle. The second pair in a box is half its size: the long bar spans y 20 to
    // 108.
    engine::Shape plus =
        engine::Shape::RoundedBox({64, 64}, {14, 44}, 8).Union(engine::Shape::RoundedBox({64, 64}, {44, 14}, 8));
    Draw(r, plus, engine::Paint::Linear({0, 16}, engine::Color::Hex(0xa8f08c), {0, 112}, engine::Color::Hex(0x4fae3c)));
    return r.Take();
}

engine::Image CameraIcon() {
    engine::Raster r(kSide, kSide);
    // The hump spans y 28 to 48 and the body starts at y 40, so they overlap and share one
    // outline.
    engine::Shape body =
        engine::Shape::RoundedBox({64, 72}, {48, 32}, 10).Union(engine::Shape::RoundedBox({46, 38}, {16, 10}, 5));
    Draw(r, body, Light());
    engine::Shape lens = engine::Shape::Circle({68, 72}, 21);
    // The gradient's centre lies up and left of the lens's own, which puts the bright spot off
    // centre and makes the glass look curved.
    r.Fill(lens, engine::Paint::Radial({60, 64}, 26, engine::Color::Hex(0x7fc4f0), engine::Color::Hex(0x1f4f7a)));
    r.Outline(lens, 6, kInk);
    r.Fill(engine::Shape::Circle({61, 65}, 6), engine::Color::Hex(0xffffff, 0.85f));
    r.Fill(engine::Shape::Circle({100, 52}, 5), kInk);
    return r.Take();
}

engine::Image GrabIcon() {
    engine::Raster r(kSide, kSide);
    engine::Shape hand = engine::Shape::RoundedBox({66, 80}, {30, 26}, 14);
    // Each row is a finger's x, upper y and lower y. The lower ends sit below the palm's top at y
    // 54, so the fingers merge with it.
    const float fingers[4][3] = {{42, 30, 56}, {58, 20, 56}, {74, 22, 56}, {90, 32, 60}};
    for (const auto& f : fingers) hand = hand.Union(engine::Shape::Capsule({f[0], f[1]}, {f[0], f[2]}, 8));
    hand = hand.Union(engine::Shape::Capsule({30, 66}, {44, 86}, 9));
    Draw(r, hand, engine::Paint::Linear({0, 16}, engine::Color::Hex(0xffd9a8), {0, 112}, engine::Color::Hex(0xd79a5c)));
    return r.Take();
}

engine::Shape Drop(engine::Vector2 c, float radius) {
    // The triangle's base corners lie almost exactly on the circle (0.86² + 0.5² is about 0.99),
    // close to where lines from the tip would touch it, so the sides flow into the round part
    // without a kink. With radius 30 at {58, 76} the tip is at y 13.
    return engine::Shape::Circle(c, radius).Union(
        engine::Shape::Polygon({{c.x - radius * 0.86f, c.y - radius * 0.5f}, {c.x, c.y - radius * 2.1f},
                        {c.x + radius * 0.86f, c.y - radius * 0.5f}}));
}

engine::Image CleanBloodIcon() {
    engine::Raster r(kSide, kSide);
    engine::Shape drop = Drop({58, 76}, 30);
    Draw(r, drop, engine::Paint::Radial({48, 66}, 44, engine::Color::Hex(0xff5a4e), kBlood));
    r.Fill(engine::Shape::Circle({48, 70}, 7), engine::Color::Hex(0xffffff, 0.7f));
    Sparkle(r, {98, 96}, 18);
    Sparkle(r, {96, 40}, 10);
    return r.Take();
}

engine::Image CleanGarbageIcon() {
    engine::Raster r(kSide, kSide);
    engine::Shape can = engine::Shape::Polygon({{30, 40}, {98, 40}, {90, 114}, {38, 114}});
    Draw(r, can, Light());
    for (float x : {50.f, 64.f, 78.f})
        r.Fill(engine::Shape::Capsule({x, 54}, {x, 100}, 4), engine::Color::Hex(0x6d665c));
    // The lid is drawn by itself after the can, not joined to it, so that its own dark edge
    // separates the two.
    engine::Shape lid =
        engine::Shape::RoundedBox({64, 30}, {44, 7}, 4).Union(engine::Shape::RoundedBox({64, 18}, {12, 7}, 4));
    Draw(r, lid, Light(), 5);
    return r.Take();
}

engine::Image CleanIcon() {
    engine::Raster r(kSide, kSide);
    // The handle comes first because its lower end, {60, 70}, meets the brush's top edge and the
    // brush has to cover it.
    engine::Shape handle = engine::Shape::Capsule({98, 14}, {60, 70}, 6);
    Draw(r, handle, engine::Paint::Solid(engine::Color::Hex(0xb07a42)), 5);
    engine::Shape brush = engine::Shape::Polygon({{50, 62}, {72, 78}, {58, 112}, {20, 100}});
    Draw(r, brush,
         engine::Paint::Linear({0, 60}, engine::Color::Hex(0xf5d67a), {0, 112}, engine::Color::Hex(0xc9962e)));
    // Each bristle line joins the points at fraction t along the brush's top and bottom edges, so
    // the lines fan out with it: t = 0.3 runs from {56.6, 66.8} to {31.4, 103.6}. The numbers
    // repeat the polygon's corners and must change with them.
    for (float t : {0.3f, 0.55f, 0.8f})
        r.Fill(engine::Shape::Capsule({50 + 22 * t, 62 + 16 * t}, {20 + 38 * t, 100 + 12 * t}, 2),
               engine::Color::Hex(0x8a6420));
    // Sparkles: the floor is clean.
    Sparkle(r, {96, 92}, 14);
    Sparkle(r, {28, 38}, 11);
    return r.Take();
}

engine::Image RestartIcon() {
    engine::Raster r(kSide, kSide);
    // The end angle may pass 360 because sine and cosine repeat: 400 is the same direction as 40,
    // which leaves a gap of 70 degrees.
    engine::Shape arc = Arc({64, 66}, 36, 16, 110, 400);
    // Repeats the arc's centre, radius and first angle, giving about {51.7, 32.2}; change them
    // together or the head comes away from the arc.
    engine::Vector2 tip{64 + 36 * std::cos(110 * 3.14159265f / 180), 66 - 36 * std::sin(110 * 3.14159265f / 180)};
    engine::Shape head =
        engine::Shape::Polygon({{tip.x - 4, tip.y - 22}, {tip.x - 4, tip.y + 22}, {tip.x - 30, tip.y}});
    Draw(r, arc.Union(head), Light());
    return r.Take();
}

// A sheet of blueprint paper with a plank and a crate drawn on it.
engine::Image BlueprintsIcon() {
    engine::Raster r(kSide, kSide);
    engine::Shape sheet = engine::Shape::RoundedBox({64, 64}, {44, 40}, 6);
    Draw(r, sheet,
         engine::Paint::Linear({0, 24}, engine::Color::Hex(0x5aa0e6), {0, 104}, engine::Color::Hex(0x2f6db3)));
    // The grid lines are 16 apart and stop 6 pixels inside the sheet, which spans x 20 to 108 and
    // y 24 to 104.
    for (float x : {40.f, 56.f, 72.f, 88.f})
        r.Fill(engine::Shape::Capsule({x, 30}, {x, 98}, 0.8f), engine::Color::Hex(0xffffff, 0.35f));
    for (float y : {44.f, 60.f, 76.f, 92.f})
        r.Fill(engine::Shape::Capsule({26, y}, {102, y}, 0.8f), engine::Color::Hex(0xffffff, 0.35f));
    // The plank and crate are outlined in white without a fill, so the paper and its grid show
    // through; Draw would cover both and add ink.
    r.Outline(engine::Shape::RoundedBox({64, 54}, {30, 5}, 2), 3, engine::Color::Hex(0xffffff));
    r.Outline(engine::Shape::RoundedBox({58, 78}, {12, 12}, 2), 3, engine::Color::Hex(0xffffff));
    return r.Take();
}

// A speech bubble with a light bulb's glow: ideas for the game.
engine::Image SuggestionsIcon() {
    engine::Raster r(kSide, kSide);
    // The tail starts at y 82, inside the box that ends at y 90, so no edge is drawn between them.
    engine::Shape bubble = engine::Shape::RoundedBox({64, 56}, {46, 34}, 16)
                               .Union(engine::Shape::Polygon({{36, 82}, {58, 82}, {30, 110}}));
    Draw(r, bubble, Light());
    engine::Shape bulb = engine::Shape::Circle({64, 50}, 15).Union(engine::Shape::RoundedBox({64, 70}, {8, 6}, 2));
    r.Fill(bulb, engine::Paint::Radial({60, 46}, 20, engine::Color::Hex(0xfff6b0), engine::Color::Hex(0xf0b030)));
    r.Outline(bulb, 3, kInk);
    return r.Take();
}

// A shield with a tick: the privacy choices.
engine::Image ConsentIcon() {
    engine::Raster r(kSide, kSide);
    engine::Shape shield = engine::Shape::Polygon({{64, 14}, {104, 28}, {100, 70}, {64, 114}, {28, 70}, {24, 28}});
    Draw(r, shield,
         engine::Paint::Linear({0, 16}, engine::Color::Hex(0x9fd0ff), {0, 112}, engine::Color::Hex(0x3f7fc0)));
    // The fill and the outline build the same stroke twice; its points and width have to stay
    // equal or the edge leaves the tick.
    r.Fill(engine::Shape::Stroke({{44, 62}, {58, 78}, {86, 46}}, 11), kLight);
    r.Outline(engine::Shape::Stroke({{44, 62}, {58, 78}, {86, 46}}, 11), 3, kInk);
    return r.Take();
}

// A globe: the game's web page.
engine::Image WebsiteIcon() {
    engine::Raster r(kSide, kSide);
    engine::Shape globe = engine::Shape::Circle({64, 64}, 44);
    Draw(r, globe, engine::Paint::Radial({54, 52}, 56, engine::Color::Hex(0x9fe0c8), engine::Color::Hex(0x2f8f78)));
    r.Fill(engine::Shape::Ring({64, 64}, 44, 5)
               .Union(engine::Shape::Ellipse({64, 64}, {18, 44}).Subtract(engine::Shape::Ellipse({64, 64}, {13, 40}))),
           kInk);
    // At 14 pixels above and below the centre the globe is about 41.7 wide to each side, so bars
    // reaching 42 end at its rim.
    r.Fill(engine::Shape::RoundedBox({64, 50}, {42, 2.5f}, 1).Union(engine::Shape::RoundedBox({64, 78}, {42, 2.5f}, 1)),
           kInk);
    return r.Take();
}

engine::Image FallbackIcon() {
    engine::Raster r(kSide, kSide);
    Draw(r, engine::Shape::Circle({64, 64}, 34), Light());
    return r.Take();
}

}  // namespace

engine::SpritePtr ToolBarIcon(const std::string& name) {
    // An icon is painted the first time its name is asked for and kept until the program ends;
    // later calls share that sprite.
    static std::map<std::string, engine::SpritePtr> made;
    auto it = made.find(name);
    if (it != made.end()) return it->second;
    // Names must match exactly, case included. The tool bar passes the button's object name, so a
    // button renamed there without a change here falls through to Art::PaintIcon.
    engine::Image image = name == "Spawn"          ? SpawnIcon()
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
    engine::SpritePtr sprite = engine::Sprite::Create(
        engine::Texture::FromImage(image, engine::FilterMode::Bilinear, engine::WrapMode::Clamp), {0.5f, 0.5f}, 100);
    // The plain disc is stored too, so a name that got it keeps it for the rest of the run.
    made[name] = sprite;
    return sprite;
}

}  // namespace Korvane
