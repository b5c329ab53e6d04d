#pragma once
// The interface's one look: dark translucent panels, slightly lighter controls, a warm accent for what is on or
// chosen, light text, and touch targets of at least 44 pixels at the 1920 × 1080 reference (controls are 72 high).
// The sprites are drawn by code at first use (rounded boxes sliced so they stretch to any size, a disc, a check
// mark, an arrow) into the shared atlas, so every control batches with the rest of the interface.
#include "platform/render/sprite.h"
#include "platform/scene/math.h"

namespace engine {

struct UiStyle {
    static constexpr Color kPanel{0.075f, 0.085f, 0.105f, 0.86f};
    static constexpr Color kPanelInset{0.035f, 0.04f, 0.05f, 0.72f};
    static constexpr Color kControl{0.19f, 0.215f, 0.25f, 0.96f};
    static constexpr Color kField{0.04f, 0.045f, 0.055f, 0.94f};
    static constexpr Color kAccent{0.95f, 0.62f, 0.22f, 1};
    static constexpr Color kText{0.93f, 0.94f, 0.96f, 1};
    static constexpr Color kTextDim{0.60f, 0.63f, 0.68f, 1};
    static constexpr Color kFrame{1, 1, 1, 0.10f};

    static constexpr float kControlHeight = 72;   // every control a finger presses
    static constexpr float kMinTouchTarget = 44;
    static constexpr float kSpacing = 14;
    static constexpr float kPadding = 24;
    static constexpr float kFontTitle = 40;
    static constexpr float kFontBody = 30;
    static constexpr float kFontSmall = 24;

    // A white rounded box with a gentle top-to-bottom shade, sliced (radius 14 canvas units).
    static const SpritePtr& RoundedBox();
    // A white rounded frame (a 2-unit line), sliced, for outlines over a box.
    static const SpritePtr& RoundedFrame();
    static const SpritePtr& Disc();
    static const SpritePtr& CheckMark();
    static const SpritePtr& ArrowDown();
};

}  // namespace engine
