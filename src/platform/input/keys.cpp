/*
 * Translates between Key values and their names, and matches modifier keys against requirements.
 * One table indexed by the enum serves both directions: KeyName reads it directly, and KeyFromName
 * searches it before turning to the aliases.
 */
#include "platform/input/keys.h"
#include <array>
#include <cctype>

namespace engine {

namespace {

constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);

// Entries must follow the order of the Key enum, since the position is the key's value: Key::A is
// 1 and finds "A" at index 1.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Return", "Escape", "Backspace", "Tab", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "Left", "Right", "Up", "Down",
    "LShift", "RShift", "LCtrl", "RCtrl", "LAlt", "RAlt", "LGui", "RGui",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Minus", "Equals", "LeftBracket", "RightBracket", "Backslash", "Semicolon", "Quote", "BackQuote", "Comma",
    "Period", "Slash",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9",
    "KeypadEnter", "KeypadPlus", "KeypadMinus", "KeypadMultiply", "KeypadDivide", "KeypadPeriod",
};

struct Alias { std::string_view name; Key key; };
// Extra spellings for input only. "Enter" reads as Key::Return, but KeyName writes that key as
// "Return".
constexpr Alias kAliases[] = {
    {"Enter", Key::Return}, {"Esc", Key::Escape},
    {"LeftShift", Key::LeftShift}, {"RightShift", Key::RightShift},
    {"LeftControl", Key::LeftControl}, {"RightControl", Key::RightControl},
    {"LeftCtrl", Key::LeftControl}, {"RightCtrl", Key::RightControl},
    {"LControl", Key::LeftControl}, {"RControl", Key::RightControl},
    {"LeftAlt", Key::LeftAlt}, {"RightAlt", Key::RightAlt},
    {"LeftGui", Key::LeftGui}, {"RightGui", Key::RightGui},
    {"LeftArrow", Key::LeftArrow}, {"RightArrow", Key::RightArrow},
    {"UpArrow", Key::UpArrow}, {"DownArrow", Key::DownArrow},
    {"Alpha0", Key::Alpha0}, {"Alpha1", Key::Alpha1}, {"Alpha2", Key::Alpha2}, {"Alpha3", Key::Alpha3},
    {"Alpha4", Key::Alpha4}, {"Alpha5", Key::Alpha5}, {"Alpha6", Key::Alpha6}, {"Alpha7", Key::Alpha7},
    {"Alpha8", Key::Alpha8}, {"Alpha9", Key::Alpha9},
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter because tolower is undefined for negative values, which a plain char can
    // hold.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// The array takes its size from Key::Count, so a key added without a name leaves the last entry
// empty and stops the build here.
static_assert(kNames.back() == "KeypadPeriod", "every key has a name");

// Each pair is judged alone. Requiring Shift (bits 1 and 2) with RShift held leaves 2, which is
// enough; requiring LShift with RShift held leaves 0 and fails. An empty requirement is met by
// anything.
bool ModifiersSatisfy(KeyMod held, KeyMod required) {
    const KeyMod pairs[] = {KeyMod::Shift, KeyMod::Ctrl, KeyMod::Alt, KeyMod::Gui};
    for (KeyMod pair : pairs) {
        KeyMod wanted = required & pair;
        if (Any(wanted) && !Any(held & wanted)) return false;
    }
    return true;
}

KeyMod ModifierOfKey(Key key) {
    switch (key) {
        case Key::LeftShift: return KeyMod::LShift;
        case Key::RightShift: return KeyMod::RShift;
        case Key::LeftControl: return KeyMod::LCtrl;
        case Key::RightControl: return KeyMod::RCtrl;
        case Key::LeftAlt: return KeyMod::LAlt;
        case Key::RightAlt: return KeyMod::RAlt;
        case Key::LeftGui: return KeyMod::LGui;
        case Key::RightGui: return KeyMod::RGui;
        default: return KeyMod::None;
    }
}

std::string_view KeyName(Key key) {
    size_t i = static_cast<size_t>(key);
    // Values outside the table, Key::Count among them, give "None" instead of reading past its
    // end.
    return i < kKeyCount ? kNames[i] : std::string_view("None");
}

Key KeyFromName(std::string_view name) {
    if (name.empty()) return Key::None;
    // Starts at 1 to pass over "None", which ends in the same result as an unknown name.
    for (size_t i = 1; i < kKeyCount; ++i)
        if (SameIgnoringCase(kNames[i], name)) return static_cast<Key>(i);
    for (const Alias& a : kAliases)
        if (SameIgnoringCase(a.name, name)) return a.key;
    return Key::None;
}

}  // namespace engine
