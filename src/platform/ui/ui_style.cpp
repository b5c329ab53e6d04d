/*
 * Paints the interface's sprites in code and adds them to the shared atlas. Each accessor holds
 * its sprite in a function-local static, so painting happens on the first call and later calls
 * return the same pointer; the atlas must be usable by then.
 */
#include "platform/ui/ui_style.h"
#include "platform/render/atlas.h"
#include "platform/render/raster.h"

namespace engine {

namespace {

constexpr int kBox = 48;
constexpr float kRadius = 14;

SpritePtr MakeBox(bool frameOnly) {
    Raster r(kBox, kBox);
    Shape box = Shape::RoundedBox({kBox / 2.0f, kBox / 2.0f}, {kBox / 2.0f - 1, kBox / 2.0f - 1}, kRadius);
    if (frameOnly) {
        r.Outline(box.Grow(-1), 2, Color::white());
    } else {
        r.Fill(box, Paint::Linear({0, 0}, Color{1, 1, 1, 1}, {0, static_cast<float>(kBox)}, Color{0.86f, 0.86f, 0.88f, 1}));
    }
    // The slice border is 14 + 4 = 18 pixels a side, which takes in the rounded corners and leaves
    // 48 - 36 = 12 pixels in the middle to stretch.
    float b = kRadius + 4;
    return Atlas::Shared().Add(r.image(), {0.5f, 0.5f}, 100, frameOnly ? "UiFrame" : "UiBox", {b, b, b, b});
}

}  // namespace

const SpritePtr& UiStyle::RoundedBox() {
    static SpritePtr s = MakeBox(false);
    return s;
}

const SpritePtr& UiStyle::RoundedFrame() {
    static SpritePtr s = MakeBox(true);
    return s;
}

const SpritePtr& UiStyle::Disc() {
    static SpritePtr s = [] {
        Raster r(64, 64);
        // The gradient's centre lies 6 pixels above the disc's, so the bottom rim, 36 pixels away,
        // is past the 34 radius and gets the darkest tone.
        r.Fill(Shape::Circle({32, 32}, 30), Paint::Radial({32, 26}, 34, Color{1, 1, 1, 1}, Color{0.85f, 0.86f, 0.9f, 1}));
        r.Outline(Shape::Circle({32, 32}, 30), 2, Color{0, 0, 0, 0.25f});
        return Atlas::Shared().Add(r.image(), {0.5f, 0.5f}, 100, "UiDisc");
    }();
    return s;
}

const SpritePtr& UiStyle::CheckMark() {
    static SpritePtr s = [] {
        Raster r(64, 64);
        r.Fill(Shape::Stroke({{14, 34}, {27, 47}, {50, 18}}, 9), Color::white());
        return Atlas::Shared().Add(r.image(), {0.5f, 0.5f}, 100, "UiCheck");
    }();
    return s;
}

const SpritePtr& UiStyle::ArrowDown() {
    static SpritePtr s = [] {
        Raster r(48, 48);
        r.Fill(Shape::RoundedBox({24, 24}, {1, 1}, 0).Union(Shape::Polygon({{8, 16}, {40, 16}, {24, 34}})).Grow(1.5f),
               Color::white());
        return Atlas::Shared().Add(r.image(), {0.5f, 0.5f}, 100, "UiArrow");
    }();
    return s;
}

}  // namespace engine
