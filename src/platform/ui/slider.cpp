/*
 * Pointer positions become a fraction of the track, the fraction becomes a value, and Constrain
 * corrects that value before it is stored and shown through the anchors of the fill and the
 * handle. Arrow keys join this path at SetValue, which is where listeners are told. The stored
 * number can fall outside the range when code changes the limits, so readers go through value(),
 * which constrains it again. Whether another drag handler sits above decides which event moves the
 * value first: the press when there is none, otherwise a click or a drag.
 */
#include "platform/ui/slider.h"
#include "platform/scene/game_object.h"
#include <algorithm>
#include <cmath>

namespace engine {

float Slider::Constrain(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // With an infinite limit there is no clamping or rounding, even for whole numbers; a value
    // that is not finite becomes 0.
    if (!std::isfinite(lo) || !std::isfinite(hi)) return std::isfinite(v) ? v : 0;
    // NaN would pass through clamp unchanged, so it is sent to the low end first.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) {
        v = std::round(v);
        // Rounding can step over a fractional limit: in 0.4 to 2.6, 0.4 rounds to 0 and is raised
        // to 1, and 2.6 rounds to 3 and is lowered to 2.
        if (v < lo) v = std::ceil(lo);
        if (v > hi) v = std::floor(hi);
    }
    return v;
}

void Slider::SetValue(float v) {
    // Compares with the constrained value, not the raw field: with 8 stored and maxValue lowered
    // to 5, SetValue(5) raises no event.
    float before = value();
    _value = Constrain(v);
    ShowValue();
    if (_value != before) onValueChanged.Invoke(_value);
}

void Slider::SetValueWithoutNotify(float v) {
    _value = Constrain(v);
    ShowValue();
}

float Slider::normalizedValue() const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!(hi > lo)) return 0;
    return Mathf::Clamp01((value() - lo) / (hi - lo));
}

void Slider::SetNormalizedValue(float t) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    SetValue(lo + (hi - lo) * Mathf::Clamp01(t));
}

void Slider::FollowPointer(const PointerEventData& e) {
    RectTransform* track = trackRect.get();
    if (!track) track = GetComponent<RectTransform>();
    if (!track) return;
    Vector2 local;
    if (!track->ScreenPointToLocal(e.position, local)) return;
    Rect r = track->rect();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    float length = horizontal ? r.width : r.height;
    if (!(length > 0)) return;
    // Measured from the rectangle's own edge, which need not be 0: with r.x = -50 and width 200,
    // local.x = 100 gives 0.75, or 0.25 from right to left. Points past the ends are clamped in
    // SetNormalizedValue.
    float t = horizontal ? (local.x - r.x) / length : (local.y - r.y) / length;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

// The search starts at the parent because the slider is itself a drag handler and could otherwise
// be found.
GameObject* Slider::OuterDragTarget() const {
    Transform* parent = transform().parent();
    return parent ? GetEventHandler<IDragHandler>(&parent->gameObject()) : nullptr;
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable() && !OuterDragTarget()) FollowPointer(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    // Alone, the slider follows the pointer from the first pixel; in a list it waits to see which way it goes.
    e.useDragThreshold = OuterDragTarget() != nullptr;
}

void Slider::OnBeginDrag(PointerEventData& e) {
    GameObject* outer = OuterDragTarget();
    if (!outer) return;
    Vector2 moved = e.position - e.pressPosition;
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    float along = std::fabs(horizontal ? moved.x : moved.y), across = std::fabs(horizontal ? moved.y : moved.x);
    // A tie stays with the slider. On a horizontal one, a movement of (3, 10) goes to the outer
    // object.
    if (across > along) e.pointerDrag = outer;
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) FollowPointer(e);
}

void Slider::OnPointerClick(PointerEventData& e) {
    if (IsInteractable() && OuterDragTarget()) FollowPointer(e);
}

void Slider::OnMove(MoveDirection dir) {
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool alongAxis = horizontal ? (dir == MoveDirection::Left || dir == MoveDirection::Right)
                                : (dir == MoveDirection::Up || dir == MoveDirection::Down);
    if (!alongAxis || !IsInteractable()) {
        Selectable::OnMove(dir);
        return;
    }
    bool towardEnd = dir == MoveDirection::Right || dir == MoveDirection::Up;
    // A reversed slider has its low end at the right or the top, so Right or Up must lower the
    // value.
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) towardEnd = !towardEnd;
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float step = wholeNumbers ? 1 : (hi - lo) * 0.1f;
    SetValue(value() + (towardEnd ? step : -step));
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    _value = Constrain(_value);
    ShowValue();
}

// The raw field is left alone here: 8 stored under a maxValue of 5 shows as 5, and as 8 again once
// the limit is raised.
void Slider::Update() {
    Selectable::Update();
    ShowValue();   // the range may have been changed by code since
}

void Slider::ShowValue() {
    float t = normalizedValue();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    // Only the anchors along the slider's axis are written. At t = 0.3 a reversed fill spans 0.7
    // to 1 and the handle sits at 0.7.
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = horizontal ? 0 : 1;
    auto set = [axis](Vector2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (RectTransform* fill = fillRect.get()) {
        set(fill->anchorMin, reverse ? 1 - t : 0);
        set(fill->anchorMax, reverse ? 1 : t);
    }
    if (RectTransform* handle = handleRect.get()) {
        float at = reverse ? 1 - t : t;
        set(handle->anchorMin, at);
        set(handle->anchorMax, at);
    }
}

}  // namespace engine
