#pragma once
// Keyboard keys as the game names them, independent of the window library. Letter and digit keys mean the key that
// types that character on the user's layout; on a layout without Latin letters, the key in the same place on a US
// keyboard.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class Key : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, LeftGui, RightGui,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, BackQuote, Comma, Period, Slash,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadEnter, KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod,
    Count
};

// Modifier keys as a set. A set holding both sides of a pair (Shift = LShift | RShift) asks for either side when
// used as a requirement.
enum class KeyMod : uint8_t {
    None = 0,
    LShift = 1 << 0, RShift = 1 << 1, LCtrl = 1 << 2, RCtrl = 1 << 3,
    LAlt = 1 << 4, RAlt = 1 << 5, LGui = 1 << 6, RGui = 1 << 7,
    Shift = LShift | RShift, Ctrl = LCtrl | RCtrl, Alt = LAlt | RAlt, Gui = LGui | RGui,
};
constexpr KeyMod operator|(KeyMod a, KeyMod b) {
    return static_cast<KeyMod>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr KeyMod operator&(KeyMod a, KeyMod b) {
    return static_cast<KeyMod>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr bool Any(KeyMod m) { return m != KeyMod::None; }

// Whether the held modifiers satisfy a requirement: for each pair named in `required`, one named side is held
// (both sides named: either will do). Modifiers that are held but not required do not matter.
bool ModifiersSatisfy(KeyMod held, KeyMod required);

// The modifier a key stands for (LeftShift → LShift), or None for other keys.
KeyMod ModifierOfKey(Key key);

// Names used by scripts and logs: "A".."Z", "0".."9", "Space", "Return", "Escape", "LShift", "RCtrl", "Left",
// "F5", "Keypad3", … KeyFromName also accepts any letter case and a few long forms ("Enter", "LeftShift",
// "LeftArrow"); it gives Key::None for an unknown name.
std::string_view KeyName(Key key);
Key KeyFromName(std::string_view name);

}  // namespace engine
