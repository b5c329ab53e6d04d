/*
 * Converts between anchor-based placement, sizes and offsets, and answers geometric queries from
 * what the last layout pass stored. The setters change only the anchors, pivot, anchoredPosition
 * and sizeDelta, so rect() and the corner queries keep their old results until the next pass.
 * Screen queries go through the element's matrix to the canvas's output space and from there to
 * pixels, or back the same way. A cache of the object's interface components, sorted by role, is
 * rebuilt on demand.
 */
#include "platform/ui/rect_transform.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include <algorithm>

namespace engine {

// Moves the lower-left corner while the upper-right one stays. With pivot 0.5, size 100 and
// position 0 the offsets are -50 and 50; setting -30 gives size 80 and position 10, so they become
// -30 and 50.
void RectTransform::SetOffsetMin(Vector2 value) {
    Vector2 offset = value - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += Vector2{offset.x * (1 - pivot.x), offset.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vector2 value) {
    Vector2 offset = value - offsetMax();
    sizeDelta += offset;
    // The pivot shifts by its own fraction of the growth, which keeps offsetMin unchanged.
    anchoredPosition += Vector2{offset.x * pivot.x, offset.y * pivot.y};
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    SetOffsetMin({left, bottom});
    // Insets count inwards but offsets count right and up, hence the minus signs.
    SetOffsetMax({-right, -top});
}

void RectTransform::Place(Vector2 anchor, Vector2 pivotPoint, Vector2 position, Vector2 size) {
    anchorMin = anchorMax = anchor;
    pivot = pivotPoint;
    anchoredPosition = position;
    sizeDelta = size;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Vector2 parentSize = _parentSize;
    // Falls back to the size stored at the last pass when the parent is not laid out. With a
    // parent 400 wide and anchors 0 and 1, a size of 300 gives sizeDelta.x = -100.
    if (RectTransform* p = parentRect(); p && p->laidOut()) parentSize = p->size();
    if (axis == Axis::Horizontal)
        sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
}

void RectTransform::GetWorldCorners(Vector2 corners[4]) const {
    corners[0] = _matrix.MultiplyPoint(Vector2{_rect.x, _rect.y});
    corners[1] = _matrix.MultiplyPoint(Vector2{_rect.xMax(), _rect.y});
    corners[2] = _matrix.MultiplyPoint(Vector2{_rect.xMax(), _rect.yMax()});
    corners[3] = _matrix.MultiplyPoint(Vector2{_rect.x, _rect.yMax()});
}

Canvas* RectTransform::canvas() const { return _canvas.get(); }

Rect RectTransform::screenRect() const {
    Canvas* c = canvas();
    if (!_laidOut || !c) return {};
    Vector2 corners[4];
    GetWorldCorners(corners);
    Vector2 p = c->OutputToScreen(corners[0]);
    Bounds2 b{p, p};
    // A rotated element can have any corner outermost, so all four are taken in.
    for (int i = 1; i < 4; ++i) b.Encapsulate(c->OutputToScreen(corners[i]));
    return {b.min.x, b.min.y, b.max.x - b.min.x, b.max.y - b.min.y};
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) const {
    Canvas* c = canvas();
    // A collapsed element has no inverse matrix; on failure `local` is left untouched.
    if (!_laidOut || !c || !_matrix.Invertible()) return false;
    Vector2 output;
    if (!c->ScreenToOutput(screen, output)) return false;
    local = _matrix.Inverse().MultiplyPoint(output);
    return true;
}

Vector2 RectTransform::LocalToScreen(Vector2 local) const {
    Vector2 output = _matrix.MultiplyPoint(local);
    Canvas* c = canvas();
    return c ? c->OutputToScreen(output) : output;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 local;
    return ScreenPointToLocal(screen, local) && _rect.Contains(local);
}

const RectTransform::Roles& RectTransform::roles() const {
    Roles& r = _roles.value;
    const std::vector<Component*>& comps = gameObject().components();
    // A component removed since (its handle reads null) or a different list means sorting again.
    bool same = r.seen.size() == comps.size();
    for (size_t i = 0; same && i < comps.size(); ++i) same = r.seen[i].get() == comps[i];
    if (same) return r;
    r = Roles{};
    for (Component* c : comps) {
        r.seen.emplace_back(c);
        if (auto* g = dynamic_cast<Graphic*>(c)) r.graphics.push_back(g);
        if (auto* g = dynamic_cast<CanvasGroup*>(c)) r.canvasGroups.push_back(g);
        if (auto* m = dynamic_cast<RectMask*>(c)) r.masks.push_back(m);
        // The hook is kept beside its component because UiLayoutHook is a separate base; one
        // component can land in several lists, as a layout group does here and below.
        if (auto* h = dynamic_cast<UiLayoutHook*>(c)) r.hooks.emplace_back(c, h);
        if (auto* e = dynamic_cast<LayoutElement*>(c)) r.layoutElements.push_back(e);
        if (auto* g = dynamic_cast<LayoutGroup*>(c)) r.layoutGroups.push_back(g);
    }
    return r;
}

// Looks at the direct parent only: a plain object in between gives null even if a RectTransform
// sits higher up.
RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

}  // namespace engine
