// The window library's events as the game sees them. Runs on SDL's offscreen video driver (no display needed).
#include "platform/input/input_feed.h"
#include "platform/input/raw_input.h"
#include "platform/input/sdl_input.h"
#include "platform/scene/application.h"
#include <SDL.h>
#include <gtest/gtest.h>
#include <cstdlib>

using namespace engine;

namespace {

// Builds SDL events by hand and gives them straight to SdlInput::HandleEvent, so no real device or
// event queue takes part. All tests share one hidden window of 200 by 100, and the expected
// positions are worked out from that size. What an event did becomes visible in RawInput after
// InputFeed::BeginFrame.
class SdlInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The last argument 0 keeps a driver already set in the environment, so the tests can also
        // be run on a real display.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("input test", 0, 0, 200, 100, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    static void TearDownTestSuite() {
        // The window is null if its creation failed, and this function still runs then.
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void SetUp() override {
        InputFeed::Reset();
        Application::SetMobilePlatform(false);
        // The window gives the size used to turn event coordinates into pixels. TearDown takes it
        // away again, so the pointer is not kept after the suite destroys the window.
        SdlInput::SetWindow(window);
    }
    void TearDown() override {
        InputFeed::Reset();
        Application::SetMobilePlatform(false);
        SdlInput::SetWindow(nullptr);
    }
    // Coordinates are SDL's own, counted from the top left of the window. `which` names the mouse;
    // 0 stands for an ordinary one here.
    static SDL_Event Motion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window);
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    static SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window);
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels, again from
    // the top left.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = SDL_GetWindowID(window);
        return e;
    }
    static SDL_Event KeyEv(Uint32 type, SDL_Keycode sym, SDL_Scancode sc, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = sc;
        e.key.repeat = repeat;
        return e;
    }
    // Static because the suite's setup and teardown are static and run once for all the tests.
    static inline SDL_Window* window = nullptr;
};

}  // namespace

// The y axis is turned over using the window height: y 20 from the top becomes 100 - 20 = 80, and
// y 0 becomes 100.
TEST_F(SdlInputTest, MousePositionsArePicturePixelsFromTheBottomLeft) {
    SDL_Event e = Motion(10, 20);
    EXPECT_TRUE(SdlInput::HandleEvent(&e));
    InputFeed::BeginFrame();
    EXPECT_EQ(RawInput::mousePosition(), (Vector2{10, 80}));
    // No motion event comes before this press, so the mouse position must be taken from the button
    // event itself.
    e = Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 150, 0);
    SdlInput::HandleEvent(&e);
    InputFeed::BeginFrame();
    EXPECT_EQ(RawInput::mousePosition(), (Vector2{150, 100}));
    EXPECT_TRUE(RawInput::GetMouseButtonDown(kMouseRight));
    e = Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 150, 0);
    SdlInput::HandleEvent(&e);
    InputFeed::BeginFrame();
    EXPECT_TRUE(RawInput::GetMouseButtonUp(kMouseRight));

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.5f;
    // With the flipped direction SDL reports the opposite sign, so 1.5 has to be turned into -1.5.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SdlInput::HandleEvent(&wheel);
    InputFeed::BeginFrame();
    EXPECT_EQ(RawInput::mouseScrollDelta().y, -1.5f) << "a flipped wheel reads the way the user rolled it";
}

TEST_F(SdlInputTest, FingersAreNumberedAndPlacedInPixels) {
    // Fractions are scaled by the window and turned over: x is 0.5 * 200 = 100 and y is (1 - 0.25)
    // * 100 = 75. For the second finger, y 1.0 is the bottom edge and becomes 0.
    SDL_Event a = Finger(SDL_FINGERDOWN, 1000001, 0.5f, 0.25f);
    SDL_Event b = Finger(SDL_FINGERDOWN, 55, 0.0f, 1.0f);
    SdlInput::HandleEvent(&a);
    SdlInput::HandleEvent(&b);
    InputFeed::BeginFrame();
    ASSERT_EQ(RawInput::touchCount(), 2);
    EXPECT_EQ(RawInput::GetTouch(0).fingerId, 0);
    EXPECT_EQ(RawInput::GetTouch(0).position, (Vector2{100, 75}));
    EXPECT_EQ(RawInput::GetTouch(1).fingerId, 1);
    EXPECT_EQ(RawInput::GetTouch(1).position, (Vector2{0, 0}));
    // SetUp chose a desktop, so only the finger events can have made this true.
    EXPECT_TRUE(RawInput::touchSupported()) << "a finger proves there is a touch screen";
    SDL_Event up = Finger(SDL_FINGERUP, 1000001, 0.5f, 0.5f);
    SdlInput::HandleEvent(&up);
    InputFeed::BeginFrame();
    EXPECT_EQ(RawInput::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(RawInput::GetTouch(0).position, (Vector2{100, 50}));
}

// SDL can also send a touch as a mouse event marked SDL_TOUCH_MOUSEID. A phone already takes its
// mouse position from the touches, so there the copy is dropped; on a desktop it still counts as a
// click.
TEST_F(SdlInputTest, MouseEventsMadeUpFromTouchesAreLeftOutOnATouchPlatform) {
    for (bool mobile : {false, true}) {
        InputFeed::Reset();
        Application::SetMobilePlatform(mobile);
        SDL_Event e = Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 30, SDL_TOUCH_MOUSEID);
        SdlInput::HandleEvent(&e);
        InputFeed::BeginFrame();
        EXPECT_EQ(RawInput::GetMouseButtonDown(0), !mobile) << (mobile ? "phone" : "desktop");
    }
}

TEST_F(SdlInputTest, KeysFollowTheLayoutForLettersAndThePlaceOtherwise) {
    struct Case { SDL_Keycode sym; SDL_Scancode sc; Key key; const char* what; };
    const Case cases[] = {
        {SDLK_r, SDL_SCANCODE_R, Key::R, "R on a US layout"},
        {SDLK_q, SDL_SCANCODE_A, Key::Q, "Q on a French layout sits where A is"},
        {0x0440 /* Cyrillic er */, SDL_SCANCODE_H, Key::H, "a Cyrillic layout falls back to the place"},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, Key::LeftShift, "left Shift"},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, Key::Keypad5, "keypad 5"},
        {SDLK_F5, SDL_SCANCODE_F5, Key::F5, "F5"},
        {SDLK_0, SDL_SCANCODE_0, Key::Alpha0, "0"},
    };
    for (const Case& c : cases) {
        InputFeed::Reset();
        SDL_Event down = KeyEv(SDL_KEYDOWN, c.sym, c.sc);
        SdlInput::HandleEvent(&down);
        InputFeed::BeginFrame();
        EXPECT_TRUE(RawInput::GetKeyDown(c.key)) << c.what;
        SDL_Event repeat = KeyEv(SDL_KEYDOWN, c.sym, c.sc, 1);
        SDL_Event up = KeyEv(SDL_KEYUP, c.sym, c.sc);
        SdlInput::HandleEvent(&up);
        // Only the repeat flag sets this event apart from a new press. If it were taken as one,
        // the key would be held with no later release to free it.
        SdlInput::HandleEvent(&repeat);  // a repeat after the release must not press it again
        InputFeed::BeginFrame();
        EXPECT_TRUE(RawInput::GetKeyUp(c.key)) << c.what;
        EXPECT_FALSE(RawInput::GetKey(c.key)) << c.what;
    }
}

// E is held when the focus goes, and its real key-up may then go to another window, so the loss
// itself has to release it.
TEST_F(SdlInputTest, FocusLossReleasesEverythingAndOtherEventsAreNotInput) {
    SDL_Event down = KeyEv(SDL_KEYDOWN, SDLK_e, SDL_SCANCODE_E);
    SdlInput::HandleEvent(&down);
    InputFeed::BeginFrame();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_TRUE(SdlInput::HandleEvent(&focus));
    InputFeed::BeginFrame();
    EXPECT_TRUE(RawInput::GetKeyUp(Key::E));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The return value tells the caller whether the event was input. A quit event gives false and
    // is left to others, and so does a null pointer.
    EXPECT_FALSE(SdlInput::HandleEvent(&quit));
    EXPECT_FALSE(SdlInput::HandleEvent(nullptr));
}
