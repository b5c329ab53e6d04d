// The build and rope tool panels. Neither has controls: the tool acts on the scene itself, so each panel is only its
// tool component and the hint at the top of the play area that tells a first-time player what to do.
#include "construction/attach_panel.h"
#include "construction/build_panel.h"
#include "content/construction/construction_templates.h"
#include "content/tool_bar.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/services/localization.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace Korvane {

using engine::GameObject;

namespace {

const engine::TextRow kTexts[] = {
    {"Build/HoldAndDrag", "Hold and drag to build a plank", "Зажмите и тяните, чтобы построить доску"},
    {"Rope/HoldAndDrag", "Press on an object and drag to another to tie them",
     "Нажмите на предмет и тяните к другому, чтобы связать их"},
};

// The panel's root: an interface element that covers nothing, so taps on the scene reach the tool.
GameObject* PanelRoot(const char* name, engine::Transform& canvas) {
    static bool textsAdded = false;
    if (!textsAdded) engine::Localization::AddRows(kTexts, std::size(kTexts));
    textsAdded = true;
    return ToolBarUi::PanelRoot(name, canvas);
}

// The hint, centred just under the row of the time panel and the options button, clear of the tool bar.
GameObject* Hint(GameObject& panel, const char* textKey) {
    GameObject* hint = ToolBarUi::Hint("Hint", panel.transform(), textKey);
    hint->GetComponent<engine::RectTransform>()->Place({0.5f, 1}, {0.5f, 1}, {0, -232}, {980, 84});
    return hint;
}

}  // namespace

GameObject* BuildBuildPanel(engine::Transform& canvas) {
    GameObject* root = PanelRoot("BuildPanel", canvas);
    auto* panel = root->AddComponent<BuildPanel>();
    panel->PlankTemplate = ConstructionTemplates::PlankTemplate();
    panel->HoldAndDragToBuildMessage = Hint(*root, "Build/HoldAndDrag");
    return root;
}

GameObject* BuildRopePanel(engine::Transform& canvas) {
    GameObject* root = PanelRoot("RopePanel", canvas);
    // The straight line that shows the rope to be made while the finger is down.
    auto* preview = root->AddComponent<engine::LineRenderer>();
    preview->SetWidth(0.05f, 0.05f);
    engine::Color white{1, 1, 1, 0.75f};
    preview->SetColors(white, white);
    preview->numCapVertices = 3;
    preview->sortingOrder = 40;
    auto* panel = root->AddComponent<AttachPanel>();
    panel->RopeTemplate = ConstructionTemplates::RopeTemplate();
    panel->HoldAndDragToBuildMessage = Hint(*root, "Rope/HoldAndDrag");
    return root;
}

}  // namespace Korvane
