#pragma once
// The interface of a test scene: an event system and one screen canvas laid out 1:1 on a 1920 × 1080 screen, and
// panels built by the game's content opened on it; and a scene fixture with it, with a button placed by its screen
// box, for tests of what the game does with presses on the interface.
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_factory.h"
#include "support/scene_fixture.h"
#include <string>

namespace Korvane::testing {

// A base of a scene fixture, after the scene itself: the screen's size is put back when it goes.
struct ScreenUi {
    explicit ScreenUi(const std::string& canvasName = "Canvas")
        : _width(engine::Camera::screenWidth()), _height(engine::Camera::screenHeight()) {
        engine::Camera::SetScreenSize(1920, 1080);
        events = engine::UiFactory::CreateEventSystem()->GetComponent<engine::EventSystem>();
        canvas = &engine::UiFactory::CreateCanvas(canvasName)->transform();
    }
    ~ScreenUi() { engine::Camera::SetScreenSize(_width, _height); }
    ScreenUi(const ScreenUi&) = delete;
    ScreenUi& operator=(const ScreenUi&) = delete;

    // Builds a panel with the game's content and opens it (the tool bar keeps panels hidden until their button).
    template <class Panel>
    Panel* Open(engine::GameObject* (*build)(engine::Transform&)) {
        engine::GameObject* root = build(*canvas);
        root->SetActive(false);
        root->SetActive(true);
        return root->GetComponent<Panel>();
    }

    engine::EventSystem* events = nullptr;
    engine::Transform* canvas = nullptr;

private:
    int _width, _height;
};

struct UiScene : SceneFixture, ScreenUi {
    explicit UiScene(bool mobile = false) : SceneFixture(mobile) {}

    // A button whose lower-left corner sits at `at` screen pixels.
    engine::Button* ButtonAt(const std::string& name, engine::Vector2 at, engine::Vector2 size = {300, 100}) {
        engine::Button* b = engine::UiFactory::CreateButton(canvas, name, name, size);
        b->GetComponent<engine::RectTransform>()->Place({0, 0}, {0, 0}, at, size);
        return b;
    }
};

}  // namespace Korvane::testing
