#pragma once
// A scroll view: a viewport (clipped by a RectMask) showing part of a content element that is usually taller than
// it. The content moves by dragging anywhere on the view (buttons inside still take taps: a drag past the threshold
// takes the press away from them) and by the mouse wheel; it stops at its ends. The vertical normalised position is
// 1 at the top of the content and 0 at its bottom; set before the content's size is known (a page that scrolls to
// its end as it opens), it is applied once the content has been laid out. A control inside chosen with the keys
// is scrolled into view.
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

namespace engine {

class ScrollRect : public Component,
                   public UiLayoutHook,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;       // the scroll view itself when unset
    bool vertical = true;
    bool horizontal = false;
    float scrollSensitivity = 60;      // canvas units per wheel step
    bool inertia = true;
    float decelerationRate = 0.135f;   // share of the speed kept after one second
    UiEvent<Vector2> onValueChanged;   // normalised position after a move, once per layout pass that saw one

    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    Vector2 velocity() const { return _velocity; }
    void StopMovement() { _velocity = {0, 0}; }
    // Moves the content the least that shows all of `element` (one of its descendants), or as much of it as fits.
    void ScrollIntoView(RectTransform& element);

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    bool AfterLayoutChildren(RectTransform& self) override;

protected:
    void OnDisable() override;
    void LateUpdate() override;        // inertia

private:
    RectTransform* View() const;
    // How far the content can move on each axis (content size minus view size, at least 0).
    Vector2 Range() const;
    void MoveBy(Vector2 canvasDelta);
    bool Clamp();
    float ScreenToCanvas() const;

    EngineState<bool> _dragging;
    Vector2 _velocity{};
    Vector2 _lastDragPoint{};
    float _pendingVertical = -1;
    float _pendingHorizontal = -1;
    Ref<GameObject> _lastSelected;
    EngineState<bool> _reported;       // the first pass only records where the content starts
    Vector2 _lastReported{};
};

}  // namespace engine
