#pragma once
// The rectangle of an interface element, laid out inside its parent's rectangle. Anchors are fractions of the
// parent's rectangle (0, 0 bottom-left, 1, 1 top-right); when both anchors of an axis are equal the element keeps a
// fixed size on it, when they differ it stretches with the parent. The pivot (a fraction of the element's own size)
// is the point that anchoredPosition places, measured from the anchors' reference point. Units are canvas units: the
// pixels of the canvas's reference screen (see CanvasScaler) or, on a world-space canvas, its own local units.
//
// The element's Transform stays its placement in the hierarchy: every layout pass writes the Transform's local
// position from the anchors (z is left alone), and code that moves the Transform itself (an editing button that
// follows an object) moves anchoredPosition with it, so both ways of placing an element work. On a screen canvas
// the world space of the Transforms is screen pixels (origin bottom-left), so Transform::SetPosition with a point
// from Camera::WorldToScreenPoint puts an element there. The Transform's scale and rotation apply to the element
// and everything under it; a zero scale collapses it.
//
// An object without a RectTransform ends the interface tree: nothing under it is laid out, drawn or hit.
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class LayoutElement;
class LayoutGroup;
class RectMask;
class UiLayoutHook;

enum class Axis : uint8_t { Horizontal = 0, Vertical = 1 };
enum class RectEdge : uint8_t { Left, Right, Top, Bottom };

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};   // size minus the distance between the anchors

    // Distances of the lower-left and upper-right corners from their anchors.
    Vector2 offsetMin() const { return anchoredPosition - Vector2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y}; }
    Vector2 offsetMax() const {
        return anchoredPosition + Vector2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)};
    }
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);
    void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min; anchorMax = max; }
    // Stretches over the parent with the given insets (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Fixed size at an anchor point of the parent, the pivot placed `position` away from it.
    void Place(Vector2 anchor, Vector2 pivotPoint, Vector2 position, Vector2 size);
    // Size on one axis given the current anchors and the parent's size from the last layout.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Results of the latest layout pass.
    // The rectangle in the element's own space, relative to its pivot (x, y = the lower-left corner).
    Rect rect() const { return _rect; }
    Vector2 size() const { return {_rect.width, _rect.height}; }
    // Corners (bottom-left, bottom-right, top-right, top-left) where the canvas puts them: screen pixels for a
    // screen canvas, world units for a world-space canvas.
    void GetWorldCorners(Vector2 corners[4]) const;
    // The element's axis-aligned box on the screen, in pixels (origin bottom-left); empty when not laid out.
    Rect screenRect() const;
    // A screen point in the element's own space (the space of rect()); false when the element is collapsed or has
    // not been laid out.
    bool ScreenPointToLocal(Vector2 screen, Vector2& local) const;
    Vector2 LocalToScreen(Vector2 local) const;
    bool ContainsScreenPoint(Vector2 screen) const;
    // The root canvas this element was laid out under in the latest pass (null before it or outside any canvas).
    Canvas* canvas() const;
    // Local space of the element → the canvas's output space (screen pixels or world units).
    const Matrix2D& outputMatrix() const { return _matrix; }
    bool laidOut() const { return _laidOut; }
    // Whether the canvas groups above let its controls be used (from the last layout pass).
    bool groupsInteractable() const { return _groupsInteractable; }

    RectTransform* parentRect() const;

    // Engine side: the interface components on the element's object by role, for the layout and drawing passes
    // that look them up every frame; sorted again only when the object's components change. Whether each one is
    // enabled is for the caller to check.
    struct Roles {
        std::vector<Ref<Component>> seen;
        std::vector<Graphic*> graphics;
        std::vector<CanvasGroup*> canvasGroups;
        std::vector<RectMask*> masks;
        std::vector<std::pair<Component*, UiLayoutHook*>> hooks;
        std::vector<LayoutElement*> layoutElements;
        std::vector<LayoutGroup*> layoutGroups;
    };
    const Roles& roles() const;

private:
    friend class CanvasLayout;
    friend class Canvas;

    Rect _rect{};
    Matrix2D _matrix{};
    Vector2 _parentSize{};        // the parent's size at the last pass (for size helpers)
    Vector3 _writtenLocal{};      // the local position the last pass wrote
    bool _wroteLocal = false;
    bool _laidOut = false;
    bool _groupsInteractable = true;
    Ref<Canvas> _canvas;
    uint64_t _pass = 0;           // the layout pass that last reached it
    mutable EngineState<Roles> _roles;
};

}  // namespace engine
