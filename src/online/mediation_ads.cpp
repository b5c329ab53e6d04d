/*
 * Takes interstitial ads from SDK start-up through display and back to loading, with the consent
 * dialog as a gate before the first load. Awake starts the SDK; its answer either opens the dialog
 * or goes straight on to InitializeInterstitialAds, and Continue leads to the same place once the
 * player confirms. From there each load waits for a network, the loaded event sets IsReady, Show
 * asks for the ad, and a hidden or failed ad starts the next load.
 */
#include "online/mediation_ads.h"
#include "online/ads.h"
#include "online/internet_connection_checker.h"
#include "online/usage_analytics.h"
#include "platform/net/network.h"
#include "platform/scene/game_object.h"
#include "platform/services/ads.h"
#include "platform/services/service_settings.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/toggle.h"
#include "tools/left_panel.h"

namespace Korvane {

using engine::MediationSdk;

const std::string& MediationAds::AdUnitId() { return engine::ServiceSettings::Get().mediationAdUnitId; }

void MediationAds::Awake() {
    // A second component returns before touching the SDK, so the first one keeps Instance and its
    // handlers.
    if (Instance) return;
    Instance = this;
    MediationSdk::SetSdkKey(engine::ServiceSettings::Get().mediationSdkKey);
    MediationSdk::Initialize();
    MediationSdk::SetVerboseLogging(Logging);
    MediationSdk::OnInitialized.Add(this, &MediationAds::OnSdkInitialized);
}

// The interstitial handlers exist only after InitializeInterstitialAds has run; all five events
// are cleared here either way, so none of them calls into a destroyed component.
void MediationAds::OnDestroy() {
    MediationSdk::OnInitialized.RemoveAll(this);
    MediationSdk::OnInterstitialLoaded.RemoveAll(this);
    MediationSdk::OnInterstitialLoadFailed.RemoveAll(this);
    MediationSdk::OnInterstitialDisplayFailed.RemoveAll(this);
    MediationSdk::OnInterstitialHidden.RemoveAll(this);
}

void MediationAds::OnSdkInitialized(bool consentDialogApplies) {
    // A missing key reads as 0 and stops here with the dialog; a stored 1 goes on. Where no dialog
    // applies, the key has no say.
    if (consentDialogApplies && engine::KeyValueStore::GetInt(kConsentDialogShownKey, 0) != 1) {
        // Ads and analytics wait until the player has confirmed the dialog.
        if (engine::GameObject* dialog = ConsentDialog.get()) dialog->SetActive(true);
        return;
    }
    if (UsageAnalytics* analytics = UsageAnalytics::Instance.get()) analytics->Resume();
    InitializeInterstitialAds();
}

void MediationAds::TellSdk(bool child, bool consent, bool saleConsent) {
    MediationSdk::SetIsAgeRestrictedUser(child);
    MediationSdk::SetHasUserConsent(consent);
    // The last flag is the inverse of the choice: saleConsent false, as RevokeConsents passes it,
    // becomes do-not-sell true.
    MediationSdk::SetDoNotSell(!saleConsent);
}

void MediationAds::StoreAnalyticsChoices(const bool (&on)[4]) {
    const auto& keys = engine::ServiceSettings::Get().analyticsConsentKeys;
    // Switch i is stored under key i, so the settings must list the keys in the order Continue
    // builds its array, and no more than four of them.
    for (size_t i = 0; i < keys.size(); ++i) engine::KeyValueStore::SetInt(keys[i], on[i] ? 1 : 0);
    engine::KeyValueStore::Save();
}

// The choices reach the SDK and the store before analytics resumes and loading starts, so neither
// begins under the old ones. A toggle that is not set counts as off.
void MediationAds::Continue() {
    auto isOn = [](const engine::Ref<engine::Toggle>& t) { return t && t->isOn(); };
    // The Save inside StoreAnalyticsChoices covers this value too.
    engine::KeyValueStore::SetInt(kConsentDialogShownKey, 1);
    TellSdk(isOn(Child), isOn(GDPR), isOn(CCPA));
    const bool analytics[4] = {isOn(EnableAnalytics), isOn(AnonymousData), isOn(DeviceStats),
                               isOn(PerformanceReporting)};
    StoreAnalyticsChoices(analytics);
    if (UsageAnalytics* usage = UsageAnalytics::Instance.get()) usage->Resume();
    if (engine::GameObject* dialog = ConsentDialog.get()) dialog->SetActive(false);
    ShowConsentButton();
    InitializeInterstitialAds();
}

void MediationAds::ShowConsentButton() {
    // The tool bar shows its consent button at start-up once the dialog has been confirmed; after a first
    // confirmation it appears at once, so the player can find the choices again without restarting.
    LeftPanel* bar = LeftPanel::Instance.get();
    if (!bar) return;
    if (engine::GameObject* separator = bar->ConsentButtonSeparator.get()) separator->SetActive(true);
    if (engine::GameObject* button = bar->ConsentButton.get()) button->SetActive(true);
}

void MediationAds::RevokeConsents() {
    for (const engine::Ref<engine::Toggle>* t :
         {&Child, &GDPR, &CCPA, &EnableAnalytics, &AnonymousData, &DeviceStats, &PerformanceReporting})
        if (engine::Toggle* toggle = t->get()) toggle->SetIsOn(false);
    // The refusals are passed on and stored before the dialog opens, so they hold even if the
    // player never confirms it again.
    TellSdk(false, false, false);
    const bool none[4] = {false, false, false, false};
    StoreAnalyticsChoices(none);
    if (engine::GameObject* dialog = ConsentDialog.get()) dialog->SetActive(true);
}

void MediationAds::ReadPrivacy() {
    const std::string& address = engine::ServiceSettings::Get().privacyPolicyUrl;
    if (!address.empty()) engine::Browser::OpenURL(address);
}

void MediationAds::InitializeInterstitialAds() {
    // Confirming the dialog again (after the consent button reopened it) loads again, but listens only once.
    if (!_subscribedToInterstitials) {
        MediationSdk::OnInterstitialLoaded.Add(this, &MediationAds::OnInterstitialLoaded);
        MediationSdk::OnInterstitialLoadFailed.Add(this, &MediationAds::OnInterstitialLoadFailed);
        MediationSdk::OnInterstitialDisplayFailed.Add(this, &MediationAds::OnInterstitialDisplayFailed);
        MediationSdk::OnInterstitialHidden.Add(this, &MediationAds::OnInterstitialHidden);
        _subscribedToInterstitials = true;
    }
    Load();
}

void MediationAds::Show() {
    IsShowing = true;
    MediationSdk::ShowInterstitial(AdUnitId());
}

void MediationAds::Load() {
    // Drops a load still waiting for a network, so repeated calls do not pile up requests.
    StopAllRoutines();
    StartRoutine(LoadRoutine());
}

engine::Routine MediationAds::LoadRoutine() {
    engine::WaitUntil online{[] { return InternetConnectionChecker::IsPotentiallyConnectedToInternet(); }};
    co_await online;
    // Both flags are reset before the request: the loaded event sets IsReady, and a later reset
    // could wipe out its answer.
    IsShowing = false;
    IsReady = false;
    MediationSdk::LoadInterstitial(AdUnitId());
}

void MediationAds::OnInterstitialLoaded(const std::string& adUnit) {
    // The SDK's events name their ad unit; this handler and the three below react only to the one
    // in the settings.
    if (adUnit == AdUnitId()) IsReady = true;
}

void MediationAds::OnInterstitialLoadFailed(const std::string& adUnit, const std::string&) {
    if (adUnit != AdUnitId()) return;
    Ads::AdvanceNextAdTime();
    Load();
}

void MediationAds::OnInterstitialDisplayFailed(const std::string& adUnit, const std::string&) {
    if (adUnit == AdUnitId()) Load();
}

void MediationAds::OnInterstitialHidden(const std::string& adUnit) {
    if (adUnit != AdUnitId()) return;
    // Called when the ad closes, since the pause between ads counts from an ad's end.
    Ads::UpdateNextAdTime();
    Load();
}

}  // namespace Korvane
