#include "platform/ui/selectable.h"
#include "platform/scene/game_object.h"
#include "platform/ui/rect_transform.h"

namespace engine {

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    RectTransform* rt = GetComponent<RectTransform>();
    return !rt || !rt->laidOut() || rt->groupsInteractable();
}

void Selectable::Select() {
    if (EventSystem* es = EventSystem::current(); es && !es->alreadySelecting()) es->SetSelectedGameObject(&gameObject());
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_down && _inside) return SelectionState::Pressed;
    if (_down) return SelectionState::Pressed;
    if (_inside) return SelectionState::Highlighted;
    if (_selected) return SelectionState::Selected;
    return SelectionState::Normal;
}

void Selectable::RefreshLook() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    Color c = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal: c = colors.normalColor; break;
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Selected: c = colors.selectedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    g->SetTint(c);
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    if (EventSystem* es = EventSystem::current()) _selected = es->currentSelectedGameObject() == &gameObject();
    RefreshLook();
}

void Selectable::OnDisable() {
    _inside = false;
    _down = false;
    if (Graphic* g = targetGraphic.get()) g->SetTint(Color::white());
}

void Selectable::Update() { RefreshLook(); }

void Selectable::OnPointerEnter(PointerEventData&) { _inside = true; RefreshLook(); }
void Selectable::OnPointerExit(PointerEventData&) { _inside = false; RefreshLook(); }
void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) _down = true;
    RefreshLook();
}
void Selectable::OnPointerUp(PointerEventData&) { _down = false; RefreshLook(); }
void Selectable::OnSelect(BaseEventData&) { _selected = true; RefreshLook(); }
void Selectable::OnDeselect(BaseEventData&) { _selected = false; RefreshLook(); }

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void PressAndHold::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable() || _held) return;
    _held = true;
    onPointerDown.Invoke();
}

void PressAndHold::OnPointerUp(PointerEventData& e) {
    Selectable::OnPointerUp(e);
    if (!_held) return;
    _held = false;
    onPointerUp.Invoke();
}

void PressAndHold::OnDisable() {
    Selectable::OnDisable();
    if (!_held) return;
    _held = false;
    onPointerUp.Invoke();
}

}  // namespace engine
