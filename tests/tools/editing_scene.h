#pragma once
// A headless scene for the editing tools: the humans' scene (camera, pointer, grabber, a stainable floor with its top
// at y = 0) with the interface on a 1920 × 1080 screen (a tool canvas, where the tools' panels built by the game's own
// content open as the tool bar would open them), and the tools' process-wide flags cleared as a fresh run has them.
#include "content/editing_tools.h"
#include "control/medkit_panel.h"
#include "creatures/human_scene.h"
#include "support/ui_scene.h"
#include "tools/delete_panel.h"
#include "tools/move_panel.h"
#include "tools/possess_panel.h"
#include <string>

namespace Korvane::testing {

struct EditingScene : HumanScene, ScreenUi {
    explicit EditingScene(bool withFloor = true) : HumanScene(withFloor), ScreenUi("Tool Canvas") {
        MovePanel::IsUsingSelector = false;
        MovePanel::_selectAreaMessageShown = false;
        DeletePanel::IsUsingSelector = false;
        DeletePanel::_selectObjectMessageShown = false;
        DeletePanel::_selectAreaMessageShown = false;
        PossessPanel::_messageShown = false;
        MedkitPanel::IsApplyingBandage = false;
        MedkitPanel::_bandageMessageShown = false;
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
};

}  // namespace Korvane::testing
