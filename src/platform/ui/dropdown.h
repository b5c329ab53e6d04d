#pragma once
// A drop-down: a button showing the chosen entry; a click opens a list of the entries over everything else on its
// canvas (and a transparent cover behind it: a press outside the list closes it without choosing). Choosing an entry
// closes the list and sets the value. SetValue notifies the listeners when the index changes;
// SetValueWithoutNotify changes it quietly. The value always names an entry (0 when there are none). Escape closes
// an open list without choosing.
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include <string>
#include <vector>

namespace engine {

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    std::vector<std::string> options;
    UiEvent<int> onValueChanged;
    Ref<Text> captionText;        // shows the chosen entry
    float itemHeight = 72;        // rows of the open list, canvas units

    int value() const;
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    void AddOptions(const std::vector<std::string>& entries);
    void ClearOptions();
    void RefreshShownValue();

    // The open list: its object is named "Dropdown List", its rows "Item 0", "Item 1"…
    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(_list.value); }
    GameObject* list() const { return _list.value.get(); }

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend struct UiFactory;
    void Choose(int index);
    int Constrain(int index) const;
    int _value = 0;
    // The open list belongs to this drop-down only: a copy starts closed.
    EngineState<Ref<GameObject>> _list;
    EngineState<Ref<GameObject>> _blocker;
};

}  // namespace engine
