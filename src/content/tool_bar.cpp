#include "content/tool_bar.h"
#include "content/spawn_catalogue.h"
#include "platform/render/raster.h"
#include "platform/render/texture.h"
#include "platform/scene/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/services/localization.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "tools/left_panel.h"
#include "tools/spawn_panel.h"
#include <cmath>

namespace Korvane {

using namespace engine;

namespace {

const TextRow kTexts[] = {
    {"Spawn/TapToPlace", "Tap the scene to place it", "Нажмите на сцену, чтобы поставить"},
};

// Keeps a label in the interface language.
class LocalizedLabel : public Component {
public:
    std::string key;

protected:
    void OnEnable() override {
        Refresh();
        Localization::OnLanguageChanged.Add(this, &LocalizedLabel::Refresh);
    }
    void OnDisable() override { Localization::OnLanguageChanged.Remove(this, &LocalizedLabel::Refresh); }

private:
    void Refresh() {
        if (Text* text = GetComponent<Text>()) text->SetText(Localization::Get(key));
    }
};

// Sizes in canvas units, at the 1080-unit-high reference screen.
struct Metrics {
    float cell, spacing, padding;
};
Metrics BarMetrics() {
    // On a phone the buttons grow, so each is a comfortable thumb target.
    return Application::isMobilePlatform() ? Metrics{128, 12, 12} : Metrics{104, 10, 10};
}
constexpr float kReferenceHeight = 1080;
constexpr float kMargin = 12;
// The top-left corner holds the time panel and, when it is on, the frame-rate label; the tool bar and its panels
// start below them.
constexpr float kTopClear = 232;
constexpr float kSpawnPanelWidth = 812;

UiImage* Background(GameObject* go, Color color) {
    auto* image = go->AddComponent<UiImage>();
    image->sprite = ToolBarUi::RoundedSprite();
    image->type = UiImage::Type::Sliced;
    image->color = color;
    return image;
}

// A tool bar button: a dark rounded background, the icon above it (the image that carries the outline).
GameObject* BarButton(const std::string& name, Transform& bar, Button*& press) {
    GameObject* go = ToolBarUi::Element(name, &bar);
    UiImage* back = Background(go, ToolBarUi::kButtonColor);
    press = go->AddComponent<Button>();
    press->targetGraphic = back;
    GameObject* icon = ToolBarUi::Element("Icon", &go->transform());
    icon->GetComponent<RectTransform>()->Stretch(10, 10, 10, 10);
    auto* image = icon->AddComponent<UiImage>();
    image->sprite = ToolBarIcon(name);
    image->preserveAspect = true;
    image->raycastTarget = false;
    return go;
}

LeftPanelButton* OutlinedButton(GameObject* go, bool toggle, bool outlinedAtStart) {
    auto* button = go->AddComponent<LeftPanelButton>();
    button->IsToggle = toggle;
    button->_enableOutlineOnStart = outlinedAtStart;
    return button;
}

// The spawn panel: a column beside the tool bar with the mode switch on top and the catalogue below; the hint
// sits at the top of the screen.
GameObject* BuildSpawnPanel(Transform& canvas, float left) {
    GameObject* root = ToolBarUi::Element("SpawnPanel", &canvas);
    RectTransform* rootRect = root->GetComponent<RectTransform>();
    rootRect->SetAnchors({0, 0}, {0, 1});
    rootRect->pivot = {0, 1};
    rootRect->anchoredPosition = {left, -kTopClear};
    rootRect->sizeDelta = {kSpawnPanelWidth, -kTopClear - kMargin};
    auto* panel = root->AddComponent<SpawnPanel>();

    GameObject* previews = ToolBarUi::Element("Previews", &root->transform());
    previews->GetComponent<RectTransform>()->Stretch();
    Background(previews, ToolBarUi::kPanelColor);

    GameObject* title = ToolBarUi::Label("Title", previews->transform(), "Tools/Spawn", 40, TextAnchor::MiddleLeft);
    RectTransform* titleRect = title->GetComponent<RectTransform>();
    titleRect->SetAnchors({0, 1}, {1, 1});
    titleRect->pivot = {0, 1};
    titleRect->anchoredPosition = {24, -14};
    titleRect->sizeDelta = {-280, 72};
    title->GetComponent<Text>()->fontStyle = FontStyle::Bold;

    GameObject* mode = ToolBarUi::Element("SpawnMode", &previews->transform());
    RectTransform* modeRect = mode->GetComponent<RectTransform>();
    modeRect->Place({1, 1}, {1, 1}, {-18, -14}, {220, 72});
    UiImage* modeBack = Background(mode, ToolBarUi::kTileColor);
    auto* modeButton = mode->AddComponent<Button>();
    modeButton->targetGraphic = modeBack;
    modeButton->onClick.AddListener(panel, &SpawnPanel::SwitchToggle);
    GameObject* modeText = ToolBarUi::Element("Label", &mode->transform());
    modeText->GetComponent<RectTransform>()->Stretch(8, 4, 8, 4);
    auto* modeLabel = modeText->AddComponent<Text>();
    modeLabel->fontSize = 32;
    modeLabel->fontStyle = FontStyle::Bold;
    modeLabel->alignment = TextAnchor::MiddleCenter;
    modeLabel->color = ToolBarUi::kTextColor;

    // The catalogue, clipped to the panel below its header.
    GameObject* view = ToolBarUi::Element("Catalogue", &previews->transform());
    view->GetComponent<RectTransform>()->Stretch(20, 20, 20, 100);
    view->AddComponent<RectMask>();
    Background(view, Color{0, 0, 0, 0.12f});   // catches the drags that scroll the catalogue
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = ToolBarUi::Element("Content", &view->transform());
    RectTransform* contentRect = content->GetComponent<RectTransform>();
    contentRect->SetAnchors({0, 1}, {1, 1});
    contentRect->pivot = {0.5f, 1};
    contentRect->anchoredPosition = {0, 0};
    contentRect->sizeDelta = {0, 0};
    auto* column = content->AddComponent<VerticalLayoutGroup>();
    column->spacing = 6;
    column->childControlWidth = true;
    column->childControlHeight = true;
    column->childForceExpandWidth = true;
    column->childForceExpandHeight = false;
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = contentRect;
    SpawnCatalogue::Build(content->transform(), *panel);

    GameObject* hint = ToolBarUi::Element("TapToPlace", &canvas);
    // Beside the open panel, over the scene the player is about to tap.
    hint->GetComponent<RectTransform>()->Place({0, 1}, {0, 1}, {left + kSpawnPanelWidth + 2 * kMargin, -kTopClear},
                                               {760, 84});
    Background(hint, ToolBarUi::kPanelColor)->raycastTarget = false;
    GameObject* hintText =
        ToolBarUi::Label("Text", hint->transform(), "Spawn/TapToPlace", 36, TextAnchor::MiddleCenter);
    hintText->GetComponent<RectTransform>()->Stretch(16, 6, 16, 6);

    panel->_previewsPanel = previews;
    panel->_toggleText = modeLabel;
    panel->_tapToPlaceMessage = hint;
    previews->SetActive(false);
    hint->SetActive(false);
    root->SetActive(false);
    return root;
}

}  // namespace

SpritePtr ToolBarUi::RoundedSprite() {
    static const SpritePtr sprite = [] {
        Raster r(64, 64);
        r.Fill(Shape::RoundedBox({32, 32}, {31.5f, 31.5f}, 24), Color::white());
        return Sprite::Create(Texture::FromImage(r.image(), FilterMode::Bilinear, WrapMode::Clamp), Rect{0, 0, 64, 64},
                              {0.5f, 0.5f}, 100, SpriteBorder{26, 26, 26, 26}, "Rounded");
    }();
    return sprite;
}

GameObject* ToolBarUi::Element(const std::string& name, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>();
    return go;
}

GameObject* ToolBarUi::Label(const std::string& name, Transform& parent, const std::string& textKey, int fontSize,
                             TextAnchor alignment) {
    GameObject* go = Element(name, &parent);
    auto* text = go->AddComponent<Text>();
    text->fontSize = fontSize;
    text->alignment = alignment;
    text->color = kTextColor;
    text->SetText(Localization::Get(textKey));
    go->AddComponent<LocalizedLabel>()->key = textKey;
    return go;
}

GameObject* AddToolBar(Scene& scene, const std::vector<ToolBarPanel>& panels) {
    static bool textsAdded = false;
    if (!textsAdded) Localization::AddRows(kTexts, std::size(kTexts));
    textsAdded = true;

    if (!scene.FindObjectOfType<EventSystem>(true)) GameObject::Create("EventSystem")->AddComponent<EventSystem>();

    GameObject* canvasObject = GameObject::Create("Tool Canvas");
    canvasObject->AddComponent<RectTransform>();
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->sortingOrder = 10;
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, kReferenceHeight};
    scaler->matchWidthOrHeight = 1;  // the column fits the screen's height on every shape of screen
    Transform& root = canvasObject->transform();

    const Metrics m = BarMetrics();
    const int buttonCount = 7 + static_cast<int>(panels.size());
    const int perColumn = std::max(
        1, static_cast<int>((kReferenceHeight - kTopClear - kMargin - 2 * m.padding + m.spacing) / (m.cell + m.spacing)));
    // When one column cannot hold every button the bar grows sideways, its columns filled evenly.
    const int columns = (buttonCount + perColumn - 1) / perColumn;
    const int rows = (buttonCount + columns - 1) / columns;

    GameObject* barObject = ToolBarUi::Element("ToolBar", &root);
    RectTransform* barRect = barObject->GetComponent<RectTransform>();
    const float barWidth = columns * m.cell + (columns - 1) * m.spacing + 2 * m.padding;
    barRect->Place({0, 1}, {0, 1}, {kMargin, -kTopClear},
                   {barWidth, rows * m.cell + (rows - 1) * m.spacing + 2 * m.padding});
    Background(barObject, ToolBarUi::kPanelColor)->raycastTarget = true;
    auto* grid = barObject->AddComponent<GridLayoutGroup>();
    grid->cellSize = {m.cell, m.cell};
    grid->spacing = {m.spacing, m.spacing};
    grid->padding = {m.padding, m.padding, m.padding, m.padding};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = columns;
    auto* bar = barObject->AddComponent<LeftPanel>();
    bar->Outline.SetFloat("_OutlineWidth", 5);
    bar->Outline.SetColor("_OutlineColor", Color{1.0f, 0.83f, 0.25f, 1});
    bar->Outline.SetFloat(LeftPanelButton::kOutlineProperty, 0);
    Ref<LeftPanel> barRef = bar;

    GameObject* spawnPanel = BuildSpawnPanel(root, kMargin + barWidth + kMargin);
    std::vector<ToolBarPanel> all = {{"Spawn", spawnPanel}};
    all.insert(all.end(), panels.begin(), panels.end());
    Button* press = nullptr;
    for (const ToolBarPanel& p : all) {
        GameObject* go = BarButton(p.name, barObject->transform(), press);
        OutlinedButton(go, false, false);
        Ref<GameObject> panel = p.panel;
        press->onClick.AddListener([barRef, panel] {
            if (LeftPanel* b = barRef.get()) b->ShowOrHideOtherPanel(panel.get());
        });
    }

    OutlinedButton(BarButton("Camera", barObject->transform(), press), true, true);
    press->onClick.AddListener(bar, &LeftPanel::SelectOrDeselectCameraTool);
    OutlinedButton(BarButton("Grab", barObject->transform(), press), true, true);
    press->onClick.AddListener(bar, &LeftPanel::SelectOrDeselectGrabTool);

    // One-shot actions: no outline of their own, and they leave the panel buttons' outline alone.
    BarButton("CleanBlood", barObject->transform(), press)->transform();
    press->onClick.AddListener(bar, &LeftPanel::CleanBlood);
    BarButton("CleanGarbage", barObject->transform(), press);
    press->onClick.AddListener(bar, &LeftPanel::CleanGarbage);
    BarButton("Clean", barObject->transform(), press);
    press->onClick.AddListener(bar, &LeftPanel::Clean);
    BarButton("Restart", barObject->transform(), press);
    press->onClick.AddListener(bar, &LeftPanel::RestartScene);
    return barObject;
}

}  // namespace Korvane
