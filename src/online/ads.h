#pragma once
// Interstitial ads, paced: an endless loop waits until an ad is due (RemoteSettings::SecondsBeforeAd of real time
// after the last one ended, whatever the game's pause or slow motion) and a provider has one ready, then shows it —
// through MediationAds first, through DirectAds only while the remote switch lets the second provider run. The one
// Ads object lives across scene restarts.
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include <string>

namespace Korvane {

class Ads : public engine::Component {
public:
    static inline engine::Ref<Ads> Instance;
    // The earliest moment an ad may show, in seconds of real time since the game started.
    static inline double NextAdTime = 0;

    // The pause starts now: the providers call it when an ad has been closed, and the loop when it shows one.
    static void UpdateNextAdTime();
    // Pushes the next ad 5 seconds from now: a provider failed to load or reported an error.
    static void AdvanceNextAdTime();
    static constexpr double kRetryDelay = 5;

    int adsShown() const { return _adsShown; }
    const std::string& lastProvider() const { return _lastProvider; }

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine AdLoop();
    static bool AdIsDue(bool directAllowed);

    int _adsShown = 0;
    std::string _lastProvider;
};

}  // namespace Korvane
