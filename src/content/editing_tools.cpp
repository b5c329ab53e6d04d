/*
 * Builds the object trees behind the Move, Delete and Edit tools and registers them, with the
 * Medkit panel, as tool panels. Each builder makes a panel root under the tool canvas, adds the
 * panel component to it, then fills the component's fields with hints, shared templates and
 * buttons. The component comes first because the button callbacks capture a Ref to it and test
 * that Ref before calling. Handles that float in the scene live on a world-space canvas outside
 * the panel's hierarchy, so the panel holds a pointer to that canvas as well. Hints, nudges and
 * the mode switch sit under the panel root itself.
 */
#include "content/editing_tools.h"
#include "content/art/editing_art.h"
#include "content/editing_ui.h"
#include "content/tool_bar.h"
#include "core/ui_button_press.h"
#include "platform/physics/collider.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sorting_layers.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/templates.h"
#include "platform/services/localization.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "tools/delete_panel.h"
#include "tools/move_panel.h"
#include "tools/possess_panel.h"

namespace Korvane {

using engine::Application;
using engine::BoxCollider;
using engine::Button;
using engine::Canvas;
using engine::Color;
using engine::FontStyle;
using engine::GameObject;
using engine::Localization;
using engine::RectTransform;
using engine::Ref;
using engine::SortingLayers;
using engine::SpriteRenderer;
using engine::Templates;
using engine::Text;
using engine::TextAnchor;
using engine::TextRow;
using engine::Transform;
using engine::UiImage;
using engine::Vector2;

namespace {

// Each row is a key, the English text and the Russian text. Keys are matched by string with those
// passed to Hint and ScreenButton, so a renamed key has to change at both ends.
const TextRow kTexts[] = {
    {"Move/Hint", "Drag across what you want to move", "Проведите по тому, что нужно сдвинуть"},
    {"Delete/TapHint", "Tap an object to delete it", "Нажмите на предмет, чтобы удалить его"},
    {"Delete/AreaHint", "Drag across what you want to delete", "Проведите по тому, что нужно удалить"},
    {"Delete/Mode", "Mode", "Режим"},
    {"Edit/Hint", "Drag an object to edit it", "Потяните предмет, чтобы изменить его"},
    {"Medkit/Tip", "Draw a line across the wounds", "Проведите линию через раны"},
    {"Medkit/Bandage", "Bandage", "Бинт"},
};

// Floating buttons are thumb-sized on a phone, a little smaller under a mouse.
float FloatingSize() { return Application::isMobilePlatform() ? 128 : 96; }

// A nudge moves the selection this many units per second while held.
constexpr float kNudgeSpeed = 1.5f;

// The move handle: the whole rectangle, a faint wash with the move cross in its middle.
GameObject* MoveHandle(Transform& parent, MovePanel& panel) {
    // No size is set on the handle here. BuildMovePanel hands its rectangle to the panel as
    // MoveButtonRect.
    GameObject* go = ToolBarUi::Element("MoveHandle", &parent);
    auto* wash = go->AddComponent<UiImage>();
    wash->color = Color{0.55f, 0.78f, 1.0f, 0.12f};
    GameObject* icon = ToolBarUi::Element("Icon", &go->transform());
    icon->GetComponent<RectTransform>()->sizeDelta = {56, 56};
    auto* image = icon->AddComponent<UiImage>();
    image->sprite = Art::EditingIcon("Move");
    image->color = Color{1, 1, 1, 0.7f};
    // The icon takes no pointer hits, so a press in the middle of the handle still reaches the
    // wash, whose object carries the press component.
    image->raycastTarget = false;
    // The callback captures a Ref, not the reference parameter, so it can find out that the panel
    // has gone and do nothing.
    Ref<MovePanel> to = &panel;
    go->AddComponent<UIButtonPress>()->OnPressed.Add([to] {
        if (to) to->Move();
    });
    return go;
}

// The x and y nudges: a row of four arrows at the top of the screen, held to keep moving. The selection and its
// handles are usually down by the ground, so the row keeps out of their way up there, between the time panel and
// the options button.
GameObject* NudgePad(Transform& root, MovePanel& panel) {
    // The step is a button plus a tenth of its width as a gap. At size 100 the buttons start at 0,
    // 110, 220 and 330 in a pad 440 wide; on a phone, size 132 gives a step of 145.2.
    const float size = EditingUi::ControlSize(), step = size * 1.1f;
    GameObject* pad = ToolBarUi::Element("Nudges", &root);
    // Anchor and pivot are both the top middle, so the pad hangs 24 units below the screen's upper
    // edge whatever its size.
    pad->GetComponent<RectTransform>()->Place({0.5f, 1}, {0.5f, 1}, {0, -24}, {step * 4, size});
    Ref<MovePanel> to = &panel;
    struct Arrow {
        const char* name;
        const char* icon;
        Vector2 along;
    };
    // The name, the icon and the direction of each arrow. Exactly one component of each direction
    // is nonzero, which decides whether MoveX or MoveY is called.
    const Arrow arrows[] = {{"NudgeLeft", "Left", {-1, 0}}, {"NudgeRight", "Right", {1, 0}},
                            {"NudgeUp", "Up", {0, 1}}, {"NudgeDown", "Down", {0, -1}}};
    // The count is written out, so it has to change together with the array and with the pad width
    // of four steps.
    for (int i = 0; i < 4; ++i) {
        const Arrow& a = arrows[i];
        GameObject* button = EditingUi::ScreenButton(a.name, pad->transform(), {0, 0}, a.icon);
        // ScreenButton has placed the button at the bottom middle of its parent. This replaces
        // that with a place in the row, measured from the pad's left edge.
        button->GetComponent<RectTransform>()->Place({0, 0.5f}, {0, 0.5f}, {step * i, 0}, {size, size});
        // Copied out because the array is local and the callback outlives this function.
        Vector2 along = a.along;
        // The press component is given no graphic, so a Selectable tints the plate while the arrow
        // is held.
        button->AddComponent<engine::Selectable>()->targetGraphic = button->GetComponent<UiImage>();
        button->AddComponent<UIButtonPress>()->OnPressed.Add([to, along] {
            if (!to) return;
            // For example, the left arrow calls MoveX(-1.5) and leaves MoveY alone, while the up
            // arrow calls MoveY(1.5) alone.
            if (along.x != 0) to->MoveX(along.x * kNudgeSpeed);
            if (along.y != 0) to->MoveY(along.y * kNudgeSpeed);
        });
    }
    return pad;
}

// Binds a panel's member function without arguments into a callback for a button. The closure
// keeps a Ref and looks the panel up at each call, so a press does nothing once the Ref is empty.
// The nudges write their own lambdas because they pass a speed.
template <class Panel>
std::function<void()> Call(Panel& panel, void (Panel::*operation)()) {
    Ref<Panel> to = &panel;
    return [to, operation] {
        if (Panel* p = to.get()) (p->*operation)();
    };
}

}  // namespace

// Finds the template by name and makes it the first time. The Move and Delete panels share the one
// object, so a change here shows in both tools.
GameObject* SelectorTemplate() {
    if (GameObject* known = Templates::Find("Selector")) return known;
    GameObject* root = Templates::Create("Selector");
    auto* sprite = root->AddComponent<SpriteRenderer>();
    sprite->sprite = Art::SelectorArea();
    // The layer name has to match the one editing_ui.cpp gives its lines and floating canvases, or
    // the rubber band would sort on a different layer from them.
    sprite->sortingLayerID = SortingLayers::Add("Editing");
    // One unit square hanging from its top-left corner, as the sprite does.
    auto* box = root->AddComponent<BoxCollider>();
    // With a size of 1 by 1 this covers x from 0 to 1 and y from -1 to 0. Scaling the object by
    // the dragged width and height therefore stretches picture and box together from the fixed
    // corner.
    box->SetOffset({0.5f, -0.5f});
    box->SetSize({1, 1});
    // A trigger reports overlaps without pushing, so sweeping the rectangle over objects does not
    // shove them.
    box->SetTrigger(true);
    return root;
}

// Builds the Move tool in two places: the hint and nudges under the panel on the screen canvas,
// the handles on a floating canvas in the world. Returns the panel root.
GameObject* BuildMovePanel(Transform& canvas) {
    GameObject* root = ToolBarUi::PanelRoot("MovePanel", canvas);
    // Added before any button is made, because MoveHandle, NudgePad and Call all need the panel to
    // refer to.
    auto* panel = root->AddComponent<MovePanel>();
    panel->_selectAreaMessage = EditingUi::Hint("MoveHint", root->transform(), "Move/Hint");
    panel->_selectorTemplate = SelectorTemplate();
    panel->_outline = EditingUi::WorldLine("Selection Outline", Color{1.0f, 0.86f, 0.3f, 1}, 0.06f);
    panel->ScreenCanvas = EditingUi::ScreenCanvas(canvas);
    panel->ToolBar = EditingUi::ToolBarRect(canvas);
    panel->HandleSize = FloatingSize();

    // This canvas is created without a parent, so hiding the panel root does not hide it. The
    // panel has to switch it through WorldCanvas.
    Canvas* handles = EditingUi::FloatingCanvas("Move Handles");
    panel->WorldCanvas = &handles->gameObject();
    GameObject* group = ToolBarUi::Element("MoveButtons", &handles->transform());
    panel->MoveButtons = group;
    Transform& g = group->transform();
    GameObject* move = MoveHandle(g, *panel);
    panel->MoveButton = &move->transform();
    panel->MoveButtonRect = move->GetComponent<RectTransform>();
    // The buttons passed true act for as long as they are held, which suits turning and scaling.
    // Release is passed false and acts once per click.
    panel->IncreaseAngleButton = &EditingUi::FloatingButton("MoveTurnLeft", g, "TurnLeft", true,
                                                            Call(*panel, &MovePanel::IncreaseAngle))->transform();
    panel->DecreaseAngleButton = &EditingUi::FloatingButton("MoveTurnRight", g, "TurnRight", true,
                                                            Call(*panel, &MovePanel::DecreaseAngle))->transform();
    panel->ScaleUpButton =
        &EditingUi::FloatingButton("MoveBigger", g, "Bigger", true, Call(*panel, &MovePanel::ScaleUp))->transform();
    panel->ScaleDownButton =
        &EditingUi::FloatingButton("MoveSmaller", g, "Smaller", true, Call(*panel, &MovePanel::ScaleDown))->transform();
    panel->FreeTransformButton = &EditingUi::FloatingButton("MoveCorner", g, "Corner", true,
                                                            Call(*panel, &MovePanel::FreeTransform))->transform();
    panel->ReleaseButton = &EditingUi::FloatingButton("MoveRelease", g, "Release", false,
                                                      Call(*panel, &MovePanel::ReleasePairs))->transform();
    // The group has its own switch besides the canvas, which also starts inactive. Handles appear
    // when both are active.
    group->SetActive(false);

    GameObject* nudges = NudgePad(root->transform(), *panel);
    panel->NudgeButtons = nudges;
    // The nudges start hidden too, and being under the panel root they need a switch separate from
    // the floating handles.
    nudges->SetActive(false);
    return root;
}

// Builds the Delete tool: two hints, one for each selection mode, and the button that switches
// between the modes.
GameObject* BuildDeletePanel(Transform& canvas) {
    GameObject* root = ToolBarUi::PanelRoot("DeletePanel", canvas);
    auto* panel = root->AddComponent<DeletePanel>();
    panel->_selectorTemplate = SelectorTemplate();
    // Both hints are set beside the control because the mode button takes the bottom middle. At
    // size 100 the button ends 50 units right of the middle and the hint starts at 74.
    panel->_selectObjectMessage = EditingUi::Hint("DeleteTapHint", root->transform(), "Delete/TapHint", true);
    panel->_selectAreaMessage = EditingUi::Hint("DeleteAreaHint", root->transform(), "Delete/AreaHint", true);

    // The mode switch shows the mode as a dot for one object and dots for an area.
    const float size = EditingUi::ControlSize();
    // The empty icon name makes ScreenButton skip the picture, leaving the room above the caption
    // for the mode text.
    GameObject* mode = EditingUi::ScreenButton("DeleteMode", root->transform(), {0, 0}, "", "Delete/Mode");
    GameObject* labelObject = ToolBarUi::Element("Mode", &mode->transform());
    // The insets run left, bottom, right, top. A bottom inset of 0.3 of the size, 30 of 100,
    // leaves the lower strip to the caption.
    labelObject->GetComponent<RectTransform>()->Stretch(4, size * 0.3f, 4, 4);
    auto* label = labelObject->AddComponent<Text>();
    label->fontSize = size * 0.36f;
    label->fontStyle = FontStyle::Bold;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = ToolBarUi::kTextColor;
    label->raycastTarget = false;
    // No text is set here; the panel gets the label so that it can write the current mode into it.
    panel->_modeText = label;
    auto* button = mode->AddComponent<Button>();
    button->targetGraphic = mode->GetComponent<UiImage>();
    button->onClick.AddListener(Call(*panel, &DeletePanel::SwitchSelectionMode));
    return root;
}

// Builds the Edit tool, whose buttons float round one picked object. The canvas is separate from
// the panel root, as in BuildMovePanel.
GameObject* BuildEditPanel(Transform& canvas) {
    GameObject* root = ToolBarUi::PanelRoot("EditPanel", canvas);
    auto* panel = root->AddComponent<PossessPanel>();
    panel->Message = EditingUi::Hint("EditHint", root->transform(), "Edit/Hint");
    panel->ScreenCanvas = EditingUi::ScreenCanvas(canvas);
    panel->ToolBar = EditingUi::ToolBarRect(canvas);
    panel->ButtonSize = FloatingSize();
    // Turning a quarter round takes one second of holding; scaling from 1 to 2 takes two thirds of one.
    panel->AngleChangeSpeed = 90;
    panel->ScaleChangeSpeed = 1.5f;

    Canvas* buttons = EditingUi::FloatingCanvas("Edit Buttons");
    panel->WorldCanvas = &buttons->gameObject();
    Transform& b = buttons->transform();
    panel->LeftButton = EditingUi::FloatingButton("EditTurnLeft", b, "TurnLeft", true, Call(*panel, &PossessPanel::IncreaseAngle));
    panel->RightButton = EditingUi::FloatingButton("EditTurnRight", b, "TurnRight", true, Call(*panel, &PossessPanel::DecreaseAngle));
    panel->ScaleUpButton = EditingUi::FloatingButton("EditBigger", b, "Bigger", true, Call(*panel, &PossessPanel::ScaleUp));
    panel->ScaleDownButton = EditingUi::FloatingButton("EditSmaller", b, "Smaller", true, Call(*panel, &PossessPanel::ScaleDown));
    // From here on the buttons act on a click. Flip, for instance, would turn the object back and
    // forth on successive frames if it ran while held.
    panel->CopyButton = EditingUi::FloatingButton("EditCopy", b, "Copy", false, Call(*panel, &PossessPanel::Copy));
    panel->FlipButton = EditingUi::FloatingButton("EditFlip", b, "Flip", false, Call(*panel, &PossessPanel::Flip));
    panel->UseButton = EditingUi::FloatingButton("EditUse", b, "Use", false, Call(*panel, &PossessPanel::Use));
    GameObject* freeze = EditingUi::FloatingButton("EditFreeze", b, "Freeze", false, Call(*panel, &PossessPanel::FreezeUnfreeze));
    panel->FreezeButton = freeze;
    // The freeze button says what it will do: the snowflake above, "Freeze" or "Thaw" below.
    freeze->transform().Find("Icon")->gameObject().GetComponent<RectTransform>()->Stretch(22, 34, 22, 10);
    // The icon above now fills 56 by 56 units (100 - 22 - 22 across, 100 - 34 - 10 up), and this
    // label takes a strip 24 high below it, from 12 to 36. The icon is looked up by the name
    // "Icon", which FloatingButton's helper gives it.
    GameObject* text = ToolBarUi::Element("Label", &freeze->transform());
    text->GetComponent<RectTransform>()->Stretch(10, 12, 10, 64);
    auto* label = text->AddComponent<Text>();
    label->fontSize = 18;
    label->fontStyle = FontStyle::Bold;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = ToolBarUi::kTextColor;
    label->raycastTarget = false;
    panel->FreezeButtonText = label;
    return root;
}

// Hands over the builders without running them; each tool bar built later calls them with its own
// canvas.
void RegisterEditingTools() {
    static bool textsAdded = false;
    // The texts go in once per run, while the panels and the report section are registered again
    // on each call.
    if (!textsAdded) Localization::AddRows(kTexts, std::size(kTexts));
    textsAdded = true;
    RegisterToolPanel("Move", BuildMovePanel);
    RegisterToolPanel("Delete", BuildDeletePanel);
    RegisterToolPanel("Edit", BuildEditPanel);
    RegisterToolPanel("Medkit", BuildMedkitPanel);
    RegisterEditingReport();
}

}  // namespace Korvane
