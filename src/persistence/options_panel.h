#pragma once
// The game options and the page that edits them. The thirty options are process-wide values that every part of the
// game reads directly (OptionsPanel::GrenadeForce, which is Options::GrenadeForce of core/options.h); the same class
// is the options page of the interface, whose toggles and sliders are bound to options by name. Only bound options are loaded from and saved to the device's
// key-value store, under "Options Panel " + the option's name.
#include "core/options.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class CanvasScaler;
class Dropdown;
class ScrollRect;
class Slider;
class Text;
class Toggle;
}  // namespace engine

namespace Korvane {

class OptionsPanel : public OptionsStore {
public:
    // ---- the options (core/options.h holds them with their defaults), by the names the game knows them by ----
    static inline bool& Violence = Options::Violence;
    static inline bool& ShowFramesPerSecond = Options::ShowFramesPerSecond;
    static inline bool& AllRigidBodiesContinous = Options::AllRigidBodiesContinous;
    static inline bool& RemoveGarbageAutomatically = Options::RemoveGarbageAutomatically;
    static inline bool& RemoveStainsAutomatically = Options::RemoveStainsAutomatically;
    static inline bool& RandomFlipOnSpawn = Options::RandomFlipOnSpawn;
    static inline float& StainFromPerDropChance = Options::StainFromPerDropChance;
    static inline float& RandomItemUseWhenItCollidesChance = Options::RandomItemUseWhenItCollidesChance;
    static inline float& GarbageRemovingDelay = Options::GarbageRemovingDelay;
    static inline float& GarbageRemovingDuration = Options::GarbageRemovingDuration;
    static inline float& StainRemovingDelay = Options::StainRemovingDelay;
    static inline float& StainRemovingDuration = Options::StainRemovingDuration;
    static inline float& BodyPartMovementDurationAfterTearOff = Options::BodyPartMovementDurationAfterTearOff;
    static inline float& GrenadeForce = Options::GrenadeForce;
    static inline float& GrenadeRadius = Options::GrenadeRadius;
    static inline float& Gravity = Options::Gravity;
    static inline float& GlueStickiness = Options::GlueStickiness;
    static inline float& RopeToughness = Options::RopeToughness;
    static inline float& HumanInitialBloodAmount = Options::HumanInitialBloodAmount;
    static inline float& BloodLossOnHit = Options::BloodLossOnHit;
    static inline float& BloodLossPerSecondFromOpenWound = Options::BloodLossPerSecondFromOpenWound;
    static inline float& BodyPartsToughness = Options::BodyPartsToughness;
    static inline float& MinForceNeededToTearOffBodyPart = Options::MinForceNeededToTearOffBodyPart;
    static inline float& MaxImpactStainsPerObject = Options::MaxImpactStainsPerObject;
    static inline float& BodyPartMovementWhenJointIsBroken = Options::BodyPartMovementWhenJointIsBroken;
    static inline float& BodyPartMovementWhenGrabbed = Options::BodyPartMovementWhenGrabbed;
    static inline float& HumanHandGrabForceLimitWhileInTheAir = Options::HumanHandGrabForceLimitWhileInTheAir;
    static inline float& SoundsVolume = Options::SoundsVolume;
    static inline float& AmbientVolume = Options::AmbientVolume;
    static inline float& UISizeMultiplier = Options::UISizeMultiplier;

    enum class OptionKind { Bool, Float };
    struct OptionInfo {
        const char* name;
        OptionKind kind;
        float defaultValue;   // bools: 1 or 0
    };
    // Every option with its default, in declaration order.
    static const std::vector<OptionInfo>& AllOptions();
    // Whether `name` is an option of that kind (names are case-sensitive).
    static bool HasVariable(std::string_view name, OptionKind kind);
    // The storage key of an option: "Options Panel " + its name.
    static std::string StorageKey(std::string_view name);

    // The value of the option called `name`, read as the caller asks (bool or float). A name that is no option
    // of that kind is an error of the caller's set-up: it is logged and the answer is false / 0.
    template <class T> static T GetVariableByName(std::string_view name);
    // Sets the option called `name`; it takes effect at once for readers that look it up when used. False (and
    // logged) when `name` is no option of that kind.
    static bool SetVariableByName(std::string_view name, bool value);
    static bool SetVariableByName(std::string_view name, float value);
    template <class T> static bool SetVariableByName(std::string_view name, T value) = delete;

    // ---- the page ----
    // One control bound to one option: a toggle in the toggles list, a slider in the sliders list.
    struct Group {
        engine::Ref<engine::Component> UIElement;
        std::string VariableName;
    };

    engine::Ref<engine::CanvasScaler> _canvasScaler;
    engine::Ref<engine::ScrollRect> _scrollRect;
    engine::Ref<engine::Dropdown> LanguageDropdown;   // entry 0 is English, every other entry Russian
    std::vector<Group> _togglesGroup;
    std::vector<Group> _slidersGroup;

    // Called once at start-up, after the language is settled: binds every control to its option, then loads.
    void Initialize() override;
    // Fills the bound options from the store and shows every option on its control, without notifications.
    void Load();
    // Writes the bound options to the store and flushes it.
    void Save();
    // Every option back to its default (the language stays), then Save and Load.
    void ResetToDefaults();
    // The language drop-down changed: "English" for entry 0, "Russian" otherwise.
    void SetLanguage();
    // Lays the interface out for (1920, 1080) × UISizeMultiplier, the factor held within kMinUISize..kMaxUISize
    // (a factor that is no positive number lays out for 1920 × 1080).
    void ScaleUI();
    static constexpr float kMinUISize = 0.5f;
    static constexpr float kMaxUISize = 3;
    // Scrolls the page to its end.
    void ScrollToBottom();
    // Puts every option back to its default without touching the store (start of a test).
    static void RestoreDefaultValues();
    // The text a slider's value label shows.
    static std::string ValueLabel(const std::string& name, float value, bool wholeNumbers);
    bool isInitialized() const { return _initialized; }

protected:
    void Update() override;     // the sliders' value labels
    void OnDisable() override;  // closing the page saves

private:
    bool IsBound(const Group& g, OptionKind kind) const;
    bool _initialized = false;
    // The value label of each slider binding, found once (rebuilt when the list changes).
    std::vector<engine::Ref<engine::Text>> _valueLabels;
};

template <> bool OptionsPanel::GetVariableByName<bool>(std::string_view name);
template <> float OptionsPanel::GetVariableByName<float>(std::string_view name);

}  // namespace Korvane
