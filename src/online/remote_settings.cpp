#include "online/remote_settings.h"
#include "platform/scene/application.h"
#include "platform/scene/log.h"
#include "platform/services/remote_config.h"
#include "platform/services/service_settings.h"
#include "platform/storage/key_value_store.h"

namespace Korvane {

const char* RemoteSettings::SourceName(Source source) {
    switch (source) {
        case Source::Defaults: return "defaults";
        case Source::Stored: return "stored";
        case Source::Fetched: return "fetched";
    }
    return "";
}

void RemoteSettings::Awake() {
    if (Instance) return;
    Instance = this;
    // A new game (or a new process): the defaults, unless a fetch once succeeded.
    SecondsBeforeAd = kDefaultSecondsBeforeAd;
    EnableDirectAds = false;
    ValuesSource = Source::Defaults;
    LastProblem.clear();
    LoadStoredValues();
    engine::RemoteConfig::FetchCompleted.Add(this, &RemoteSettings::ApplyRemoteSettings);
    engine::RemoteConfig::FetchConfigs();
}

void RemoteSettings::OnDestroy() { engine::RemoteConfig::FetchCompleted.Remove(this, &RemoteSettings::ApplyRemoteSettings); }

void RemoteSettings::LoadStoredValues() {
    using engine::KeyValueStore;
    if (!KeyValueStore::HasKey(kStoredDelayKey) || !KeyValueStore::HasKey(kStoredDirectAdsKey)) return;
    int delay = KeyValueStore::GetInt(kStoredDelayKey, kDefaultSecondsBeforeAd);
    if (delay < 0) return;   // not a value this game wrote
    SecondsBeforeAd = delay;
    EnableDirectAds = KeyValueStore::GetInt(kStoredDirectAdsKey, 0) != 0;
    ValuesSource = Source::Stored;
}

void RemoteSettings::StoreValues() {
    engine::KeyValueStore::SetInt(kStoredDelayKey, SecondsBeforeAd);
    engine::KeyValueStore::SetInt(kStoredDirectAdsKey, EnableDirectAds ? 1 : 0);
    engine::KeyValueStore::Save();
}

void RemoteSettings::ApplyRemoteSettings(const engine::ConfigResponse& response) {
    using engine::RemoteConfig;
    const bool dev = engine::Application::isDevelopmentBuild();
    if (response.status != engine::ConfigRequestStatus::Success) {
        // No network, no server, or a document that is no JSON object: what is in force stays (the configuration
        // service has logged why, in development builds).
        LastProblem = response.error;
        return;
    }
    LastProblem.clear();
    // A key that is absent counts as 0 (and off); one of the wrong kind is a fault of the document and is ignored.
    if (!RemoteConfig::HasKey(kDelayBetweenAdsKey)) {
        SecondsBeforeAd = 0;
    } else if (std::optional<int> delay = RemoteConfig::TryGetInt(kDelayBetweenAdsKey); delay && *delay >= 0) {
        SecondsBeforeAd = *delay;
    } else {
        LastProblem = std::string("\"") + kDelayBetweenAdsKey + "\" is not a whole number of seconds";
        engine::Log::Warning("remote settings: {}; keeping {}", LastProblem, SecondsBeforeAd);
    }
    const std::string& switchKey = engine::ServiceSettings::Get().directAdsSwitchKey;
    if (!RemoteConfig::HasKey(switchKey)) {
        EnableDirectAds = false;
    } else if (std::optional<bool> on = RemoteConfig::TryGetBool(switchKey)) {
        EnableDirectAds = *on;
    } else {
        LastProblem = "\"" + switchKey + "\" is not true or false";
        engine::Log::Warning("remote settings: {}; keeping {}", LastProblem, EnableDirectAds);
    }
    ValuesSource = Source::Fetched;
    StoreValues();
    if (dev) {
        engine::Log::Info("Seconds Before Ad: {}", SecondsBeforeAd);
        engine::Log::Info("{}: {}", switchKey, EnableDirectAds);
    }
}

}  // namespace Korvane
