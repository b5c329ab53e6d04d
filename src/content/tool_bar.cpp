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
#include "platform/ui/ui_factory.h"
#include "tools/left_panel.h"
#include "tools/spawn_panel.h"
#include <algorithm>
#include <cmath>

namespace Korvane {

namespace {

const engine::TextRow kTexts[] = {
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
    return engine::Application::isMobilePlatform() ? Metrics{122, 108, 8, 8} : Metrics{104, 90, 10, 10};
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
void ArrangeButtons(engine::Transform& bar) {
    std::vector<engine::Transform*> named, others;
    for (engine::Transform* child : bar.children()) {
        const std::string& name = child->gameObject().name();
        bool known = std::any_of(std::begin(kButtonOrder), std::end(kButtonOrder),
                                 [&](const char* n) { return *n && name == n; });
        (known ? named : others).push_back(child);
    }
    int index = 0;
    for (const char* name : kButtonOrder) {
        if (!*name) {
            for (engine::Transform* other : others) other->SetSiblingIndex(index++);
            continue;
        }
        for (engine::Transform* child : named)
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

// A tool bar button: a dark rounded background, the icon above it (the image that carries the outline).
engine::GameObject* BarButton(const std::string& name, engine::Transform& bar, engine::Button*& press) {
    engine::GameObject* go = ToolBarUi::Element(name, &bar);
    engine::UiImage* back = ToolBarUi::Background(go, ToolBarUi::kButtonColor);
    press = go->AddComponent<engine::Button>();
    press->targetGraphic = back;
    engine::GameObject* icon = ToolBarUi::Element("Icon", &go->transform());
    icon->GetComponent<engine::RectTransform>()->Stretch(10, 10, 10, 10);
    auto* image = icon->AddComponent<engine::UiImage>();
    image->sprite = ToolBarIcon(name);
    image->preserveAspect = true;
    image->raycastTarget = false;
    return go;
}

LeftPanelButton* OutlinedButton(engine::GameObject* go, bool toggle, bool outlinedAtStart) {
    auto* button = go->AddComponent<LeftPanelButton>();
    button->IsToggle = toggle;
    button->_enableOutlineOnStart = outlinedAtStart;
    return button;
}

// The spawn panel: a column beside the tool bar with the mode switch on top and the catalogue below; the hint
// sits at the top of the screen.
engine::GameObject* BuildSpawnPanel(engine::Transform& canvas) {
    engine::GameObject* root = ToolBarUi::Element("SpawnPanel", &canvas);
    engine::RectTransform* rootRect = root->GetComponent<engine::RectTransform>();
    rootRect->SetAnchors({0, 1}, {0, 1});
    rootRect->pivot = {0, 1};
    rootRect->sizeDelta = {kSpawnPanelWidth, 400};   // placed beside the bar, and sized, by its layout
    auto* panel = root->AddComponent<SpawnPanel>();

    engine::GameObject* previews = ToolBarUi::Element("Previews", &root->transform());
    previews->GetComponent<engine::RectTransform>()->Stretch();
    ToolBarUi::Background(previews, ToolBarUi::kPanelColor);

    engine::GameObject* title =
        ToolBarUi::Label("Title", previews->transform(), "Tools/Spawn", 40, engine::TextAnchor::MiddleLeft);
    engine::RectTransform* titleRect = title->GetComponent<engine::RectTransform>();
    titleRect->SetAnchors({0, 1}, {1, 1});
    titleRect->pivot = {0, 1};
    titleRect->anchoredPosition = {24, -14};
    titleRect->sizeDelta = {-280, 72};
    title->GetComponent<engine::Text>()->fontStyle = engine::FontStyle::Bold;

    engine::GameObject* mode = ToolBarUi::Element("SpawnMode", &previews->transform());
    engine::RectTransform* modeRect = mode->GetComponent<engine::RectTransform>();
    modeRect->Place({1, 1}, {1, 1}, {-18, -14}, {220, 72});
    engine::UiImage* modeBack = ToolBarUi::Background(mode, ToolBarUi::kTileColor);
    auto* modeButton = mode->AddComponent<engine::Button>();
    modeButton->targetGraphic = modeBack;
    modeButton->onClick.AddListener(panel, &SpawnPanel::SwitchToggle);
    engine::Text* modeLabel = ToolBarUi::Text("Label", mode->transform(), 32, engine::TextAnchor::MiddleCenter);
    modeLabel->GetComponent<engine::RectTransform>()->Stretch(8, 4, 8, 4);
    modeLabel->fontStyle = engine::FontStyle::Bold;

    // The catalogue, clipped to the panel below its header.
    engine::GameObject* view = ToolBarUi::Element("Catalogue", &previews->transform());
    view->GetComponent<engine::RectTransform>()->Stretch(20, 20, 20, 100);
    view->AddComponent<engine::RectMask>();
    ToolBarUi::Background(view, engine::Color{0, 0, 0, 0.12f});   // catches the drags that scroll the catalogue
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    engine::GameObject& content = engine::UiFactory::CreateScrollContent(*scroll, &view->transform())->gameObject();
    engine::UiFactory::AddColumn(content, 6);
    content.AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    SpawnCatalogue::Build(content.transform(), *panel);

    engine::GameObject* hint = ToolBarUi::Hint("TapToPlace", canvas, "Spawn/TapToPlace");

    panel->_previewsPanel = previews;
    panel->_toggleText = modeLabel;
    panel->_tapToPlaceMessage = hint;
    previews->SetActive(false);
    root->SetActive(false);
    return root;
}

// Keeps the tool bar's canvas scaled as the scene's main interface is (the player's interface size option
// included), so the bar clears the time panel in the corner on every screen, and fits the bar to the height left
// below it: one column while the buttons fit, more columns filled evenly otherwise. The spawn panel and its hint
// move beside the bar.
class ToolBarLayout : public engine::Component {
public:
    engine::Ref<engine::CanvasScaler> own, follow;
    engine::Ref<engine::RectTransform> bar, spawnPanel, catalogue, hint;
    engine::Ref<engine::GridLayoutGroup> grid;
    Metrics metrics{};

    void Apply() {
        engine::CanvasScaler* mine = own.get();
        if (!mine) return;
        if (engine::CanvasScaler* main = follow.get()) {
            mine->uiScaleMode = main->uiScaleMode;
            mine->scaleFactor = main->scaleFactor;
            mine->referenceResolution = main->referenceResolution;
            mine->screenMatchMode = main->screenMatchMode;
            mine->matchWidthOrHeight = main->matchWidthOrHeight;
        }
        engine::Canvas* canvas = mine->GetComponent<engine::Canvas>();
        if (!canvas) return;
        const engine::Vector2 size = canvas->canvasSize();
        if (!(size.x > 0 && size.y > 0)) return;
        const Metrics& m = metrics;
        // The buttons shown now (the consent button appears once the player has been through the dialog).
        int count = 0;
        if (engine::RectTransform* b = bar.get())
            for (engine::Transform* child : b->transform().children())
                count += child->gameObject().activeSelf() ? 1 : 0;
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
        if (engine::GridLayoutGroup* g = grid.get()) {
            g->constraintCount = columns;
            g->cellSize = {cell, cell};
        }
        if (engine::RectTransform* b = bar.get()) b->Place({0, 1}, {0, 1}, {kMargin, -kTopClear}, {width, height});
        const float left = kMargin + width + kMargin;
        const float panelWidth = std::min(kSpawnPanelWidth, size.x - left - kMargin);
        // As tall as its catalogue, so the scene below it stays free to tap; a catalogue taller than the screen
        // allows scrolls inside the panel.
        const float room = size.y - kTopClear - kMargin;
        const engine::RectTransform* content = catalogue.get();
        const float wanted = kSpawnHeader + (content ? content->rect().height : room) + kSpawnFooter;
        if (engine::RectTransform* p = spawnPanel.get()) {
            p->anchoredPosition = {left, -kTopClear};
            p->sizeDelta = {panelWidth, std::min(room, wanted)};
        }
        // Beside the open panel, over the scene the player is about to tap; under the panel's top on a screen
        // too narrow for both side by side.
        if (engine::RectTransform* h = hint.get()) {
            const float hintLeft = left + panelWidth + 2 * kMargin;
            const float hintWidth = 760, narrowestHint = 520;   // the hint's text still fits the narrowest
            const float room = size.x - hintLeft - kMargin;
            if (room >= narrowestHint) h->Place({0, 1}, {0, 1}, {hintLeft, -kTopClear}, {std::min(hintWidth, room), 84});
            else h->Place({0, 0}, {0, 0}, {left, kMargin}, {std::min(hintWidth, panelWidth), 84});
        }
    }

protected:
    // Repeated on each update, so a resized window or a changed interface size option takes effect
    // without a notification.
    void Update() override { Apply(); }
};

// The game's web page, when the settings name one, and the button that reopens the consent dialog: hidden, with
// the divider above it, until the tool bar finds the dialog confirmed.
void AddWebAndConsentButtons(LeftPanel& bar, engine::Transform& column, const Metrics& m) {
    engine::Button* press = nullptr;
    const std::string website = engine::ServiceSettings::Get().websiteUrl;
    if (!website.empty()) {
        BarButton("Website", column, press);
        press->onClick.AddListener([bar = engine::Ref<LeftPanel>(&bar), website] {
            if (bar) bar->OpenURL(website);
        });
    }
    engine::GameObject* consent = BarButton("Consent", column, press);
    press->onClick.AddListener([] {
        if (MediationAds* ads = MediationAds::Instance.get()) ads->RevokeConsents();
    });
    engine::GameObject* divider = ToolBarUi::Element("ConsentSeparator", &consent->transform());
    engine::RectTransform* dividerRect = divider->GetComponent<engine::RectTransform>();
    dividerRect->SetAnchors({0.1f, 1}, {0.9f, 1});
    dividerRect->pivot = {0.5f, 0.5f};
    dividerRect->anchoredPosition = {0, m.spacing / 2 + 1};
    dividerRect->sizeDelta = {0, 3};
    auto* line = divider->AddComponent<engine::UiImage>();
    line->color = engine::Color{1, 1, 1, 0.35f};
    line->raycastTarget = false;
    divider->SetActive(false);
    consent->SetActive(false);
    bar.ConsentButton = consent;
    bar.ConsentButtonSeparator = divider;
}

// Kept in the order of registration, which is also the order of the buttons in the bar. It
// outlives a scene, so panels registered once return with the next tool bar.
std::vector<std::pair<std::string, ToolPanelBuilder>>& RegisteredPanels() {
    static std::vector<std::pair<std::string, ToolPanelBuilder>> panels;
    return panels;
}

void ReportRect(engine::ReportNode& node, const engine::RectTransform* rt) {
    engine::Rect r = rt ? rt->screenRect() : engine::Rect{};
    node.Set("x", r.x);
    node.Set("y", r.y);
    node.Set("w", r.width);
    node.Set("h", r.height);
}

// The "tools" section of the state report: the tool switches, the panel shown, the spawn tool's state, and where
// the tool bar's buttons and every other top-level piece of the interface stand on the screen (pixels, origin
// bottom-left), so a run can show that nothing overlaps.
void ReportTools(engine::ReportNode& n) {
    n.Set("cameraTool", LeftPanel::CameraToolSelected);
    n.Set("grabTool", LeftPanel::GrabToolSelected);
    LeftPanel* bar = LeftPanel::Instance.get();
    engine::GameObject* shown = bar ? bar->activePanel() : nullptr;
    n.Set("activePanel", shown && shown->activeSelf() ? shown->name() : std::string());

    engine::Scene* scene = engine::Scene::Active();
    if (SpawnPanel* spawn = scene ? scene->FindObjectOfType<SpawnPanel>(true) : nullptr) {
        engine::ReportNode s = n.Object("spawn");
        engine::GameObject* chosen = spawn->selectedTemplate();
        s.Set("selected", chosen ? chosen->name() : std::string());
        s.Set("multiple", spawn->_isToggle);
        engine::GameObject* hint = spawn->_tapToPlaceMessage.get();
        s.Set("hint", hint && hint->activeInHierarchy());
        engine::Text* label = spawn->_toggleText.get();
        s.Set("modeLabel", label ? label->text() : std::string());
    }

    engine::ReportNode buttons = n.Array("buttons");
    if (bar)
        for (const engine::Ref<LeftPanelButton>& ref : bar->buttons()) {
            LeftPanelButton* button = ref.get();
            if (!button) continue;
            engine::ReportNode b = buttons.AddObject();
            b.Set("name", button->gameObject().name());
            b.Set("outlined", button->outlineShown());
            ReportRect(b, button->GetComponent<engine::RectTransform>());
        }
    for (const char* action : {"CleanBlood", "CleanGarbage", "Clean", "Restart", "Website", "Consent"}) {
        engine::Transform* found = bar ? bar->transform().Find(action) : nullptr;
        if (!found || !found->gameObject().activeInHierarchy()) continue;
        engine::ReportNode b = buttons.AddObject();
        b.Set("name", action);
        b.Set("outlined", false);
        ReportRect(b, found->gameObject().GetComponent<engine::RectTransform>());
    }

    engine::ReportNode pieces = n.Array("interface");
    engine::Canvas::ForceUpdateCanvases();
    std::vector<engine::Canvas*> roots;
    engine::Canvas::RootsTopmostFirst(roots);
    for (engine::Canvas* canvas : roots)
        for (engine::Transform* child : canvas->transform().children()) {
            engine::GameObject& go = child->gameObject();
            auto* rt = go.GetComponent<engine::RectTransform>();
            if (!rt || !go.activeInHierarchy()) continue;
            engine::ReportNode piece = pieces.AddObject();
            piece.Set("name", go.name());
            ReportRect(piece, rt);
        }
}

}  // namespace

// Registering a known name again replaces its builder in place, so the button keeps its position
// and does not appear twice. A bar that already stands is not changed.
void RegisterToolPanel(const std::string& name, ToolPanelBuilder build) {
    for (auto& [known, builder] : RegisteredPanels())
        if (known == name) {
            builder = std::move(build);
            return;
        }
    RegisteredPanels().emplace_back(name, std::move(build));
}

// Does nothing for an unknown name, and leaves a button already made from the entry alone.
void RemoveToolPanel(const std::string& name) {
    std::erase_if(RegisteredPanels(), [&](const auto& entry) { return entry.first == name; });
}

engine::SpritePtr ToolBarUi::RoundedSprite() {
    static const engine::SpritePtr sprite = [] {
        engine::Raster r(64, 64);
        r.Fill(engine::Shape::RoundedBox({32, 32}, {31.5f, 31.5f}, 24), engine::Color::white());
        return engine::Sprite::Create(
            engine::Texture::FromImage(r.image(), engine::FilterMode::Bilinear, engine::WrapMode::Clamp),
            engine::Rect{0, 0, 64, 64}, {0.5f, 0.5f}, 100, engine::SpriteBorder{26, 26, 26, 26}, "Rounded");
    }();
    return sprite;
}

engine::GameObject* ToolBarUi::Element(const std::string& name, engine::Transform* parent) {
    return &engine::UiFactory::CreateElement(name, parent)->gameObject();
}

engine::GameObject* ToolBarUi::PanelRoot(const std::string& name, engine::Transform& canvas) {
    engine::GameObject* root = Element(name, &canvas);
    root->GetComponent<engine::RectTransform>()->Stretch();
    return root;
}

engine::UiImage* ToolBarUi::Background(engine::GameObject* go, engine::Color color) {
    auto* image = go->AddComponent<engine::UiImage>();
    image->sprite = RoundedSprite();
    image->type = engine::UiImage::Type::Sliced;
    image->color = color;
    return image;
}

engine::Text* ToolBarUi::Text(const std::string& name, engine::Transform& parent, int fontSize,
                              engine::TextAnchor alignment) {
    auto* text = Element(name, &parent)->AddComponent<engine::Text>();
    text->fontSize = fontSize;
    text->alignment = alignment;
    text->color = kTextColor;
    return text;
}

engine::GameObject* ToolBarUi::Label(const std::string& name, engine::Transform& parent, const std::string& textKey,
                                     int fontSize, engine::TextAnchor alignment) {
    engine::Text* text = Text(name, parent, fontSize, alignment);
    text->SetText(engine::Localization::Get(textKey));
    text->gameObject().AddComponent<LocalizedText>()->SetKey(textKey);
    return &text->gameObject();
}

engine::Button* ToolBarUi::TextButton(const std::string& name, engine::Transform& parent, const std::string& textKey,
                                      int fontSize, engine::Color color, engine::Vector2 inset) {
    engine::GameObject* go = Element(name, &parent);
    engine::UiImage* back = Background(go, color);
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = back;
    Label("Label", go->transform(), textKey, fontSize, engine::TextAnchor::MiddleCenter)
        ->GetComponent<engine::RectTransform>()
        ->Stretch(inset.x, inset.y, inset.x, inset.y);
    return button;
}

engine::GameObject* ToolBarUi::Hint(const std::string& name, engine::Transform& parent, const std::string& textKey,
                                    int fontSize, engine::Vector2 inset) {
    engine::GameObject* hint = Element(name, &parent);
    Background(hint, kPanelColor)->raycastTarget = false;
    Label("Text", hint->transform(), textKey, fontSize, engine::TextAnchor::MiddleCenter)
        ->GetComponent<engine::RectTransform>()
        ->Stretch(inset.x, inset.y, inset.x, inset.y);
    hint->SetActive(false);
    return hint;
}

engine::GameObject* AddToolBar(engine::Scene& scene, const std::vector<ToolBarPanel>& panels) {
    static bool textsAdded = false;
    if (!textsAdded) engine::Localization::AddRows(kTexts, std::size(kTexts));
    textsAdded = true;
    if (!engine::Report::HasSection("tools")) engine::Report::AddSection("tools", ReportTools);

    if (!scene.FindObjectOfType<engine::EventSystem>(true)) engine::UiFactory::CreateEventSystem();

    // Under the main interface, so its pages (options) open over the tool panels.
    engine::GameObject* canvasObject = &engine::UiFactory::CreateCanvas("Tool Canvas", {1920, 1080}, 9)->gameObject();
    auto* scaler = canvasObject->GetComponent<engine::CanvasScaler>();
    engine::Transform& root = canvasObject->transform();
    // The scene's main interface: the canvas scaler that is not this one (the first found).
    engine::CanvasScaler* mainScaler = nullptr;
    for (engine::CanvasScaler* other : scene.FindObjectsOfType<engine::CanvasScaler>(true))
        if (other != scaler && !mainScaler) mainScaler = other;

    const Metrics m = BarMetrics();

    engine::GameObject* barObject = ToolBarUi::Element("ToolBar", &root);
    engine::RectTransform* barRect = barObject->GetComponent<engine::RectTransform>();
    ToolBarUi::Background(barObject, ToolBarUi::kPanelColor)->raycastTarget = true;
    auto* grid = barObject->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {m.cell, m.cell};
    grid->spacing = {m.spacing, m.spacing};
    grid->padding = {m.padding, m.padding, m.padding, m.padding};
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    auto* bar = barObject->AddComponent<LeftPanel>();
    bar->Outline.SetFloat("_OutlineWidth", 5);
    bar->Outline.SetColor("_OutlineColor", engine::Color{1.0f, 0.83f, 0.25f, 1});
    bar->Outline.SetFloat(LeftPanelButton::kOutlineProperty, 0);
    engine::Ref<LeftPanel> barRef = bar;

    engine::GameObject* spawnPanel = BuildSpawnPanel(root);
    std::vector<ToolBarPanel> all = {{"Spawn", spawnPanel}};
    for (const auto& [name, build] : RegisteredPanels()) {
        engine::GameObject* panel = build ? build(root) : nullptr;
        if (!panel) continue;
        panel->SetActive(false);
        all.push_back({name, panel});
    }
    all.insert(all.end(), panels.begin(), panels.end());
    engine::Button* press = nullptr;
    for (const ToolBarPanel& p : all) {
        engine::GameObject* go = BarButton(p.name, barObject->transform(), press);
        OutlinedButton(go, false, false);
        engine::Ref<engine::GameObject> panel = p.panel;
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
    layout->spawnPanel = spawnPanel->GetComponent<engine::RectTransform>();
    if (engine::Transform* content =
            spawnPanel->transform().Find("Previews/Catalogue/Content"))
        layout->catalogue = content->gameObject().GetComponent<engine::RectTransform>();
    if (auto* spawn = spawnPanel->GetComponent<SpawnPanel>())
        if (engine::GameObject* hint = spawn->_tapToPlaceMessage.get())
            layout->hint = hint->GetComponent<engine::RectTransform>();
    layout->grid = grid;
    layout->metrics = m;
    layout->Apply();
    return barObject;
}

}  // namespace Korvane
