#pragma once
// A switch: a click flips isOn; the check mark graphic shows while it is on. Setting the state notifies the
// listeners only when it changes; SetIsOnWithoutNotify changes it quietly (loading stored options).
#include "platform/ui/selectable.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    UiEvent<bool> onValueChanged;
    Ref<Graphic> graphic;         // the check mark

    bool isOn() const { return _isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(PointerEventData& e) override;

protected:
    void OnEnable() override;

private:
    void Show();
    bool _isOn = false;
};

}  // namespace engine
