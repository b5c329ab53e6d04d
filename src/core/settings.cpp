#include "core/settings.h"
#include "core/options.h"
#include "platform/physics/physics.h"
#include "platform/scene/application.h"
#include "platform/services/localization.h"
#include "platform/storage/key_value_store.h"

namespace Korvane {

using namespace engine;

namespace {
constexpr const char* kLanguageKey = "Language";
}

std::string Settings::SettleLanguage() {
    // A stored choice that is no text (a damaged store) counts as none: the device's language is settled again.
    if (KeyValueStore::KindOf(kLanguageKey) == KeyValueStore::Kind::String)
        return KeyValueStore::GetString(kLanguageKey);
    std::string language =
        Application::systemLanguage() == Localization::kRussian ? Localization::kRussian : Localization::kEnglish;
    KeyValueStore::SetString(kLanguageKey, language);
    return language;
}

void Settings::Awake() {
    Application::SetTargetFrameRate(kTargetFrameRate);
    std::string language = SettleLanguage();
    // A stored language the tables do not know leaves the current one; the drop-down still shows entry 1 for it.
    Localization::SetCurrentLanguage(language);
    if (_optionsPanel) _optionsPanel->Initialize();
}

void Settings::Update() { Physics::SetGravity({0, Options::Gravity}); }

}  // namespace Korvane
