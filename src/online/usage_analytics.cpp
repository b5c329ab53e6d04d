/*
 * Copies the stored consent switches into the analytics service, then lets its initialization go
 * on; Awake keeps the first component as the shared Instance.
 */
#include "online/usage_analytics.h"
#include "platform/scene/application.h"
#include "platform/scene/log.h"
#include "platform/services/analytics.h"
#include "platform/services/service_settings.h"
#include "platform/storage/key_value_store.h"

namespace Korvane {

void UsageAnalytics::Awake() {
    if (!Instance) Instance = this;
}

void UsageAnalytics::Resume() {
    // Position decides which switch a key drives, so the list needs at least four entries in this
    // order.
    const auto& keys = engine::ServiceSettings::Get().analyticsConsentKeys;
    auto on = [&](size_t i) { return engine::KeyValueStore::GetInt(keys[i], 0) != 0; };
    engine::Analytics::SetEnabled(on(0));
    engine::Analytics::SetLimitUserTracking(on(1));
    engine::Analytics::SetDeviceStatsEnabled(on(2));
    engine::Analytics::SetPerformanceReportingEnabled(on(3));
    // Comes last, so the choices are already set when initialization continues.
    engine::Analytics::ResumeInitialization();
}

void UsageAnalytics::Stop() {
    if (engine::Application::isDevelopmentBuild()) engine::Log::Info("Analytics has stopped.");
    engine::Analytics::SetInitializeOnStartup(false);
}

}  // namespace Korvane
