#pragma once
// Buttons that float in the scene beside what they edit: the move tool's handles round its rectangle and the
// editing tool's buttons round the picked object. They keep one size on the screen whatever the zoom, so they stay
// thumb-sized when the view is zoomed out and do not swamp the object when it is zoomed in, and they stay where the
// player can reach them: inside the view and clear of the tool bar.
#include "platform/scene/math.h"

namespace engine {
class Canvas;
class RectTransform;
class Transform;
}  // namespace engine

namespace Korvane {

struct WorldButtons {
    // The world size of a button `interfaceSize` interface units across, scaled as `screenCanvas` scales the rest
    // of the interface (1:1 without one), seen through the view camera. 1 without a view camera.
    static float WorldSize(float interfaceSize, const engine::Canvas* screenCanvas);
    // The part of the view the buttons may use: the view less the strip left of the tool bar's right edge and above
    // its top edge (the time panel and the options button sit there). The whole view without a tool bar.
    static engine::Bounds2 ReachableView(const engine::RectTransform* toolBar);
    // `at` moved inside `reach` kept `margin` from its edges (the middle of `reach` when it is too small for that).
    static engine::Vector2 KeepInside(engine::Vector2 at, const engine::Bounds2& reach, float margin);
    // Puts a square button's centre at `at`, at `depth`, scaled so that it spans `worldSize`.
    static void Place(engine::Transform& button, engine::Vector2 at, float depth, float worldSize);
};

}  // namespace Korvane
