/*
 * Turns interface sizes into world sizes through an orthographic camera and fits scene buttons
 * into the usable part of the view. WorldSize and ReachableView read the camera, KeepInside is
 * plain arithmetic on the area it is given, and Place writes the transform. Nothing is kept
 * between calls, so sizes and areas go stale once the zoom, view position or screen size changes.
 */
#include "tools/world_buttons.h"
#include "core/camera.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include <algorithm>
#include <cmath>

namespace Korvane {

using engine::Bounds2;
using engine::Canvas;
using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

engine::Camera* View() {
    // Falls back to the main camera; the result can still be null, so both callers test it.
    engine::Camera* view = Camera::ViewCamera();
    return view ? view : engine::Camera::main();
}

}  // namespace

float WorldButtons::WorldSize(float interfaceSize, const Canvas* screenCanvas) {
    engine::Camera* view = View();
    const float height = static_cast<float>(engine::Camera::screenHeight());
    if (!view || !(height > 0)) return 1;
    const float pixels = interfaceSize * (screenCanvas ? screenCanvas->scaleFactor() : 1.0f);
    // orthographicSize is half the view's height, hence the 2: 96 pixels on a 960-pixel screen at
    // size 5 give 96 * 10 / 960 = 1 world unit.
    return pixels * 2 * view->orthographicSize / height;
}

Bounds2 WorldButtons::ReachableView(const RectTransform* toolBar) {
    engine::Camera* view = View();
    if (!view) return {{-1e6f, -1e6f}, {1e6f, 1e6f}};
    const Vector2 c(view->transform().position());
    const Vector2 half{view->orthographicSize * view->aspect(), view->orthographicSize};
    Bounds2 reach{c - half, c + half};
    if (toolBar && toolBar->gameObject().activeInHierarchy() && toolBar->laidOut()) {
        Rect bar = toolBar->screenRect();
        if (bar.width > 0 && bar.height > 0) {
            // max and min can only narrow the view, so a bar lying partly outside it never widens
            // the area.
            reach.min.x = std::max(reach.min.x, view->ScreenToWorldPoint({bar.xMax(), 0, 0}).x);
            reach.max.y = std::min(reach.max.y, view->ScreenToWorldPoint({0, bar.yMax(), 0}).y);
        }
    }
    return reach;
}

Vector2 WorldButtons::KeepInside(Vector2 at, const Bounds2& reach, float margin) {
    auto keep = [margin](float v, float lo, float hi) {
        lo += margin;
        hi -= margin;
        // std::clamp is undefined when lo exceeds hi. A span of 0 to 1 with margin 0.6 gives 0.6
        // and 0.4, so the middle, 0.5, is returned.
        return lo <= hi ? std::clamp(v, lo, hi) : (lo + hi) / 2;
    };
    return {keep(at.x, reach.min.x, reach.max.x), keep(at.y, reach.min.y, reach.max.y)};
}

void WorldButtons::Place(Transform& button, Vector2 at, float depth, float worldSize) {
    button.SetPosition(Vector3(at, depth));
    const auto* rect = button.gameObject().GetComponent<RectTransform>();
    const Transform* parent = button.parent();
    const float designed = rect ? std::max(rect->sizeDelta.x, rect->sizeDelta.y) : 1.0f;
    const float parentScale = parent ? std::abs(parent->lossyScale().y) : 1.0f;
    // The parent's scale multiplies the local one, so it is divided out: a 100-unit button under a
    // parent scaled 0.01 needs a local scale of 2 to span 2 world units.
    const float scale = worldSize / (designed * parentScale);
    // A zero designed size or parent scale makes the quotient infinite or NaN; the button then
    // moves but keeps its earlier scale.
    if (std::isfinite(scale) && scale > 0) button.SetLocalScale({scale, scale, 1});
}

}  // namespace Korvane
