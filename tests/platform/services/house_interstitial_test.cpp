#include "platform/input/input_feed.h"
#include "platform/input/raw_input.h"
#include "platform/render/render_device.h"
#include "platform/render/render_system.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/services/ads.h"
#include "platform/services/house_interstitial.h"
#include "platform/services/main_thread_queue.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <string>

using namespace engine;

namespace {
constexpr int kWidth = 320, kHeight = 180;

RenderDevice* Device() {
    static std::string error;
    static std::unique_ptr<RenderDevice> device = RenderDevice::CreateHeadless(kWidth, kHeight, &error);
    if (!device) ADD_FAILURE() << "no headless GL device: " << error;
    return device.get();
}

// A screen with the interstitial installed as the built-in provider's presenter, and the player's input.
struct ScreenFixture {
    ScreenFixture() {
        Time::Reset();
        Scene::SetActive(&scene);
        if (RenderDevice* d = Device()) RenderSystem::Install(*d);
        RenderSystem::SetScreenClearColor(Color(0, 1, 0));
        InputFeed::Reset();
        InputFeed::Install();
        HouseAds::Reset();
        MainThreadQueue::Clear();
        HouseInterstitial::Install();
        HouseInterstitial::SetCloseDelay(0.5f);
    }
    ~ScreenFixture() {
        HouseInterstitial::Uninstall();
        HouseAds::Reset();
        MainThreadQueue::Clear();
        InputFeed::Uninstall();
        InputFeed::Reset();
        RenderSystem::Uninstall();
        scene.Clear();
        Scene::SetActive(nullptr);
        Time::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) FrameLoop::RunFrame(1.0 / 60);
    }
    bool Show() {
        return HouseAds::Show([this] { ++closed; });
    }
    Vector2 button() const { return HouseInterstitial::CloseButtonRect(kWidth, kHeight).center(); }
    Image Screen() {
        Image img;
        std::string error;
        EXPECT_TRUE(RenderSystem::RenderFrame());
        EXPECT_TRUE(Device()->ReadPixels(img, &error)) << error;
        return img;
    }
    Scene scene{"interstitial test"};
    int closed = 0;
};

// Screen pixel (x, y from the bottom) as 0..255 values.
struct Px {
    int r, g, b;
};
Px At(const Image& img, int x, int yFromBottom) {
    const uint8_t* p = img.at(x, img.height - 1 - yFromBottom);
    return {p[0], p[1], p[2]};
}
}  // namespace

TEST(HouseInterstitial, TheCloseButtonTakesAClickOnItOnceTheDelayIsOver) {
    const Vector2 away{40, 40};
    enum class Action { MouseClick, MouseOnThenOff, MouseOffThenOn, FingerTap, FingerOnThenOff, Escape };
    struct Case { const char* name; Action action; int waitFrames; bool closes; };
    for (auto c : {Case{"a mouse click on the button", Action::MouseClick, 40, true},
                   Case{"a click before the delay is over", Action::MouseClick, 10, false},
                   Case{"pressed on it, released away", Action::MouseOnThenOff, 40, false},
                   Case{"pressed away, released on it", Action::MouseOffThenOn, 40, false},
                   Case{"a finger tap on the button", Action::FingerTap, 40, true},
                   Case{"a finger that slides off", Action::FingerOnThenOff, 40, false},
                   Case{"the Escape key", Action::Escape, 40, true}}) {
        ScreenFixture fx;
        ASSERT_TRUE(fx.Show()) << c.name;
        EXPECT_TRUE(HouseInterstitial::isOpen());
        EXPECT_TRUE(HouseAds::isShowing());
        EXPECT_FALSE(fx.Show()) << c.name << ": one at a time";
        fx.Frames(c.waitFrames);
        Vector2 button = fx.button();
        switch (c.action) {
            case Action::MouseClick:
            case Action::MouseOnThenOff:
            case Action::MouseOffThenOn:
                InputFeed::MouseMove(c.action == Action::MouseOffThenOn ? away : button);
                InputFeed::MouseButton(kMouseLeft, true);
                fx.Frames(1);
                InputFeed::MouseMove(c.action == Action::MouseClick || c.action == Action::MouseOffThenOn ? button
                                                                                                           : away);
                InputFeed::MouseButton(kMouseLeft, false);
                break;
            case Action::FingerTap:
            case Action::FingerOnThenOff:
                InputFeed::FingerDown(77, button);
                fx.Frames(1);
                if (c.action == Action::FingerOnThenOff) InputFeed::FingerMove(77, away);
                InputFeed::FingerUp(77, c.action == Action::FingerTap ? button : away);
                break;
            case Action::Escape:
                InputFeed::KeyEvent(Key::Escape, true);  // closes as it goes down
                break;
        }
        fx.Frames(1);
        EXPECT_EQ(HouseInterstitial::isOpen(), !c.closes) << c.name;
        EXPECT_EQ(fx.closed, 0) << c.name << ": the provider hears of it at the next frame";
        fx.Frames(1);
        EXPECT_EQ(fx.closed, c.closes ? 1 : 0) << c.name;
        EXPECT_EQ(HouseAds::isShowing(), !c.closes) << c.name;
    }
}

TEST(HouseInterstitial, CoversTheScreenAboveEverythingUntilClosed) {
    ScreenFixture fx;
    if (!Device()) return;
    Image before = fx.Screen();
    Px corner = At(before, 2, 2);
    EXPECT_EQ(corner.g, 255) << "the screen's clear colour before";

    ASSERT_TRUE(fx.Show());
    fx.Frames(40);
    Image shown = fx.Screen();
    if (const char* path = std::getenv("KORVANE_INTERSTITIAL_PNG")) WritePngFile(path, shown);
    Px dim = At(shown, 2, 2);
    EXPECT_LT(dim.r + dim.g + dim.b, 40) << "the backdrop darkens the whole screen";
    Rect poster = HouseInterstitial::PosterRect(kWidth, kHeight);
    Px sky = At(shown, static_cast<int>(poster.x + poster.width * 0.5f), static_cast<int>(poster.yMax() - 20));
    EXPECT_GT(sky.b, sky.r + 40) << "the poster's sky is at the top";
    Px ground = At(shown, static_cast<int>(poster.x + poster.width * 0.1f), static_cast<int>(poster.y + 6));
    EXPECT_LT(ground.r + ground.g + ground.b, 3 * 110) << "and its ground at the bottom";
    Vector2 button = fx.button();
    Px cross = At(shown, static_cast<int>(button.x), static_cast<int>(button.y));
    EXPECT_GT(cross.r + cross.g + cross.b, 3 * 200) << "the close button's cross";

    InputFeed::KeyEvent(Key::Escape, true);
    fx.Frames(1);
    Image after = fx.Screen();
    EXPECT_EQ(At(after, 2, 2).g, 255) << "gone once closed";
}

TEST(HouseInterstitial, ServesBothAdSdksOnceInstalled) {
    ScreenFixture fx;
    MediationSdk::Reset();
    ServiceSettings::Set(ServiceSettings{});
    MediationSdk::Initialize();
    const std::string unit = "0123456789abcdef";
    int loaded = 0, hidden = 0;
    MediationSdk::OnInterstitialLoaded.Add([&](const std::string&) { ++loaded; });
    MediationSdk::OnInterstitialHidden.Add([&](const std::string&) { ++hidden; });
    fx.Frames(1);
    MediationSdk::LoadInterstitial(unit);
    fx.Frames(1);
    ASSERT_EQ(loaded, 1);
    MediationSdk::ShowInterstitial(unit);
    EXPECT_TRUE(HouseInterstitial::isOpen());
    fx.Frames(40);
    InputFeed::KeyEvent(Key::Escape, true);
    fx.Frames(2);
    EXPECT_EQ(hidden, 1);
    MediationSdk::Reset();

    HouseInterstitial::Uninstall();
    EXPECT_FALSE(HouseAds::hasPresenter()) << "uninstalling lets go of the provider";
}
