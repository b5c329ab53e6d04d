#include "core/ui_button_press.h"

namespace Korvane {

void UIButtonPress::OnPointerDown(engine::PointerEventData&) { Pressed = true; }

void UIButtonPress::OnPointerUp(engine::PointerEventData&) { Pressed = false; }

void UIButtonPress::Update() {
    if (Pressed) OnPressed();
}

// A hidden button gets no release, so hiding it lets go as well.
void UIButtonPress::OnDisable() { Pressed = false; }

}  // namespace Korvane
