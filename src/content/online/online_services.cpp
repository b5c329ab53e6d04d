// The online services' object and the suggestion box's registration.
#include "content/online/online_content.h"
#include "content/tool_bar.h"
#include "online/ads.h"
#include "online/direct_ads.h"
#include "online/mediation_ads.h"
#include "online/remote_settings.h"
#include "online/usage_analytics.h"
#include "platform/app/report.h"
#include "platform/scene/application.h"
#include "platform/scene/game_object.h"
#include "platform/services/house_interstitial.h"

namespace Korvane {

void ReportOnline(engine::ReportNode& section);   // online_report.cpp

void OnlineContent::Register() {
    RegisterToolPanel("Suggestions", [](engine::Transform& canvas) { return BuildSuggestPanel(canvas); });
    engine::Report::AddSection("online", ReportOnline);
}

engine::GameObject* OnlineContent::BuildServices() {
    // What a desktop player sees of an ad: the game's own full-screen interstitial.
    engine::HouseInterstitial::Install();
    engine::GameObject* go = engine::GameObject::Create("Online Services");
    // The remote values first, so the cached pause is known when the pacing starts counting.
    go->AddComponent<RemoteSettings>();
    go->AddComponent<UsageAnalytics>();
    auto* mediation = go->AddComponent<MediationAds>();
    mediation->Logging = engine::Application::isDevelopmentBuild();
    go->AddComponent<DirectAds>();
    go->AddComponent<Ads>();
    BuildConsentDialog(go->transform(), *mediation);
    return go;
}

}  // namespace Korvane
