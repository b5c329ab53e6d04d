/*
 * One routine waits on a shared deadline, NextAdTime, and on the providers' ready and showing
 * flags, then shows one ad and starts over. The providers move the same deadline from their own
 * callbacks, so pacing depends on both sides.
 */
#include "online/ads.h"
#include "online/direct_ads.h"
#include "online/mediation_ads.h"
#include "online/remote_settings.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/services/analytics.h"

namespace Korvane {

void Ads::UpdateNextAdTime() { NextAdTime = engine::Time::realtimeSinceStartup() + RemoteSettings::SecondsBeforeAd; }

void Ads::AdvanceNextAdTime() { NextAdTime = engine::Time::realtimeSinceStartup() + kRetryDelay; }

void Ads::Awake() {
    if (Instance && Instance.get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    Instance = this;
    engine::Scene::DontDestroyOnLoad(gameObject());
    // The first ad comes no earlier than the pause known now after the start.
    UpdateNextAdTime();
}

void Ads::Start() {
    // A duplicate that Awake has marked for destruction must not start a second loop.
    if (Instance.get() == this) StartRoutine(AdLoop());
}

bool Ads::AdIsDue(bool directAllowed) {
    if (engine::Time::realtimeSinceStartup() <= NextAdTime) return false;
    MediationAds* mediation = MediationAds::Instance.get();
    DirectAds* direct = DirectAds::Instance.get();
    const bool mediationReady = mediation && !mediation->IsShowing && mediation->IsReady;
    // With the switch off, mediation alone decides. With it on, an ad showing in either provider
    // holds back both.
    if (!directAllowed) return mediationReady;
    if ((mediation && mediation->IsShowing) || (direct && direct->IsShowing)) return false;
    return mediationReady || (direct && direct->IsReady);
}

engine::Routine Ads::AdLoop() {
    for (;;) {
        // The switch is read once a pass: a change reaches the next pass.
        const bool directAllowed = RemoteSettings::EnableDirectAds;
        engine::WaitUntil due{[directAllowed] { return AdIsDue(directAllowed); }};
        co_await due;
        // Moved before showing, so the next pass cannot find an ad due at once. With a 60 s pause,
        // an ad shown at 100 sets 160; closing it at 130 moves that to 190.
        UpdateNextAdTime();
        MediationAds* mediation = MediationAds::Instance.get();
        DirectAds* direct = DirectAds::Instance.get();
        std::string provider;
        if (mediation && !mediation->IsShowing && mediation->IsReady) {
            mediation->Show();
            provider = "mediation";
        } else if (directAllowed && direct && !direct->IsShowing && direct->IsReady) {
            direct->Show();
            provider = "direct";
        }
        // If no provider could show after all, nothing is counted and the next pass waits out the
        // pause just set.
        if (provider.empty()) continue;
        ++_adsShown;
        _lastProvider = provider;
        engine::Analytics::CustomEvent("adShown", {{"provider", provider}});
    }
}

}  // namespace Korvane
