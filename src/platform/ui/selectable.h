#pragma once
// Controls the pointer can use. A Selectable gives its target graphic the look of its state (normal, under the
// pointer, pressed, selected, disabled) by tinting it; it can be used when it is interactable and every canvas group
// above lets it. Button raises onClick on a click; PressAndHold reports the press and the release (a button held to
// keep turning an object).
//
// Keyboard navigation: while a control is selected, the arrow keys move the selection to the nearest usable control
// in that direction (or to the ones set explicitly), Tab and Shift+Tab step through the controls in reading order
// (top to bottom, left to right), and Return uses the selected control as a click would (other click handlers on
// its object hear a click too). A control being typed into (a text field) keeps the keys to itself.
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"
#include <cstdint>
#include <vector>

namespace engine {

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{1.3f, 1.3f, 1.34f, 1};       // tints above 1 lighten the dark panel style
    Color pressedColor{0.72f, 0.82f, 1.0f, 1};
    Color selectedColor{1.08f, 1.08f, 1.12f, 1};
    Color disabledColor{0.55f, 0.55f, 0.55f, 0.6f};
};

enum class MoveDirection : uint8_t { Left, Right, Up, Down };

class Selectable;

struct Navigation {
    enum class Mode : uint8_t { None, Automatic, Explicit };
    Mode mode = Mode::Automatic;      // None: never reached by the keys (a cover behind a popup)
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;   // Explicit
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class SelectionState : uint8_t { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable = true;
    Ref<Graphic> targetGraphic;   // the first graphic on its object unless set
    ColorBlock colors;
    Navigation navigation;

    // Interactable, active and enabled, and every canvas group above lets it be used.
    bool IsInteractable() const;
    // Makes it the event system's selected object.
    void Select();
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return _inside.value; }
    bool isPointerDown() const { return _down.value; }
    bool hasSelection() const { return _selected.value; }

    // The control the arrow key for `dir` moves to from this one, or null.
    Selectable* FindSelectable(MoveDirection dir) const;
    // What an arrow key does while this control is selected (a slider moves its value along its own axis).
    virtual void OnMove(MoveDirection dir);
    // What Return does while it is selected.
    virtual void OnSubmit() {}
    // True while the control takes the keyboard for itself (a text field being edited).
    virtual bool consumesKeys() const { return false; }
    // Every control the keys can reach now (usable, laid out on an enabled canvas, navigation not None), in
    // reading order.
    static void Navigable(std::vector<Selectable*>& out);

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;

    ~Selectable() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;        // keeps the look in step with the state
    void RefreshLook();

private:
    // What the pointer and the selection are doing to this control now; a copy starts untouched.
    EngineState<bool> _inside;
    EngineState<bool> _down;
    EngineState<bool> _selected;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;
    // What a click does, callable from code (a keyboard shortcut): raises onClick when the button can be used.
    void Press();
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override { Press(); }
};

// Reports the pointer going down on it and coming up again; the release is reported also when the pointer leaves
// the screen elsewhere or the control is hidden while held, so a held action always ends.
class PressAndHold : public Selectable {
public:
    UiEvent<> onPointerDown;
    UiEvent<> onPointerUp;
    bool isHeld() const { return _held.value; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

protected:
    void OnDisable() override;

private:
    EngineState<bool> _held;
};

}  // namespace engine
