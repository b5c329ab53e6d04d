#pragma once
// The main ad provider, over the ad mediation SDK: it loads and shows interstitials for the pacing loop (Ads) and
// owns the consent dialog. On the SDK's first answer, a player in a consent region who has never confirmed the
// dialog sees it before any ad loads or analytics starts; the choices go to the SDK (age restriction, consent,
// do-not-sell) and to the analytics service, and are kept in the key-value store. The tool bar's "Consent"
// button reopens the dialog.
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include <string>

namespace engine {
class GameObject;
class Toggle;
}  // namespace engine

namespace Korvane {

class MediationAds : public engine::Component {
public:
    static inline engine::Ref<MediationAds> Instance;
    static constexpr const char* kConsentDialogShownKey = "Consent Dialog Shown";

    bool IsReady = false;     // an interstitial is loaded
    bool IsShowing = false;   // asked to show, and not yet replaced by a new load
    bool Logging = false;     // the SDK's verbose logging

    engine::Ref<engine::GameObject> ConsentDialog;
    engine::Ref<engine::Toggle> Child;                  // the player is a child
    engine::Ref<engine::Toggle> GDPR;                   // consents to personalised data use
    engine::Ref<engine::Toggle> CCPA;                   // consents to the sale of personal data
    engine::Ref<engine::Toggle> EnableAnalytics;
    engine::Ref<engine::Toggle> AnonymousData;
    engine::Ref<engine::Toggle> DeviceStats;
    engine::Ref<engine::Toggle> PerformanceReporting;

    // The dialog's confirm button.
    void Continue();
    // Reopens the dialog with every choice switched off (and in force at once).
    void RevokeConsents();
    // Opens the privacy policy in the player's browser.
    void ReadPrivacy();
    void InitializeInterstitialAds();
    void Show();
    void Load();

    // The settings' ad unit (16 hexadecimal digits).
    static const std::string& AdUnitId();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnSdkInitialized(bool consentDialogApplies);
    void OnInterstitialLoaded(const std::string& adUnit);
    void OnInterstitialLoadFailed(const std::string& adUnit, const std::string& error);
    void OnInterstitialDisplayFailed(const std::string& adUnit, const std::string& error);
    void OnInterstitialHidden(const std::string& adUnit);
    engine::Routine LoadRoutine();
    void TellSdk(bool child, bool consent, bool saleConsent);
    void StoreAnalyticsChoices(const bool (&on)[4]);
    void ShowConsentButton();

    bool _subscribedToInterstitials = false;
};

}  // namespace Korvane
