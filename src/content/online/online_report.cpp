// The "online" section of the state report: the suggestion box as shown (rows, pages, form, error panel, the last
// request and how it ended), the remote values and where they came from, the ad pacing and the providers, and the
// consent choices.
#include "online/ads.h"
#include "online/direct_ads.h"
#include "online/mediation_ads.h"
#include "online/remote_settings.h"
#include "online/suggest_panel.h"
#include "online/suggestion.h"
#include "platform/app/report.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/service_settings.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include <limits>

namespace Korvane {

namespace {

// An empty reference counts as not shown, and so does an object that is active itself but sits
// under an inactive parent.
bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }

// Writes the box's state from its live widgets. Missing widgets are handled in two ways: the
// form's texts lose their keys, while the button and the error text fall back to false and an
// empty string.
void ReportSuggestions(engine::ReportNode& n, SuggestPanel& panel) {
    n.Set("open", SuggestPanel::IsOpen);
    n.Set("loading", panel.isLoading());
    n.Set("currentPage", panel._currentPage);
    // The page count is the number of page buttons that exist, so it follows what was built for
    // the player.
    n.Set("pages", static_cast<int64_t>(panel.pageButtons().size()));
    n.Set("skipped", panel.skippedRecords());
    engine::ReportNode rows = n.Array("rows");
    for (const engine::Ref<Suggestion>& ref : panel.suggestions()) {
        Suggestion* row = ref.get();
        // Rows that no longer exist are skipped, so this array can be shorter than the panel's own
        // list.
        if (!row) continue;
        engine::ReportNode r = rows.AddObject();
        r.Set("id", row->ID);
        r.Set("title", row->title());
        r.Set("description", row->description());
        r.Set("score", row->Score);
        // The stored score and the one on display are reported side by side, so a difference
        // between them can be seen.
        r.Set("shownScore", row->shownScore());
        // The vote is looked up by ID, independently of the row object, whereas canVote is the
        // row's own answer.
        r.Set("voted", Suggestion::HasVoted(row->ID));
        r.Set("canVote", row->canVote());
        r.Set("visible", row->gameObject().activeInHierarchy());
    }
    engine::ReportNode form = n.Object("form");
    form.Set("open", Shown(panel._suggestionPanel));
    if (engine::InputField* title = panel._playerSuggestion.get()) form.Set("title", title->text());
    if (engine::InputField* description = panel._playerDescription.get())
        form.Set("description", description->text());
    engine::Button* send = panel._sendButton.get();
    // A missing button reads as disabled; the null test has to come first.
    form.Set("sendEnabled", send && send->interactable);
    engine::ReportNode error = n.Object("error");
    error.Set("shown", Shown(panel._errorPanel));
    engine::Text* errorText = panel._errorPanelText.get();
    error.Set("text", errorText ? errorText->text() : std::string());
    const SuggestPanel::RequestRecord& last = panel.lastRequest();
    engine::ReportNode request = n.Object("lastRequest");
    request.Set("kind", last.kind);
    request.Set("outcome", last.outcome);
    request.Set("status", static_cast<int64_t>(last.status));
    request.Set("error", last.error);
}

// Every key is written even when the ad objects don't exist, so "ready": false can mean either a
// provider that is not ready or one that is absent.
void ReportAds(engine::ReportNode& n) {
    // The time of the report itself, put next to nextAdTime for comparison.
    n.Set("now", engine::Time::realtimeSinceStartup());
    n.Set("nextAdTime", Ads::NextAdTime);
    Ads* ads = Ads::Instance.get();
    n.Set("adsShown", ads ? ads->adsShown() : 0);
    n.Set("lastProvider", ads ? ads->lastProvider() : std::string());
    n.Set("interstitialShowing", engine::HouseAds::isShowing());
    MediationAds* mediation = MediationAds::Instance.get();
    engine::ReportNode m = n.Object("mediation");
    m.Set("ready", mediation && mediation->IsReady);
    m.Set("showing", mediation && mediation->IsShowing);
    DirectAds* direct = DirectAds::Instance.get();
    engine::ReportNode d = n.Object("direct");
    // Asked of the SDK and not of the DirectAds object, so it can be true while "ready" and
    // "showing" are false for want of that object.
    d.Set("started", engine::DirectAdsSdk::isInitialized());
    d.Set("ready", direct && direct->IsReady);
    d.Set("showing", direct && direct->IsShowing);
}

// Shows consent at three levels: what the ad SDK holds, what is saved on the device, and how
// analytics is running. They are read separately, so a choice that was saved but not applied shows
// up as a mismatch.
void ReportConsent(engine::ReportNode& n) {
    MediationAds* mediation = MediationAds::Instance.get();
    n.Set("dialogShown", mediation && Shown(mediation->ConsentDialog));
    // Only a stored 1 counts as confirmed; a missing key defaults to 0 and gives false.
    n.Set("confirmed", engine::KeyValueStore::GetInt(MediationAds::kConsentDialogShownKey, 0) == 1);
    engine::ReportNode sdk = n.Object("sdk");
    sdk.Set("ageRestricted", engine::MediationSdk::isAgeRestrictedUser());
    sdk.Set("consent", engine::MediationSdk::hasUserConsent());
    sdk.Set("doNotSell", engine::MediationSdk::doNotSell());
    engine::ReportNode stored = n.Object("stored");
    for (const std::string& key : engine::ServiceSettings::Get().analyticsConsentKeys) {
        // The key's presence is tested first because GetInt would return its default 0 for a
        // missing key, making "never chosen" look the same as a stored 0.
        if (engine::KeyValueStore::HasKey(key)) stored.Set(key, engine::KeyValueStore::GetInt(key, 0));
        else stored.Set(key, std::numeric_limits<double>::quiet_NaN());   // written as null: never chosen
    }
    engine::ReportNode analytics = n.Object("analytics");
    analytics.Set("enabled", engine::Analytics::enabled());
    analytics.Set("started", engine::Analytics::isInitialized());
    analytics.Set("limitUserTracking", engine::Analytics::limitUserTracking());
    analytics.Set("events", static_cast<int64_t>(engine::Analytics::RecordedEvents().size()));
}

}  // namespace

void ReportOnline(engine::ReportNode& n) {
    engine::Scene* scene = engine::Scene::Active();
    // Without a scene or a panel the "suggestions" object is left out altogether, which differs
    // from a closed panel, reported with "open": false. The remaining parts don't depend on the
    // scene lookup and are written either way.
    if (SuggestPanel* panel = scene ? scene->FindObjectOfType<SuggestPanel>(true) : nullptr) {
        engine::ReportNode suggestions = n.Object("suggestions");
        ReportSuggestions(suggestions, *panel);
    }
    engine::ReportNode remote = n.Object("remote");
    remote.Set("SecondsBeforeAd", RemoteSettings::SecondsBeforeAd);
    remote.Set("EnableDirectAds", RemoteSettings::EnableDirectAds);
    // Tells where the values above came from, so that a default can be told from a fetched number.
    remote.Set("source", RemoteSettings::SourceName(RemoteSettings::ValuesSource));
    remote.Set("problem", RemoteSettings::LastProblem);
    engine::ReportNode ads = n.Object("ads");
    ReportAds(ads);
    engine::ReportNode consent = n.Object("consent");
    ReportConsent(consent);
}

}  // namespace Korvane
