#include "platform/ui/toggle.h"
#include "platform/scene/game_object.h"

namespace engine {

void Toggle::SetIsOn(bool value) {
    if (value == _isOn) return;
    _isOn = value;
    Show();
    onValueChanged.Invoke(_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    _isOn = value;
    Show();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) SetIsOn(!_isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    Show();
}

void Toggle::Show() {
    if (Graphic* g = graphic.get()) g->SetEnabled(_isOn);
}

}  // namespace engine
