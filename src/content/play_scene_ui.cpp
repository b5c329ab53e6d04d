#include "content/play_scene_ui.h"
#include "content/audio/game_sounds.h"
#include "core/button_sound_player.h"
#include "core/frames_counter.h"
#include "core/time_panel.h"
#include "persistence/options_panel.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/render/atlas.h"
#include "platform/render/raster.h"
#include "platform/render/sprite.h"
#include "platform/scene/game_object.h"
#include "platform/services/localization.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "tools/left_panel.h"
#include <string>
#include <vector>

namespace Korvane {

using namespace engine;

namespace {

const Color kPanel = Color::Hex(0x1e2630, 0.88f);
const Color kPage = Color::Hex(0x19202a);   // opaque: nothing of the scene or a tool shows through the page
const Color kValueColor = Color::Hex(0xffd28a);
const Color kTrack = Color::Hex(0x0d1117);   // slider tracks and empty toggles, dark inside a light rim
const Color kRim = Color::Hex(0x6f7f93);
const Color kControl = Color::Hex(0x3a4756);
const Color kAccent = Color::Hex(0xf0a040);
const Color kTextColor = Color::Hex(0xf2f2ee);

// A text that follows the interface language.
class LocalizedText : public Component {
public:
    std::string key;

protected:
    void OnEnable() override {
        Refresh();
        _subscription = Localization::OnLanguageChanged.Add([self = Ref<LocalizedText>(this)] {
            if (self) self->Refresh();
        });
    }
    void OnDisable() override { Localization::OnLanguageChanged.Remove(_subscription.value); }

private:
    void Refresh() {
        if (Text* text = GetComponent<Text>()) text->SetText(Localization::Get(key));
    }
    EngineState<uint64_t> _subscription;
};

// Rounded corners for panels and controls, stretched by slicing. Packed in the shared atlas with the text's glyphs,
// so a panel, its controls and their labels draw together.
const SpritePtr& Rounded() {
    static const SpritePtr sprite = [] {
        Raster r(64, 64);
        r.Fill(Shape::RoundedBox({32, 32}, {31, 31}, 16), Color::white());
        return Atlas::Shared().Add(r.Take(), {0.5f, 0.5f}, 100, "play rounded", {20, 20, 20, 20});
    }();
    return sprite;
}

RectTransform* Element(const std::string& name, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    return go->AddComponent<RectTransform>();
}

UiImage* Fill(RectTransform* rt, Color color, bool rounded = true) {
    auto* image = rt->gameObject().AddComponent<UiImage>();
    image->color = color;
    if (rounded) {
        image->sprite = Rounded();
        image->type = UiImage::Type::Sliced;
        image->pixelsPerUnitMultiplier = 2;
    }
    return image;
}

Text* Label(Transform* parent, const std::string& name, const std::string& textKey, int size, TextAnchor alignment) {
    RectTransform* rt = Element(name, parent);
    rt->Stretch();
    auto* text = rt->gameObject().AddComponent<Text>();
    text->fontSize = size;
    text->alignment = alignment;
    text->color = kTextColor;
    if (!textKey.empty()) rt->gameObject().AddComponent<LocalizedText>()->key = textKey;
    return text;
}

Button* MakeButton(Transform* parent, const std::string& name, const std::string& textKey, int textSize = 40) {
    RectTransform* rt = Element(name, parent);
    Fill(rt, kControl);
    auto* button = rt->gameObject().AddComponent<Button>();
    Text* label = Label(&rt->transform(), "Label", textKey, textSize, TextAnchor::MiddleCenter);
    label->raycastTarget = false;
    return button;
}

// A control's body: a light rim round a dark well, so an empty track or an unticked box still reads as a control on
// the dark page.
void Well(RectTransform* rt) {
    Fill(rt, kRim);
    RectTransform* well = Element("Well", &rt->transform());
    well->Stretch(3, 3, 3, 3);
    Fill(well, kTrack)->raycastTarget = false;
}

Slider* MakeSlider(Transform* parent, const std::string& name, float min, float max, bool whole) {
    RectTransform* rt = Element(name, parent);
    Well(rt);
    auto* slider = rt->gameObject().AddComponent<Slider>();
    slider->minValue = min;
    slider->maxValue = max;
    slider->wholeNumbers = whole;
    RectTransform* fill = Element("Fill", &rt->transform());
    fill->Stretch();
    Fill(fill, kAccent)->raycastTarget = false;
    slider->fillRect = fill;
    RectTransform* handle = Element("Handle", &rt->transform());
    handle->sizeDelta = {44, 64};
    Fill(handle, Color::Hex(0xfafafa))->raycastTarget = false;
    slider->handleRect = handle;
    return slider;
}

Toggle* MakeToggle(Transform* parent, const std::string& name) {
    RectTransform* rt = Element(name, parent);
    Well(rt);
    auto* toggle = rt->gameObject().AddComponent<Toggle>();
    RectTransform* mark = Element("Checkmark", &rt->transform());
    mark->Stretch(10, 10, 10, 10);
    UiImage* check = Fill(mark, kAccent);
    check->raycastTarget = false;
    toggle->graphic = check;
    return toggle;
}

// One row of the options page, as tall as a thumb needs, on a faint band that alternates down the page so the eye
// follows a row from its name to its control.
RectTransform* Row(Transform* content, const std::string& name) {
    RectTransform* row = Element(name, content);
    auto* layout = row->gameObject().AddComponent<LayoutElement>();
    layout->preferredHeight = 96;
    layout->minHeight = 96;
    bool even = content->childCount() % 2 == 0;
    Fill(row, Color::Hex(0xffffff, even ? 0.07f : 0.025f))->raycastTarget = false;
    return row;
}

struct SliderRange {
    const char* option;
    float min, max;
    bool whole;
    bool reversed = false;   // the larger value lies to the left
};

// The page's sliders, in the order they are listed: the ones players reach for first, then the rest of the
// simulation in the order of the options.
const std::vector<SliderRange>& SliderRanges() {
    static const std::vector<SliderRange> ranges = {
        {"Gravity", -30, 10, false},
        {"SoundsVolume", -80, 20, false},
        {"AmbientVolume", -80, 20, false},
        // The multiplier lays the interface out for a larger screen, so a larger one makes it smaller: the slider
        // runs the other way, so that toward the right the interface grows, as its name "Interface size" says.
        {"UISizeMultiplier", 0.75f, 2, false, true},
        {"StainFromPerDropChance", 0, 100, true},
        {"RandomItemUseWhenItCollidesChance", 0, 100, true},
        {"GarbageRemovingDelay", 0, 60, true},
        {"GarbageRemovingDuration", 0.1f, 10, false},
        {"StainRemovingDelay", 0, 60, true},
        {"StainRemovingDuration", 0.1f, 10, false},
        {"BodyPartMovementDurationAfterTearOff", 0, 5, false},
        {"GrenadeForce", 0, 20000, true},
        {"GrenadeRadius", 1, 20, false},
        {"GlueStickiness", 100, 20000, true},
        {"RopeToughness", 1000, 50000, true},
        {"HumanInitialBloodAmount", 500, 20000, true},
        {"BloodLossOnHit", 0, 200, true},
        {"BloodLossPerSecondFromOpenWound", 0, 50, false},
        {"BodyPartsToughness", 10, 1000, true},
        {"MinForceNeededToTearOffBodyPart", 1000, 100000, true},
        {"MaxImpactStainsPerObject", 0, 50, true},
        {"BodyPartMovementWhenJointIsBroken", 0, 1, false},
        {"BodyPartMovementWhenGrabbed", 0, 1, false},
        {"HumanHandGrabForceLimitWhileInTheAir", 0, 20000, true},
    };
    return ranges;
}

void BuildTimePanel(Transform* canvas) {
    RectTransform* panel = Element("Time Panel", canvas);
    panel->Place({0, 1}, {0, 1}, {24, -24}, {620, 112});
    Fill(panel, kPanel);
    auto* time = panel->gameObject().AddComponent<TimePanel>();

    Button* pause = MakeButton(&panel->transform(), "Pause", "Time/Pause", 34);
    pause->GetComponent<RectTransform>()->Place({0, 0.5f}, {0, 0.5f}, {16, 0}, {180, 80});
    Button* unpause = MakeButton(&panel->transform(), "Unpause", "Time/Play", 34);
    unpause->GetComponent<RectTransform>()->Place({0, 0.5f}, {0, 0.5f}, {16, 0}, {180, 80});
    unpause->gameObject().SetActive(false);
    pause->onClick.AddListener(time, &TimePanel::PauseOrUnpause);
    unpause->onClick.AddListener(time, &TimePanel::PauseOrUnpause);
    time->_pauseButton = &pause->gameObject();
    time->_unpauseButton = &unpause->gameObject();

    Slider* scale = MakeSlider(&panel->transform(), "Time Scale", 0.1f, 2, false);
    scale->GetComponent<RectTransform>()->Place({0, 0.5f}, {0, 0.5f}, {220, -14}, {370, 36});
    scale->onValueChanged.AddListener([time = Ref<TimePanel>(time)](float) {
        if (time) time->ChangeTimeScale();
    });
    Text* caption = Label(&panel->transform(), "Caption", "Time/Scale", 28, TextAnchor::UpperLeft);
    caption->GetComponent<RectTransform>()->Place({0, 1}, {0, 1}, {220, -10}, {370, 40});
}

void BuildFrameRateLabel(Transform* canvas) {
    RectTransform* rt = Element("Frames Per Second", canvas);
    rt->Place({0, 1}, {0, 1}, {32, -150}, {240, 60});
    Text* text = rt->gameObject().AddComponent<Text>();
    text->fontSize = 44;
    text->fontStyle = FontStyle::Bold;
    text->color = Color::Hex(0xfff3a0);
    text->SetText("0");
    rt->gameObject().AddComponent<FramesCounter>();
}

// The options page is one of the tool bar's panels: opening it hides the tool panel shown (and the tool's outline),
// opening a tool hides the page, and its Options button and its own Close button show or hide it alike.
void ShowOrHidePage(GameObject* page) {
    if (!page) return;
    if (LeftPanel* bar = LeftPanel::Instance.get()) bar->ShowOrHideOtherPanelAndDisableOutline(page);
    else page->SetActive(!page->activeSelf());
}

OptionsPanel* BuildOptionsPage(Transform* canvas, CanvasScaler* scaler) {
    // The page keeps clear of the time panel and the Options button and takes the height that is left, so it
    // fits the screen at every interface size the page offers.
    RectTransform* page = Element("Options Page", canvas);
    page->SetAnchors({0.5f, 0}, {0.5f, 1});
    page->SetOffsetMin({-590, 34});
    page->SetOffsetMax({590, -146});
    Fill(page, kPage);
    Text* title = Label(&page->transform(), "Title", "Options/Title", 52, TextAnchor::UpperCenter);
    title->fontStyle = FontStyle::Bold;
    title->GetComponent<RectTransform>()->Stretch(0, 0, 0, 18);

    // The scroll view with one row per control.
    RectTransform* view = Element("Scroll View", &page->transform());
    view->Stretch(24, 128, 24, 96);
    Fill(view, Color::Hex(0x000000, 0.25f));
    view->gameObject().AddComponent<RectMask>();
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    RectTransform* content = Element("Content", &view->transform());
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 0};
    auto* column = content->gameObject().AddComponent<VerticalLayoutGroup>();
    column->padding = {24, 24, 16, 16};
    column->spacing = 8;
    column->childControlHeight = true;
    column->childControlWidth = true;
    column->childForceExpandHeight = false;
    content->gameObject().AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = content;

    // The page's object carries the options class, so closing the page saves.
    OptionsPanel* panel = page->gameObject().AddComponent<OptionsPanel>();
    panel->_canvasScaler = scaler;
    panel->_scrollRect = scroll;

    {
        RectTransform* row = Row(&content->transform(), "Language");
        Text* name = Label(&row->transform(), "Name", "Options/Language", 36, TextAnchor::MiddleLeft);
        name->GetComponent<RectTransform>()->Stretch(24, 0, 480, 0);
        RectTransform* box = Element("Language Dropdown", &row->transform());
        box->Place({1, 0.5f}, {1, 0.5f}, {-16, 0}, {420, 76});
        Fill(box, kControl);
        auto* dropdown = box->gameObject().AddComponent<Dropdown>();
        Text* caption = Label(&box->transform(), "Caption", "", 36, TextAnchor::MiddleCenter);
        dropdown->captionText = caption;
        dropdown->AddOptions({Localization::Get("Options/English"), Localization::Get("Options/Russian")});
        panel->LanguageDropdown = dropdown;
    }
    for (const OptionsPanel::OptionInfo& option : OptionsPanel::AllOptions()) {
        if (option.kind != OptionsPanel::OptionKind::Bool) continue;
        RectTransform* row = Row(&content->transform(), option.name);
        Text* name = Label(&row->transform(), "Name", std::string("Options/") + option.name, 36, TextAnchor::MiddleLeft);
        name->GetComponent<RectTransform>()->Stretch(24, 0, 140, 0);
        Toggle* toggle = MakeToggle(&row->transform(), "Toggle");
        toggle->GetComponent<RectTransform>()->Place({1, 0.5f}, {1, 0.5f}, {-16, 0}, {72, 72});
        panel->_togglesGroup.push_back({toggle, option.name});
    }
    for (const SliderRange& range : SliderRanges()) {
        RectTransform* row = Row(&content->transform(), range.option);
        // First label: the option's name; second label: the slider's value, which the page keeps up to date.
        Text* name = Label(&row->transform(), "Name", std::string("Options/") + range.option, 34,
                           TextAnchor::MiddleLeft);
        name->GetComponent<RectTransform>()->Stretch(24, 0, 560, 0);
        Text* value = Label(&row->transform(), "Value", "", 34, TextAnchor::MiddleRight);
        value->color = kValueColor;
        value->GetComponent<RectTransform>()->Place({1, 0.5f}, {1, 0.5f}, {-416, 0}, {130, 80});
        Slider* slider = MakeSlider(&row->transform(), "Slider", range.min, range.max, range.whole);
        slider->GetComponent<RectTransform>()->Place({1, 0.5f}, {1, 0.5f}, {-40, 0}, {350, 40});
        if (range.reversed) slider->direction = Slider::Direction::RightToLeft;
        panel->_slidersGroup.push_back({slider, range.option});
    }

    // The page closes from its own corner as well as from the Options button; either way closing saves.
    Button* close = MakeButton(&page->transform(), "Close", "Options/Close", 32);
    close->GetComponent<RectTransform>()->Place({1, 1}, {1, 1}, {-24, -18}, {200, 72});
    close->onClick.AddListener([go = Ref<GameObject>(&page->gameObject())] { ShowOrHidePage(go.get()); });

    Button* reset = MakeButton(&page->transform(), "Reset To Defaults", "Options/ResetToDefaults", 34);
    reset->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {24, 24}, {480, 84});
    reset->onClick.AddListener(panel, &OptionsPanel::ResetToDefaults);
    Button* bottom = MakeButton(&page->transform(), "Scroll To Bottom", "Options/ScrollToBottom", 34);
    bottom->GetComponent<RectTransform>()->Place({1, 0}, {1, 0}, {-24, 24}, {300, 84});
    bottom->onClick.AddListener(panel, &OptionsPanel::ScrollToBottom);

    page->gameObject().SetActive(false);
    return panel;
}

void BuildClickSound() {
    GameObject* go = GameObject::Create("Button Sounds");
    auto* source = go->AddComponent<AudioSource>();
    source->SetClip(GameSounds::Get("ui_click"));
    source->SetOutputAudioMixerGroup(&AudioMixer::ui());   // heard while the game is paused
    source->SetPriority(64);
    go->AddComponent<ButtonSoundPlayer>()->audioSource = source;
}

}  // namespace

OptionsPanel* PlaySceneUi::Build() {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    RectTransform* canvasRect = Element("Canvas", nullptr);
    canvasRect->gameObject().AddComponent<Canvas>()->sortingOrder = 10;
    auto* scaler = canvasRect->gameObject().AddComponent<CanvasScaler>();
    Transform* canvas = &canvasRect->transform();

    BuildTimePanel(canvas);
    BuildFrameRateLabel(canvas);
    OptionsPanel* page = BuildOptionsPage(canvas, scaler);

    Button* options = MakeButton(canvas, "Options", "Tools/Options", 40);
    options->GetComponent<RectTransform>()->Place({1, 1}, {1, 1}, {-24, -24}, {300, 100});
    options->onClick.AddListener([page = Ref<OptionsPanel>(page)] {
        if (page) ShowOrHidePage(&page->gameObject());
    });

    BuildClickSound();
    return page;
}

}  // namespace Korvane
