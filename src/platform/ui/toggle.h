#pragma once
// A switch: a click flips isOn; the check mark graphic shows while it is on. Setting the state notifies the
// listeners only when it changes; SetIsOnWithoutNotify changes it quietly (loading stored options).
//
// Toggles that name the same ToggleGroup are a radio group: turning one on turns the others off (each one that
// changes is notified, or none of them for the quiet form). Unless the group allows switching off, the toggle that
// is on stays on when clicked or set off, so one is always chosen once any has been.
#include "platform/ui/selectable.h"
#include <vector>

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    UiEvent<bool> onValueChanged;
    Ref<Graphic> graphic;         // the check mark

    bool isOn() const { return _isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    ToggleGroup* group() const { return _group.get(); }
    // Joins a group (null leaves it); a toggle that is on turns the group's others off, quietly.
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void Show();
    bool _isOn = false;
    Ref<ToggleGroup> _group;
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    // The enabled toggles of the group, in the order they joined.
    std::vector<Toggle*> toggles() const;
    bool AnyTogglesOn() const;
    // The first toggle of the group that is on, or null.
    Toggle* ActiveToggle() const;
    // Turns every toggle off, even when the group does not allow it (a panel that starts with nothing chosen).
    void SetAllTogglesOff(bool notify = true);

private:
    friend class Toggle;
    void Join(Toggle& toggle);
    void Leave(Toggle& toggle);
    // `toggle` was turned on: the others go off.
    void TurnOthersOff(Toggle& toggle, bool notify);
    std::vector<Ref<Toggle>> _members;
    bool _switchingAllOff = false;
};

}  // namespace engine
