#pragma once
// Stand-ins for the two ad SDKs the game drives: an ad mediation SDK (the main provider, with the consent flags)
// and a second, direct SDK. They keep the SDKs' shapes — initialise, consent flags, load, show, and notifications
// that arrive later on the main thread, never inside the call that caused them — and serve one kind of ad: the
// game's own full-screen interstitial. Showing one asks the presenter to put the interstitial up; it calls back
// when the player closes it. HouseInterstitial::Install() makes the game's own interstitial the presenter; without
// a presenter every load fails. Nothing here contacts a network.
#include "platform/scene/event.h"
#include "platform/services/service_settings.h"
#include <functional>
#include <string>

namespace engine {

// Shows the game's interstitial and, once the player closes it, calls `closed`. Returns false when it cannot show
// one now (the ad then fails to display).
using InterstitialPresenter = std::function<bool(std::function<void()> closed)>;

// The built-in provider behind both SDKs.
class HouseAds {
public:
    static void SetPresenter(InterstitialPresenter presenter);
    static bool hasPresenter();
    static bool isShowing();  // an interstitial is up and not yet closed
    // Shows through the presenter; `closed` runs on the main thread at the next frame after the player closes it.
    static bool Show(std::function<void()> closed);
    static void Reset();  // tests
};

class MediationSdk {
public:
    static void SetSdkKey(const Secret& key);
    static bool hasSdkKey();
    static void SetVerboseLogging(bool on);
    static bool verboseLogging();
    // Initialises; OnInitialized follows at the next frame, telling whether the consent dialog applies (the
    // settings' "consent_required"). Initialising again answers again.
    static void Initialize();
    static bool isInitialized();
    static Event<bool> OnInitialized;

    static void SetIsAgeRestrictedUser(bool on);
    static void SetHasUserConsent(bool on);
    static void SetDoNotSell(bool on);
    static bool isAgeRestrictedUser();
    static bool hasUserConsent();
    static bool doNotSell();

    // Notifications name the ad unit they are about.
    static void LoadInterstitial(const std::string& adUnitId);
    static bool IsInterstitialReady(const std::string& adUnitId);
    static void ShowInterstitial(const std::string& adUnitId);
    static Event<const std::string&> OnInterstitialLoaded;
    static Event<const std::string&, const std::string&> OnInterstitialLoadFailed;     // unit, error
    static Event<const std::string&, const std::string&> OnInterstitialDisplayFailed;  // unit, error
    static Event<const std::string&> OnInterstitialHidden;

    static void Reset();  // forgets everything, subscribers included (tests)
};

enum class ShowResult { Completed, Skipped, Failed };

class DirectAdsSdk {
public:
    static void Initialize(const std::string& gameId, bool testMode);
    static bool isInitialized();
    static bool testMode();
    static void Load(const std::string& placementId);
    static bool IsReady(const std::string& placementId);
    static void Show(const std::string& placementId);
    static Event<const std::string&> OnReady;                  // placement
    static Event<const std::string&> OnStarted;                // placement
    static Event<const std::string&, ShowResult> OnFinished;   // placement, result
    static Event<const std::string&> OnError;                  // message
    static void Reset();  // tests
};

}  // namespace engine
