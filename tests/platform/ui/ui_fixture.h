#pragma once
// A fresh scene with an event system and one screen canvas at a chosen screen size, driven by whole frames with
// input pushed through the input feed, and helpers that place elements by their screen box.
#include "platform/input/input_feed.h"
#include "platform/input/input_script.h"
#include "platform/input/raw_input.h"
#include "platform/render/camera.h"
#include "platform/scene/application.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/game_object.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_factory.h"
#include "platform/ui/ui_system.h"
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

namespace ui_test {

using namespace engine;

struct UiFixture {
    explicit UiFixture(int width = 1920, int height = 1080) {
        Time::Reset();
        Routines::Clear();
        Application::SetMobilePlatform(false);
        InputFeed::Reset();
        InputFeed::Install();
        Camera::SetScreenSize(width, height);
        Scene::SetActive(&scene);
        events = UiFactory::CreateEventSystem()->GetComponent<EventSystem>();
        canvas = UiFactory::CreateCanvas("Canvas");
        root = &canvas->transform();
    }
    ~UiFixture() {
        scene.Clear();
        Templates::Clear();
        Routines::Clear();
        Scene::SetActive(nullptr);
        InputFeed::Reset();
        Application::SetMobilePlatform(false);
        Time::Reset();
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) FrameLoop::RunFrame(1.0 / 60);
    }
    // A mouse press and release at a screen point, one frame each (the click lands in the second frame).
    void Click(Vector2 at) {
        InputFeed::MouseMove(at);
        InputFeed::MouseButton(kMouseLeft, true);
        Frame();
        InputFeed::MouseButton(kMouseLeft, false);
        Frame();
    }
    void Press(Vector2 at) {
        InputFeed::MouseMove(at);
        InputFeed::MouseButton(kMouseLeft, true);
        Frame();
    }
    void MoveTo(Vector2 at) {
        InputFeed::MouseMove(at);
        Frame();
    }
    void Release() {
        InputFeed::MouseButton(kMouseLeft, false);
        Frame();
    }
    // A coloured, hit-testable box of `size` canvas units with its lower-left corner at `at` (from the parent's
    // lower-left corner).
    UiImage* BoxAt(const std::string& name, Vector2 at, Vector2 size, Transform* parent = nullptr) {
        UiImage* img = UiFactory::CreateImage(parent ? parent : root, name, Color::white(), size);
        img->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, at, size);
        return img;
    }
    static Vector2 Center(Component* c) {
        Canvas::ForceUpdateCanvases();
        return c->GetComponent<RectTransform>()->screenRect().center();
    }

    Scene scene{"ui test"};
    EventSystem* events = nullptr;
    Canvas* canvas = nullptr;
    Transform* root = nullptr;
};

inline bool Near(Rect a, Rect b, float tol = 0.01f) {
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.width - b.width) <= tol &&
           std::fabs(a.height - b.height) <= tol;
}
inline std::string Describe(Rect r) {
    return fmt::format("({}, {}, {} x {})", r.x, r.y, r.width, r.height);
}

}  // namespace ui_test
