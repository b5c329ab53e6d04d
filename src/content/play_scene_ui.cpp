#include "content/play_scene_ui.h"
#include "content/audio/game_sounds.h"
#include "content/localized_text.h"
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
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_factory.h"
#include "tools/left_panel.h"
#include <string>
#include <vector>

namespace Korvane {

namespace {

const engine::Color kPanel = engine::Color::Hex(0x1e2630, 0.88f);
const engine::Color kPage =
    engine::Color::Hex(0x19202a);   // opaque: nothing of the scene or a tool shows through the page
const engine::Color kValueColor = engine::Color::Hex(0xffd28a);
const engine::Color kTrack = engine::Color::Hex(0x0d1117);   // slider tracks and empty toggles, dark inside a light rim
const engine::Color kRim = engine::Color::Hex(0x6f7f93);
const engine::Color kControl = engine::Color::Hex(0x3a4756);
const engine::Color kAccent = engine::Color::Hex(0xf0a040);
const engine::Color kTextColor = engine::Color::Hex(0xf2f2ee);

// Rounded corners for panels and controls, stretched by slicing. Packed in the shared atlas with the text's glyphs,
// so a panel, its controls and their labels draw together.
const engine::SpritePtr& Rounded() {
    static const engine::SpritePtr sprite = [] {
        engine::Raster r(64, 64);
        r.Fill(engine::Shape::RoundedBox({32, 32}, {31, 31}, 16), engine::Color::white());
        return engine::Atlas::Shared().Add(r.Take(), {0.5f, 0.5f}, 100, "play rounded", {20, 20, 20, 20});
    }();
    return sprite;
}

engine::RectTransform* Element(const std::string& name, engine::Transform* parent) {
    return engine::UiFactory::CreateElement(name, parent);
}

engine::UiImage* Fill(engine::RectTransform* rt, engine::Color color, bool rounded = true) {
    auto* image = rt->gameObject().AddComponent<engine::UiImage>();
    image->color = color;
    if (rounded) {
        image->sprite = Rounded();
        image->type = engine::UiImage::Type::Sliced;
        image->pixelsPerUnitMultiplier = 2;
    }
    return image;
}

engine::Text* Label(engine::Transform* parent, const std::string& name, const std::string& textKey, int size,
                    engine::TextAnchor alignment) {
    engine::RectTransform* rt = Element(name, parent);
    rt->Stretch();
    auto* text = rt->gameObject().AddComponent<engine::Text>();
    text->fontSize = size;
    text->alignment = alignment;
    text->color = kTextColor;
    if (!textKey.empty()) rt->gameObject().AddComponent<LocalizedText>()->SetKey(textKey);
    return text;
}

engine::Button* MakeButton(engine::Transform* parent, const std::string& name, const std::string& textKey,
                           int textSize = 40) {
    engine::RectTransform* rt = Element(name, parent);
    Fill(rt, kControl);
    auto* button = rt->gameObject().AddComponent<engine::Button>();
    engine::Text* label = Label(&rt->transform(), "Label", textKey, textSize, engine::TextAnchor::MiddleCenter);
    label->raycastTarget = false;
    return button;
}

// A control's body: a light rim round a dark well, so an empty track or an unticked box still reads as a control on
// the dark page.
void Well(engine::RectTransform* rt) {
    Fill(rt, kRim);
    engine::RectTransform* well = Element("Well", &rt->transform());
    well->Stretch(3, 3, 3, 3);
    Fill(well, kTrack)->raycastTarget = false;
}

engine::Slider* MakeSlider(engine::Transform* parent, const std::string& name, float min, float max, bool whole) {
    engine::RectTransform* rt = Element(name, parent);
    Well(rt);
    auto* slider = rt->gameObject().AddComponent<engine::Slider>();
    slider->minValue = min;
    slider->maxValue = max;
    slider->wholeNumbers = whole;
    engine::RectTransform* fill = Element("Fill", &rt->transform());
    fill->Stretch();
    Fill(fill, kAccent)->raycastTarget = false;
    slider->fillRect = fill;
    engine::RectTransform* handle = Element("Handle", &rt->transform());
    handle->sizeDelta = {44, 64};
    Fill(handle, engine::Color::Hex(0xfafafa))->raycastTarget = false;
    slider->handleRect = handle;
    return slider;
}

engine::Toggle* MakeToggle(engine::Transform* parent, const std::string& name) {
    engine::RectTransform* rt = Element(name, parent);
    Well(rt);
    auto* toggle = rt->gameObject().AddComponent<engine::Toggle>();
    engine::RectTransform* mark = Element("Checkmark", &rt->transform());
    mark->Stretch(10, 10, 10, 10);
    engine::UiImage* check = Fill(mark, kAccent);
    check->raycastTarget = false;
    toggle->graphic = check;
    return toggle;
}

// One row of the options page, as tall as a thumb needs, on a faint band that alternates down the page so the eye
// follows a row from its name to its control.
engine::RectTransform* Row(engine::Transform* content, const std::string& name) {
    engine::RectTransform* row = Element(name, content);
    auto* layout = row->gameObject().AddComponent<engine::LayoutElement>();
    layout->preferredHeight = 96;
    layout->minHeight = 96;
    bool even = content->childCount() % 2 == 0;
    Fill(row, engine::Color::Hex(0xffffff, even ? 0.07f : 0.025f))->raycastTarget = false;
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

void BuildTimePanel(engine::Transform* canvas) {
    engine::RectTransform* panel = Element("Time Panel", canvas);
    panel->Place({0, 1}, {0, 1}, {24, -24}, {620, 112});
    Fill(panel, kPanel);
    auto* time = panel->gameObject().AddComponent<TimePanel>();

    engine::Button* pause = MakeButton(&panel->transform(), "Pause", "Time/Pause", 34);
    pause->GetComponent<engine::RectTransform>()->Place({0, 0.5f}, {0, 0.5f}, {16, 0}, {180, 80});
    engine::Button* unpause = MakeButton(&panel->transform(), "Unpause", "Time/Play", 34);
    unpause->GetComponent<engine::RectTransform>()->Place({0, 0.5f}, {0, 0.5f}, {16, 0}, {180, 80});
    unpause->gameObject().SetActive(false);
    pause->onClick.AddListener(time, &TimePanel::PauseOrUnpause);
    unpause->onClick.AddListener(time, &TimePanel::PauseOrUnpause);
    time->_pauseButton = &pause->gameObject();
    time->_unpauseButton = &unpause->gameObject();

    engine::Slider* scale = MakeSlider(&panel->transform(), "Time Scale", 0.1f, 2, false);
    scale->GetComponent<engine::RectTransform>()->Place({0, 0.5f}, {0, 0.5f}, {220, -14}, {370, 36});
    scale->onValueChanged.AddListener([time = engine::Ref<TimePanel>(time)](float) {
        if (time) time->ChangeTimeScale();
    });
    engine::Text* caption = Label(&panel->transform(), "Caption", "Time/Scale", 28, engine::TextAnchor::UpperLeft);
    caption->GetComponent<engine::RectTransform>()->Place({0, 1}, {0, 1}, {220, -10}, {370, 40});
}

void BuildFrameRateLabel(engine::Transform* canvas) {
    engine::RectTransform* rt = Element("Frames Per Second", canvas);
    rt->Place({0, 1}, {0, 1}, {32, -150}, {240, 60});
    engine::Text* text = rt->gameObject().AddComponent<engine::Text>();
    text->fontSize = 44;
    text->fontStyle = engine::FontStyle::Bold;
    text->color = engine::Color::Hex(0xfff3a0);
    text->SetText("0");
    rt->gameObject().AddComponent<FramesCounter>();
}

// The options page is one of the tool bar's panels: opening it hides the tool panel shown (and the tool's outline),
// opening a tool hides the page, and its Options button and its own Close button show or hide it alike.
void ShowOrHidePage(engine::GameObject* page) {
    if (!page) return;
    if (LeftPanel* bar = LeftPanel::Instance.get()) bar->ShowOrHideOtherPanelAndDisableOutline(page);
    else page->SetActive(!page->activeSelf());
}

OptionsPanel* BuildOptionsPage(engine::Transform* canvas, engine::CanvasScaler* scaler) {
    // The page keeps clear of the time panel and the Options button and takes the height that is left, so it
    // fits the screen at every interface size the page offers.
    engine::RectTransform* page = Element("Options Page", canvas);
    page->SetAnchors({0.5f, 0}, {0.5f, 1});
    page->SetOffsetMin({-590, 34});
    page->SetOffsetMax({590, -146});
    Fill(page, kPage);
    engine::Text* title = Label(&page->transform(), "Title", "Options/Title", 52, engine::TextAnchor::UpperCenter);
    title->fontStyle = engine::FontStyle::Bold;
    title->GetComponent<engine::RectTransform>()->Stretch(0, 0, 0, 18);

    // The scroll view with one row per control.
    engine::RectTransform* view = Element("Scroll View", &page->transform());
    view->Stretch(24, 128, 24, 96);
    Fill(view, engine::Color::Hex(0x000000, 0.25f));
    view->gameObject().AddComponent<engine::RectMask>();
    auto* scroll = view->gameObject().AddComponent<engine::ScrollRect>();
    engine::RectTransform* content = engine::UiFactory::CreateScrollContent(*scroll, &view->transform());
    engine::UiFactory::AddColumn(content->gameObject(), 8, {24, 16});
    content->gameObject().AddComponent<engine::ContentSizeFitter>()->verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;

    // The page's object carries the options class, so closing the page saves.
    OptionsPanel* panel = page->gameObject().AddComponent<OptionsPanel>();
    panel->_canvasScaler = scaler;
    panel->_scrollRect = scroll;

    {
        engine::RectTransform* row = Row(&content->transform(), "Language");
        engine::Text* name = Label(&row->transform(), "Name", "Options/Language", 36, engine::TextAnchor::MiddleLeft);
        name->GetComponent<engine::RectTransform>()->Stretch(24, 0, 480, 0);
        engine::RectTransform* box = Element("Language Dropdown", &row->transform());
        box->Place({1, 0.5f}, {1, 0.5f}, {-16, 0}, {420, 76});
        Fill(box, kControl);
        auto* dropdown = box->gameObject().AddComponent<engine::Dropdown>();
        engine::Text* caption = Label(&box->transform(), "Caption", "", 36, engine::TextAnchor::MiddleCenter);
        dropdown->captionText = caption;
        dropdown->AddOptions(
            {engine::Localization::Get("Options/English"), engine::Localization::Get("Options/Russian")});
        panel->LanguageDropdown = dropdown;
    }
    for (const OptionsPanel::OptionInfo& option : OptionsPanel::AllOptions()) {
        if (option.kind != OptionsPanel::OptionKind::Bool) continue;
        engine::RectTransform* row = Row(&content->transform(), option.name);
        engine::Text* name =
            Label(&row->transform(), "Name", std::string("Options/") + option.name, 36, engine::TextAnchor::MiddleLeft);
        name->GetComponent<engine::RectTransform>()->Stretch(24, 0, 140, 0);
        engine::Toggle* toggle = MakeToggle(&row->transform(), "Toggle");
        toggle->GetComponent<engine::RectTransform>()->Place({1, 0.5f}, {1, 0.5f}, {-16, 0}, {72, 72});
        panel->_togglesGroup.push_back({toggle, option.name});
    }
    for (const SliderRange& range : SliderRanges()) {
        engine::RectTransform* row = Row(&content->transform(), range.option);
        // First label: the option's name; second label: the slider's value, which the page keeps up to date.
        engine::Text* name = Label(&row->transform(), "Name", std::string("Options/") + range.option, 34,
                           engine::TextAnchor::MiddleLeft);
        name->GetComponent<engine::RectTransform>()->Stretch(24, 0, 560, 0);
        engine::Text* value = Label(&row->transform(), "Value", "", 34, engine::TextAnchor::MiddleRight);
        value->color = kValueColor;
        value->GetComponent<engine::RectTransform>()->Place({1, 0.5f}, {1, 0.5f}, {-416, 0}, {130, 80});
        engine::Slider* slider = MakeSlider(&row->transform(), "Slider", range.min, range.max, range.whole);
        slider->GetComponent<engine::RectTransform>()->Place({1, 0.5f}, {1, 0.5f}, {-40, 0}, {350, 40});
        if (range.reversed) slider->direction = engine::Slider::Direction::RightToLeft;
        panel->_slidersGroup.push_back({slider, range.option});
    }

    // The page closes from its own corner as well as from the Options button; either way closing saves.
    engine::Button* close = MakeButton(&page->transform(), "Close", "Options/Close", 32);
    close->GetComponent<engine::RectTransform>()->Place({1, 1}, {1, 1}, {-24, -18}, {200, 72});
    close->onClick.AddListener(
        [go = engine::Ref<engine::GameObject>(&page->gameObject())] { ShowOrHidePage(go.get()); });

    engine::Button* reset = MakeButton(&page->transform(), "Reset To Defaults", "Options/ResetToDefaults", 34);
    reset->GetComponent<engine::RectTransform>()->Place({0, 0}, {0, 0}, {24, 24}, {480, 84});
    reset->onClick.AddListener(panel, &OptionsPanel::ResetToDefaults);
    engine::Button* bottom = MakeButton(&page->transform(), "Scroll To Bottom", "Options/ScrollToBottom", 34);
    bottom->GetComponent<engine::RectTransform>()->Place({1, 0}, {1, 0}, {-24, 24}, {300, 84});
    bottom->onClick.AddListener(panel, &OptionsPanel::ScrollToBottom);

    page->gameObject().SetActive(false);
    return panel;
}

void BuildClickSound() {
    engine::GameObject* go = engine::GameObject::Create("Button Sounds");
    auto* source = go->AddComponent<engine::AudioSource>();
    source->SetClip(GameSounds::Get("ui_click"));
    source->SetOutputAudioMixerGroup(&engine::AudioMixer::ui());   // heard while the game is paused
    source->SetPriority(64);
    go->AddComponent<ButtonSoundPlayer>()->audioSource = source;
}

}  // namespace

OptionsPanel* PlaySceneUi::Build() {
    engine::UiFactory::CreateEventSystem();
    engine::Canvas* screen = engine::UiFactory::CreateCanvas("Canvas", {1920, 1080}, 10);
    auto* scaler = screen->GetComponent<engine::CanvasScaler>();
    engine::Transform* canvas = &screen->transform();

    BuildTimePanel(canvas);
    BuildFrameRateLabel(canvas);
    OptionsPanel* page = BuildOptionsPage(canvas, scaler);

    engine::Button* options = MakeButton(canvas, "Options", "Tools/Options", 40);
    options->GetComponent<engine::RectTransform>()->Place({1, 1}, {1, 1}, {-24, -24}, {300, 100});
    options->onClick.AddListener([page = engine::Ref<OptionsPanel>(page)] {
        if (page) ShowOrHidePage(&page->gameObject());
    });

    BuildClickSound();
    return page;
}

}  // namespace Korvane
