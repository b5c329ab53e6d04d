// The tool bar's pictograms. Each is a few shapes on a 128-pixel canvas (y down); the union of its shapes gets a dark
// rim and a soft shadow, so the white picture reads on light and dark buttons alike, and then each shape is painted
// in its own colour with a little top light. Colour is kept for meaning: red for blood and removal, green for
// adding and agreeing, yellow for ideas, blue for plans.
#include "content/art/art.h"
#include "content/art/art_paint.h"
#include "platform/render/raster.h"
#include <cctype>
#include <cmath>

namespace Korvane::Art {

namespace {

using Part = detail::IconPart;

const engine::Color kWhite{0.97f, 0.97f, 0.97f, 1};
// This dark tone does two jobs: ComposeIcon lays it round the whole icon as the rim, and the
// painters use it for inner details such as the lens ring and the bin's grooves. A change here
// shifts both.
const engine::Color kRim{0.09f, 0.10f, 0.12f, 1};
const engine::Color kRed{0.88f, 0.16f, 0.16f, 1};
const engine::Color kGreen{0.32f, 0.82f, 0.38f, 1};
const engine::Color kYellow{1.0f, 0.84f, 0.28f, 1};
const engine::Color kBlue{0.26f, 0.52f, 0.92f, 1};
const engine::Color kWood{0.86f, 0.66f, 0.42f, 1};

// The standard rotation of the offset from the pivot. Because y grows downward, positive degrees
// turn clockwise on the picture: (74, 64) about (64, 64) by 90 has offset (10, 0), which becomes
// (0, 10), so the point lands at (64, 74), below the pivot.
engine::Vector2 Turn(engine::Vector2 p, engine::Vector2 about, float degrees) {
    float r = degrees * engine::kDeg2Rad, c = std::cos(r), s = std::sin(r);
    engine::Vector2 d = p - about;
    return about + engine::Vector2{d.x * c - d.y * s, d.x * s + d.y * c};
}

// The list is taken by value, so the turn works on a copy and a caller's own list keeps its
// points.
std::vector<engine::Vector2> Turn(std::vector<engine::Vector2> pts, engine::Vector2 about, float degrees) {
    for (engine::Vector2& p : pts) p = Turn(p, about, degrees);
    return pts;
}

// The first pair is the centre and the second the half extents, so Box(95, 40, 19, 6.5f) spans x
// 76 to 114 and y 33.5 to 46.5.
engine::Shape Box(float cx, float cy, float hx, float hy, float r = 0, float deg = 0) {
    return engine::Shape::RoundedBox({cx, cy}, {hx, hy}, r, deg);
}

// A four-pointed glint.
engine::Shape Sparkle(engine::Vector2 c, float r) {
    std::vector<engine::Vector2> pts;
    for (int i = 0; i < 8; ++i) {
        // Even points are the long tips at r and odd ones the notches at 0.3 r. Subtracting a
        // quarter turn starts the star straight up: for centre (98, 34) and r 18, point 0 is (98,
        // 16) and point 1 lies only 5.4 from the centre.
        float a = i * engine::kPi / 4 - engine::kPi / 2, d = i % 2 == 0 ? r : r * 0.3f;
        pts.push_back(c + engine::Vector2{std::cos(a), std::sin(a)} * d);
    }
    return engine::Shape::Polygon(std::move(pts));
}

engine::Shape Triangle(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c) {
    return engine::Shape::Polygon({a, b, c});
}

std::vector<Part> Spawn() {
    engine::Shape figure = engine::Shape::Circle({50, 30}, 13)
                       .Union(engine::Shape::Capsule({50, 48}, {50, 78}, 6.5f))
                       .Union(engine::Shape::Capsule({50, 54}, {30, 72}, 5.5f))
                       .Union(engine::Shape::Capsule({50, 54}, {70, 72}, 5.5f))
                       .Union(engine::Shape::Capsule({50, 80}, {36, 108}, 6))
                       .Union(engine::Shape::Capsule({50, 80}, {64, 108}, 6));
    engine::Shape plus = Box(95, 40, 19, 6.5f, 3).Union(Box(95, 40, 6.5f, 19, 3));
    return {{figure, kWhite}, {plus, kGreen}};
}

std::vector<Part> Camera() {
    engine::Shape body = Box(64, 72, 50, 32, 10).Union(Box(44, 38, 16, 9, 4));
    // The order of the list matters, since ComposeIcon paints parts first to last. The 24 disc
    // must come before the 16 disc, leaving a dark ring 8 wide round the glass, and the glint must
    // follow both or it would be covered.
    return {{body, kWhite},
            {engine::Shape::Circle({66, 74}, 24), kRim},
            {engine::Shape::Circle({66, 74}, 16), {0.55f, 0.75f, 0.95f, 1}},
            {engine::Shape::Circle({60, 68}, 5), kWhite},
            {Box(98, 54, 7, 4, 2), kRim}};
}

std::vector<Part> Grab() {
    engine::Shape hand = Box(62, 84, 26, 24, 12)
                     .Union(engine::Shape::Capsule({44, 66}, {41, 26}, 6.5f))
                     .Union(engine::Shape::Capsule({58, 62}, {57, 16}, 6.5f))
                     .Union(engine::Shape::Capsule({72, 62}, {74, 20}, 6.5f))
                     .Union(engine::Shape::Capsule({84, 68}, {90, 36}, 6)),
          thumb = engine::Shape::Capsule({42, 94}, {18, 70}, 7.5f);
    // The thumb stays a part of its own although it is white too: each part gets its own gradient
    // and shading, so the thumb stands out from the palm, while the fingers merged into the hand
    // do not show a joint.
    return {{hand, kWhite}, {thumb, kWhite}};
}

// A circle with a triangle for its tip, which rises to 2.2 r above the centre; CleanBlood's drop
// at (52, 78) with r 28 peaks at y 16.4. The triangle's base corners, at 0.9 r across and 0.38 r
// up, are about 0.98 r from the centre, just inside the circle, so the outline has no notch there.
engine::Shape Drop(engine::Vector2 c, float r) {
    return engine::Shape::Circle(c, r).Union(
        Triangle({c.x, c.y - r * 2.2f}, {c.x - r * 0.9f, c.y - r * 0.38f}, {c.x + r * 0.9f, c.y - r * 0.38f}));
}

std::vector<Part> CleanBlood() {
    return {{Drop({52, 78}, 28), kRed},
            {engine::Shape::Circle({42, 84}, 7), {1, 0.55f, 0.55f, 1}},
            {Sparkle({98, 34}, 18), kWhite},
            {Sparkle({104, 82}, 11), kWhite}};
}

std::vector<Part> CleanGarbage() {
    engine::Shape bin = engine::Shape::Polygon({{34, 46}, {94, 46}, {87, 112}, {41, 112}});
    engine::Shape lid = Box(64, 37, 36, 6, 3).Union(Box(64, 27, 11, 6, 3));
    std::vector<Part> parts{{bin, kWhite}, {lid, kWhite}};
    // The outer grooves lean by 0.08 of their distance from the middle: 51 ends at 49.96 and 77 at
    // 78.04, while 64 stays upright.
    for (float x : {51.0f, 64.0f, 77.0f})
        parts.push_back({engine::Shape::Capsule({x, 58}, {x + (x - 64) * 0.08f, 100}, 3.2f), kRim});
    return parts;
}

std::vector<Part> Clean() {
    engine::Shape handle = engine::Shape::Capsule({100, 12}, {66, 66}, 5.5f);
    std::vector<engine::Vector2> head{{46, 58}, {82, 80}, {64, 114}, {18, 88}};
    engine::Shape bristles = engine::Shape::Polygon(head);
    engine::Shape band = engine::Shape::Polygon({{48, 56}, {82, 77}, {77, 86}, {43, 65}});
    std::vector<Part> parts{{handle, kWood}, {bristles, kYellow}, {band, kRed}};
    // Starting at 1 and stopping before 4 gives t of 0.25, 0.5 and 0.75, so no line falls on the
    // edge of the head. Each line stops at 0.85 of the way down: for t 0.5 it runs from (61.5, 76)
    // towards (42, 100) and ends near (44.9, 96.4).
    for (int i = 1; i < 4; ++i) {
        float t = i / 4.0f;
        engine::Vector2 top = engine::Vector2::Lerp({45, 66}, {78, 86}, t),
                        bottom = engine::Vector2::Lerp({20, 88}, {64, 112}, t);
        parts.push_back(
            {engine::Shape::Stroke({top, engine::Vector2::Lerp(top, bottom, 0.85f)}, 2.5f), {0.75f, 0.55f, 0.15f, 1}});
    }
    parts.push_back({Sparkle({28, 34}, 15), kWhite});
    parts.push_back({Sparkle({104, 96}, 11), kWhite});
    return parts;
}

std::vector<Part> Restart() {
    engine::Vector2 c{64, 68};
    // The polygon cuts a wedge out of the ring, from straight up to about 15 degrees above the
    // horizontal on the right. Its outer corners lie well beyond the ring, so the cut goes right
    // through the band.
    engine::Shape ring =
        engine::Shape::Ring(c, 36, 14).Subtract(engine::Shape::Polygon({c, {64, -10}, {140, -10}, {140, 48}}));
    // The arrowhead is centred on y 32, which is 36 above the ring's centre, and starts at x 58,
    // left of the cut at 64. That overlap joins it to the end of the ring; move it together with
    // the ring's centre or radius.
    engine::Shape head = Triangle({58, 8}, {58, 56}, {90, 32});
    return {{ring.Union(head), kWhite}};
}

std::vector<Part> Build() {
    engine::Shape handle = engine::Shape::Capsule({36, 108}, {76, 52}, 7);
    engine::Shape head = Box(84, 40, 32, 12, 4, 35.5f);
    // 0.81 and 0.58 are the cosine and sine of the head's 35.5 degrees, rounded. They put the face
    // 27 along the tilted head, at about (105.9, 55.7), so a new angle for the head needs new
    // factors here as well.
    engine::Shape face = Box(84 + 27 * 0.81f, 40 + 27 * 0.58f, 6, 13, 2, 35.5f);
    return {{handle, kWood}, {head, kWhite}, {face, {0.75f, 0.77f, 0.8f, 1}}};
}

std::vector<Part> Rope() {
    std::vector<engine::Vector2> pts;
    for (int i = 0; i <= 24; ++i) {
        float t = i / 24.0f;
        engine::Vector2 p = engine::Vector2::Lerp({26, 100}, {102, 28}, t);
        // One full sine wave is zero at both ends, so the rope still meets the end discs at (26,
        // 100) and (102, 28). The push along (0.7, 0.7) is nearly square to the rope's line: at t
        // 0.25 the point (45, 82) moves to (54.8, 91.8).
        float wave = std::sin(t * 2 * engine::kPi) * 14;
        pts.push_back(p + engine::Vector2{0.7f, 0.7f} * wave);
    }
    engine::Shape rope = engine::Shape::Stroke(pts, 9);
    std::vector<Part> parts{{rope, kWood}};
    for (engine::Vector2 end : {engine::Vector2{26, 100}, engine::Vector2{102, 28}}) {
        parts.push_back({engine::Shape::Circle(end, 13), kWhite});
        parts.push_back({engine::Shape::Circle(end, 5), kRim});
    }
    return parts;
}

std::vector<Part> Move() {
    engine::Shape cross =
        engine::Shape::Capsule({30, 64}, {98, 64}, 6.5f).Union(engine::Shape::Capsule({64, 30}, {64, 98}, 6.5f));
    engine::Shape heads = Triangle({64, 8}, {44, 32}, {84, 32})
                      .Union(Triangle({64, 120}, {44, 96}, {84, 96}))
                      .Union(Triangle({8, 64}, {32, 44}, {32, 84}))
                      .Union(Triangle({120, 64}, {96, 44}, {96, 84}));
    // Everything is merged into one part, so a single gradient runs over the whole cross and no
    // seam shows where the heads overlap the arms.
    return {{cross.Union(heads), kWhite}};
}

std::vector<Part> Delete() {
    engine::Shape x =
        engine::Shape::Capsule({34, 34}, {94, 94}, 11).Union(engine::Shape::Capsule({94, 34}, {34, 94}, 11));
    return {{x, kRed}};
}

std::vector<Part> Edit() {
    engine::Vector2 c{64, 64};
    // The pencil is laid out flat with its tip at the left, which keeps the points easy to edit,
    // and every piece is then turned by the same angle about the same centre. The tip (14, 64)
    // ends near (28.6, 99.4), at the lower left.
    const float a = -45;
    engine::Shape wood = engine::Shape::Polygon(Turn({{14, 64}, {38, 52}, {38, 76}}, c, a));
    engine::Shape lead = engine::Shape::Polygon(Turn({{14, 64}, {24, 59}, {24, 69}}, c, a));
    engine::Shape body = engine::Shape::Polygon(Turn({{38, 51}, {96, 51}, {96, 77}, {38, 77}}, c, a));
    engine::Shape stripe = engine::Shape::Polygon(Turn({{38, 60}, {96, 60}, {96, 68}, {38, 68}}, c, a));
    engine::Shape band = engine::Shape::Polygon(Turn({{94, 50}, {102, 50}, {102, 78}, {94, 78}}, c, a));
    engine::Shape rubber = engine::Shape::Capsule(Turn({104, 64}, c, a), Turn({108, 64}, c, a), 13);
    // The lead has to follow the wood and the stripe the body. The band comes last because it
    // covers the joint between body and rubber.
    return {{wood, kWood}, {lead, kRim}, {body, kYellow}, {stripe, {0.93f, 0.7f, 0.15f, 1}},
            {rubber, {0.95f, 0.55f, 0.6f, 1}}, {band, {0.75f, 0.77f, 0.8f, 1}}};
}

std::vector<Part> Control() {
    engine::Shape pad =
        Box(64, 62, 48, 24, 22).Union(engine::Shape::Circle({32, 82}, 17)).Union(engine::Shape::Circle({96, 82}, 17));
    engine::Shape dpad = Box(38, 62, 13, 4.5f, 1.5f).Union(Box(38, 62, 4.5f, 13, 1.5f));
    return {{pad, kWhite},
            {dpad, kRim},
            {engine::Shape::Circle({86, 56}, 6), kRed},
            {engine::Shape::Circle({98, 68}, 6), kGreen},
            {Box(64, 52, 6, 3, 1.5f), kRim}};
}

std::vector<Part> Medkit() {
    // The hole reaches down to y 41 and the kit's top is at 38, so the kit, painted later, hides
    // the lower bar and the handle seems to grow out of the case.
    engine::Shape handle = Box(64, 30, 20, 12, 6).Subtract(Box(64, 34, 11, 7, 2));
    engine::Shape kit = Box(64, 74, 50, 36, 9);
    engine::Shape cross = Box(64, 74, 22, 7.5f, 2).Union(Box(64, 74, 7.5f, 22, 2));
    return {{handle, kWhite}, {kit, kWhite}, {cross, kRed}};
}

std::vector<Part> Blueprints() {
    engine::Shape sheet = engine::Shape::Polygon({{22, 14}, {88, 14}, {108, 34}, {108, 114}, {22, 114}});
    engine::Shape fold = Triangle({88, 14}, {88, 34}, {108, 34});
    engine::Shape house = engine::Shape::Stroke({{42, 98}, {42, 66}, {65, 46}, {88, 66}, {88, 98}}, 5, true);
    engine::Shape door = engine::Shape::Stroke({{58, 98}, {58, 78}, {72, 78}, {72, 98}}, 4);
    return {{sheet, kBlue}, {fold, {0.6f, 0.76f, 1, 1}}, {house, kWhite}, {door, kWhite}};
}

std::vector<Part> Options() {
    engine::Vector2 c{64, 64};
    engine::Shape gear = engine::Shape::Circle(c, 32);
    for (int i = 0; i < 8; ++i) {
        float a = i * 45.0f;
        // Each tooth is centred 38 from the middle and turned by the same angle, so its half
        // length of 10 points outward and it spans 28 to 48. Starting inside the 32 disc leaves no
        // gap at its root.
        engine::Vector2 d = engine::Vector2{std::cos(a * engine::kDeg2Rad), std::sin(a * engine::kDeg2Rad)} * 38;
        gear = gear.Union(Box(c.x + d.x, c.y + d.y, 10, 9, 3, a));
    }
    gear = gear.Subtract(engine::Shape::Circle(c, 13));
    return {{gear, kWhite}};
}

std::vector<Part> Suggestions() {
    engine::Shape glass =
        engine::Shape::Circle({64, 50}, 30).Union(engine::Shape::Polygon({{46, 66}, {82, 66}, {77, 88}, {51, 88}}));
    engine::Shape base = Box(64, 96, 14, 5, 2.5f).Union(Box(64, 107, 11, 4.5f, 2.5f));
    engine::Shape shine = engine::Shape::Stroke({{48, 48}, {50, 38}, {58, 31}}, 5);
    std::vector<Part> parts{{glass, kYellow}, {base, kWhite}, {shine, {1, 0.97f, 0.85f, 1}}};
    // Angles grow clockwise from the right, so 90 would point straight down. The list leaves out
    // the lower part, where the base sits, and is mirrored about the vertical: -150 pairs with -30
    // and 170 with 10.
    for (float a : {-150.0f, -110.0f, -70.0f, -30.0f, 10.0f, 170.0f}) {
        engine::Vector2 d{std::cos(a * engine::kDeg2Rad), std::sin(a * engine::kDeg2Rad)};
        parts.push_back(
            {engine::Shape::Capsule(engine::Vector2{64, 50} + d * 41, engine::Vector2{64, 50} + d * 52, 4), kWhite});
    }
    return parts;
}

std::vector<Part> Consent() {
    engine::Shape shield =
        engine::Shape::Polygon({{64, 14}, {102, 28}, {98, 70}, {64, 112}, {30, 70}, {26, 28}}).Grow(3);
    engine::Shape check = engine::Shape::Stroke({{44, 62}, {58, 78}, {86, 44}}, 11);
    return {{shield, kWhite}, {check, kGreen}};
}

struct Entry {
    const char* name;
    std::vector<Part> (*make)();
};

// The order here is the order IconNames gives. Names must stay different after NormalIconName has
// folded them, because PaintIcon takes the first match.
const Entry kIcons[] = {
    {"Spawn", Spawn},     {"Camera", Camera},     {"Grab", Grab},         {"Clean Blood", CleanBlood},
    {"Clean Garbage", CleanGarbage}, {"Clean", Clean}, {"Restart", Restart}, {"Build", Build},
    {"Rope", Rope},       {"Move", Move},         {"Delete", Delete},     {"Edit", Edit},
    {"Control", Control}, {"Medkit", Medkit},     {"Blueprints", Blueprints}, {"Options", Options},
    {"Suggestions", Suggestions}, {"Consent", Consent},
};

}  // namespace

// The list must hold at least one part, since front() reads the first without a check. The pixel
// count sets only the size of the raster; shapes keep their canvas coordinates and are not scaled
// here.
engine::Image detail::ComposeIcon(const std::vector<IconPart>& parts, int pixels) {
    const int n = pixels;
    engine::Raster r(n, n);
    engine::Shape all = parts.front().shape;
    for (size_t i = 1; i < parts.size(); ++i) all = all.Union(parts[i].shape);
    // Shadow below, then the rim, then each shape with light from above.
    r.Glow(all.Offset({0, 3}), 9, {0, 0, 0, 0.45f});
    // The grown union is filled whole, and the parts painted over it leave only the outer 4.5
    // showing. Using the union keeps the rim off the joints between parts.
    r.Fill(all.Grow(4.5f), kRim);
    for (const Part& p : parts) {
        // The gradient spans the part's own box, so a small part gets the full fall from its
        // colour to 80 percent of it: white goes from 0.97 to 0.776. Alpha is left as it was.
        engine::Bounds2 b = p.shape.box();
        engine::Color low{p.color.r * 0.8f, p.color.g * 0.8f, p.color.b * 0.8f, p.color.a};
        r.Fill(p.shape, engine::Paint::Linear({0, b.min.y}, p.color, {0, b.max.y}, low));
        r.Shade(p.shape, {-0.5f, -0.85f}, 5, 0.3f);
    }
    return r.Take();
}

namespace detail {
std::string NormalIconName(std::string_view name) {
    std::string out;
    // Spaces, underscores and hyphens are dropped and letters lowered, so "Clean Blood",
    // "clean_blood" and "CLEAN-BLOOD" all give "cleanblood". The cast to unsigned char is needed
    // because tolower is undefined for negative values other than EOF.
    for (char ch : name)
        if (ch != ' ' && ch != '_' && ch != '-') out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}
}  // namespace detail

const std::vector<std::string>& IconNames() {
    // Filled on the first call and kept for the life of the program, so callers may hold on to the
    // reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const Entry& e : kIcons) v.emplace_back(e.name);
        return v;
    }();
    return names;
}

// Compares whole folded names, so "clean" does not pick "Clean Blood". An unknown or empty name
// gives a default image. Nothing is cached: each call builds the parts and paints them again.
engine::Image PaintIcon(std::string_view name) {
    std::string wanted = detail::NormalIconName(name);
    for (const Entry& e : kIcons)
        if (detail::NormalIconName(e.name) == wanted) return detail::ComposeIcon(e.make(), kIconPixels);
    return {};
}

}  // namespace Korvane::Art
