#pragma once
// A headless scene for the editing tools: the humans' scene (camera, pointer, grabber, a stainable floor with its top
// at y = 0) with an event system and a tool canvas on a 1920 × 1080 screen, the tools' panels built by the game's own
// content and opened as the tool bar would, and the tools' process-wide flags cleared as a fresh run has them.
#include "content/editing_tools.h"
#include "control/medkit_panel.h"
#include "creatures/human_scene.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_factory.h"
#include "tools/delete_panel.h"
#include "tools/move_panel.h"
#include "tools/possess_panel.h"
#include <string>

namespace Korvane::testing {

struct EditingScene : HumanScene {
    explicit EditingScene(bool withFloor = true)
        : HumanScene(withFloor), _width(engine::Camera::screenWidth()), _height(engine::Camera::screenHeight()) {
        engine::Camera::SetScreenSize(1920, 1080);
        engine::UiFactory::CreateEventSystem();
        canvas = &engine::UiFactory::CreateCanvas("Tool Canvas")->transform();
        MovePanel::IsUsingSelector = false;
        MovePanel::_selectAreaMessageShown = false;
        DeletePanel::IsUsingSelector = false;
        DeletePanel::_selectObjectMessageShown = false;
        DeletePanel::_selectAreaMessageShown = false;
        PossessPanel::_messageShown = false;
        MedkitPanel::IsApplyingBandage = false;
        MedkitPanel::_bandageMessageShown = false;
    }
    ~EditingScene() { engine::Camera::SetScreenSize(_width, _height); }

    // Builds a panel with the game's content and opens it (the tool bar keeps panels hidden until their button).
    template <class Panel>
    Panel* Open(engine::GameObject* (*build)(engine::Transform&)) {
        engine::GameObject* root = build(*canvas);
        root->SetActive(false);
        root->SetActive(true);
        return root->GetComponent<Panel>();
    }

    // A press at `from`, dragged to `to` over a few frames and let go there.
    void Drag(engine::Vector2 from, engine::Vector2 to, int frames = 4) {
        MouseDown(from);
        Frames();
        for (int i = 1; i <= frames; ++i) {
            MouseMove(engine::Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)));
            Frames();
        }
        MouseUp();
        Frames();
    }

    void Tap(engine::Vector2 at) {
        MouseDown(at);
        Frames();
        MouseUp();
        Frames();
    }

    engine::Transform* canvas = nullptr;

private:
    int _width, _height;
};

}  // namespace Korvane::testing
