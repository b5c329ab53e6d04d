#pragma once
// The two values the game takes from the remote configuration: the pause between ads and whether the second ad
// provider may run. Fetched once at start-up; a good answer is kept in the key-value store, so the last good values
// hold on a start without a network, and the defaults (60 seconds, second provider off) hold until a fetch has
// ever succeeded. A document that cannot be read, or a value of the wrong kind, is ignored with a log line.
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include <string>

namespace engine {
struct ConfigResponse;
}

namespace Korvane {

class RemoteSettings : public engine::Component {
public:
    static constexpr int kDefaultSecondsBeforeAd = 60;
    static inline int SecondsBeforeAd = kDefaultSecondsBeforeAd;   // real seconds from one ad's end to the next
    static inline bool EnableDirectAds = false;                     // the second ad provider may run
    static inline engine::Ref<RemoteSettings> Instance;

    static constexpr const char* kDelayBetweenAdsKey = "Delay Between Ads";
    // Where the last good values are kept in the key-value store.
    static constexpr const char* kStoredDelayKey = "Remote Settings Delay Between Ads";
    static constexpr const char* kStoredDirectAdsKey = "Remote Settings Enable Direct Ads";

    // Where the values in force came from.
    enum class Source { Defaults, Stored, Fetched };
    static inline Source ValuesSource = Source::Defaults;
    static const char* SourceName(Source source);
    // The last problem with the remote document, for the report ("" when none).
    static inline std::string LastProblem;

    // The fetch-completed handler.
    void ApplyRemoteSettings(const engine::ConfigResponse& response);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void LoadStoredValues();
    static void StoreValues();
};

}  // namespace Korvane
