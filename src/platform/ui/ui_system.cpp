#include "platform/ui/ui_system.h"
#include "platform/input/input_script.h"
#include "platform/render/render_system.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_demo.h"
#include <vector>

namespace engine {

namespace {

// Draws the screen canvases over the world, lowest sortingOrder first.
class OverlayCanvases : public OverlayDrawer {
public:
    void DrawOverlay(OverlayBatch& batch) override {
        Canvas::RootsTopmostFirst(_roots);
        for (size_t i = _roots.size(); i-- > 0;)
            if (_roots[i]->renderMode == RenderMode::ScreenSpaceOverlay) _roots[i]->DrawOverlay(batch);
    }

private:
    std::vector<Canvas*> _roots;
};

struct State {
    int hook = 0;
    int overlay = -1;
    OverlayCanvases drawer;
};

State& S() {
    static State s;
    return s;
}

// Every program that shows an interface links this file, so the interface's show-case scene can be asked for by
// name ("--scene UiDemo") without the runner knowing about it.
const bool kDemoSceneRegistered = [] {
    RegisterUiDemoScene();
    return true;
}();

}  // namespace

void UiSystem::BeforeUpdate() {
    Canvas::ForceUpdateCanvases();
    if (EventSystem* es = EventSystem::current()) es->Process(false);
}

void UiSystem::Install() {
    State& s = S();
    if (s.hook) return;
    s.hook = FrameLoop::AddHook(Stage::BeforeUpdate, [] { BeforeUpdate(); });
    s.overlay = RenderSystem::AddOverlay(&s.drawer, 100);
    // A scripted click presses the element where it is, scrolling it into view first when it is out of sight.
    ScriptPlayer::SetClickResolver([](const std::string& name, Vector2& point) {
        return EventSystem::FindClickTarget(name, point) ||
               (EventSystem::ScrollIntoViewToClick(name) && EventSystem::FindClickTarget(name, point));
    });
}

void UiSystem::Uninstall() {
    State& s = S();
    if (s.hook) FrameLoop::RemoveHook(s.hook);
    if (s.overlay >= 0) RenderSystem::RemoveOverlay(s.overlay);
    s.hook = 0;
    s.overlay = -1;
    ScriptPlayer::SetClickResolver(nullptr);
}

bool UiSystem::installed() { return S().hook != 0; }

}  // namespace engine
