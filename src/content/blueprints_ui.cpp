/*
 * Builds the blueprints panel, its gallery and its helper objects in code and connects them to one
 * BlueprintsPanel component, which does the saving and loading. Build puts that component on a
 * hidden root first, because the column and gallery builders write their objects into its fields
 * and bind their buttons to its methods. The selection rectangle, the preview camera and the plank
 * and rope templates are then handed over the same way. Last comes a layout component that, each
 * frame, places the panel, gallery and hints from the tool bar's current rectangle.
 */
#include "content/blueprints_ui.h"
#include "content/construction/construction_templates.h"
#include "content/spawn_catalogue.h"
#include "content/tool_bar.h"
#include "persistence/blueprints_panel.h"
#include "persistence/blueprints_texts.h"
#include "persistence/screenshot_maker.h"
#include "persistence/template_resources.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/game_object.h"
#include "platform/scene/templates.h"
#include "platform/services/localization.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "tools/left_panel.h"
#include <algorithm>

namespace Korvane {

namespace {

using engine::Vector2;

// The gap between the tool bar and the panel, and between the gallery and the canvas's right and
// bottom edges.
constexpr float kMargin = 12;
constexpr float kColumnWidth = 600;
constexpr float kColumnHeight = 470;
// One grid cell. The gallery's widest size is worked out from the width, so changing it changes
// how many entries fit in a row.
constexpr float kEntryWidth = 352, kEntryHeight = 300;
constexpr float kPictureHeight = 198;   // the preview's 16:9 inside the entry's width
const engine::Color kSelectorColor{0.35f, 0.7f, 1.0f, 0.28f};

using ToolBarUi::Background;

// The panel's buttons: the tool panels' tiles, their labels in bold.
engine::Button* TileButton(const std::string& name, engine::Transform& parent, const std::string& textKey,
                           engine::Color color = ToolBarUi::kTileColor) {
    // The label is used without a null check, so TextButton must leave a Text somewhere below the
    // button.
    engine::Button* button = ToolBarUi::TextButton(name, parent, textKey, 34, color);
    button->GetComponentInChildren<engine::Text>(true)->fontStyle = engine::FontStyle::Bold;
    return button;
}

// Keeps the panel beside the tool bar, whatever width the bar takes on this screen, with the gallery in the
// panel's place and the hints beside it.
class BesideToolBar : public engine::Component {
public:
    // Filled in by Build once the objects exist. Each is tested before use, so one that is missing
    // is simply not placed.
    engine::Ref<engine::RectTransform> gallery, selectHint, placeHint;

protected:
    // Repeating this every frame, after the ordinary updates, lets a change of the bar's width
    // carry over to the panel at once. With a bar at x 12 that is 200 wide, the panel starts at 12
    // + 200 + 12 = 224.
    void LateUpdate() override {
        LeftPanel* bar = LeftPanel::Instance.get();
        auto* barRect = bar ? bar->GetComponent<engine::RectTransform>() : nullptr;
        auto* self = GetComponent<engine::RectTransform>();
        // With no tool bar to measure, everything stays where it was last placed.
        if (!barRect || !self) return;
        const Vector2 at{barRect->anchoredPosition.x + barRect->sizeDelta.x + kMargin, barRect->anchoredPosition.y};
        self->Place({0, 1}, {0, 1}, at, {kColumnWidth, kColumnHeight});
        // Measured from the panel's own left edge, since the hints are its children: 600 + 24 =
        // 624, so they start 24 past its right side. Both take the same spot and would cover each
        // other if shown together.
        const float hintX = kColumnWidth + 2 * kMargin;
        for (const auto& hint : {selectHint, placeHint})
            if (engine::RectTransform* h = hint.get()) h->Place({0, 1}, {0, 1}, {hintX, 0}, {720, 84});
        if (engine::RectTransform* g = gallery.get()) {
            engine::Canvas* canvas = self->GetComponentInParent<engine::Canvas>();
            // Positions count upwards from the canvas's top, so at.y is negative for a panel below
            // it: a canvas 1080 high with at.y at -100 gives 1080 - 100 - 12 = 968. Without a
            // canvas, 700 is used.
            const float height = canvas ? canvas->canvasSize().y + at.y - kMargin : 700;
            // 3 * 352 + 56 + 40 = 1152. The entries' view is inset by 20 on both sides, leaving
            // 1112: enough for three cells and two gaps (1084), too little for a fourth (1450).
            const float widest = 3 * kEntryWidth + 4 * 14 + 40;   // three entries a row
            const float width = canvas ? std::min(widest, canvas->canvasSize().x - at.x - kMargin) : widest;
            // The gallery is a child of the panel, so position zero lays it over the panel from
            // the top-left corner. Its height never falls below 300, however short the canvas.
            g->Place({0, 1}, {0, 1}, {0, 0}, {width, std::max(300.f, height)});
        }
    }
};

// Stacks the title, name field, button row and status line, and stores the parts the panel works
// with in its fields. The fixed heights 56 + 80 + 84 + 150 and three gaps of 14 come to 412, which
// with the padding must stay within kColumnHeight, 470.
void BuildColumn(engine::GameObject* root, BlueprintsPanel& panel) {
    Background(root, ToolBarUi::kPanelColor);
    engine::UiFactory::AddColumn(*root, 14, {24, 18});

    engine::GameObject* title = ToolBarUi::Label("Title", root->transform(), "Blueprints/Title", 40,
                                                 engine::TextAnchor::MiddleLeft);
    title->GetComponent<engine::Text>()->fontStyle = engine::FontStyle::Bold;
    title->AddComponent<engine::LayoutElement>()->preferredHeight = 56;

    // Takes finished text, looked up at this moment, where the labels are given a key. The rows
    // must therefore be in Localization before this runs.
    engine::InputField* field = engine::UiFactory::CreateInputField(&root->transform(), "BlueprintName",
                                                                    engine::Localization::Get("Blueprints/Name"));
    field->characterLimit = 60;
    field->gameObject().AddComponent<engine::LayoutElement>()->preferredHeight = 80;
    panel.InputField = field;

    engine::GameObject* row = ToolBarUi::Element("Buttons", &root->transform());
    row->AddComponent<engine::LayoutElement>()->preferredHeight = 84;
    auto* rowLayout = row->AddComponent<engine::HorizontalLayoutGroup>();
    rowLayout->spacing = 14;
    // The row sizes both buttons and stretches them to fill it, so neither needs a size of its
    // own.
    rowLayout->childControlWidth = rowLayout->childControlHeight = true;
    rowLayout->childForceExpandWidth = rowLayout->childForceExpandHeight = true;
    engine::Button* save =
        TileButton("SaveBlueprint", row->transform(), "Blueprints/Save", engine::Color{0.2f, 0.42f, 0.26f, 0.95f});
    // The panel component sits on the root above these buttons, so the pointer bound here belongs
    // to the same object tree as the button that calls it.
    save->onClick.AddListener(&panel, &BlueprintsPanel::Save);
    engine::Button* load = TileButton("LoadBlueprint", row->transform(), "Blueprints/Load");
    load->onClick.AddListener(&panel, &BlueprintsPanel::BuildGallery);
    panel.SaveButton = &save->gameObject();
    panel.LoadButton = &load->gameObject();

    engine::Text* statusText = ToolBarUi::Text("Status", root->transform(), 28, engine::TextAnchor::UpperLeft);
    statusText->gameObject().AddComponent<engine::LayoutElement>()->preferredHeight = 150;
    panel.StatusText = statusText;
}

// One gallery entry: a tile (the first image), the preview picture that picks the blueprint (the second image and
// the first button), the name (the first label) and the delete button (the second).
engine::GameObject* BuildEntryTemplate(engine::Transform& grid) {
    engine::GameObject* entry = ToolBarUi::Element("Entry", &grid);
    Background(entry, ToolBarUi::kTileColor);
    // Must come before the delete button: code that takes the entry's first button as the one that
    // picks would otherwise delete the blueprint.
    engine::GameObject* pick = ToolBarUi::Element("Pick", &entry->transform());
    // Hangs 12 below the entry's top and ends at 12 + 198 = 210, leaving 90 of the 300 for the
    // name and the delete button along the bottom.
    pick->GetComponent<engine::RectTransform>()->Place({0.5f, 1}, {0.5f, 1}, {0, -12},
                                                       {kEntryWidth - 24, kPictureHeight});
    auto* picture = pick->AddComponent<engine::RawImage>();
    picture->color = engine::Color::black();
    pick->AddComponent<engine::Button>()->targetGraphic = picture;

    engine::Text* label = ToolBarUi::Text("Name", entry->transform(), 30, engine::TextAnchor::MiddleLeft);
    label->GetComponent<engine::RectTransform>()->Place({0, 0}, {0, 0}, {16, 10}, {kEntryWidth - 150, 70});
    // A long name first wraps within its 202 by 70 box, and its font may then shrink, but not
    // below 16.
    label->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = 16;

    engine::Button* remove = TileButton("DeleteBlueprint", entry->transform(), "Blueprints/Delete",
                                        engine::Color{0.5f, 0.16f, 0.14f, 0.95f});
    remove->GetComponent<engine::RectTransform>()->Place({1, 0}, {1, 0}, {-12, 12}, {124, 64});
    remove->GetComponentInChildren<engine::Text>(true)->fontSize = 26;
    // Kept inactive so the pattern itself never shows among the entries. A copy has to be
    // activated to be seen.
    entry->SetActive(false);
    return entry;
}

// The title and close button end 14 + 72 = 86 below the top, and the scrolling view starts at 100,
// so the two never meet. Returns the gallery hidden, with the entry template already stored in the
// panel.
engine::GameObject* BuildGallery(engine::Transform& parent, BlueprintsPanel& panel) {
    engine::GameObject* gallery = ToolBarUi::Element("Gallery", &parent);
    Background(gallery, engine::Color{0.08f, 0.09f, 0.11f, 1});   // over the panel it stands in for
    engine::GameObject* title = ToolBarUi::Label("Title", gallery->transform(), "Blueprints/Title", 40,
                                                 engine::TextAnchor::MiddleLeft);
    title->GetComponent<engine::RectTransform>()->Place({0, 1}, {0, 1}, {24, -14}, {600, 72});
    title->GetComponent<engine::Text>()->fontStyle = engine::FontStyle::Bold;
    engine::Button* close = TileButton("CloseGallery", gallery->transform(), "Blueprints/Close");
    close->GetComponent<engine::RectTransform>()->Place({1, 1}, {1, 1}, {-18, -14}, {220, 72});
    close->onClick.AddListener(&panel, &BlueprintsPanel::CloseGallery);

    engine::GameObject* empty = ToolBarUi::Label("Empty", gallery->transform(), "Blueprints/Empty", 32,
                                                 engine::TextAnchor::UpperLeft);
    empty->GetComponent<engine::RectTransform>()->Stretch(28, 20, 28, 110);
    empty->transform().SetAsFirstSibling();   // drawn under the entries, seen only when there are none

    engine::GameObject* view = ToolBarUi::Element("Entries", &gallery->transform());
    view->GetComponent<engine::RectTransform>()->Stretch(20, 20, 20, 100);
    // Clips entries scrolled past the view's edge, which would otherwise be drawn over the title
    // and close button.
    view->AddComponent<engine::RectMask>();
    Background(view, engine::Color{0, 0, 0, 0.01f});   // catches the drags that scroll the entries
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    engine::GameObject& content = engine::UiFactory::CreateScrollContent(*scroll, &view->transform())->gameObject();
    auto* grid = content.AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {kEntryWidth, kEntryHeight};
    grid->spacing = {14, 14};
    // Lets the content grow with its rows, which is what gives the view something to scroll: seven
    // entries, three to a row, need 3 * 300 + 2 * 14 = 928.
    content.AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    panel.PanelTemplate = BuildEntryTemplate(content.transform());
    gallery->SetActive(false);
    return gallery;
}

// The selection rectangle: one world unit of translucent blue hanging from its top-left corner, so its scale spans
// it from the drag's start to the pointer.
engine::GameObject* SelectorTemplate() {
    // Templates are found by name, so building the interface again reuses this one instead of
    // registering a second.
    if (engine::GameObject* existing = engine::Templates::Find("Blueprint Selector")) return existing;
    engine::GameObject* root = engine::Templates::Create("Blueprint Selector");
    engine::Image pixels(8, 8);
    pixels.Fill(engine::Color::white());
    auto* sprite = root->AddComponent<engine::SpriteRenderer>();
    // Eight pixels at eight pixels per unit make exactly one world unit, with the pivot at the top
    // left. A scale of (3, 2) then covers 3 units to the right and 2 down.
    sprite->sprite = engine::Sprite::Create(engine::Texture::FromImage(pixels, engine::FilterMode::Point), {0, 1}, 8);
    sprite->color = kSelectorColor;
    // Far above the construction pieces at 0 and the ropes at 40, so the rectangle is drawn over
    // what it selects.
    sprite->sortingOrder = 30000;
    auto* box = root->AddComponent<engine::BoxCollider>();
    box->SetSize({1, 1});
    // A box is centred on its offset, so this one spans x 0 to 1 and y -1 to 0, the same area as
    // the sprite at any scale.
    box->SetOffset({0.5f, -0.5f});
    // As a trigger it can detect what it overlaps without pushing it.
    box->SetTrigger(true);
    return root;
}

// The preview camera: inactive until a save asks it for one picture of the view.
engine::GameObject* PreviewCamera() {
    engine::GameObject* go = engine::GameObject::Create("Blueprint Camera");
    auto* camera = go->AddComponent<engine::Camera>();
    camera->SetEnabled(false);   // it draws only when asked, never as part of the frame
    // Copied once, at build time, so a later change to the main camera's background does not reach
    // the previews. With no main camera, the default colour stays.
    if (engine::Camera* main = engine::Camera::main()) camera->backgroundColor = main->backgroundColor;
    auto* maker = go->AddComponent<ScreenshotMaker>();
    maker->format = ScreenshotMaker::Format::PNG;
    maker->captureWidth = BlueprintsUi::kPreviewWidth;
    maker->captureHeight = BlueprintsUi::kPreviewHeight;
    go->SetActive(false);
    return go;
}

}  // namespace

engine::GameObject* BlueprintsUi::Build(engine::Transform& canvas) {
    // Must come first, because the name field's text is looked up while the column is being built.
    BlueprintsTexts::Add();
    // Given as a function rather than a list, so the names are gathered when asked for and include
    // entries added to the spawn catalogue after this call.
    TemplateResources::SetCatalogue([] {
        std::vector<std::string> names;
        for (const SpawnEntry& e : SpawnCatalogue::Entries()) names.push_back(e.templateName);
        return names;
    });

    engine::GameObject* root = ToolBarUi::Element("BlueprintsPanel", &canvas);
    root->SetActive(false);   // it wakes with everything below set, when its button shows it
    auto* panel = root->AddComponent<BlueprintsPanel>();
    BuildColumn(root, *panel);
    engine::GameObject* gallery = BuildGallery(root->transform(), *panel);
    // The root stacks its children in a column, where the gallery would become one more row.
    // Ignoring the layout leaves its place to BesideToolBar, and the hints below need the same.
    gallery->AddComponent<engine::LayoutElement>()->ignoreLayout = true;
    engine::GameObject* selectHint = ToolBarUi::Hint("SelectHint", root->transform(), "Blueprints/SelectArea");
    engine::GameObject* placeHint = ToolBarUi::Hint("PlaceHint", root->transform(), "Blueprints/TouchToPlace");
    for (engine::GameObject* free : {selectHint, placeHint})
        free->AddComponent<engine::LayoutElement>()->ignoreLayout = true;

    panel->PreviewsPanel = gallery;
    panel->SelectMessage = selectHint;
    panel->TouchAnywhereToLoadMessage = placeHint;
    panel->_selectorTemplate = SelectorTemplate();
    panel->ScreenshotCamera = PreviewCamera();
    // These are the same registered templates that the Build and Rope tools use, so a change made
    // to one here would affect those tools too.
    panel->PlankTemplate = ConstructionTemplates::PlankTemplate();
    panel->RopeTemplate = ConstructionTemplates::RopeTemplate();

    // The root is still inactive, so the three references are set before the first LateUpdate can
    // read them.
    auto* layout = root->AddComponent<BesideToolBar>();
    layout->gallery = gallery->GetComponent<engine::RectTransform>();
    layout->selectHint = selectHint->GetComponent<engine::RectTransform>();
    layout->placeHint = placeHint->GetComponent<engine::RectTransform>();
    return root;
}

}  // namespace Korvane
