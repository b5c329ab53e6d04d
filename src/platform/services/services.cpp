/*
 * Empties the main-thread queue before resetting the ad, analytics and remote-configuration
 * services, so answers waiting there are dropped ahead of the state they concern.
 */
#include "platform/services/services.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/house_interstitial.h"
#include "platform/services/main_thread_queue.h"
#include "platform/services/remote_config.h"

namespace engine {

void Services::Reset() {
    MainThreadQueue::Clear();
    HouseInterstitial::Uninstall();
    MediationSdk::Reset();
    DirectAdsSdk::Reset();
    Analytics::Reset();
    RemoteConfig::Clear();
}

}  // namespace engine
