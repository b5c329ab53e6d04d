#pragma once
// A button that acts every frame while it is held (the tool bar's rotate and scale buttons): a press on its element
// sets Pressed, the release clears it, and every frame in between raises OnPressed once.
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/event.h"
#include "platform/ui/event_system.h"

namespace Korvane {

class UIButtonPress : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    engine::Event<> OnPressed;   // raised once per frame while held (bound in the scene)
    bool Pressed = false;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

protected:
    void Update() override;
    void OnDisable() override;
};

}  // namespace Korvane
