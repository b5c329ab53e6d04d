/*
 * SDK events drive two flags that the pacing loop reads. Once the remote switch allows it, the SDK
 * is initialised and an ad is requested; a ready event makes it available, and a finish or an
 * error moves the shared ad deadline and requests the next one.
 */
#include "online/direct_ads.h"
#include "online/ads.h"
#include "online/internet_connection_checker.h"
#include "online/remote_settings.h"
#include "platform/scene/application.h"
#include "platform/scene/log.h"
#include "platform/services/ads.h"
#include "platform/services/service_settings.h"

namespace Korvane {

using engine::DirectAdsSdk;

const std::string& DirectAds::PlacementId() { return engine::ServiceSettings::Get().directAdsPlacementId; }

void DirectAds::Awake() {
    // A later instance subscribes to nothing, and Start gives it no routine.
    if (Instance) return;
    Instance = this;
    DirectAdsSdk::OnReady.Add(this, &DirectAds::OnReady);
    DirectAdsSdk::OnStarted.Add(this, &DirectAds::OnStarted);
    DirectAdsSdk::OnFinished.Add(this, &DirectAds::OnFinished);
    DirectAdsSdk::OnError.Add(this, &DirectAds::OnError);
}

void DirectAds::Start() {
    if (Instance.get() == this) StartRoutine(StartWhenAllowed());
}

void DirectAds::OnDestroy() {
    // The SDK's events outlive this object, so its handlers must be taken off before it goes.
    DirectAdsSdk::OnReady.RemoveAll(this);
    DirectAdsSdk::OnStarted.RemoveAll(this);
    DirectAdsSdk::OnFinished.RemoveAll(this);
    DirectAdsSdk::OnError.RemoveAll(this);
}

engine::Routine DirectAds::StartWhenAllowed() {
    engine::WaitUntil allowed{[] { return RemoteSettings::EnableDirectAds; }};
    co_await allowed;
    const bool dev = engine::Application::isDevelopmentBuild();
    if (dev) engine::Log::Info("Direct ads: initialising the second ad SDK");
    DirectAdsSdk::Initialize(engine::ServiceSettings::Get().directAdsGameId, dev);
    Load();   // ends this routine too; nothing follows it
}

void DirectAds::Show() {
    // Set here because OnStarted does nothing: the pacing loop sees the ad as showing from the
    // moment it is asked for.
    IsShowing = true;
    DirectAdsSdk::Show(PlacementId());
}

void DirectAds::Load() {
    // Drops a load still waiting for a connection, so repeated calls leave one request pending and
    // not several.
    StopAllRoutines();
    StartRoutine(LoadRoutine());
}

engine::Routine DirectAds::LoadRoutine() {
    engine::WaitUntil online{[] { return InternetConnectionChecker::IsPotentiallyConnectedToInternet(); }};
    co_await online;
    // Cleared before the request, so a ready event that answers it is not overwritten.
    IsReady = false;
    IsShowing = false;
    DirectAdsSdk::Load(PlacementId());
}

void DirectAds::OnReady(const std::string& placement) {
    if (placement == PlacementId()) IsReady = true;
}

void DirectAds::OnFinished(const std::string& placement, engine::ShowResult) {
    if (placement != PlacementId()) return;
    Ads::UpdateNextAdTime();
    Load();
}

void DirectAds::OnError(const std::string& message) {
    if (engine::Application::isDevelopmentBuild()) engine::Log::Error("Direct ads: {}", message);
    // An error at 100 s puts the next ad no earlier than 105 s. The message names no placement, so
    // any error leads to a new load.
    Ads::AdvanceNextAdTime();
    Load();
}

}  // namespace Korvane
