/*
 * Turns SDL events into calls on InputFeed, which in turn fills the input snapshot of the frame.
 * HandleEvent picks the case by event type; mouse and finger positions first pass through a
 * conversion to picture pixels with y upwards, and keys through a lookup that tries the typed
 * character before the place on the keyboard. The only state kept here is the fallback window,
 * used when an event names no window that still exists, so SetWindow should come before such
 * events. Init reads the touch devices and sets an SDL hint, so it needs SDL's video system
 * running.
 */
#include "platform/input/sdl_input.h"
#include "platform/input/input_feed.h"
#include "platform/input/raw_input.h"
#include "platform/scene/application.h"
#include <SDL.h>

namespace engine {

namespace {

// Not owned here: the pointer is only borrowed to ask for sizes, and it must be replaced or
// cleared through SetWindow before the window is destroyed.
SDL_Window* gWindow = nullptr;

// Letters, digits and punctuation by the character the key types, so a shortcut follows the user's layout.
Key KeyFromCharacter(SDL_Keycode code) {
    // SDL reports the unshifted character, so lower-case codes cover capitals too. The offset
    // works only while Key::A to Key::Z are consecutive: 'c' is 2 after 'a' and gives Key::A + 2.
    // The digits below need Alpha0 to Alpha9 in the same unbroken order.
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (code - SDLK_0));
    switch (code) {
        case SDLK_MINUS: return Key::Minus;
        case SDLK_EQUALS: return Key::Equals;
        case SDLK_LEFTBRACKET: return Key::LeftBracket;
        case SDLK_RIGHTBRACKET: return Key::RightBracket;
        case SDLK_BACKSLASH: return Key::Backslash;
        case SDLK_SEMICOLON: return Key::Semicolon;
        case SDLK_QUOTE: return Key::Quote;
        case SDLK_BACKQUOTE: return Key::BackQuote;
        case SDLK_COMMA: return Key::Comma;
        case SDLK_PERIOD: return Key::Period;
        case SDLK_SLASH: return Key::Slash;
        // None means "no match by character", which sends TranslateKey on to the lookup by place;
        // keypad, arrow and function keys take this way.
        default: return Key::None;
    }
}

// Everything else by the key's place on the keyboard; also the fallback for layouts without Latin letters.
Key KeyFromPlace(SDL_Scancode sc) {
    // These ranges rely on both enums running in step. SDL's scancodes put 1 to 9 first and 0
    // after 9, unlike Key, where Alpha0 comes before Alpha1, so the two zero keys can't join the
    // ranges and have their own cases in the switch.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Keypad1) + (sc - SDL_SCANCODE_KP_1));
    switch (sc) {
        case SDL_SCANCODE_0: return Key::Alpha0;
        case SDL_SCANCODE_KP_0: return Key::Keypad0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: return Key::Return;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_DELETE: return Key::Delete;
        case SDL_SCANCODE_INSERT: return Key::Insert;
        case SDL_SCANCODE_HOME: return Key::Home;
        case SDL_SCANCODE_END: return Key::End;
        case SDL_SCANCODE_PAGEUP: return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
        case SDL_SCANCODE_LEFT: return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT: return Key::RightArrow;
        case SDL_SCANCODE_UP: return Key::UpArrow;
        case SDL_SCANCODE_DOWN: return Key::DownArrow;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_LGUI: return Key::LeftGui;
        case SDL_SCANCODE_RGUI: return Key::RightGui;
        case SDL_SCANCODE_MINUS: return Key::Minus;
        case SDL_SCANCODE_EQUALS: return Key::Equals;
        case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
        case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
        case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
        case SDL_SCANCODE_APOSTROPHE: return Key::Quote;
        case SDL_SCANCODE_GRAVE: return Key::BackQuote;
        case SDL_SCANCODE_COMMA: return Key::Comma;
        case SDL_SCANCODE_PERIOD: return Key::Period;
        case SDL_SCANCODE_SLASH: return Key::Slash;
        case SDL_SCANCODE_KP_ENTER: return Key::KeypadEnter;
        case SDL_SCANCODE_KP_PLUS: return Key::KeypadPlus;
        case SDL_SCANCODE_KP_MINUS: return Key::KeypadMinus;
        case SDL_SCANCODE_KP_MULTIPLY: return Key::KeypadMultiply;
        case SDL_SCANCODE_KP_DIVIDE: return Key::KeypadDivide;
        case SDL_SCANCODE_KP_PERIOD: return Key::KeypadPeriod;
        default: return Key::None;
    }
}

// The character wins over the place. On a French layout the key at the Q place types 'a' and
// becomes Key::A; on a Russian layout the same key types a Cyrillic letter, matches nothing by
// character and becomes Key::Q by place.
Key TranslateKey(const SDL_Keysym& sym) {
    Key k = KeyFromCharacter(sym.sym);
    return k != Key::None ? k : KeyFromPlace(sym.scancode);
}

// An id of 0 means the event names no window, and SDL returns null for an id whose window is gone.
// Both end at gWindow, which may itself be null, so callers check the result.
SDL_Window* WindowOf(Uint32 windowId) {
    SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    return w ? w : gWindow;
}

// Window points (origin top-left) to picture pixels (origin bottom-left).
Vector2 PointToScreen(Uint32 windowId, float x, float y) {
    SDL_Window* w = WindowOf(windowId);
    // Without a window there is no height to flip against, so the point goes back unchanged.
    if (!w) return {x, y};
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GetWindowSizeInPixels(w, &pw, &ph);
    // On a high-density display a window has more pixels than points. With 800x600 points and
    // 1600x1200 pixels both scales are 2, so the point (100, 50) becomes (200, 1200 - 100) = (200,
    // 1100). A size of zero falls back to scale 1 instead of dividing by zero.
    float sx = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.0f;
    return {x * sx, static_cast<float>(ph) - y * sy};
}

// Normalised touch coordinates (0..1 across the window, origin top-left) to picture pixels.
Vector2 TouchToScreen(Uint32 windowId, float nx, float ny) {
    SDL_Window* w = WindowOf(windowId);
    int pw = 0, ph = 0;
    if (w) SDL_GetWindowSizeInPixels(w, &pw, &ph);
    // In a 1600x1200 picture the touch (0.25, 0.25) becomes (400, 900). With no window both sizes
    // stay 0 and the result is (0, 0).
    return {nx * static_cast<float>(pw), (1.0f - ny) * static_cast<float>(ph)};
}

// Folds device and finger into one key, the same for the down, move and up events of a touch,
// which is how the feed can tell that they belong together. Multiplying by an odd number maps
// different devices to different values, so finger 0 on two devices gets two keys. The casts to
// unsigned make the wrap-around well defined.
uint64_t FingerKey(SDL_TouchID device, SDL_FingerID finger) {
    return static_cast<uint64_t>(finger) ^ (static_cast<uint64_t>(device) * 0x9E3779B97F4A7C15ull);
}

// SDL counts left 1, middle 2, right 3, while the game counts left 0, right 1, middle 2, so
// subtracting one would swap right and middle. Buttons the game has no number for give -1 and are
// not forwarded.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return kMouseLeft;
        case SDL_BUTTON_RIGHT: return kMouseRight;
        case SDL_BUTTON_MIDDLE: return kMouseMiddle;
        case SDL_BUTTON_X1: return kMouseX1;
        case SDL_BUTTON_X2: return kMouseX2;
        default: return -1;
    }
}

// On a touch platform the mouse position comes from the first touch, so the mouse events that the library makes
// up from touches would only fight it.
bool IgnoreMouse(Uint32 which) { return which == SDL_TOUCH_MOUSEID && Application::isMobilePlatform(); }

}  // namespace

void SdlInput::Init() {
    // With "1" SDL also reports the mouse as a finger, which then arrives through the finger cases
    // of HandleEvent. Elsewhere "0" keeps a mouse from showing up as touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, Application::isMobilePlatform() ? "1" : "0");
    InputFeed::SetTouchScreenPresent(SDL_GetNumTouchDevices() > 0);
}

void SdlInput::SetWindow(void* sdlWindow) { gWindow = static_cast<SDL_Window*>(sdlWindow); }

bool SdlInput::HandleEvent(const void* sdlEvent) {
    if (!sdlEvent) return false;
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    switch (e.type) {
        case SDL_MOUSEMOTION:
            // An ignored event still returns true: it was input, only not needed twice.
            if (IgnoreMouse(e.motion.which)) return true;
            InputFeed::MouseMove(PointToScreen(e.motion.windowID, static_cast<float>(e.motion.x),
                                               static_cast<float>(e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (IgnoreMouse(e.button.which)) return true;
            // The position goes in before the button, so a press is recorded at the place where it
            // happened even when no motion event came first.
            InputFeed::MouseMove(PointToScreen(e.button.windowID, static_cast<float>(e.button.x),
                                               static_cast<float>(e.button.y)));
            int b = ButtonIndex(e.button.button);
            if (b >= 0) InputFeed::MouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (IgnoreMouse(e.wheel.which)) return true;
            // With a flipped ("natural") wheel direction SDL reports the opposite sign.
            // Multiplying by -1 restores the meaning RawInput promises: a flipped y of -1 becomes
            // 1, rolling away from the user.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            InputFeed::Wheel({e.wheel.preciseX * flip, e.wheel.preciseY * flip});
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Some platforms list a touch device only after its first use, so the count taken in
            // Init can be 0; a finger event settles it.
            InputFeed::SetTouchScreenPresent(true);
            uint64_t key = FingerKey(e.tfinger.touchId, e.tfinger.fingerId);
            Vector2 p = TouchToScreen(e.tfinger.windowID, e.tfinger.x, e.tfinger.y);
            if (e.type == SDL_FINGERDOWN) InputFeed::FingerDown(key, p);
            else if (e.type == SDL_FINGERMOTION) InputFeed::FingerMove(key, p);
            else InputFeed::FingerUp(key, p);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat sends further key-down events while a key is held. Passing them on would
            // report a new press for a key that never came up.
            if (e.key.repeat) return true;
            Key k = TranslateKey(e.key.keysym);
            if (k != Key::None) InputFeed::KeyEvent(k, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_TEXTINPUT:
            InputFeed::Text(e.text.text);
            return true;
        case SDL_WINDOWEVENT:
            // Once the focus is gone, the release of a held key or button may go to another window
            // and never arrive here, so everything is let go now. Other window events return
            // false, as they are not input.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                InputFeed::ReleaseAll();
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace engine
