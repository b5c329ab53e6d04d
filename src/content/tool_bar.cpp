#include "content/tool_bar.h"
#include "content/localized_text.h"
#include "content/spawn_catalogue.h"
#include "online/mediation_ads.h"
#include "platform/app/report.h"
#include "platform/render/raster.h"
#include "platform/render/texture.h"
#include "platform/scene/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/services/localization.h"
#include "platform/services/service_settings.h"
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
#include <algorithm>
#include <cmath>

namespace Korvane {

using namespace engine;

namespace {

const TextRow kTexts[] = {
    {"Spawn/TapToPlace", "Tap the scene to place it", "Нажмите на сцену, чтобы поставить"},
};

// Sizes in canvas units, at the 1080-unit-high reference screen: the buttons are as large as `cell` where the
// height allows, and never smaller than `smallestCell`.
struct Metrics {
    float cell, smallestCell, spacing, padding;
};
Metrics BarMetrics() {
    // On a phone each button stays a comfortable thumb target (on a 2400 × 1080 phone at least 120 pixels); a mouse
    // needs less.
    return Application::isMobilePlatform() ? Metrics{122, 108, 8, 8} : Metrics{104, 90, 10, 10};
}

// The tool bar's buttons in the order they stand, row by row: the tools that open a panel first, in groups
// (spawning and building; editing; creature control and care; blueprints), then the camera and grab switches,
// then cleaning and restarting, then what goes online. A tool panel not named here stands after the other panels,
// where kOtherPanels is.
constexpr const char* kOtherPanels = "";
constexpr const char* kButtonOrder[] = {
    "Spawn",   "Build",   "Rope",                                  // spawning and building
    "Move",    "Delete",  "Edit",                                  // editing
    "Control", "Medkit",                                           // creature control and care
    "Blueprints",
    kOtherPanels,
    "Camera",  "Grab",                                             // the switches
    "CleanBlood", "CleanGarbage", "Clean", "Restart",
    "Suggestions", "Website", "Consent",                           // online
};

// Puts the bar's buttons in kButtonOrder.
void ArrangeButtons(Transform& bar) {
    std::vector<Transform*> named, others;
    for (Transform* child : bar.children()) {
        const std::string& name = child->gameObject().name();
        bool known = std::any_of(std::begin(kButtonOrder), std::end(kButtonOrder),
                                 [&](const char* n) { return *n && name == n; });
        (known ? named : others).push_back(child);
    }
    int index = 0;
    for (const char* name : kButtonOrder) {
        if (!*name) {
            for (Transform* other : others) other->SetSiblingIndex(index++);
            continue;
        }
        for (Transform* child : named)
            if (child->gameObject().name() == name) child->SetSiblingIndex(index++);
    }
}
constexpr float kMargin = 12;
// The top-left corner holds the time panel and, when it is on, the frame-rate label; the tool bar and its panels
// start below them.
constexpr float kTopClear = 232;
constexpr float kSpawnPanelWidth = 812;
// The spawn panel's header (title and mode switch) above its catalogue, and the margin under the catalogue.
constexpr float kSpawnHeader = 100, kSpawnFooter = 20;
constexpr const char* kCatalogueContent = "Content";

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
GameObject* BuildSpawnPanel(Transform& canvas) {
    GameObject* root = ToolBarUi::Element("SpawnPanel", &canvas);
    RectTransform* rootRect = root->GetComponent<RectTransform>();
    rootRect->SetAnchors({0, 1}, {0, 1});
    rootRect->pivot = {0, 1};
    rootRect->sizeDelta = {kSpawnPanelWidth, 400};   // placed beside the bar, and sized, by its layout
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
    GameObject* content = ToolBarUi::Element(kCatalogueContent, &view->transform());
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

// Keeps the tool bar's canvas scaled as the scene's main interface is (the player's interface size option
// included), so the bar clears the time panel in the corner on every screen, and fits the bar to the height left
// below it: one column while the buttons fit, more columns filled evenly otherwise. The spawn panel and its hint
// move beside the bar.
class ToolBarLayout : public Component {
public:
    Ref<CanvasScaler> own, follow;
    Ref<RectTransform> bar, spawnPanel, catalogue, hint;
    Ref<GridLayoutGroup> grid;
    Metrics metrics{};

    void Apply() {
        CanvasScaler* mine = own.get();
        if (!mine) return;
        if (CanvasScaler* main = follow.get()) {
            mine->uiScaleMode = main->uiScaleMode;
            mine->scaleFactor = main->scaleFactor;
            mine->referenceResolution = main->referenceResolution;
            mine->screenMatchMode = main->screenMatchMode;
            mine->matchWidthOrHeight = main->matchWidthOrHeight;
        }
        Canvas* canvas = mine->GetComponent<Canvas>();
        if (!canvas) return;
        const Vector2 size = canvas->canvasSize();
        if (!(size.x > 0 && size.y > 0)) return;
        const Metrics& m = metrics;
        // The buttons shown now (the consent button appears once the player has been through the dialog).
        int count = 0;
        if (RectTransform* b = bar.get())
            for (Transform* child : b->transform().children()) count += child->gameObject().activeSelf() ? 1 : 0;
        count = std::max(1, count);
        // The height below the time panel, filled with as few columns as keep the buttons large enough.
        const float below = size.y - kTopClear - kMargin;
        int columns = 1, rows = count;
        float cell = m.cell;
        for (;; ++columns) {
            rows = (count + columns - 1) / columns;
            cell = std::min(m.cell, (below - 2 * m.padding - (rows - 1) * m.spacing) / rows);
            if (cell >= m.smallestCell || columns >= count) break;
        }
        cell = std::max(cell, m.smallestCell);
        const float width = columns * cell + (columns - 1) * m.spacing + 2 * m.padding;
        const float height = rows * cell + (rows - 1) * m.spacing + 2 * m.padding;
        if (GridLayoutGroup* g = grid.get()) {
            g->constraintCount = columns;
            g->cellSize = {cell, cell};
        }
        if (RectTransform* b = bar.get()) b->Place({0, 1}, {0, 1}, {kMargin, -kTopClear}, {width, height});
        const float left = kMargin + width + kMargin;
        const float panelWidth = std::min(kSpawnPanelWidth, size.x - left - kMargin);
        // As tall as its catalogue, so the scene below it stays free to tap; a catalogue taller than the screen
        // allows scrolls inside the panel.
        const float room = size.y - kTopClear - kMargin;
        const RectTransform* content = catalogue.get();
        const float wanted = kSpawnHeader + (content ? content->rect().height : room) + kSpawnFooter;
        if (RectTransform* p = spawnPanel.get()) {
            p->anchoredPosition = {left, -kTopClear};
            p->sizeDelta = {panelWidth, std::min(room, wanted)};
        }
        // Beside the open panel, over the scene the player is about to tap; under the panel's top on a screen
        // too narrow for both side by side.
        if (RectTransform* h = hint.get()) {
            const float hintLeft = left + panelWidth + 2 * kMargin;
            const float hintWidth = 760, narrowestHint = 520;   // the hint's text still fits the narrowest
            const float room = size.x - hintLeft - kMargin;
            if (room >= narrowestHint) h->Place({0, 1}, {0, 1}, {hintLeft, -kTopClear}, {std::min(hintWidth, room), 84});
            else h->Place({0, 0}, {0, 0}, {left, kMargin}, {std::min(hintWidth, panelWidth), 84});
        }
    }

protected:
    void Update() override { Apply(); }
};

// The game's web page, when the settings name one, and the button that reopens the consent dialog: hidden, with
// the divider above it, until the tool bar finds the dialog confirmed.
void AddWebAndConsentButtons(LeftPanel& bar, Transform& column, const Metrics& m) {
    Button* press = nullptr;
    const std::string website = ServiceSettings::Get().websiteUrl;
    if (!website.empty()) {
        BarButton("Website", column, press);
        press->onClick.AddListener([bar = Ref<LeftPanel>(&bar), website] {
            if (bar) bar->OpenURL(website);
        });
    }
    GameObject* consent = BarButton("Consent", column, press);
    press->onClick.AddListener([] {
        if (MediationAds* ads = MediationAds::Instance.get()) ads->RevokeConsents();
    });
    GameObject* divider = ToolBarUi::Element("ConsentSeparator", &consent->transform());
    RectTransform* dividerRect = divider->GetComponent<RectTransform>();
    dividerRect->SetAnchors({0.1f, 1}, {0.9f, 1});
    dividerRect->pivot = {0.5f, 0.5f};
    dividerRect->anchoredPosition = {0, m.spacing / 2 + 1};
    dividerRect->sizeDelta = {0, 3};
    auto* line = divider->AddComponent<UiImage>();
    line->color = Color{1, 1, 1, 0.35f};
    line->raycastTarget = false;
    divider->SetActive(false);
    consent->SetActive(false);
    bar.ConsentButton = consent;
    bar.ConsentButtonSeparator = divider;
}

std::vector<std::pair<std::string, ToolPanelBuilder>>& RegisteredPanels() {
    static std::vector<std::pair<std::string, ToolPanelBuilder>> panels;
    return panels;
}

void ReportRect(ReportNode& node, const RectTransform* rt) {
    Rect r = rt ? rt->screenRect() : Rect{};
    node.Set("x", r.x);
    node.Set("y", r.y);
    node.Set("w", r.width);
    node.Set("h", r.height);
}

// The "tools" section of the state report: the tool switches, the panel shown, the spawn tool's state, and where
// the tool bar's buttons and every other top-level piece of the interface stand on the screen (pixels, origin
// bottom-left), so a run can show that nothing overlaps.
void ReportTools(ReportNode& n) {
    n.Set("cameraTool", LeftPanel::CameraToolSelected);
    n.Set("grabTool", LeftPanel::GrabToolSelected);
    LeftPanel* bar = LeftPanel::Instance.get();
    GameObject* shown = bar ? bar->activePanel() : nullptr;
    n.Set("activePanel", shown && shown->activeSelf() ? shown->name() : std::string());

    Scene* scene = Scene::Active();
    if (SpawnPanel* spawn = scene ? scene->FindObjectOfType<SpawnPanel>(true) : nullptr) {
        ReportNode s = n.Object("spawn");
        GameObject* chosen = spawn->selectedTemplate();
        s.Set("selected", chosen ? chosen->name() : std::string());
        s.Set("multiple", spawn->_isToggle);
        GameObject* hint = spawn->_tapToPlaceMessage.get();
        s.Set("hint", hint && hint->activeInHierarchy());
        Text* label = spawn->_toggleText.get();
        s.Set("modeLabel", label ? label->text() : std::string());
    }

    ReportNode buttons = n.Array("buttons");
    if (bar)
        for (const Ref<LeftPanelButton>& ref : bar->buttons()) {
            LeftPanelButton* button = ref.get();
            if (!button) continue;
            ReportNode b = buttons.AddObject();
            b.Set("name", button->gameObject().name());
            b.Set("outlined", button->outlineShown());
            ReportRect(b, button->GetComponent<RectTransform>());
        }
    for (const char* action : {"CleanBlood", "CleanGarbage", "Clean", "Restart", "Website", "Consent"}) {
        Transform* found = bar ? bar->transform().Find(action) : nullptr;
        if (!found || !found->gameObject().activeInHierarchy()) continue;
        ReportNode b = buttons.AddObject();
        b.Set("name", action);
        b.Set("outlined", false);
        ReportRect(b, found->gameObject().GetComponent<RectTransform>());
    }

    ReportNode pieces = n.Array("interface");
    Canvas::ForceUpdateCanvases();
    std::vector<Canvas*> roots;
    Canvas::RootsTopmostFirst(roots);
    for (Canvas* canvas : roots)
        for (Transform* child : canvas->transform().children()) {
            GameObject& go = child->gameObject();
            auto* rt = go.GetComponent<RectTransform>();
            if (!rt || !go.activeInHierarchy()) continue;
            ReportNode piece = pieces.AddObject();
            piece.Set("name", go.name());
            ReportRect(piece, rt);
        }
}

}  // namespace

void RegisterToolPanel(const std::string& name, ToolPanelBuilder build) {
    for (auto& [known, builder] : RegisteredPanels())
        if (known == name) {
            builder = std::move(build);
            return;
        }
    RegisteredPanels().emplace_back(name, std::move(build));
}

void RemoveToolPanel(const std::string& name) {
    std::erase_if(RegisteredPanels(), [&](const auto& entry) { return entry.first == name; });
}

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
    go->AddComponent<LocalizedText>()->SetKey(textKey);
    return go;
}

GameObject* AddToolBar(Scene& scene, const std::vector<ToolBarPanel>& panels) {
    static bool textsAdded = false;
    if (!textsAdded) Localization::AddRows(kTexts, std::size(kTexts));
    textsAdded = true;
    if (!Report::HasSection("tools")) Report::AddSection("tools", ReportTools);

    if (!scene.FindObjectOfType<EventSystem>(true)) GameObject::Create("EventSystem")->AddComponent<EventSystem>();

    GameObject* canvasObject = GameObject::Create("Tool Canvas");
    canvasObject->AddComponent<RectTransform>();
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->sortingOrder = 9;   // under the main interface, so its pages (options) open over the tool panels
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    Transform& root = canvasObject->transform();
    // The scene's main interface: the canvas scaler that is not this one (the first found).
    CanvasScaler* mainScaler = nullptr;
    for (CanvasScaler* other : scene.FindObjectsOfType<CanvasScaler>(true))
        if (other != scaler && !mainScaler) mainScaler = other;

    const Metrics m = BarMetrics();

    GameObject* barObject = ToolBarUi::Element("ToolBar", &root);
    RectTransform* barRect = barObject->GetComponent<RectTransform>();
    Background(barObject, ToolBarUi::kPanelColor)->raycastTarget = true;
    auto* grid = barObject->AddComponent<GridLayoutGroup>();
    grid->cellSize = {m.cell, m.cell};
    grid->spacing = {m.spacing, m.spacing};
    grid->padding = {m.padding, m.padding, m.padding, m.padding};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    auto* bar = barObject->AddComponent<LeftPanel>();
    bar->Outline.SetFloat("_OutlineWidth", 5);
    bar->Outline.SetColor("_OutlineColor", Color{1.0f, 0.83f, 0.25f, 1});
    bar->Outline.SetFloat(LeftPanelButton::kOutlineProperty, 0);
    Ref<LeftPanel> barRef = bar;

    GameObject* spawnPanel = BuildSpawnPanel(root);
    std::vector<ToolBarPanel> all = {{"Spawn", spawnPanel}};
    for (const auto& [name, build] : RegisteredPanels()) {
        GameObject* panel = build ? build(root) : nullptr;
        if (!panel) continue;
        panel->SetActive(false);
        all.push_back({name, panel});
    }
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
    AddWebAndConsentButtons(*bar, barObject->transform(), m);
    ArrangeButtons(barObject->transform());

    auto* layout = canvasObject->AddComponent<ToolBarLayout>();
    layout->own = scaler;
    layout->follow = mainScaler;
    layout->bar = barRect;
    layout->spawnPanel = spawnPanel->GetComponent<RectTransform>();
    if (Transform* content = spawnPanel->transform().Find(std::string("Previews/Catalogue/") + kCatalogueContent))
        layout->catalogue = content->gameObject().GetComponent<RectTransform>();
    if (auto* spawn = spawnPanel->GetComponent<SpawnPanel>())
        if (GameObject* hint = spawn->_tapToPlaceMessage.get()) layout->hint = hint->GetComponent<RectTransform>();
    layout->grid = grid;
    layout->metrics = m;
    layout->Apply();
    return barObject;
}

}  // namespace Korvane
