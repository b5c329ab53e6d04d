/*
 * Keeps an on/off flag and its graphic in step, and lets a group limit its enabled members to one
 * that is on. Clicks, Return and code all reach Toggle::Set, which may refuse, then stores, shows,
 * turns the others off and notifies last. The group calls Set on those others with
 * _switchingAllOff raised, which lifts the refusal for them. Toggles join when enabled and leave
 * when disabled.
 */
#include "platform/ui/toggle.h"
#include "platform/scene/game_object.h"
#include <algorithm>

namespace engine {

void Toggle::SetIsOn(bool value) { Set(value, true); }

void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
    ToggleGroup* g = _group.get();
    bool grouped = g && isActiveAndEnabled();
    // The chosen entry of a radio group cannot be taken back, only replaced.
    if (!value && _isOn && grouped && !g->allowSwitchOff && !g->_switchingAllOff) {
        bool othersOn = false;
        for (Toggle* t : g->toggles())
            if (t != this && t->_isOn) othersOn = true;
        if (!othersOn) return;
    }
    bool changed = value != _isOn;
    _isOn = value;
    Show();
    // The others go off, and their listeners hear it, before this toggle's own event, so its
    // listeners find the switch complete. This runs even if the toggle was already on.
    if (value && grouped) g->TurnOthersOff(*this, notify);
    if (changed && notify) onValueChanged.Invoke(_isOn);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = _group.get(); old && old != group) old->Leave(*this);
    // Assigned before joining, because toggles() skips a member whose _group is not that group.
    _group = group;
    if (group && isActiveAndEnabled()) {
        group->Join(*this);
        if (_isOn) group->TurnOthersOff(*this, false);
    }
}

void Toggle::OnPointerClick(PointerEventData&) { OnSubmit(); }

void Toggle::OnSubmit() {
    if (IsInteractable()) SetIsOn(!_isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = _group.get()) {
        g->Join(*this);
        if (_isOn) g->TurnOthersOff(*this, false);
    }
    Show();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = _group.get()) g->Leave(*this);
    Selectable::OnDisable();
}

void Toggle::Show() {
    if (Graphic* g = graphic.get()) g->SetEnabled(_isOn);
}

// Returns a separate list, so listeners that make toggles join or leave do not disturb a loop over
// it.
std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& r : _members)
        if (Toggle* t = r.get(); t && t->isActiveAndEnabled() && t->_group.get() == this) out.push_back(t);
    return out;
}

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : toggles())
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    // The earlier value is restored instead of false, so a nested call from a listener does not
    // end the outer one's exemption.
    bool was = _switchingAllOff;
    _switchingAllOff = true;
    for (Toggle* t : toggles()) t->Set(false, notify);
    _switchingAllOff = was;
}

void ToggleGroup::Join(Toggle& toggle) {
    std::erase_if(_members, [](const Ref<Toggle>& r) { return !r; });
    // SetGroup and OnEnable can both add the same toggle, so a repeat is ignored.
    for (const Ref<Toggle>& r : _members)
        if (r.get() == &toggle) return;
    _members.emplace_back(&toggle);
}

void ToggleGroup::Leave(Toggle& toggle) {
    std::erase_if(_members, [&](const Ref<Toggle>& r) { return !r || r.get() == &toggle; });
}

void ToggleGroup::TurnOthersOff(Toggle& toggle, bool notify) {
    bool was = _switchingAllOff;
    _switchingAllOff = true;
    for (Toggle* t : toggles())
        if (t != &toggle && t->isOn()) t->Set(false, notify);
    _switchingAllOff = was;
}

}  // namespace engine
