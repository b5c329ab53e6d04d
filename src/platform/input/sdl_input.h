#pragma once
// Translation of the window library's events into the input feed. The header stays free of library types: the
// event is passed as an untyped pointer to the library's event record.
namespace engine {

class SdlInput {
public:
    // Call once the video system is up: notes whether a touch screen is present and, on a touch platform, lets the
    // mouse act as a finger (so a phone build can be tried with a mouse).
    static void Init();
    // The window whose size turns positions into pixels when an event names no window (may be null).
    static void SetWindow(void* sdlWindow);
    // Pushes what one event (an SDL_Event*) means for the input; true when it was an input event.
    static bool HandleEvent(const void* sdlEvent);
};

}  // namespace engine
