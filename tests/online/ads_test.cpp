// Ad pacing and the providers over the SDK stand-ins: the pause counts real time from the end of an ad, the main
// provider has the first choice, the second only runs while the remote switch lets it, the consent dialog holds
// everything back until confirmed, and the pacing survives a restart of the scene.
#include "content/online/online_content.h"
#include "online/ads.h"
#include "online/direct_ads.h"
#include "online/mediation_ads.h"
#include "online/remote_settings.h"
#include "online/usage_analytics.h"
#include "online_fixture.h"
#include "platform/net/network.h"
#include "platform/scene/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/main_thread_queue.h"
#include "platform/services/remote_config.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/toggle.h"
#include <gtest/gtest.h>
#include <functional>

using namespace online_test;
using namespace Korvane;

namespace {

// RunUntil overshoots its target by less than one step, so the checks keep about half a second
// from a boundary: a run to 59.5 ends before 59.84, still short of the ad due at 60.
constexpr double kStep = 1.0 / 3;   // real seconds a frame: the longest the clock takes at once

// The services keep state in statics, so the constructor clears it before the scene is built and
// the destructor clears it again for the next test. Settings and network have to be in place
// before Load(), whose builder creates the services. Ads go to a presenter that counts them in
// shown and keeps the closing callback, so an ad stays open until CloseAd().
struct AdsScene : OnlineScene {
    explicit AdsScene(bool consentRequired = false, const SuggestionServer* server = nullptr) : OnlineScene(server) {
        engine::Application::SetDevelopmentBuild(true);
        engine::MainThreadQueue::Clear();
        engine::MediationSdk::Reset();
        engine::DirectAdsSdk::Reset();
        engine::HouseAds::Reset();
        engine::Analytics::Reset();
        engine::RemoteConfig::Clear();
        engine::Network::SetOverride(engine::NetworkReachability::ViaLocalAreaNetwork);
        // A copy is changed and set back, so the other settings keep their values.
        engine::ServiceSettings settings = engine::ServiceSettings::Get();
        settings.consentRequired = consentRequired;
        engine::ServiceSettings::Set(settings);
        // The interstitial: shown until the test closes it.
        engine::HouseAds::SetPresenter([this](std::function<void()> closed) {
            ++shown;
            close = std::move(closed);
            return true;
        });
        engine::Scene::RegisterBuilder("Online Test", [](engine::Scene&) { OnlineContent::BuildServices(); });
        scene().Load("Online Test");
        // Set once more after the load, so this presenter is in force whatever the builder
        // installed.
        engine::HouseAds::SetPresenter(presenter());
    }
    ~AdsScene() {
        engine::Network::SetOverride(std::nullopt);
        engine::MediationSdk::Reset();
        engine::DirectAdsSdk::Reset();
        engine::HouseAds::Reset();
        engine::Analytics::Reset();
    }
    engine::InterstitialPresenter presenter() {
        return [this](std::function<void()> closed) {
            ++shown;
            close = std::move(closed);
            return true;
        };
    }
    // Runs real time forward, a third of a second a frame, until `seconds` have passed since the start.
    void RunUntil(double seconds) {
        while (engine::Time::realtimeSinceStartup() < seconds - 1e-9) Frames(1, kStep);
    }
    // With no ad open this just runs two frames. They take two thirds of a second, so the tests
    // that time the next ad read the clock before calling it, not after.
    void CloseAd() {
        if (close) close();
        close = nullptr;
        Frames(2, kStep);
    }
    int shown = 0;
    std::function<void()> close;
};

}  // namespace

// At a time scale of 0 scaled time stands still, so the ad at 60 s must have come by real time.
// The first ad opens shortly after 60 and closes shortly after 70. A pause counted from the
// opening would bring the second at about 120, yet at closedAt + 59.5, about 130, there is still
// one.
TEST(Ads, TheFirstAdComesAfterTheDelayInRealTimeEvenWhilePausedAndThePauseCountsFromItsEnd) {
    AdsScene fx;
    engine::Time::SetTimeScale(0);
    fx.RunUntil(59.5);
    EXPECT_EQ(fx.shown, 0);
    EXPECT_TRUE(MediationAds::Instance->IsReady) << "loaded long before";
    fx.RunUntil(60.5);
    EXPECT_EQ(fx.shown, 1);
    EXPECT_EQ(Ads::Instance->lastProvider(), "mediation");

    // The player looks at it for 10 seconds; the next one comes 60 seconds after it was closed.
    fx.RunUntil(70.5);
    const double closedAt = engine::Time::realtimeSinceStartup();
    fx.CloseAd();
    fx.RunUntil(closedAt + 59.5);
    EXPECT_EQ(fx.shown, 1);
    fx.RunUntil(closedAt + 61);
    EXPECT_EQ(fx.shown, 2);
}

TEST(Ads, ARemoteDelayFetchedAfterTheStartAppliesFromTheSecondAd) {
    SuggestionServer server;
    ASSERT_TRUE(server.ready()) << server.problem();
    // Written before the fixture exists, so the first fetch already finds the 30.
    server.WriteConfig(R"({"Delay Between Ads": 30})");
    AdsScene fx(false, &server);
    ASSERT_TRUE(fx.FramesUntil([] { return RemoteSettings::ValuesSource == RemoteSettings::Source::Fetched; }));
    EXPECT_EQ(RemoteSettings::SecondsBeforeAd, 30);
    fx.RunUntil(59.5);
    EXPECT_EQ(fx.shown, 0) << "the first ad keeps the pause known at the start";
    fx.RunUntil(60.5);
    EXPECT_EQ(fx.shown, 1);
    const double closedAt = engine::Time::realtimeSinceStartup();
    fx.CloseAd();
    fx.RunUntil(closedAt + 29.5);
    EXPECT_EQ(fx.shown, 1);
    // Under the 60 s known at the start, the second ad would still be half a minute away here, so
    // its coming shows that the fetched 30 s took over.
    fx.RunUntil(closedAt + 31);
    EXPECT_EQ(fx.shown, 2);
}

TEST(Ads, TheSecondProviderRunsOnlyWhileTheSwitchIsOn) {
    for (bool on : {false, true}) {
        AdsScene fx;
        RemoteSettings::EnableDirectAds = on;
        // Without the main provider, only the second one could show an ad.
        engine::Destroy(MediationAds::Instance.get());
        fx.RunUntil(61);
        // With the switch off the provider is not even started, rather than started and kept from
        // showing.
        EXPECT_EQ(engine::DirectAdsSdk::isInitialized(), on) << on;
        EXPECT_EQ(fx.shown, on ? 1 : 0) << on;
        if (on) {
            EXPECT_TRUE(engine::DirectAdsSdk::testMode()) << "test mode in development builds";
            EXPECT_EQ(Ads::Instance->lastProvider(), "direct");
        }
    }
}

// The reload builds the services again, which makes a second pacing object. The new one has to
// give way to the old, and NextAdTime has to stay exactly as it was: a pause begun anew would move
// it.
TEST(Ads, ThePacingObjectSurvivesARestartOfTheScene) {
    AdsScene fx;
    Ads* ads = Ads::Instance.get();
    fx.RunUntil(61);
    ASSERT_EQ(fx.shown, 1);
    fx.CloseAd();
    const double next = Ads::NextAdTime;
    fx.scene().RequestReload();
    // RequestReload() asks for the reload; these frames carry it out.
    fx.Frames(3, kStep);
    EXPECT_EQ(Ads::Instance.get(), ads) << "the same object goes on";
    EXPECT_EQ(fx.scene().FindObjectsOfType<Ads>().size(), 1u) << "the restart's own copy removed itself";
    EXPECT_EQ(Ads::NextAdTime, next);
    fx.RunUntil(next + 1);
    EXPECT_EQ(fx.shown, 2) << "the loop carries on";
}

TEST(Ads, ProvidersWaitForANetworkAndIgnoreOtherAdUnits) {
    AdsScene fx;
    engine::Network::SetOverride(engine::NetworkReachability::NotReachable);
    fx.Frames(20, kStep);
    MediationAds* mediation = MediationAds::Instance.get();
    EXPECT_FALSE(mediation->IsReady) << "no network, no load";
    engine::Network::SetOverride(engine::NetworkReachability::ViaCarrierDataNetwork);
    fx.Frames(2, kStep);
    EXPECT_TRUE(mediation->IsReady) << "the waiting load goes on within a frame";

    // Cleared by hand, so that accepting the event of another unit would show by setting it again.
    mediation->IsReady = false;
    engine::MediationSdk::OnInterstitialLoaded.Invoke("another unit");
    EXPECT_FALSE(mediation->IsReady);
    const double next = Ads::NextAdTime;
    engine::MediationSdk::OnInterstitialLoadFailed.Invoke("another unit", "no fill");
    EXPECT_EQ(Ads::NextAdTime, next);
    engine::MediationSdk::OnInterstitialLoadFailed.Invoke(MediationAds::AdUnitId(), "no fill");
    EXPECT_NEAR(Ads::NextAdTime, engine::Time::realtimeSinceStartup() + 5, 1e-6) << "a failed load pushes the ad back";
}

TEST(Consent, AFirstStartInAConsentRegionHoldsAdsAndAnalyticsUntilConfirmed) {
    AdsScene fx(true);
    fx.Frames(10, kStep);
    MediationAds* mediation = MediationAds::Instance.get();
    ASSERT_TRUE(mediation->ConsentDialog);
    EXPECT_TRUE(mediation->ConsentDialog->activeSelf());
    EXPECT_FALSE(mediation->IsReady);
    EXPECT_FALSE(engine::Analytics::isInitialized());
    fx.RunUntil(70);
    EXPECT_EQ(fx.shown, 0) << "no ad while the dialog waits";

    struct Choice { bool child, gdpr, ccpa, analytics, anonymous, stats, performance; };
    // The second choice is the exact opposite of the first, so each flag is seen both ways and a
    // value that never changes cannot pass. It also starts from the revoked state the first pass
    // leaves behind.
    for (Choice c : {Choice{false, true, true, true, false, false, true}, Choice{true, false, false, false, true, true, false}}) {
        mediation->Child->SetIsOn(c.child);
        mediation->GDPR->SetIsOn(c.gdpr);
        mediation->CCPA->SetIsOn(c.ccpa);
        mediation->EnableAnalytics->SetIsOn(c.analytics);
        mediation->AnonymousData->SetIsOn(c.anonymous);
        mediation->DeviceStats->SetIsOn(c.stats);
        mediation->PerformanceReporting->SetIsOn(c.performance);
        mediation->Continue();
        EXPECT_FALSE(mediation->ConsentDialog->activeSelf());
        EXPECT_EQ(engine::KeyValueStore::GetInt(MediationAds::kConsentDialogShownKey), 1);
        EXPECT_EQ(engine::MediationSdk::isAgeRestrictedUser(), c.child);
        EXPECT_EQ(engine::MediationSdk::hasUserConsent(), c.gdpr);
        EXPECT_EQ(engine::MediationSdk::doNotSell(), !c.ccpa) << "CCPA on clears the do-not-sell flag";
        const auto& keys = engine::ServiceSettings::Get().analyticsConsentKeys;
        // In the same order as the consent keys, since one index reads both.
        const bool stored[4] = {c.analytics, c.anonymous, c.stats, c.performance};
        // The default of -1 tells a choice that was never stored from one stored as 0.
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(engine::KeyValueStore::GetInt(keys[i], -1), stored[i] ? 1 : 0) << keys[i];
        EXPECT_TRUE(engine::Analytics::isInitialized());
        EXPECT_EQ(engine::Analytics::enabled(), c.analytics);
        EXPECT_EQ(engine::Analytics::limitUserTracking(), c.anonymous);
        fx.Frames(3, kStep);
        EXPECT_TRUE(mediation->IsReady) << "ads load once confirmed";

        // The tool bar's consent button: every choice off at once, and the dialog again.
        mediation->RevokeConsents();
        // Revoking has to reach the toggles, the SDK flags and the stored values alike.
        // Do-not-sell ends up true because it is the reverse of the CCPA choice.
        EXPECT_TRUE(mediation->ConsentDialog->activeSelf());
        EXPECT_FALSE(mediation->GDPR->isOn());
        EXPECT_FALSE(engine::MediationSdk::hasUserConsent());
        EXPECT_TRUE(engine::MediationSdk::doNotSell());
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(engine::KeyValueStore::GetInt(keys[i], -1), 0) << keys[i];
        EXPECT_EQ(engine::KeyValueStore::GetInt(MediationAds::kConsentDialogShownKey), 1) << "it has been shown";
    }
}

// Two ways to start without the dialog: in a consent region where it was confirmed before, and
// outside such a region. Neither stores an analytics choice, so ads load and the analytics SDK is
// started, but it stays disabled and CustomEvent() returns false.
TEST(Consent, OnceConfirmedTheDialogStaysAwayAndOutsideConsentRegionsNothingIsTracked) {
    for (bool required : {true, false}) {
        AdsScene fx(required);
        // Stored after the scene is loaded but before its first frame, still in time to keep the
        // dialog closed.
        if (required) engine::KeyValueStore::SetInt(MediationAds::kConsentDialogShownKey, 1);
        fx.Frames(5, kStep);
        MediationAds* mediation = MediationAds::Instance.get();
        EXPECT_FALSE(mediation->ConsentDialog->activeSelf()) << required;
        EXPECT_TRUE(mediation->IsReady) << required;
        EXPECT_TRUE(engine::Analytics::isInitialized()) << required;
        EXPECT_FALSE(engine::Analytics::enabled()) << "no choice stored: analytics stays off";
        EXPECT_FALSE(engine::Analytics::CustomEvent("anything"));
    }
}
