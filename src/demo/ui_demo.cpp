// The interface's show-case scene, "UiDemo": a panel with one of each control in the game's look over a small world,
// a raw image showing a second camera's picture, and a world-space canvas that rides on a moving crate.
#include "demo/demos.h"
#include "platform/input/raw_input.h"
#include "platform/render/atlas.h"
#include "platform/render/camera.h"
#include "platform/render/raster.h"
#include "platform/render/render_target.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_factory.h"
#include "platform/ui/ui_style.h"
#include <cmath>
#include <fmt/format.h>

namespace engine::demo {

namespace {

// Drives the demo: a crate that drifts to and fro with a marker canvas over it, spun while the hold button is held.
class UiDemoDriver : public Component {
public:
    Ref<GameObject> crate;
    Ref<PressAndHold> hold;
    Ref<Slider> slider;
    Ref<Text> sliderLabel;
    Ref<Text> clicksLabel;
    Ref<Toggle> slowMotion;
    Ref<Toggle> dusk;
    Ref<Camera> camera;
    int clicks = 0;

    void CountClick() {
        ++clicks;
        if (Text* t = clicksLabel.get()) t->SetText(fmt::format("Clicks: {}", clicks));
    }

protected:
    void Update() override {
        float speed = slowMotion && slowMotion->isOn() ? 0.25f : 1.0f;
        _phase += Time::deltaTime() * speed;
        if (GameObject* c = crate.get()) {
            c->transform().SetPosition({2.5f + 1.5f * std::sin(_phase * 0.8f), -1.2f, 0});
            if (hold && hold->isHeld()) c->transform().Rotate(180 * Time::deltaTime());
        }
        if (Camera* c = camera.get())
            c->backgroundColor = dusk && dusk->isOn() ? Color::Hex(0x3B3552) : Color::Hex(0x6F93B8);
        if (slider && sliderLabel) sliderLabel->SetText(fmt::format("Gravity {:.0f}", slider->value()));
    }

private:
    float _phase = 0;
};

SpritePtr CrateIcon() {
    Raster r(96, 96);
    Shape body = Shape::RoundedBox({48, 48}, {38, 38}, 8);
    r.Fill(body, Paint::Linear({0, 0}, Color::Hex(0xC98A4B), {0, 96}, Color::Hex(0x8A5A2B)));
    r.Fill(Shape::Stroke({{18, 18}, {78, 78}}, 8).Union(Shape::Stroke({{78, 18}, {18, 78}}, 8)).Intersect(body),
           Color::Hex(0x6B4420));
    r.Outline(body, 4, Color::Hex(0x4A2E14));
    return Atlas::Shared().Add(r.image(), {0.5f, 0.5f}, 96, "DemoCrate");
}

SpriteRenderer* Box(const std::string& name, Vector2 at, Vector2 scale, Color color, const SpritePtr& sprite) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition({at.x, at.y, 0});
    go->transform().SetLocalScale({scale.x, scale.y, 1});
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->color = color;
    return r;
}

template <class T>
T* Sized(T* c, float height) {
    auto* le = c->gameObject().template AddComponent<LayoutElement>();
    le->preferredHeight = height;
    return c;
}

// The world behind the interface: its camera, a ground with a hill and the crate, so the interface's translucency
// shows, and a second camera that draws the world into a picture that a raw image shows.
struct DemoWorld {
    Camera* camera = nullptr;
    Camera* preview = nullptr;
    SpriteRenderer* crate = nullptr;
    SpritePtr crateSprite;
};

DemoWorld BuildWorld() {
    DemoWorld w;
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->transform().SetPosition({0, 0, -10});
    w.camera = camObject->AddComponent<Camera>();
    w.camera->orthographicSize = 5;
    w.camera->backgroundColor = Color::Hex(0x6F93B8);

    Box("Ground", {0, -4.2f}, {40, 2.4f}, Color::Hex(0x4F6B3A), Sprite::Square());
    Box("Hill", {-5, -2.6f}, {6, 1.6f}, Color::Hex(0x5E7E45), Sprite::Square());
    w.crateSprite = CrateIcon();
    w.crate = Box("Crate", {2.5f, -1.2f}, {1, 1}, Color::white(), w.crateSprite);

    GameObject* previewObject = GameObject::Create("Preview Camera");
    previewObject->transform().SetPosition({2.5f, -1.5f, -10});
    w.preview = previewObject->AddComponent<Camera>();
    w.preview->orthographicSize = 2.2f;
    w.preview->backgroundColor = Color::Hex(0x2B3A4A);
    w.preview->targetTexture = RenderTarget::Create(256, 256);
    return w;
}

// The panel down the left edge, with its column laid out top to bottom; returns where the controls go.
Transform* BuildPanel(Transform* root) {
    UiImage* panel = UiFactory::CreatePanel(root, "Demo Panel");
    RectTransform* prt = panel->GetComponent<RectTransform>();
    prt->anchorMin = {0, 0};
    prt->anchorMax = {0, 1};
    prt->pivot = {0, 0.5f};
    prt->anchoredPosition = {24, 0};
    prt->sizeDelta = {660, -48};
    auto* column = panel->gameObject().AddComponent<VerticalLayoutGroup>();
    column->padding = {UiStyle::kPadding, UiStyle::kPadding, UiStyle::kPadding, UiStyle::kPadding};
    column->spacing = UiStyle::kSpacing;
    column->childControlWidth = true;
    column->childControlHeight = true;
    column->childForceExpandWidth = true;
    column->childForceExpandHeight = false;
    return &panel->transform();
}

// A row with an outlined image, a plain one, the preview picture and the click count.
void AddPictures(Transform* p, const DemoWorld& world, UiDemoDriver* driver) {
    RectTransform* row = UiFactory::CreateElement("Pictures", p);
    Sized(row, 112);
    auto* rowLayout = row->gameObject().AddComponent<HorizontalLayoutGroup>();
    rowLayout->spacing = UiStyle::kSpacing;
    rowLayout->childForceExpandWidth = false;
    rowLayout->childForceExpandHeight = false;
    rowLayout->childAlignment = TextAnchor::MiddleLeft;
    UiImage* icon = UiFactory::CreateImage(&row->transform(), "Outlined Icon", Color::white(), {104, 104});
    icon->sprite = world.crateSprite;
    icon->preserveAspect = true;
    icon->material = Material::SpriteOutline();
    icon->material.SetFloat("_OutlineAlpha", 1);
    icon->material.SetColor("_OutlineColor", UiStyle::kAccent);
    UiImage* plainIcon = UiFactory::CreateImage(&row->transform(), "Plain Icon", Color::white(), {104, 104});
    plainIcon->sprite = world.crateSprite;
    plainIcon->preserveAspect = true;
    plainIcon->material = Material::SpriteOutline();
    plainIcon->material.SetFloat("_OutlineAlpha", 0);
    UiFactory::CreateRawImage(&row->transform(), "Preview", world.preview->targetTexture->texture(), {104, 104});
    Text* clicks = UiFactory::CreateText(&row->transform(), "Clicks", "Clicks: 0", UiStyle::kFontSmall);
    clicks->GetComponent<RectTransform>()->sizeDelta = {180, 40};
    clicks->color = UiStyle::kTextDim;
    driver->clicksLabel = clicks;
}

// Buttons side by side: a click counter, one that reports being held, and one that is off.
void AddButtons(Transform* p, UiDemoDriver* driver) {
    RectTransform* buttons = UiFactory::CreateElement("Buttons", p);
    Sized(buttons, UiStyle::kControlHeight);
    auto* buttonRow = buttons->gameObject().AddComponent<HorizontalLayoutGroup>();
    buttonRow->spacing = UiStyle::kSpacing;
    buttonRow->childControlWidth = true;
    buttonRow->childControlHeight = true;
    Button* button = UiFactory::CreateButton(&buttons->transform(), "Spawn Button", "Spawn");
    button->onClick.AddListener(driver, &UiDemoDriver::CountClick);
    driver->hold = UiFactory::CreateHoldButton(&buttons->transform(), "Hold Button", "Hold to spin");
    Button* off = UiFactory::CreateButton(&buttons->transform(), "Locked Button", "Locked");
    off->interactable = false;
}

// A toggle for slow motion, and a radio pair: the sky is either day or dusk.
void AddToggles(Transform* p, UiDemoDriver* driver) {
    driver->slowMotion = Sized(UiFactory::CreateToggle(p, "Slow Motion Toggle", "Slow motion", true), UiStyle::kControlHeight);
    RectTransform* sky = UiFactory::CreateElement("Sky", p);
    Sized(sky, UiStyle::kControlHeight);
    auto* skyRow = sky->gameObject().AddComponent<HorizontalLayoutGroup>();
    skyRow->spacing = UiStyle::kSpacing;
    skyRow->childControlWidth = true;
    skyRow->childControlHeight = true;
    auto* skyGroup = sky->gameObject().AddComponent<ToggleGroup>();
    Toggle* day = UiFactory::CreateToggle(&sky->transform(), "Day Toggle", "Day", true);
    Toggle* dusk = UiFactory::CreateToggle(&sky->transform(), "Dusk Toggle", "Dusk", false);
    day->SetGroup(skyGroup);
    dusk->SetGroup(skyGroup);
    driver->dusk = dusk;
}

// A labelled slider, a drop-down and a text field.
void AddValueControls(Transform* p, UiDemoDriver* driver) {
    Text* sliderLabel = Sized(UiFactory::CreateText(p, "Gravity Label", "Gravity", UiStyle::kFontSmall), 32);
    sliderLabel->color = UiStyle::kTextDim;
    driver->sliderLabel = sliderLabel;
    driver->slider = Sized(UiFactory::CreateSlider(p, "Gravity Slider", 0, 20, 10, true), UiStyle::kControlHeight);
    Sized(UiFactory::CreateDropdown(p, "Language Dropdown", {"English", "Русский"}), UiStyle::kControlHeight);
    InputField* field = Sized(UiFactory::CreateInputField(p, "Name Field", "Type a name…"), UiStyle::kControlHeight);
    field->characterLimit = 40;
}

// A scroll view with a wrapped note and a dozen rows, taking the column's remaining height.
void AddList(Transform* p) {
    ScrollRect* list = UiFactory::CreateScrollView(p, "Blueprint List");
    auto* listSize = list->gameObject().AddComponent<LayoutElement>();
    listSize->minHeight = 160;
    listSize->flexibleHeight = 1;
    Text* note = UiFactory::CreateText(&list->content->transform(), "Note",
                                       "Drag the list or roll the wheel. Длинные строки переносятся по словам, "
                                       "so a long line wraps at its spaces.", UiStyle::kFontSmall,
                                       TextAnchor::UpperLeft);
    note->color = UiStyle::kTextDim;
    for (int i = 1; i <= 12; ++i) {
        Button* rowButton = UiFactory::CreateButton(&list->content->transform(), fmt::format("Blueprint {}", i),
                                                    fmt::format("Blueprint {} · Чертёж {}", i, i));
        Sized(rowButton, UiStyle::kControlHeight);
    }
}

void Build(Scene&) {
    DemoWorld world = BuildWorld();
    UiFactory::CreateEventSystem();
    Canvas* canvas = UiFactory::CreateCanvas("Canvas");
    // Laid out for at least 1920 × 1080 on every shape of screen, so the column always fits its height.
    canvas->GetComponent<CanvasScaler>()->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    auto* driver = canvas->gameObject().AddComponent<UiDemoDriver>();
    driver->crate = &world.crate->gameObject();
    driver->camera = world.camera;

    Transform* p = BuildPanel(&canvas->transform());
    Text* title = Sized(UiFactory::CreateText(p, "Title", "Интерфейс · Interface", UiStyle::kFontTitle), 52);
    title->fontStyle = FontStyle::Bold;
    AddPictures(p, world, driver);
    AddButtons(p, driver);
    AddToggles(p, driver);
    AddValueControls(p, driver);
    AddList(p);

    // A world-space canvas riding on the crate: its button follows it about.
    Canvas* marker = UiFactory::CreateWorldCanvas("Marker Canvas", {240, 80}, 0.01f, &world.crate->transform());
    marker->transform().SetLocalPosition({0, 1.1f, 0});
    marker->sortingOrder = 10;
    Button* follow = UiFactory::CreateButton(&marker->transform(), "Follow Button", "Edit", {240, 80});
    follow->GetComponent<RectTransform>()->Stretch();
    follow->onClick.AddListener(driver, &UiDemoDriver::CountClick);
}

}  // namespace

void RegisterUiDemo() {
    if (!Scene::HasBuilder(kUiDemoScene)) Scene::RegisterBuilder(kUiDemoScene, Build);
}

}  // namespace engine::demo
