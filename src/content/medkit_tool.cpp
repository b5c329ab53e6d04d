// The medkit's panel: the bandage button at the bottom of the screen, lit while the bandage is chosen, its tip, the
// line that shows a stroke, and the bandage laid on a wound.
#include "content/art/editing_art.h"
#include "content/audio/game_sounds.h"
#include "content/editing_tools.h"
#include "content/editing_ui.h"
#include "content/tool_bar.h"
#include "control/medkit_panel.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/templates.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace Korvane {

using engine::Button;
using engine::Color;
using engine::Component;
using engine::GameObject;
using engine::Ref;
using engine::SpriteRenderer;
using engine::Templates;
using engine::Transform;
using engine::UiImage;

namespace {

const Color kChosenColor{0.62f, 0.5f, 0.16f, 0.95f};

// Lights the bandage button while the bandage is chosen, so the player sees the tool is in hand.
class ChosenLook : public Component {
public:
    Ref<MedkitPanel> panel;
    Ref<UiImage> back;

protected:
    void Update() override {
        UiImage* image = back.get();
        MedkitPanel* medkit = panel.get();
        if (image && medkit) image->color = medkit->IsUsingBandage ? kChosenColor : ToolBarUi::kButtonColor;
    }
};

}  // namespace

GameObject* BandageTemplate() {
    if (GameObject* known = Templates::Find("Bandage")) return known;
    GameObject* root = Templates::Create("Bandage");
    auto* sprite = root->AddComponent<SpriteRenderer>();
    sprite->sprite = Art::BandageStrip();
    // Over the segment's own drawing, its bruises and its stains.
    sprite->sortingOrder = 8;
    return root;
}

GameObject* BuildMedkitPanel(Transform& canvas) {
    GameObject* root = ToolBarUi::PanelRoot("MedkitPanel", canvas);
    auto* panel = root->AddComponent<MedkitPanel>();
    panel->BandageMessageTip = EditingUi::Hint("BandageTip", root->transform(), "Medkit/Tip", true);
    panel->BandageSpriteTemplate = BandageTemplate();
    panel->_tearingSound = GameSounds::Get("bandage_tear");
    panel->_bandageLine = EditingUi::WorldLine("Bandage Line", Color{0.98f, 0.93f, 0.82f, 0.9f}, 0.12f);

    GameObject* bandage = EditingUi::ScreenButton("Bandage", root->transform(), {0, 0}, "Bandage", "Medkit/Bandage");
    auto* button = bandage->AddComponent<Button>();
    button->targetGraphic = bandage->GetComponent<UiImage>();
    Ref<MedkitPanel> to = panel;
    button->onClick.AddListener([to] {
        if (to) to->ChooseBandage();
    });
    auto* look = bandage->AddComponent<ChosenLook>();
    look->panel = panel;
    look->back = bandage->GetComponent<UiImage>();
    return root;
}

}  // namespace Korvane
