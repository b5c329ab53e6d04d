/*
 * Edits one UTF-8 string at a caret counted in code points and mirrors both into a Text. Text from
 * outside passes through Clean, and every change ends in Store, which applies the limit, keeps the
 * caret in range, refreshes the display and notifies. Focus begins in ActivateInputField and ends
 * in DeactivateInputField; the two share a count of focused fields that switches SDL's text input
 * on and off. While focused, Update feeds in typed text first, then key presses, then repeats of a
 * held key.
 */
#include "platform/ui/input_field.h"
#include "platform/input/raw_input.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/utf8.h"
#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Fields being edited at the moment, over all instances. SDL's text input is a single switch, so
// only the change from 0 to 1 starts it and only the change from 1 to 0 stops it.
int gFocusedFields = 0;

bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

void StartTyping() {
    if (gFocusedFields++ == 0 && VideoUp()) SDL_StartTextInput();
}

void StopTyping() {
    if (gFocusedFields > 0 && --gFocusedFields == 0 && VideoUp()) SDL_StopTextInput();
}

}  // namespace

// Decodes and re-encodes each code point, so the result is well-formed. "a\r\nb" becomes "a\nb" in
// a multi-line field and "ab" in a single-line one; tabs are dropped as control characters.
std::string InputField::Clean(std::string_view raw) const {
    std::string out;
    out.reserve(raw.size());
    for (size_t pos = 0; pos < raw.size();) {
        char32_t cp = utf8::Next(raw, pos);
        if (cp == '\r') continue;
        if (cp == '\n' && lineType == LineType::MultiLine) {
            out.push_back('\n');
            continue;
        }
        if (cp < 0x20 || cp == 0x7F) continue;
        utf8::Append(out, cp);
    }
    return out;
}

// Expects text that has been through Clean. The limit cuts at a code point's byte offset, so no
// character is split, and the callback comes last so that a handler sees the new text and caret.
void InputField::Store(std::string text, bool notify) {
    if (characterLimit > 0 && utf8::Length(text) > static_cast<size_t>(characterLimit))
        text.resize(utf8::OffsetOf(text, static_cast<size_t>(characterLimit)));
    bool changed = text != _text;
    _text = std::move(text);
    _caret = std::min(_caret, utf8::Length(_text));
    Show();
    if (changed && notify) onValueChanged.Invoke(_text);
}

void InputField::SetText(std::string_view raw) {
    Store(Clean(raw), true);
}

void InputField::SetTextWithoutNotify(std::string_view raw) { Store(Clean(raw), false); }

void InputField::SetCaretPosition(size_t index) {
    _caret = std::min(index, utf8::Length(_text));
    // Restarting the blink puts the caret in its visible half straight after a move.
    _blinkStart = Time::unscaledTime();
    Show();
}

void InputField::ActivateInputField() {
    // Selection, submit and click can each lead here; returning early keeps the focused-field
    // count at one per edit.
    if (_focused.value || !IsInteractable()) return;
    _focused.value = true;
    _focusFrame = static_cast<int>(Time::frameCount());
    _caret = utf8::Length(_text);
    _blinkStart = Time::unscaledTime();
    StartTyping();
    // Tells the window where the text goes, so an input method's candidates and an on-screen keyboard keep clear
    // of the field (the window's coordinates run down from its top).
    if (VideoUp())
        if (RectTransform* rt = GetComponent<RectTransform>(); rt && rt->laidOut()) {
            Rect r = rt->screenRect();
            int height = static_cast<int>(Camera::screenHeight());
            // In a window 1080 high, a field whose top edge is at 300 from the bottom starts at
            // 780 from the top.
            SDL_Rect area{static_cast<int>(r.x), height - static_cast<int>(r.yMax()), static_cast<int>(r.width),
                          static_cast<int>(r.height)};
            SDL_SetTextInputRect(&area);
        }
    Show();
}

void InputField::DeactivateInputField() {
    if (!_focused.value) return;
    // Cleared before the callback, so a handler that deactivates the field again returns at once
    // and onEndEdit fires once per edit.
    _focused.value = false;
    StopTyping();
    Show();
    onEndEdit.Invoke(_text);
}

void InputField::Insert(std::string_view typed) {
    std::string add = Clean(typed);
    if (add.empty()) return;
    if (characterLimit > 0) {
        // The min stops the unsigned subtraction from wrapping when the text is already over the
        // limit. With a limit of 10 and 8 characters present, 5 typed ones are cut to 2.
        size_t room = static_cast<size_t>(characterLimit) - std::min(utf8::Length(_text), static_cast<size_t>(characterLimit));
        if (utf8::Length(add) > room) add.resize(utf8::OffsetOf(add, room));
        if (add.empty()) return;
    }
    size_t at = utf8::OffsetOf(_text, _caret);
    std::string next = _text;
    next.insert(at, add);
    // Moved before Store, which checks the caret against the new text, draws it and calls the
    // handlers.
    _caret += utf8::Length(add);
    Store(std::move(next), true);
    _blinkStart = Time::unscaledTime();
}

void InputField::KeyPress(Key key, bool ctrl) {
    size_t length = utf8::Length(_text);
    _blinkStart = Time::unscaledTime();
    switch (key) {
        case Key::LeftArrow: if (_caret > 0) --_caret; break;
        case Key::RightArrow: if (_caret < length) ++_caret; break;
        case Key::Home: _caret = 0; break;
        case Key::End: _caret = length; break;
        case Key::Backspace:
            if (_caret > 0) {
                // The caret counts characters but erasing needs bytes: the two offsets span the
                // whole character before it, two bytes for a Cyrillic letter.
                size_t from = utf8::OffsetOf(_text, _caret - 1), to = utf8::OffsetOf(_text, _caret);
                std::string next = _text;
                next.erase(from, to - from);
                --_caret;
                Store(std::move(next), true);
            }
            break;
        case Key::Delete:
            if (_caret < length) {
                size_t from = utf8::OffsetOf(_text, _caret), to = utf8::OffsetOf(_text, _caret + 1);
                std::string next = _text;
                next.erase(from, to - from);
                Store(std::move(next), true);
            }
            break;
        case Key::Return:
        case Key::KeypadEnter:
            if (lineType == LineType::MultiLine) Insert("\n");
            else if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == &gameObject())
                es->SetSelectedGameObject(nullptr);
            else DeactivateInputField();
            break;
        case Key::Escape:
            if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == &gameObject())
                es->SetSelectedGameObject(nullptr);
            else DeactivateInputField();
            break;
        case Key::V:
            if (ctrl && VideoUp() && SDL_HasClipboardText()) {
                char* clip = SDL_GetClipboardText();
                if (clip) {
                    Insert(clip);
                    // SDL hands over ownership of the clipboard string, which has to be released
                    // with SDL_free.
                    SDL_free(clip);
                }
            }
            break;
        default: break;
    }
    Show();
}

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    // In a scrolling list a finger may only be starting to scroll: editing (and the on-screen keyboard) waits for
    // the tap to end on the field.
    Transform* parent = transform().parent();
    bool inList = parent && GetEventHandler<IDragHandler>(&parent->gameObject()) != nullptr;
    bool pressing = RawInput::GetMouseButtonDown(kMouseLeft);
    for (const Touch& t : RawInput::touches()) pressing = pressing || t.phase == TouchPhase::Began;
    // Nothing is activated yet; OnPointerClick starts the edit if the press ends as a click.
    if (inList && pressing) return;
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    Selectable::OnDeselect(e);
    DeactivateInputField();
}

void InputField::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    // A press on a field that is already being edited moves the caret there.
    Text* t = textComponent.get();
    RectTransform* rt = t ? t->GetComponent<RectTransform>() : nullptr;
    Vector2 local;
    // The frame check leaves the caret at the end of the text when this same press has just
    // started the edit.
    if (_focused.value && _focusFrame != static_cast<int>(Time::frameCount()) && rt && rt->ScreenPointToLocal(e.position, local))
        SetCaretPosition(t->CaretIndexAt(local));
}

void InputField::OnPointerClick(PointerEventData&) {
    if (IsInteractable() && !_focused.value) ActivateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    Show();
}

void InputField::OnDisable() {
    // Ends the edit first, so a field switched off while focused still gives back its share of the
    // text input count.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Update() {
    Selectable::Update();
    if (!_focused.value) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    bool ctrl = Any(RawInput::modifiers() & KeyMod::Ctrl) || Any(RawInput::modifiers() & KeyMod::Gui);
    // Characters arriving with Ctrl or Gui held belong to a shortcut and are not typed.
    if (!RawInput::inputString().empty() && !ctrl) Insert(RawInput::inputString());
    static const Key kKeys[] = {Key::LeftArrow, Key::RightArrow, Key::Home, Key::End, Key::Backspace,
                                Key::Delete, Key::Return, Key::KeypadEnter, Key::Escape, Key::V};
    for (Key k : kKeys) {
        // An earlier key in the list, or a handler it set off, may have ended the edit.
        if (!_focused.value) break;
        if (RawInput::GetKeyDown(k) && (k != Key::V || ctrl)) {
            KeyPress(k, ctrl);
            _repeatKey = k;
            _repeatAt = Time::unscaledTime() + kRepeatDelay;
        }
    }
    // Holding an arrow, Backspace or Delete repeats it, as typing anywhere else does.
    Key held = _repeatKey.value;
    bool repeats = held == Key::LeftArrow || held == Key::RightArrow || held == Key::Backspace || held == Key::Delete;
    if (_focused.value && repeats && RawInput::GetKey(held)) {
        // The due time advances by the interval, not from the present moment, so the rate doesn't
        // depend on the frame rate: a 0.1 s frame makes about two repeats. The cap of 8 limits how
        // much one long frame can erase.
        for (int n = 0; Time::unscaledTime() >= _repeatAt.value && n < 8; ++n) {
            KeyPress(held, false);
            _repeatAt.value += kRepeatInterval;
        }
    } else {
        _repeatKey = Key::None;
    }
    Show();
}

void InputField::Show() {
    if (Graphic* p = placeholder.get()) p->SetEnabled(_text.empty());
    Text* t = textComponent.get();
    if (!t) return;
    // Show runs each frame during editing, so the text is handed over only when it differs.
    if (t->text() != _text) t->SetText(_text);
    bool blinkOn = true;
    if (caretBlinkRate > 0) {
        // At 0.85 blinks per second a cycle lasts about 1.18 s, with the caret visible for the
        // first 0.59 s. A rate of zero or less keeps it lit.
        double phase = (Time::unscaledTime() - _blinkStart) * caretBlinkRate;
        blinkOn = phase - std::floor(phase) < 0.5;
    }
    t->SetCaret(_focused.value && blinkOn, _caret, caretColor, lineType == LineType::SingleLine);
}

}  // namespace engine
