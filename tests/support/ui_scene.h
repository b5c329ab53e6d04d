#pragma once
// A scene fixture with the interface: an event system and one screen canvas laid out 1:1 on a 1920 × 1080 screen,
// and a button placed by its screen box, for tests of what the game does with presses on the interface.
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_factory.h"
#include "support/scene_fixture.h"
#include <string>

namespace Korvane::testing {

struct UiScene : SceneFixture {
    explicit UiScene(bool mobile = false)
        : SceneFixture(mobile), _width(engine::Camera::screenWidth()), _height(engine::Camera::screenHeight()) {
        engine::Camera::SetScreenSize(1920, 1080);
        events = engine::UiFactory::CreateEventSystem()->GetComponent<engine::EventSystem>();
        canvas = &engine::UiFactory::CreateCanvas("Canvas")->transform();
    }
    ~UiScene() { engine::Camera::SetScreenSize(_width, _height); }

    // A button whose lower-left corner sits at `at` screen pixels.
    engine::Button* ButtonAt(const std::string& name, engine::Vector2 at, engine::Vector2 size = {300, 100}) {
        engine::Button* b = engine::UiFactory::CreateButton(canvas, name, name, size);
        b->GetComponent<engine::RectTransform>()->Place({0, 0}, {0, 0}, at, size);
        return b;
    }

    engine::EventSystem* events = nullptr;
    engine::Transform* canvas = nullptr;

private:
    int _width, _height;
};

}  // namespace Korvane::testing
