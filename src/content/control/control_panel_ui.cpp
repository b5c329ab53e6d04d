// The control panel's layout: a strip across the top of the screen beside the tool bar, over the sky, leaving the
// ground and the humans on it free for the taps that pick a human and aim. On the left of the strip the pose
// buttons scroll sideways, each showing its pose live; on the right the human's buttons (flip, chase, give, its
// item) over the pose-strength and blood sliders. The item controls (drop, back) take the strip's place while they
// are open; the tips sit just under it. Objects are named for scripts: "Flip", "Chase", "StopChasing", "Give", "CancelGive", "UseItem", "Drop",
// "BackToHuman", the sliders "PoseInfluence" and "Blood", and each pose button after its pose ("Idle", "Dance"…,
// "No Pose" for the empty one).
#include "content/control/control_panel_ui.h"
#include "content/tool_bar.h"
#include "control/control_panel.h"
#include "platform/render/raster.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/game_object.h"
#include "platform/scene/templates.h"
#include "platform/services/localization.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "tools/left_panel.h"

namespace Korvane {

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;

namespace {

// The panel's texts beyond the game's own table (which has the tool's name, the give, drop, chase and slider labels
// and the tip to select a human).
const engine::TextRow kTexts[] = {
    {"Control/Flip", "Flip", "Развернуть"},
    {"Control/CancelGive", "Cancel", "Отмена"},
    {"Control/UseItem", "Use item", "Предмет"},
    {"Control/Back", "Back", "Назад"},
    {"Control/NoPose", "No pose", "Без позы"},
    {"Control/GiveTip", "Drag an item into the human's hand", "Перетащите предмет в руку человека"},
    {"Control/InteractTip", "Tap the scene: guns aim and fire, blades strike", "Нажмите на сцену: оружие целится и стреляет"},
};

constexpr float kMargin = 12;
constexpr float kTopClear = 232;   // the time panel and the options button above, as the tool bar leaves them
constexpr float kStripHeight = 300;
constexpr float kActionsWidth = 560;
constexpr float kItemControlsWidth = 560, kItemControlsHeight = 96;
constexpr float kPoseWidth = 170, kPoseHeight = 250;

using ToolBarUi::Background;

// A button in the tool bar's look: a rounded tile with its label.
engine::Button* ActionButton(const std::string& name, Transform& parent, const std::string& textKey) {
    return ToolBarUi::TextButton(name, parent, textKey, 30, ToolBarUi::kTileColor, {6, 4});
}

// A tip `raise` units under the top of the screen.
GameObject* Tip(const std::string& name, Transform& parent, const std::string& textKey, float raise) {
    GameObject* tip = ToolBarUi::Hint(name, parent, textKey, 32, {14, 4});
    tip->GetComponent<RectTransform>()->Place({0.5f, 1}, {0.5f, 1}, {0, -raise}, {820, 72});
    return tip;
}

engine::Slider* LabelledSlider(const std::string& name, Transform& parent, const std::string& textKey, float y) {
    GameObject* row = ToolBarUi::Element(name + " Row", &parent);
    row->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {14, y}, {kActionsWidth - 28, 56});
    GameObject* label = ToolBarUi::Label("Label", row->transform(), textKey, 28, engine::TextAnchor::MiddleLeft);
    label->GetComponent<RectTransform>()->Place({0, 0.5f}, {0, 0.5f}, {0, 0}, {200, 50});
    engine::Slider* slider = engine::UiFactory::CreateSlider(&row->transform(), name, 0, 1, 0.5f, false, {300, 48});
    slider->GetComponent<RectTransform>()->Place({1, 0.5f}, {1, 0.5f}, {0, 0}, {310, 48});
    return slider;
}

// The empty pose's picture: a figure slumped on the floor, the body left to go its own way, in the white the live
// previews are drawn in.
engine::TexturePtr SlumpedFigure() {
    constexpr float k = 2;   // painted at twice the button's size
    engine::Raster r(static_cast<int>(kPoseWidth - 16) * 2, static_cast<int>(kPoseHeight - 56) * 2);
    auto at = [&](float x, float y) { return Vector2{x * k, y * k}; };
    const engine::Color limb{0.97f, 0.97f, 0.98f, 1}, line{0.55f, 0.58f, 0.64f, 1};
    r.Fill(engine::Shape::Capsule(at(14, 168), at(140, 168), 1.5f * k), engine::Color{1, 1, 1, 0.35f});   // the floor
    // Sitting, the back slumped, the head dropped forward, the arms hanging and the legs gone slack.
    const engine::Shape body = engine::Shape::Capsule(at(58, 150), at(60, 108), 9 * k)            // the trunk
                                   .Union(engine::Shape::Circle(at(76, 94), 12.5f * k))          // the head
                                   .Union(engine::Shape::Capsule(at(62, 112), at(70, 138), 4.5f * k))
                                   .Union(engine::Shape::Capsule(at(70, 138), at(88, 160), 4 * k))   // an arm
                                   .Union(engine::Shape::Capsule(at(60, 154), at(100, 138), 6 * k))
                                   .Union(engine::Shape::Capsule(at(100, 138), at(128, 162), 5 * k))  // a knee up
                                   .Union(engine::Shape::Capsule(at(62, 160), at(112, 162), 6 * k))
                                   .Union(engine::Shape::Capsule(at(112, 162), at(140, 164), 5 * k));  // a leg out
    r.Fill(body, limb);
    r.Outline(body, 1.5f * k, line);
    return engine::Texture::FromImage(r.image(), engine::FilterMode::Bilinear, engine::WrapMode::Clamp);
}

// The pose button the panel copies for every pose: a highlight behind, and the button with its picture and name.
// The template itself is the button of the empty pose (the body goes its own way).
GameObject* PoseButtonTemplate(Transform& group) {
    GameObject* root = ToolBarUi::Element("No Pose", &group);
    auto* size = root->AddComponent<engine::LayoutElement>();
    size->preferredWidth = kPoseWidth;
    size->preferredHeight = kPoseHeight;
    GameObject* highlight = ToolBarUi::Element("Background", &root->transform());
    highlight->GetComponent<RectTransform>()->Stretch();
    Background(highlight, engine::Color{1, 1, 1, 0})->raycastTarget = false;
    GameObject* buttonObject = ToolBarUi::Element("Button", &root->transform());
    buttonObject->GetComponent<RectTransform>()->Stretch(8, 8, 8, 8);
    GameObject* pictureObject = ToolBarUi::Element("Preview", &buttonObject->transform());
    pictureObject->GetComponent<RectTransform>()->Stretch(0, 40, 0, 0);
    auto* picture = pictureObject->AddComponent<engine::RawImage>();
    picture->texture = SlumpedFigure();
    auto* button = buttonObject->AddComponent<engine::Button>();
    button->targetGraphic = picture;
    engine::Text* label = ToolBarUi::Text("Label", buttonObject->transform(), 24, engine::TextAnchor::MiddleCenter);
    RectTransform* labelRect = label->GetComponent<RectTransform>();
    labelRect->SetAnchors({0, 0}, {1, 0});
    labelRect->pivot = {0.5f, 0};
    labelRect->anchoredPosition = {0, 0};
    labelRect->sizeDelta = {0, 38};
    label->SetText(engine::Localization::Get("Control/NoPose"));
    return root;
}

// The marker over a newly selected human's head: a bright arrow pointing down at it.
GameObject* MarkerTemplate() {
    if (GameObject* found = engine::Templates::Find("Control Marker")) return found;
    engine::Raster r(96, 120);
    engine::Shape arrow = engine::Shape::Polygon({{48, 116}, {6, 62}, {30, 62}, {30, 6}, {66, 6}, {66, 62}, {90, 62}});
    r.Fill(arrow, engine::Paint::Linear({0, 0}, engine::Color::Hex(0xffe27a), {0, 120}, engine::Color::Hex(0xf0a020)));
    r.Outline(arrow, 5, engine::Color::Hex(0x2a1a08));
    engine::SpritePtr sprite = engine::Sprite::Create(
        engine::Texture::FromImage(r.image(), engine::FilterMode::Bilinear, engine::WrapMode::Clamp),
        engine::Rect{0, 0, 96, 120}, {0.5f, 0.5f}, 300, {}, "control marker");
    GameObject* marker = engine::Templates::Create("Control Marker");
    GameObject* art = GameObject::Create("Arrow", &marker->transform());
    art->transform().SetLocalPosition({0, 0.5f, 0});   // well clear above the head it points at
    auto* renderer = art->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = sprite;
    renderer->sortingOrder = 60;
    return marker;
}

// Keeps the strip beside the tool bar, whatever width the bar has on this screen.
class ControlPanelLayout : public engine::Component {
public:
    engine::Ref<RectTransform> strip, itemControls;

protected:
    void Update() override {
        float left = kMargin;
        if (LeftPanel* bar = LeftPanel::Instance.get())
            if (auto* rect = bar->GetComponent<RectTransform>()) left += rect->anchoredPosition.x + rect->sizeDelta.x;
        for (RectTransform* s : {strip.get(), itemControls.get()})
            if (s) {
                s->SetOffsetMin({left, -kTopClear - (s == strip.get() ? kStripHeight : kItemControlsHeight)});
                s->SetOffsetMax({s == strip.get() ? -kMargin : left + kItemControlsWidth, -kTopClear});
            }
    }
};

void BuildActions(ControlPanel& panel, Transform& strip) {
    GameObject* actions = ToolBarUi::Element("Actions", &strip);
    RectTransform* rect = actions->GetComponent<RectTransform>();
    rect->SetAnchors({1, 0}, {1, 1});
    rect->pivot = {1, 0.5f};
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = {kActionsWidth, 0};

    GameObject* grid = ToolBarUi::Element("Buttons", &actions->transform());
    grid->GetComponent<RectTransform>()->Place({0, 1}, {0, 1}, {14, -14}, {kActionsWidth - 28, 150});
    auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
    layout->cellSize = {260, 68};
    layout->spacing = {12, 12};
    layout->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 2;

    ActionButton("Flip", grid->transform(), "Control/Flip")->onClick.AddListener(&panel, &ControlPanel::Flip);
    engine::Button* chase = ActionButton("Chase", grid->transform(), "Control/Chase");
    chase->onClick.AddListener(&panel, &ControlPanel::Chase);
    engine::Button* stop = ActionButton("StopChasing", grid->transform(), "Control/StopChasing");
    stop->onClick.AddListener(&panel, &ControlPanel::StopChasing);
    engine::Button* give = ActionButton("Give", grid->transform(), "Control/Give");
    give->onClick.AddListener(&panel, &ControlPanel::Give);
    engine::Button* cancel = ActionButton("CancelGive", grid->transform(), "Control/CancelGive");
    cancel->onClick.AddListener(&panel, &ControlPanel::CancelGive);
    engine::Button* use = ActionButton("UseItem", grid->transform(), "Control/UseItem");
    use->onClick.AddListener(&panel, &ControlPanel::SwitchItemPanel);
    panel._baseControlsChaseButton = &chase->gameObject();
    panel._baseControlsStopChasingButton = &stop->gameObject();
    panel._giveButton = &give->gameObject();
    panel._giveCancelButton = &cancel->gameObject();
    panel._itemControlsUseButton = &use->gameObject();
    stop->gameObject().SetActive(false);
    cancel->gameObject().SetActive(false);
    use->gameObject().SetActive(false);

    engine::Slider* influence = LabelledSlider("PoseInfluence", actions->transform(), "Control/PoseInfluence", 76);
    influence->onValueChanged.AddListener([ref = engine::Ref<ControlPanel>(&panel)](float) {
        if (ControlPanel* p = ref.get()) p->SetRagdollPoseInfluence();
    });
    engine::Slider* blood = LabelledSlider("Blood", actions->transform(), "Control/Blood", 14);
    blood->interactable = false;   // it shows what is left; only wounds move it
    panel._creaturePoseInfluenceSlider = influence;
    panel._creatureBloodSlider = blood;
}

GameObject* BuildPoses(ControlPanel& panel, Transform& strip) {
    GameObject* view = ToolBarUi::Element("Poses", &strip);
    view->GetComponent<RectTransform>()->Stretch(14, 14, kActionsWidth + 8, 14);
    view->AddComponent<engine::RectMask>();
    Background(view, engine::Color{0, 0, 0, 0.15f});
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->vertical = false;
    scroll->horizontal = true;
    GameObject* content = ToolBarUi::Element("Content", &view->transform());
    RectTransform* rect = content->GetComponent<RectTransform>();
    rect->SetAnchors({0, 0}, {0, 1});
    rect->pivot = {0, 0.5f};
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = {0, 0};
    auto* row = content->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 8;
    row->padding = {8, 8, 8, 8};
    row->childAlignment = engine::TextAnchor::MiddleLeft;
    row->childControlWidth = true;
    row->childControlHeight = true;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    content->AddComponent<engine::ContentSizeFitter>()->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = rect;
    panel._previewsGroup = &content->transform();
    panel._posePreviewTemplate = PoseButtonTemplate(content->transform());
    return view;
}

void BuildItemControls(ControlPanel& panel, Transform& root) {
    GameObject* controls = ToolBarUi::Element("ItemControls", &root);
    RectTransform* rect = controls->GetComponent<RectTransform>();
    rect->SetAnchors({0, 1}, {0, 1});
    rect->pivot = {0, 1};
    Background(controls, ToolBarUi::kPanelColor);
    ActionButton("Drop", controls->transform(), "Control/Drop")
        ->onClick.AddListener(&panel, static_cast<void (ControlPanel::*)()>(&ControlPanel::DropItem));
    ActionButton("BackToHuman", controls->transform(), "Control/Back")->onClick.AddListener(&panel, &ControlPanel::SwitchItemPanel);
    auto* row = controls->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 12;
    row->padding = {14, 14, 14, 14};
    row->childControlWidth = true;
    row->childControlHeight = true;
    row->childForceExpandWidth = true;
    row->childForceExpandHeight = true;
    GameObject* tip = Tip("InteractTip", controls->transform(), "Control/InteractTip", 0);
    tip->AddComponent<engine::LayoutElement>()->ignoreLayout = true;
    tip->GetComponent<RectTransform>()->Place({0, 0}, {0, 1}, {0, -12}, {820, 72});
    panel.ItemControls = controls;
    panel._interactWithScreenMessage = tip;
    controls->SetActive(false);
}

}  // namespace

GameObject* ControlPanelUi::Build(Transform& canvas) {
    static bool textsAdded = false;
    if (!textsAdded) engine::Localization::AddRows(kTexts, std::size(kTexts));
    textsAdded = true;

    GameObject* root = ToolBarUi::Element("ControlPanel", &canvas);
    root->GetComponent<RectTransform>()->Stretch();
    auto* panel = root->AddComponent<ControlPanel>();

    GameObject* strip = ToolBarUi::Element("BaseControls", &root->transform());
    RectTransform* stripRect = strip->GetComponent<RectTransform>();
    stripRect->SetAnchors({0, 1}, {1, 1});
    stripRect->pivot = {0, 1};
    Background(strip, ToolBarUi::kPanelColor);
    BuildPoses(*panel, strip->transform());
    BuildActions(*panel, strip->transform());
    panel->_baseControls = strip;
    strip->SetActive(false);
    BuildItemControls(*panel, root->transform());

    panel->_selectCreatureMessage = Tip("SelectTip", root->transform(), "Control/SelectCreature", kTopClear);
    panel->_dragIntoHandMessage = Tip("GiveTip", root->transform(), "Control/GiveTip", kTopClear + kStripHeight + 12);
    panel->_pointerTemplate = MarkerTemplate();

    auto* layout = root->AddComponent<ControlPanelLayout>();
    layout->strip = stripRect;
    layout->itemControls = panel->ItemControls->GetComponent<RectTransform>();
    return root;
}

void ControlPanelUi::Register() { RegisterToolPanel("Control", [](Transform& canvas) { return Build(canvas); }); }

}  // namespace Korvane
