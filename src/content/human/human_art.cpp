#include "content/human/human_art.h"
#include "platform/render/atlas.h"
#include "platform/render/raster.h"

namespace Korvane::HumanArt {

namespace {

const engine::Color kOutline = engine::Color::Hex(0x1e1a1f);

engine::SpritePtr Pack(engine::Raster& r, const char* name) {
    return engine::Atlas::Shared().Add(r.Take(), {0.5f, 0.5f}, kPixelsPerUnit, name);
}

// A piece of clothing: near-white cloth with soft shading and a seam, so a tint reads as fabric.
void Cloth(engine::Raster& r, const engine::Shape& s, engine::Vector2 light = {-1, -1}) {
    r.Fill(s, engine::Paint::Linear({0, 0}, engine::Color(1, 1, 1, 1), {float(r.width()), float(r.height())},
                                    engine::Color(0.86f, 0.86f, 0.88f, 1)));
    r.Noise(0.05f, 6, 17, &s);
    r.Shade(s, light, 4, 0.35f);
    r.Outline(s, 2.2f, kOutline);
}

void Skin(engine::Raster& r, const engine::Shape& s) {
    r.Fill(s, engine::Paint::Linear({0, 0}, engine::Color::Hex(0xf8d6b8), {0, float(r.height())},
                                    engine::Color::Hex(0xe2b08c)));
    r.Shade(s, {-1, -1}, 3, 0.3f);
    r.Outline(s, 2.2f, kOutline);
}

// A limb: a rounded bar of the given pixel width along the canvas' height.
engine::SpritePtr Limb(int width, int height, const char* name, bool skin = false) {
    engine::Raster r(width, height);
    float half = width * 0.5f;
    engine::Shape s = engine::Shape::Capsule({half, half}, {half, height - half}, half - 0.8f);
    if (skin) Skin(r, s);
    else Cloth(r, s);
    return Pack(r, name);
}

engine::SpritePtr Torso(int width, int height, float corner, const char* name, bool belt = false) {
    engine::Raster r(width, height);
    engine::Shape s =
        engine::Shape::RoundedBox({width * 0.5f, height * 0.5f}, {width * 0.5f - 1, height * 0.5f - 1}, corner);
    Cloth(r, s);
    if (belt) {
        // A dark belt along the top of the hips, with a buckle at the front.
        engine::Shape strip =
            engine::Shape::RoundedBox({width * 0.5f, 4.5f}, {width * 0.5f - 1.5f, 3}, 1.5f).Intersect(s);
        r.Fill(strip, engine::Color(0.35f, 0.33f, 0.34f, 1), engine::Blend::Multiply);
        r.Fill(engine::Shape::RoundedBox({width * 0.78f, 4.5f}, {2.5f, 2.5f}, 0.8f), engine::Color::Hex(0xd8c27a));
    }
    return Pack(r, name);
}

engine::SpritePtr Head() {
    // 36 pixels across; the face looks toward +x (the way the figure faces).
    engine::Raster r(38, 38);
    engine::Vector2 c{19, 19};
    engine::Shape head = engine::Shape::Circle(c, 16.5f);
    Skin(r, head);
    engine::Shape hair =
        head.Intersect(engine::Shape::Polygon({{0, 0}, {38, 0}, {38, 9}, {24, 12}, {14, 15}, {9, 26}, {0, 30}}));
    r.Fill(hair, engine::Paint::Linear({0, 0}, engine::Color::Hex(0x5a3b24), {0, 30}, engine::Color::Hex(0x3a2414)));
    r.Shade(hair, {-1, -1}, 3, 0.3f);
    r.Outline(head, 2.2f, kOutline);
    // An ear, an eye with a brow, a nose and a mouth.
    r.Outline(engine::Shape::Ellipse({15, 21}, {2.6f, 3.6f}), 1.4f, engine::Color::Hex(0x9a6a4e));
    r.Fill(engine::Shape::Circle({28.5f, 18}, 2.1f), kOutline);
    r.Fill(engine::Shape::Circle({29.1f, 17.3f}, 0.7f), engine::Color::white());
    r.Fill(engine::Shape::Stroke({{25.5f, 13.8f}, {31, 13.4f}}, 1.3f), engine::Color::Hex(0x3a2414));
    r.Fill(engine::Shape::Stroke({{33.4f, 20}, {35, 23}, {33, 23.6f}}, 1.2f), engine::Color::Hex(0xb07a5a));
    r.Fill(engine::Shape::Stroke({{27.5f, 28}, {30.5f, 28.6f}, {32.6f, 27.4f}}, 1.3f), engine::Color::Hex(0x8a3b34));
    return Pack(r, "human head");
}

engine::SpritePtr Foot() {
    // A boot: heel at the left, toe to the right, a darker sole.
    engine::Raster r(27, 11);
    engine::Shape boot = engine::Shape::RoundedBox({13.5f, 5.5f}, {12.5f, 4.5f}, 3.5f)
                     .Union(engine::Shape::Ellipse({20, 5.5f}, {6.5f, 4.5f}));
    Cloth(r, boot, {0, -1});
    engine::Shape sole = boot.Intersect(engine::Shape::Polygon({{0, 8.3f}, {27, 8.3f}, {27, 11}, {0, 11}}));
    r.Fill(sole, engine::Color(0.45f, 0.45f, 0.45f, 1), engine::Blend::Multiply);
    return Pack(r, "human foot");
}

engine::SpritePtr Bone() {
    engine::Raster r(6, 40);
    r.Fill(engine::Shape::Capsule({3, 3}, {3, 37}, 2.5f), engine::Color(1, 1, 1, 1));
    return Pack(r, "pose bone");
}

}  // namespace

const Sprites& Get() {
    static const Sprites sprites = [] {
        Sprites s;
        s.head = Head();
        s.chest = Torso(30, 40, 8, "human chest");
        s.navel = Torso(27, 26, 6, "human navel");
        s.hips = Torso(30, 24, 7, "human hips", true);
        s.upperArm = Limb(11, 38, "human upper arm");
        s.forearm = Limb(10, 36, "human forearm");
        s.hand = Limb(10, 14, "human hand", true);
        s.thigh = Limb(14, 48, "human thigh");
        s.shin = Limb(12, 48, "human shin");
        s.foot = Foot();
        s.bone = Bone();
        return s;
    }();
    return sprites;
}

}  // namespace Korvane::HumanArt
