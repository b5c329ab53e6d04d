/*
 * Moves a content element behind a viewport and keeps it within its ends. Drags, the wheel,
 * inertia and ScrollIntoView all go through MoveBy, which shifts the content's anchoredPosition
 * and clamps it against the last layout. Positions set by code wait as pending values until
 * AfterLayoutChildren applies them through Clamp, when the sizes are current. That same hook then
 * compares the normalised position with the last one reported and raises onValueChanged.
 */
#include "platform/ui/scroll_rect.h"
#include "platform/input/raw_input.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The content's box in the viewport's space from its current anchors and position and its size at the last layout.
Rect ContentBox(const RectTransform& content, const Rect& view) {
    // The size dates from the last layout but anchors and position are read live, so moves made
    // since that pass already show. The content's own scale and rotation are not taken into
    // account.
    Vector2 size = content.size();
    Vector2 aMin{view.x + content.anchorMin.x * view.width, view.y + content.anchorMin.y * view.height};
    Vector2 aMax{view.x + content.anchorMax.x * view.width, view.y + content.anchorMax.y * view.height};
    // The reference point lies between the anchors at the pivot's fraction; with equal anchors it
    // is the anchor itself.
    Vector2 ref{aMin.x + (aMax.x - aMin.x) * content.pivot.x, aMin.y + (aMax.y - aMin.y) * content.pivot.y};
    Vector2 pos = ref + content.anchoredPosition;
    return {pos.x - content.pivot.x * size.x, pos.y - content.pivot.y * size.y, size.x, size.y};
}

}  // namespace

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

Vector2 ScrollRect::Range() const {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return {0, 0};
    return {std::max(0.0f, c->size().x - v->size().x), std::max(0.0f, c->size().y - v->size().y)};
}

float ScrollRect::verticalNormalizedPosition() const {
    // A value set but not yet applied is returned as it is, so reading straight after setting
    // agrees.
    if (_pendingVertical >= 0) return _pendingVertical;
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return 1;
    Vector2 range = Range();
    if (range.y <= 0) return 1;
    Rect view = v->rect();
    float aboveTop = ContentBox(*c, view).yMax() - view.yMax();
    // With a view 400 tall and content 1000 tall the range is 600; a content top 150 above the
    // view's top gives 1 - 150 / 600 = 0.75.
    return Mathf::Clamp01(1 - aboveTop / range.y);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    if (!std::isfinite(value)) return;
    // Clamping to 0..1 keeps the value apart from the negative one that means nothing is pending.
    // The speed is cleared so that inertia does not carry the content away from the chosen place.
    _pendingVertical = Mathf::Clamp01(value);
    _velocity.y = 0;
}

float ScrollRect::horizontalNormalizedPosition() const {
    if (_pendingHorizontal >= 0) return _pendingHorizontal;
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return 0;
    Vector2 range = Range();
    if (range.x <= 0) return 0;
    Rect view = v->rect();
    return Mathf::Clamp01((view.x - ContentBox(*c, view).x) / range.x);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    if (!std::isfinite(value)) return;
    _pendingHorizontal = Mathf::Clamp01(value);
    _velocity.x = 0;
}

bool ScrollRect::Clamp() {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return false;
    Rect view = v->rect();
    Vector2 range = Range();
    Vector2 before = c->anchoredPosition;
    // A pending position is applied even on an axis the user may not scroll.
    if (vertical || _pendingVertical >= 0) {
        float aboveTop = ContentBox(*c, view).yMax() - view.yMax();
        // The content's top may sit from 0 to range.y above the view's top. Pending 0.25 with a
        // range of 600 gives a target of 450; if the top is now 150 above, the content rises by
        // 300. Content that fits has range 0 and is held at the top.
        float target = _pendingVertical >= 0 ? (1 - _pendingVertical) * range.y : std::clamp(aboveTop, 0.0f, range.y);
        c->anchoredPosition.y += target - aboveTop;
        if (target != aboveTop && _pendingVertical < 0) _velocity.y = 0;
    }
    if (horizontal || _pendingHorizontal >= 0) {
        float leftOut = view.x - ContentBox(*c, view).x;
        float target = _pendingHorizontal >= 0 ? _pendingHorizontal * range.x : std::clamp(leftOut, 0.0f, range.x);
        // Subtracted because moving the content left is what increases leftOut.
        c->anchoredPosition.x -= target - leftOut;
        if (target != leftOut && _pendingHorizontal < 0) _velocity.x = 0;
    }
    // Cleared only here, after use: the early return above keeps a pending position for a later
    // pass.
    _pendingVertical = _pendingHorizontal = -1;
    Vector2 moved = c->anchoredPosition - before;
    return std::fabs(moved.x) > 1e-4f || std::fabs(moved.y) > 1e-4f;
}

bool ScrollRect::AfterLayoutChildren(RectTransform&) {
    RectTransform* c = content.get();
    if (!c || !c->laidOut()) return false;
    // Must come before the positions are read: it consumes the pending values, so the getters then
    // measure the real place.
    bool moved = Clamp();
    // Every move since the last pass (a drag, the wheel, inertia, code, the ends) is reported once, as laid out.
    Vector2 now{horizontalNormalizedPosition(), verticalNormalizedPosition()};
    if (!_reported.value) {
        _reported = true;
        _lastReported = now;
    } else if (std::fabs(now.x - _lastReported.x) > 1e-5f || std::fabs(now.y - _lastReported.y) > 1e-5f) {
        _lastReported = now;
        onValueChanged.Invoke(now);
    }
    return moved;
}

// Canvas units per screen pixel, from the length of the matrix's (c, d) pair, used for both axes.
// A scale of 2 with one pixel per output unit gives 0.5, so a 10 pixel drag moves 5 units. A
// nearly zero scale returns 1 instead of dividing by it.
float ScrollRect::ScreenToCanvas() const {
    RectTransform* v = View();
    if (!v) return 1;
    const Matrix2D& m = v->outputMatrix();
    float scale = std::sqrt(m.c * m.c + m.d * m.d);
    Canvas* canvas = v->canvas();
    float ppo = canvas ? canvas->pixelsPerOutputUnit() : 1;
    float pixelsPerUnit = scale * ppo;
    return pixelsPerUnit > 1e-6f ? 1.0f / pixelsPerUnit : 1;
}

void ScrollRect::MoveBy(Vector2 delta) {
    RectTransform* c = content.get();
    if (!c) return;
    if (vertical) c->anchoredPosition.y += delta.y;
    if (horizontal) c->anchoredPosition.x += delta.x;
    // Stop at the ends at once, so what the pointer sees agrees with what is drawn.
    RectTransform* v = View();
    // Without a laid-out content there is no size to clamp against; the move stands and Clamp
    // corrects it at the next layout.
    if (!v || !c->laidOut()) return;
    Rect view = v->rect();
    Vector2 range = Range();
    if (vertical) {
        float aboveTop = ContentBox(*c, view).yMax() - view.yMax();
        float clamped = std::clamp(aboveTop, 0.0f, range.y);
        // Hitting an end stops the glide on that axis only.
        if (clamped != aboveTop) _velocity.y = 0;
        c->anchoredPosition.y += clamped - aboveTop;
    }
    if (horizontal) {
        float leftOut = view.x - ContentBox(*c, view).x;
        float clamped = std::clamp(leftOut, 0.0f, range.x);
        if (clamped != leftOut) _velocity.x = 0;
        c->anchoredPosition.x -= clamped - leftOut;
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { _velocity = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData&) {
    _dragging.value = true;
    _velocity = {0, 0};
}

void ScrollRect::OnDrag(PointerEventData& e) {
    // OnDisable clears the flag, so a drag cut short that way stays ended until a new one begins.
    if (!_dragging.value) return;
    Vector2 delta = e.delta * ScreenToCanvas();
    MoveBy(delta);
    float dt = Time::unscaledDeltaTime();
    // Speed in canvas units per second, averaged with the previous value to smooth uneven frames:
    // from rest, 10 units in 0.02 s is 500, stored as 250, and 375 after a second equal step. Very
    // short frames are skipped, as the division would blow up.
    if (dt > 1e-4f) _velocity = Vector2::Lerp(_velocity, delta / dt, 0.5f);
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging.value = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    Vector2 d = e.scrollDelta;
    // Rolling the wheel away from the user shows what is above.
    MoveBy({-d.x * scrollSensitivity, -d.y * scrollSensitivity});
    _velocity = {0, 0};
}

void ScrollRect::OnDisable() {
    _dragging.value = false;
    _velocity = {0, 0};
}

void ScrollRect::ScrollIntoView(RectTransform& element) {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v || !element.laidOut() || !element.transform().IsChildOf(c->transform())) return;
    Rect box = element.screenRect(), view = v->screenRect();
    float k = ScreenToCanvas();
    Vector2 move{0, 0};
    // Content moves up (positive) to bring what is below the view into it.
    if (box.y < view.y) move.y = view.y - box.y;
    // Checked second, so the top edge wins for an element taller than the view: with a view of
    // 0..400 and a box of -300..200 the move drops from 300 to 200, and the box ends at -100..400.
    if (box.yMax() + move.y > view.yMax()) move.y = view.yMax() - box.yMax();
    if (box.x < view.x) move.x = view.x - box.x;
    if (box.xMax() + move.x > view.xMax()) move.x = view.xMax() - box.xMax();
    if (move.x != 0 || move.y != 0) {
        // Both boxes are in screen pixels, so the distance is converted to canvas units first.
        MoveBy(move * k);
        _velocity = {0, 0};
    }
}

void ScrollRect::LateUpdate() {
    // A control inside reached with the keys comes into view (a press needs no help: it is already in view).
    EventSystem* es = EventSystem::current();
    GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
    if (selected != _lastSelected.get()) {
        // Recorded even while the pointer is down, so letting go later does not scroll to a
        // control that was pressed.
        _lastSelected = selected;
        bool pointerDown = RawInput::touchCount() > 0 || RawInput::GetMouseButton(kMouseLeft);
        if (selected && !pointerDown)
            if (RectTransform* rt = selected->GetComponent<RectTransform>()) ScrollIntoView(*rt);
    }
    if (_dragging.value || !inertia) return;
    // Below one canvas unit per second the glide ends; decay alone would never bring it to exactly
    // zero.
    if (_velocity.sqrMagnitude() < 1) {
        _velocity = {0, 0};
        return;
    }
    float dt = Time::unscaledDeltaTime();
    MoveBy(_velocity * dt);
    // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, two steps of
    // half a second keep about 0.367 each, together 0.135.
    _velocity *= std::pow(Mathf::Clamp01(decelerationRate), dt);
}

}  // namespace engine
