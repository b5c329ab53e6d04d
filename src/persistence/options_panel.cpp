#include "persistence/options_panel.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/services/localization.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace Korvane {

namespace {

// Exactly one of the two pointers is set, matching info.kind; RestoreDefaultValues relies on
// floatValue being valid whenever boolValue is null.
struct OptionSlot {
    OptionsPanel::OptionInfo info;
    bool* boolValue;
    float* floatValue;
};

// Each name is the variable's own spelling turned into text by the # operator, so renaming a
// variable also changes its lookup name and its storage key. The table is built on the first call
// and never changes, so pointers into it stay valid.
const std::vector<OptionSlot>& Slots() {
#define KORVANE_BOOL_SLOT(name, value) \
    {{#name, OptionsPanel::OptionKind::Bool, (value) ? 1.0f : 0.0f}, &OptionsPanel::name, nullptr},
#define KORVANE_FLOAT_SLOT(name, value) \
    {{#name, OptionsPanel::OptionKind::Float, value}, nullptr, &OptionsPanel::name},
    static const std::vector<OptionSlot> slots = {KORVANE_OPTIONS(KORVANE_BOOL_SLOT, KORVANE_FLOAT_SLOT)};
    return slots;
}

// Returns null without logging, which lets Load and Save skip a misnamed binding quietly.
const OptionSlot* FindSlot(std::string_view name) {
    for (const OptionSlot& s : Slots())
        if (name == s.info.name) return &s;
    return nullptr;
}

const char* KindName(OptionsPanel::OptionKind kind) {
    return kind == OptionsPanel::OptionKind::Bool ? "bool" : "float";
}

// A name that is no option of the asked kind is a set-up fault of whoever asks: say so and leave things alone.
const OptionSlot* FindTyped(std::string_view name, OptionsPanel::OptionKind kind) {
    const OptionSlot* s = FindSlot(name);
    if (!s) {
        engine::Log::Error("options: there is no option named \"{}\"", name);
        return nullptr;
    }
    // No conversion is tried: asking for GrenadeForce as a bool logs that it is a float option,
    // not a bool one, and fails.
    if (s->info.kind != kind) {
        engine::Log::Error("options: \"{}\" is a {} option, not a {} one", name, KindName(s->info.kind),
                           KindName(kind));
        return nullptr;
    }
    return s;
}

}  // namespace

const std::vector<OptionsPanel::OptionInfo>& OptionsPanel::AllOptions() {
    static const std::vector<OptionInfo> infos = [] {
        std::vector<OptionInfo> out;
        for (const OptionSlot& s : Slots()) out.push_back(s.info);
        return out;
    }();
    return infos;
}

bool OptionsPanel::HasVariable(std::string_view name, OptionKind kind) {
    const OptionSlot* s = FindSlot(name);
    return s && s->info.kind == kind;
}

std::string OptionsPanel::StorageKey(std::string_view name) { return "Options Panel " + std::string(name); }

// The false returned for a bad name looks the same as a real false; HasVariable tells them apart
// without logging.
template <> bool OptionsPanel::GetVariableByName<bool>(std::string_view name) {
    const OptionSlot* s = FindTyped(name, OptionKind::Bool);
    return s ? *s->boolValue : false;
}

template <> float OptionsPanel::GetVariableByName<float>(std::string_view name) {
    const OptionSlot* s = FindTyped(name, OptionKind::Float);
    return s ? *s->floatValue : 0.0f;
}

// The type of the value selects the kind of option. The header deletes the template for other
// types, so an int argument fails to compile instead of turning silently into a bool or a float.
bool OptionsPanel::SetVariableByName(std::string_view name, bool value) {
    const OptionSlot* s = FindTyped(name, OptionKind::Bool);
    if (!s) return false;
    *s->boolValue = value;
    return true;
}

bool OptionsPanel::SetVariableByName(std::string_view name, float value) {
    const OptionSlot* s = FindTyped(name, OptionKind::Float);
    if (!s) return false;
    *s->floatValue = value;
    return true;
}

// ---- the page ----

namespace {
// Stored without the option prefix: the language is no entry of the slot table, and a reset leaves
// it alone.
constexpr const char* kLanguageKey = "Language";
}

bool OptionsPanel::IsBound(const Group& g, OptionKind kind) const {
    bool control = kind == OptionKind::Bool ? dynamic_cast<engine::Toggle*>(g.UIElement.get()) != nullptr
                                            : dynamic_cast<engine::Slider*>(g.UIElement.get()) != nullptr;
    if (!control) {
        engine::Log::Error("options page: the {} bound to \"{}\" is missing or is no {}", KindName(kind),
                           g.VariableName, kind == OptionKind::Bool ? "toggle" : "slider");
        return false;
    }
    if (!HasVariable(g.VariableName, kind)) {
        FindTyped(g.VariableName, kind);   // says what is wrong with the name
        return false;
    }
    return true;
}

void OptionsPanel::Initialize() {
    if (_initialized) {
        Load();
        return;
    }
    for (const Group& g : _togglesGroup) {
        if (!IsBound(g, OptionKind::Bool)) continue;
        std::string name = g.VariableName;
        static_cast<engine::Toggle*>(g.UIElement.get())->onValueChanged.AddListener([name](bool on) {
            SetVariableByName(name, on);
        });
    }
    for (const Group& g : _slidersGroup) {
        if (!IsBound(g, OptionKind::Float)) continue;
        std::string name = g.VariableName;
        static_cast<engine::Slider*>(g.UIElement.get())->onValueChanged.AddListener([name](float value) {
            SetVariableByName(name, value);
        });
    }
    if (LanguageDropdown) LanguageDropdown->onValueChanged.AddListener([page = engine::Ref<OptionsPanel>(this)](int) {
        if (page) page->SetLanguage();
    });
    _initialized = true;
    Load();
}

namespace {
// Whether the store holds the option's key as a value of the option's kind; a value of another kind (a float where
// a toggle's whole number belongs, text) is said and passed over, so the option keeps its value.
bool StoredAs(const std::string& key, engine::KeyValueStore::Kind kind) {
    engine::KeyValueStore::Kind stored = engine::KeyValueStore::KindOf(key);
    if (stored == kind || stored == engine::KeyValueStore::Kind::None) return stored == kind;
    static const char* kNames[] = {"nothing", "a whole number", "a float", "text"};
    engine::Log::Warning("options: the stored \"{}\" is {}, not {}; it is ignored", key,
                         kNames[static_cast<int>(stored)], kNames[static_cast<int>(kind)]);
    return false;
}
}  // namespace

void OptionsPanel::Load() {
    std::string language = engine::KeyValueStore::GetString(kLanguageKey, "");
    if (LanguageDropdown) LanguageDropdown->SetValueWithoutNotify(language == engine::Localization::kEnglish ? 0 : 1);

    for (const Group& g : _togglesGroup) {
        const OptionSlot* slot = FindSlot(g.VariableName);
        if (!slot || !slot->boolValue) continue;
        std::string key = StorageKey(g.VariableName);
        if (StoredAs(key, engine::KeyValueStore::Kind::Int)) *slot->boolValue = engine::KeyValueStore::GetInt(key) != 0;
        if (auto* toggle = dynamic_cast<engine::Toggle*>(g.UIElement.get()))
            toggle->SetIsOnWithoutNotify(*slot->boolValue);
    }
    for (const Group& g : _slidersGroup) {
        const OptionSlot* slot = FindSlot(g.VariableName);
        if (!slot || !slot->floatValue) continue;
        std::string key = StorageKey(g.VariableName);
        auto* slider = dynamic_cast<engine::Slider*>(g.UIElement.get());
        if (StoredAs(key, engine::KeyValueStore::Kind::Float)) {
            float stored = engine::KeyValueStore::GetFloat(key, *slot->floatValue);
            // A value beyond the slider's ends is kept, but a damaged store must not put NaN into the simulation,
            // nor a negative amount where the page offers none (a blood amount of -5 would have every human born
            // dead): the option keeps its value then.
            if (!std::isfinite(stored) || (stored < 0 && slider && slider->minValue >= 0))
                engine::Log::Warning("options: the stored \"{}\" of {} is no value it can take; it stays {}", key,
                                     stored, *slot->floatValue);
            else
                *slot->floatValue = stored;
        }
        if (slider) slider->SetValueWithoutNotify(*slot->floatValue);
    }
    ScaleUI();
}

void OptionsPanel::Save() {
    for (const Group& g : _togglesGroup) {
        const OptionSlot* slot = FindSlot(g.VariableName);
        if (slot && slot->boolValue)
            engine::KeyValueStore::SetInt(StorageKey(g.VariableName), *slot->boolValue ? 1 : 0);
    }
    for (const Group& g : _slidersGroup) {
        const OptionSlot* slot = FindSlot(g.VariableName);
        if (slot && slot->floatValue) engine::KeyValueStore::SetFloat(StorageKey(g.VariableName), *slot->floatValue);
    }
    engine::KeyValueStore::Save();
}

// Save has to come before Load, or Load would read the old stored values back over the defaults.
// Options with no binding are reset in memory but not written.
void OptionsPanel::ResetToDefaults() {
    RestoreDefaultValues();
    Save();
    Load();
}

void OptionsPanel::SetLanguage() {
    if (!LanguageDropdown) return;
    const char* language =
        LanguageDropdown->value() == 0 ? engine::Localization::kEnglish : engine::Localization::kRussian;
    engine::Localization::SetCurrentLanguage(language);
    engine::KeyValueStore::SetString(kLanguageKey, language);
}

void OptionsPanel::ScaleUI() {
    if (!_canvasScaler) return;
    // The option keeps whatever was stored, but a damaged or hand-edited store must not blow the interface up past
    // the screen (or shrink it to nothing) and leave the player no way back to the page: the factor laid out is
    // held within what still shows every control.
    float m = UISizeMultiplier;
    // The finite test comes first because clamp would pass NaN through. A stored 10 is held to 3,
    // giving 5760 × 3240; a 0 or a negative factor gives 1920 × 1080.
    m = std::isfinite(m) && m > 0 ? std::clamp(m, kMinUISize, kMaxUISize) : 1.0f;
    _canvasScaler->referenceResolution = {1920 * m, 1080 * m};
}

void OptionsPanel::ScrollToBottom() {
    if (_scrollRect) _scrollRect->SetVerticalNormalizedPosition(0);
}

std::string OptionsPanel::ValueLabel(const std::string& name, float value, bool wholeNumbers) {
    // Volumes run from -80 dB (silent) to 20 dB; the page shows them as 0.00 .. 1.00, with the default at 0.80.
    if (name.find("Volume") != std::string::npos) return fmt::format("{:.2f}", (value + 80) / 100);
    // The multiplier lays the interface out for a larger screen, so the page shows the size it gives instead:
    // 100 % at the default, growing toward the right as the slider does.
    if (name == "UISizeMultiplier" && value > 0) return fmt::format("{:.0f}%", 100 / value);
    if (wholeNumbers) return fmt::format("{:.0f}", value);
    return fmt::format("{:.2f}", value);
}

void OptionsPanel::Update() {
    // Each slider's value label is the second text under the slider's parent, in child order.
    if (_valueLabels.size() != _slidersGroup.size()) {
        _valueLabels.clear();
        for (const Group& g : _slidersGroup) {
            engine::Text* label = nullptr;
            if (Component* slider = g.UIElement.get())
                if (engine::Transform* parent = slider->transform().parent()) {
                    std::vector<engine::Text*> labels =
                        parent->gameObject().GetComponentsInChildren<engine::Text>(true);
                    if (labels.size() >= 2) label = labels[1];
                }
            _valueLabels.emplace_back(label);
        }
    }
    for (size_t i = 0; i < _slidersGroup.size(); ++i) {
        auto* slider = dynamic_cast<engine::Slider*>(_slidersGroup[i].UIElement.get());
        engine::Text* label = _valueLabels[i].get();
        if (!slider || !label) continue;
        label->SetText(ValueLabel(_slidersGroup[i].VariableName, slider->value(), slider->wholeNumbers));
    }
}

void OptionsPanel::OnDisable() {
    // Closing the page keeps what was set; a page that never loaded has nothing of its own to write.
    if (!_initialized) return;
    Save();
    // The size slider's listener only sets the value, so this is where a new size reaches the
    // layout: on closing the page, not while the slider is dragged.
    ScaleUI();
}

// Touches neither the store nor the controls, so an open page keeps showing the old values until
// Load runs.
void OptionsPanel::RestoreDefaultValues() {
    for (const OptionSlot& s : Slots()) {
        if (s.boolValue) *s.boolValue = s.info.defaultValue != 0;
        else *s.floatValue = s.info.defaultValue;
    }
}

}  // namespace Korvane
