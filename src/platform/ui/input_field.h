#pragma once
// A text field. Selecting it (a press on it, or Select) starts editing: typed text arrives through the window library's
// text input (which raises the on-screen keyboard on a touch device) and is inserted at the caret; the arrows, Home,
// End, Backspace and Delete move and erase by whole characters (held, they repeat), Ctrl+V pastes, Return ends a
// single-line field (a multi-line one takes a new line) and Escape ends editing. Any bytes are accepted: malformed
// UTF-8 becomes U+FFFD, control characters are dropped. The placeholder shows while the field is empty. SetText
// notifies onValueChanged when the text changes; SetTextWithoutNotify changes it quietly; onEndEdit gets the text when
// editing ends. Inside a scrolling list a press starts editing only when it ends as a tap on the field, so scrolling
// the list with a finger does not raise the keyboard.
#include "platform/input/keys.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include <string>
#include <string_view>

namespace engine {

class InputField : public Selectable, public IPointerClickHandler {
public:
    enum class LineType : uint8_t { SingleLine, MultiLine };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    LineType lineType = LineType::SingleLine;
    int characterLimit = 0;        // in characters; 0 for none
    Color caretColor{0.98f, 0.65f, 0.22f, 1};
    float caretBlinkRate = 0.85f;  // blinks per second
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;

    const std::string& text() const { return _text; }
    void SetText(std::string_view utf8);
    void SetTextWithoutNotify(std::string_view utf8);
    bool isFocused() const { return _focused.value; }
    size_t caretPosition() const { return _caret; }    // in characters
    void SetCaretPosition(size_t index);
    void ActivateInputField();
    void DeactivateInputField();

    // Editing as typing does it (tests and on-screen keyboards may call them directly).
    void Insert(std::string_view typed);
    void KeyPress(Key key, bool ctrl = false);

    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override { ActivateInputField(); }
    bool consumesKeys() const override { return _focused.value; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::string Clean(std::string_view utf8) const;
    void Store(std::string text, bool notify);
    void Show();

    std::string _text;
    size_t _caret = 0;
    EngineState<bool> _focused;   // a copy of a field being edited is not being edited
    EngineState<Key> _repeatKey;  // the editing key held down, repeated after a pause
    EngineState<double> _repeatAt;
    static constexpr double kRepeatDelay = 0.5, kRepeatInterval = 0.05;   // seconds
    double _blinkStart = 0;
    int _focusFrame = -1;
};

}  // namespace engine
