#include "platform/ui/rect_transform.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include <algorithm>

namespace engine {

void RectTransform::SetOffsetMin(Vector2 value) {
    Vector2 offset = value - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += Vector2{offset.x * (1 - pivot.x), offset.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vector2 value) {
    Vector2 offset = value - offsetMax();
    sizeDelta += offset;
    anchoredPosition += Vector2{offset.x * pivot.x, offset.y * pivot.y};
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    SetOffsetMin({left, bottom});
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
    for (int i = 1; i < 4; ++i) b.Encapsulate(c->OutputToScreen(corners[i]));
    return {b.min.x, b.min.y, b.max.x - b.min.x, b.max.y - b.min.y};
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) const {
    Canvas* c = canvas();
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

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

}  // namespace engine
