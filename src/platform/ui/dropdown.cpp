/*
 * Keeps the chosen index within the entries and opens or closes the list object that shows them.
 * Clicks, submits and Escape go through Show and Hide, while a choice goes through Choose, which
 * closes the list before it sets the value. The index is constrained both when stored and when
 * read, so shrinking options directly still leaves value() on an entry, though the caption then
 * waits for RefreshShownValue.
 */
#include "platform/ui/dropdown.h"
#include "platform/input/raw_input.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_factory.h"
#include <algorithm>

namespace engine {

// With three entries -4 gives 0 and 7 gives 2. The empty case returns first because the upper
// bound would be -1, below the lower one, which std::clamp does not allow.
int Dropdown::Constrain(int index) const {
    if (options.empty()) return 0;
    return std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

int Dropdown::value() const { return Constrain(_value); }

void Dropdown::SetValue(int index) {
    // The old index is compared as callers saw it: a stored 5 over three entries reads as 2, so
    // setting 9 gives 2 and notifies nobody.
    int before = value();
    _value = Constrain(index);
    RefreshShownValue();
    if (_value != before) onValueChanged.Invoke(_value);
}

void Dropdown::SetValueWithoutNotify(int index) {
    _value = Constrain(index);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& entries) {
    options.insert(options.end(), entries.begin(), entries.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    _value = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (Text* t = captionText.get()) t->SetText(options.empty() ? std::string() : options[static_cast<size_t>(value())]);
}

void Dropdown::Show() {
    if (IsExpanded() || !IsInteractable() || options.empty()) return;
    _list.value = UiFactory::CreateDropdownList(*this);
}

void Dropdown::Hide() {
    if (GameObject* l = _list.value.get()) Destroy(l);
    if (GameObject* b = _blocker.value.get()) Destroy(b);
    // Clearing the references here makes IsExpanded() false at once, whatever the timing of
    // Destroy.
    _list.value = nullptr;
    _blocker.value = nullptr;
}

void Dropdown::Choose(int index) {
    // A choice made with the keys leaves the keys on the drop-down.
    bool keysInList = false;
    // This has to be found out before Hide(), which drops the reference to the list.
    if (EventSystem* es = EventSystem::current(); es && _list.value)
        if (GameObject* sel = es->currentSelectedGameObject())
            keysInList = sel->transform().IsChildOf(_list.value->transform());
    Hide();
    SetValue(index);
    if (keysInList) Select();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    if (IsExpanded()) Hide();
    else Show();
}

void Dropdown::OnSubmit() {
    if (!IsInteractable()) return;
    if (IsExpanded()) {
        Hide();
        return;
    }
    Show();
    // The keys go on from the chosen entry of the open list.
    if (GameObject* l = _list.value.get()) {
        std::string name = "Item " + std::to_string(value());
        for (Selectable* s : l->GetComponentsInChildren<Selectable>())
            if (s->gameObject().name() == name) {
                s->Select();
                break;
            }
    }
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    RefreshShownValue();
}

void Dropdown::Update() {
    Selectable::Update();
    if (!IsExpanded() || !RawInput::GetKeyDown(Key::Escape)) return;
    bool keysInList = false;
    if (EventSystem* es = EventSystem::current())
        if (GameObject* sel = es->currentSelectedGameObject())
            keysInList = sel->transform().IsChildOf(_list.value->transform());
    Hide();
    if (keysInList) Select();
}

void Dropdown::OnDisable() {
    Hide();
    Selectable::OnDisable();
}

}  // namespace engine
