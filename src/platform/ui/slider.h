#pragma once
// A slider over a range. Its value is always inside [minValue, maxValue] (a value given outside shows the nearest
// end; a range given upside down is taken the right way round) and a whole number when wholeNumbers is set. A tap
// on the track jumps to that point and dragging follows the pointer; the fill and the handle follow the value.
// SetValue notifies the listeners when the value changes; SetValueWithoutNotify changes it quietly.
//
// Inside something else that drags (a scrolling list of options), a finger that goes down on the slider does not
// move it at once: a tap sets the value where it lifts, a drag along the track moves it, and a drag across the
// track is handed to the list, so a page of sliders can still be scrolled with a finger.
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace engine {

class Slider : public Selectable,
               public IInitializePotentialDragHandler,
               public IBeginDragHandler,
               public IDragHandler,
               public IPointerClickHandler {
public:
    enum class Direction : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UiEvent<float> onValueChanged;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;     // stretched from the start of the track to the value
    Ref<RectTransform> handleRect;   // placed at the value
    // The element whose rectangle is the track the pointer is measured against (the slider itself when unset).
    Ref<RectTransform> trackRect;

    float value() const { return Constrain(_value); }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    // The arrows along the slider's axis move the value by a step (1 for whole numbers, a tenth of the range
    // otherwise); the others move the selection on.
    void OnMove(MoveDirection dir) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    float Constrain(float v) const;
    void FollowPointer(const PointerEventData& e);
    // The object above that also takes drags (a scroll view), or null.
    GameObject* OuterDragTarget() const;
    void ShowValue();
    float _value = 0;
};

}  // namespace engine
