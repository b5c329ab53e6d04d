/*
 * Keeps the list of placeable templates and turns it into the spawn panel's headings, grids and
 * buttons. Build walks the categories in enum order, looks each listed template up, and makes a
 * button that selects it in the panel. It also hands the button's picture and tile to a
 * SpawnPreviews component on the panel's object. That component later has RenderPreview draw each
 * picture, once a drawing device exists, and recolours the tiles as the selection changes.
 * RenderPreview borrows the stored template itself, not a copy, so it puts back the position,
 * colours and renderer states it changed.
 */
#include "content/spawn_catalogue.h"
#include "content/tool_bar.h"
#include "creatures/human.h"
#include "creatures/random_color.h"
#include "platform/render/camera.h"
#include "platform/render/render_device.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/services/localization.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "tools/spawn_panel.h"
#include <algorithm>
#include <cmath>

namespace Korvane {

namespace {

// The catalogue. One row per template; the human and the props now, the other categories as their templates come.
std::vector<SpawnEntry>& Table() {
    // Created on the first call and shared by reference, so rows pushed by Add stay for later
    // callers. Entries works on a copy and leaves this order alone.
    static std::vector<SpawnEntry> entries = {
        {SpawnCategory::Humans, "Human"},
        {SpawnCategory::Props, "Crate"},
        {SpawnCategory::Props, "Ball"},
        {SpawnCategory::Props, "Barrel"},
    };
    return entries;
}

// The first six rows must stay in the order of SpawnCategory, because CategoryKey and CategoryName
// use the enum value as an index: Props is 1 and reads "Spawn/Props". A new category needs its row
// at the matching place, ahead of the "Templates/" rows, which are looked up by key instead.
const engine::TextRow kTexts[] = {
    {"Spawn/Humans", "Humans", "Люди"},
    {"Spawn/Props", "Props", "Предметы"},
    {"Spawn/Explosives", "Explosives", "Взрывчатка"},
    {"Spawn/Machines", "Machines", "Машины"},
    {"Spawn/Building", "Building", "Строительство"},
    {"Spawn/Weapons", "Weapons", "Оружие"},
    {"Templates/Human", "Human", "Человек"},
    {"Templates/Crate", "Crate", "Ящик"},
    {"Templates/Ball", "Ball", "Мяч"},
    {"Templates/Barrel", "Barrel", "Бочка"},
};

constexpr int kPreviewPixels = 192;
const engine::Color kChosenTileColor{0.62f, 0.5f, 0.16f, 0.95f};

// A picture shows a template as a player meets its copies: a human's pose skeleton (the invisible figure its body
// follows) is left out, and a template whose copies dress at random (it is stored undressed, in white) is shown in
// one fixed outfit. The template gets its own state back afterwards.
class PreviewOutfit {
public:
    // Makes the changes that the destructor undoes, so the object must live as long as the
    // template has to look this way. A human without a pose object is simply passed over.
    explicit PreviewOutfit(engine::GameObject& root) {
        for (Human* human : root.GetComponentsInChildren<Human>(true))
            if (engine::GameObject* pose = human->_pose.get())
                for (engine::Renderer* r : pose->GetComponentsInChildren<engine::Renderer>(true))
                    if (r->enabled()) {
                        // Only renderers that were on are recorded, so the destructor does not
                        // switch on one that was already off.
                        _hidden.emplace_back(r);
                        r->SetEnabled(false);
                    }
        for (RandomColor* dress : root.GetComponentsInChildren<RandomColor>(true)) {
            const engine::Color shirt = RandomColor::FromHsv(0.58f, 0.55f, 0.78f),
                                pants = RandomColor::FromHsv(0.6f, 0.3f, 0.32f),
                                boots = RandomColor::FromHsv(0.08f, 0.5f, 0.22f);
            // Front parts take the full colour and those further back take darker shades. The
            // shirt has three layers, so its back one is two steps down; pants and boots have two.
            Paint(dress->_frontShirt, shirt);
            Paint(dress->_shirt, Shade(shirt, 1));
            Paint(dress->_backShirt, Shade(shirt, 2));
            Paint(dress->_frontPants, pants);
            Paint(dress->_backPants, Shade(pants, 1));
            Paint(dress->_frontBoot, boots);
            Paint(dress->_backBoot, Shade(boots, 1));
        }
    }
    // Each reference is resolved again here, and one that no longer leads to a renderer is
    // skipped.
    ~PreviewOutfit() {
        for (auto& [renderer, color] : _saved)
            if (engine::SpriteRenderer* r = renderer.get()) r->color = color;
        for (const engine::Ref<engine::Renderer>& hidden : _hidden)
            if (engine::Renderer* r = hidden.get()) r->SetEnabled(true);
    }
    // A copy would hold the same records and restore them a second time, possibly over later
    // changes.
    PreviewOutfit(const PreviewOutfit&) = delete;
    PreviewOutfit& operator=(const PreviewOutfit&) = delete;

private:
    // Each step takes 14% off the brightness: one step multiplies red, green and blue by 0.86, two
    // steps by 0.72. Alpha is kept.
    static engine::Color Shade(engine::Color c, int steps) {
        float k = 1 - 0.14f * static_cast<float>(steps);   // the far side of the body sits in shadow
        return {c.r * k, c.g * k, c.b * k, c.a};
    }
    void Paint(const RandomColor::Sprites& sprites, engine::Color c) {
        for (const engine::Ref<engine::SpriteRenderer>& s : sprites) Paint(s, c);
    }
    // The old colour must be stored before the new one is written, or there would be nothing to
    // restore. Empty references are ignored, so a figure may lack some parts.
    void Paint(const engine::Ref<engine::SpriteRenderer>& sprite, engine::Color c) {
        engine::SpriteRenderer* r = sprite.get();
        if (!r) return;
        _saved.emplace_back(sprite, r->color);
        r->color = c;
    }
    std::vector<std::pair<engine::Ref<engine::SpriteRenderer>, engine::Color>> _saved;
    std::vector<engine::Ref<engine::Renderer>> _hidden;
};
constexpr float kCellWidth = 176, kCellHeight = 204, kLabelHeight = 40;

// The picture of every preview button, rendered when the catalogue is first shown (a drawing device exists by
// then) and kept with the panel; the button of the template picked now is lit.
class SpawnPreviews : public engine::Component {
public:
    // One preview button's parts. Build fills in everything but the target, which stays null until
    // OnEnable renders the picture.
    struct Item {
        engine::Ref<engine::RawImage> picture;
        engine::Ref<engine::UiImage> tile;
        engine::Ref<engine::GameObject> templateRoot;
        engine::RenderTargetPtr target;   // holds the picture's pixels
    };
    std::vector<Item> items;

protected:
    void Update() override {
        SpawnPanel* panel = GetComponent<SpawnPanel>();
        engine::GameObject* chosen = panel ? panel->selectedTemplate() : nullptr;
        // Runs over every tile, so the previous choice loses its light in the same pass that
        // lights the new one. The test for a null choice keeps an item whose template reference is
        // empty from matching "nothing selected".
        for (Item& item : items)
            if (engine::UiImage* tile = item.tile.get())
                tile->color = chosen && item.templateRoot.get() == chosen ? kChosenTileColor : ToolBarUi::kTileColor;
    }

    void OnEnable() override {
        // Without a device the flag stays unset, so a later enabling tries again. Once set, it
        // limits rendering to a single pass over the items.
        if (_rendered || !engine::RenderDevice::Current()) return;
        _rendered = true;
        for (Item& item : items) {
            engine::RawImage* picture = item.picture.get();
            engine::GameObject* root = item.templateRoot.get();
            if (!picture || !root) continue;
            item.target = SpawnCatalogue::RenderPreview(*root, kPreviewPixels);
            // When no picture could be drawn, the faint placeholder colour given by Build remains.
            if (item.target) {
                picture->texture = item.target->texture();
                picture->color = engine::Color::white();
            }
        }
    }

private:
    bool _rendered = false;
};

}  // namespace

std::vector<SpawnEntry> SpawnCatalogue::Entries() {
    std::vector<SpawnEntry> out = Table();
    // The sort must be stable to keep the order of adding within a category: a second Humans row
    // added after "Barrel" lands behind "Human" and ahead of "Crate".
    std::stable_sort(out.begin(), out.end(), [](const SpawnEntry& a, const SpawnEntry& b) {
        return static_cast<int>(a.category) < static_cast<int>(b.category);
    });
    return out;
}

// A name is listed once across all categories. Adding it again does nothing, even under another
// category, so the first registration decides where it appears. Build reads the list when it runs,
// so a row added afterwards gets no button in that panel.
void SpawnCatalogue::Add(SpawnCategory category, std::string templateName) {
    for (const SpawnEntry& e : Table())
        if (e.templateName == templateName) return;
    Table().push_back({category, std::move(templateName)});
}

// Expects a real category, not Count, whose index lies past the category rows.
const char* SpawnCatalogue::CategoryKey(SpawnCategory category) {
    return kTexts[static_cast<int>(category)].key;
}

const char* SpawnCatalogue::CategoryName(SpawnCategory category) {
    return kTexts[static_cast<int>(category)].english;
}

engine::RenderTargetPtr SpawnCatalogue::RenderPreview(engine::GameObject& templateRoot, int pixels) {
    if (!engine::RenderDevice::Current() || pixels < 1) return nullptr;
    // The template is drawn where it is stored, alone: the running scene steps aside for the one picture, and the
    // template stands far from every other stored template meanwhile.
    engine::Scene& store = engine::Scene::TemplateStore();
    // Only the template store is made active for the drawing, so an object from another scene is
    // refused before anything is changed.
    if (templateRoot.scene() != &store) return nullptr;
    const engine::Vector3 home = templateRoot.transform().position();
    const engine::Vector3 studio{100000, 100000, 0};
    templateRoot.transform().SetPosition(studio);

    // Must come before the bounds are measured, so that the hidden pose skeleton does not widen
    // the frame. It lasts until the function returns, which covers the drawing too.
    PreviewOutfit outfit(templateRoot);
    bool any = false;
    engine::Bounds2 box{};
    for (engine::Renderer* r : templateRoot.GetComponentsInChildren<engine::Renderer>()) {
        if (!r->enabled()) continue;
        engine::Bounds2 b = r->bounds();
        // The size test is written as a negated "at least zero" so that NaN fails it as well as
        // negative sizes. One such box would otherwise spoil the union and the camera's framing.
        if (!(b.size().x >= 0 && b.size().y >= 0) || !b.min.IsFinite() || !b.max.IsFinite()) continue;
        if (!any) box = b;
        else box.Encapsulate(b);
        any = true;
    }
    engine::RenderTargetPtr result;
    if (any) {
        engine::RenderTargetPtr target = engine::RenderTarget::Create(pixels, pixels);
        engine::GameObject* holder = engine::GameObject::Create("Preview Camera");
        auto* camera = holder->AddComponent<engine::Camera>();
        camera->SetEnabled(false);  // never part of the frame's drawing
        engine::Vector2 c = box.center();
        holder->transform().SetPosition({c.x, c.y, studio.z - 10});
        // Half the longer side plus a 12% margin, which suits the square target: a longest side of
        // 0.96 gives 0.96 * 0.5 * 1.12 = 0.5376. The floor of 0.1 keeps the view from shrinking to
        // nothing for a tiny or flat template.
        camera->orthographicSize = std::max(0.1f, std::max(box.size().x, box.size().y) * 0.5f * 1.12f);
        camera->backgroundColor = engine::Color{0, 0, 0, 0};
        camera->targetTexture = target;
        engine::Scene* running = engine::Scene::Active();
        engine::Scene::SetActive(&store);
        bool drawn = target && camera->Render();
        // The running scene has to be active again before the function goes on, whether or not the
        // drawing succeeded.
        engine::Scene::SetActive(running);
        engine::Destroy(holder);
        if (drawn) result = target;
    }
    templateRoot.transform().SetPosition(home);
    return result;
}

int SpawnCatalogue::Build(engine::Transform& content, SpawnPanel& panel) {
    static bool textsAdded = false;
    // The text rows are added once per program run, however many panels are built.
    if (!textsAdded) engine::Localization::AddRows(kTexts, std::size(kTexts));
    textsAdded = true;

    auto* previews = panel.gameObject().AddComponent<SpawnPreviews>();
    int made = 0;
    std::vector<SpawnEntry> entries = Entries();
    for (int c = 0; c < static_cast<int>(SpawnCategory::Count); ++c) {
        auto category = static_cast<SpawnCategory>(c);
        std::vector<engine::GameObject*> templates;
        for (const SpawnEntry& e : entries)
            if (e.category == category)
                if (engine::GameObject* t = engine::Templates::Find(e.templateName)) templates.push_back(t);
        // A category with no registered template gets neither heading nor grid.
        if (templates.empty()) continue;

        engine::GameObject* heading = ToolBarUi::Label(std::string("Heading ") + CategoryName(category), content,
                                               CategoryKey(category), 34, engine::TextAnchor::LowerLeft);
        heading->AddComponent<engine::LayoutElement>()->preferredHeight = 56;

        engine::GameObject* grid = ToolBarUi::Element(std::string("Grid ") + CategoryName(category), &content);
        auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
        layout->cellSize = {kCellWidth, kCellHeight};
        layout->spacing = {14, 14};
        layout->childAlignment = engine::TextAnchor::UpperLeft;

        for (engine::GameObject* t : templates) {
            engine::GameObject* button = ToolBarUi::Element(t->name(), &grid->transform());
            engine::UiImage* back = ToolBarUi::Background(button, ToolBarUi::kTileColor);
            auto* press = button->AddComponent<engine::Button>();
            press->targetGraphic = back;
            // The click handler keeps references instead of raw pointers and resolves them at the
            // click, so a press after the panel is gone does nothing.
            engine::Ref<SpawnPanel> to = &panel;
            engine::Ref<engine::GameObject> chosen = t;
            press->onClick.AddListener([to, chosen] {
                if (SpawnPanel* p = to.get()) p->Select(chosen.get());
            });

            engine::GameObject* pictureObject = ToolBarUi::Element("Picture", &button->transform());
            pictureObject->GetComponent<engine::RectTransform>()->Stretch(10, kLabelHeight + 4, 10, 10);
            auto* picture = pictureObject->AddComponent<engine::RawImage>();
            picture->raycastTarget = false;
            picture->color = engine::Color{1, 1, 1, 0.08f};  // until the picture is rendered
            previews->items.push_back({picture, back, t, nullptr});

            std::string key = "Templates/" + t->name();
            engine::GameObject* label =
                ToolBarUi::Label("Label", button->transform(),
                                 engine::Localization::HasText(engine::Localization::kEnglish, key) ? key : t->name(),
                                 26, engine::TextAnchor::MiddleCenter);
            engine::RectTransform* labelRect = label->GetComponent<engine::RectTransform>();
            // The anchors span the button's bottom edge, so the width below is relative: 8 less
            // than the 176 wide cell, or 168. The height is absolute.
            labelRect->SetAnchors({0, 0}, {1, 0});
            labelRect->pivot = {0.5f, 0};
            labelRect->anchoredPosition = {0, 6};
            labelRect->sizeDelta = {-8, kLabelHeight};
            ++made;
        }
    }
    return made;
}

}  // namespace Korvane
