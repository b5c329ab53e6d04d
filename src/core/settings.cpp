#include "core/settings.h"
#include "core/options.h"
#include "platform/physics/physics.h"
#include "platform/scene/application.h"
#include "platform/services/localization.h"
#include "platform/storage/key_value_store.h"

namespace Korvane {

namespace {
constexpr const char* kLanguageKey = "Language";
}

std::string Settings::SettleLanguage() {
    // A stored choice that is no text (a damaged store) counts as none: the device's language is settled again.
    if (engine::KeyValueStore::KindOf(kLanguageKey) == engine::KeyValueStore::Kind::String)
        return engine::KeyValueStore::GetString(kLanguageKey);
    std::string language = engine::Application::systemLanguage() == engine::Localization::kRussian
                               ? engine::Localization::kRussian
                               : engine::Localization::kEnglish;
    engine::KeyValueStore::SetString(kLanguageKey, language);
    return language;
}

void Settings::Awake() {
    engine::Application::SetTargetFrameRate(kTargetFrameRate);
    std::string language = SettleLanguage();
    // A stored language the tables do not know leaves the current one; the drop-down still shows entry 1 for it.
    engine::Localization::SetCurrentLanguage(language);
    if (_optionsPanel) _optionsPanel->Initialize();
}

void Settings::Update() { engine::Physics::SetGravity({0, Options::Gravity}); }

}  // namespace Korvane
