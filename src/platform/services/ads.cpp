/*
 * Shows interstitials through one presenter supplied from outside and puts two ad SDK interfaces
 * on top of it. In both, a load marks an id as ready if a presenter exists, and a show uses that
 * mark up and hands over to HouseAds, which has one interstitial up at a time whichever SDK asked.
 * Results come back as events from work posted to the main thread queue. Each SDK keeps its own
 * process-wide state with an epoch number, which its Reset raises to drop answers still waiting.
 */
#include "platform/services/ads.h"
#include "platform/scene/log.h"
#include "platform/services/main_thread_queue.h"
#include <set>

namespace engine {

// ---- the built-in provider ----

namespace {
struct HouseState {
    InterstitialPresenter presenter;
    bool showing = false;
    uint64_t show = 0;  // number of the interstitial up, so a late close of an old one is ignored
};
HouseState& House() {
    static HouseState h;
    return h;
}
}  // namespace

void HouseAds::SetPresenter(InterstitialPresenter presenter) { House().presenter = std::move(presenter); }
bool HouseAds::hasPresenter() { return static_cast<bool>(House().presenter); }
bool HouseAds::isShowing() { return House().showing; }

bool HouseAds::Show(std::function<void()> closed) {
    HouseState& h = House();
    if (!h.presenter || h.showing) return false;
    uint64_t show = ++h.show;
    // Set before the presenter runs, so a Show made from inside it is refused.
    h.showing = true;
    bool shown = h.presenter([show, closed = std::move(closed)] {
        // The panel may close inside a click handler in the middle of a frame: the SDK's answer comes next frame.
        MainThreadQueue::Post([show, closed] {
            HouseState& state = House();
            // A second close of the same interstitial finds showing already off and is dropped, so
            // closed does not run twice.
            if (state.show != show || !state.showing) return;
            // Cleared before the callback, which may then show the next interstitial straight
            // away.
            state.showing = false;
            if (closed) closed();
        });
    });
    if (!shown && h.show == show) h.showing = false;
    return shown;
}

// The presenter goes too, so Show refuses until SetPresenter is called again.
void HouseAds::Reset() { House() = HouseState{}; }

// ---- mediation SDK ----

namespace {
struct MediationState {
    Secret key;
    bool verbose = false;
    bool initialized = false;
    bool initializing = false;
    bool ageRestricted = false, consent = false, doNotSell = false;
    std::set<std::string> ready;     // ad units with a loaded interstitial
    std::set<std::string> loading;
    uint64_t epoch = 0;              // bumped by Reset so answers from before it are dropped
};
MediationState& M() {
    static MediationState m;
    return m;
}
// Takes the epoch when posting and compares it when the work runs: work posted at epoch 0 is
// dropped if a Reset has made it 1 by then.
void PostMediation(std::function<void()> work) {
    uint64_t epoch = M().epoch;
    MainThreadQueue::Post([epoch, work = std::move(work)] {
        if (M().epoch == epoch) work();
    });
}
}  // namespace

Event<bool> MediationSdk::OnInitialized;
Event<const std::string&> MediationSdk::OnInterstitialLoaded;
Event<const std::string&, const std::string&> MediationSdk::OnInterstitialLoadFailed;
Event<const std::string&, const std::string&> MediationSdk::OnInterstitialDisplayFailed;
Event<const std::string&> MediationSdk::OnInterstitialHidden;

void MediationSdk::SetSdkKey(const Secret& key) { M().key = key; }
bool MediationSdk::hasSdkKey() { return !M().key.empty(); }
void MediationSdk::SetVerboseLogging(bool on) { M().verbose = on; }
bool MediationSdk::verboseLogging() { return M().verbose; }
bool MediationSdk::isInitialized() { return M().initialized; }

void MediationSdk::Initialize() {
    MediationState& m = M();
    if (m.initializing) return;
    if (m.initialized) {
        // As the real SDK does, a second initialisation answers again (a game started anew in the same process).
        PostMediation([] { OnInitialized.Invoke(ServiceSettings::Get().consentRequired); });
        return;
    }
    m.initializing = true;
    if (m.verbose) Log::Info("ads: initialising, SDK key {}", m.key.description());
    PostMediation([] {
        // The flags change before the event, so a handler already sees isInitialized() as true.
        // The consent setting is read now, not when Initialize was called.
        M().initializing = false;
        M().initialized = true;
        OnInitialized.Invoke(ServiceSettings::Get().consentRequired);
    });
}

void MediationSdk::SetIsAgeRestrictedUser(bool on) { M().ageRestricted = on; }
void MediationSdk::SetHasUserConsent(bool on) { M().consent = on; }
void MediationSdk::SetDoNotSell(bool on) { M().doNotSell = on; }
bool MediationSdk::isAgeRestrictedUser() { return M().ageRestricted; }
bool MediationSdk::hasUserConsent() { return M().consent; }
bool MediationSdk::doNotSell() { return M().doNotSell; }

void MediationSdk::LoadInterstitial(const std::string& adUnitId) {
    MediationState& m = M();
    m.ready.erase(adUnitId);
    if (!m.loading.insert(adUnitId).second) return;  // already loading: one answer comes
    PostMediation([adUnitId] {
        MediationState& state = M();
        // Taken out before the events below, so a handler that loads the same id again starts a
        // new load instead of being ignored.
        state.loading.erase(adUnitId);
        // Checked when the answer runs, so a load asked for before initialisation finished can
        // still succeed.
        if (!state.initialized) {
            OnInterstitialLoadFailed.Invoke(adUnitId, "the SDK is not initialised");
        } else if (!HouseAds::hasPresenter()) {
            OnInterstitialLoadFailed.Invoke(adUnitId, "no interstitial is available");
        } else {
            state.ready.insert(adUnitId);
            OnInterstitialLoaded.Invoke(adUnitId);
        }
    });
}

bool MediationSdk::IsInterstitialReady(const std::string& adUnitId) { return M().ready.count(adUnitId) != 0; }

void MediationSdk::ShowInterstitial(const std::string& adUnitId) {
    MediationState& m = M();
    // One load covers one show: the mark is gone even if the presenter then refuses, and the id
    // must be loaded again.
    if (!m.ready.erase(adUnitId)) {
        PostMediation([adUnitId] { OnInterstitialDisplayFailed.Invoke(adUnitId, "no interstitial is loaded"); });
        return;
    }
    uint64_t epoch = m.epoch;
    // HouseAds posts this close itself, so it does not pass through PostMediation and has to
    // compare the epoch on its own.
    bool shown = HouseAds::Show([adUnitId, epoch] {
        if (M().epoch == epoch) OnInterstitialHidden.Invoke(adUnitId);
    });
    if (!shown)
        PostMediation([adUnitId] { OnInterstitialDisplayFailed.Invoke(adUnitId, "the interstitial cannot show"); });
}

void MediationSdk::Reset() {
    // Taken from the old state because a fresh one starts at epoch 0 again, where waiting work
    // posted at 0 would match and run. The key and the consent flags are lost and must be set
    // again.
    uint64_t epoch = M().epoch + 1;
    M() = MediationState{};
    M().epoch = epoch;
    OnInitialized.Clear();
    OnInterstitialLoaded.Clear();
    OnInterstitialLoadFailed.Clear();
    OnInterstitialDisplayFailed.Clear();
    OnInterstitialHidden.Clear();
}

// ---- direct SDK ----

namespace {
// Kept apart from MediationState, so resetting one SDK leaves the other's loads and waiting
// answers alone.
struct DirectState {
    bool initialized = false;
    bool testMode = false;
    std::string gameId;
    std::set<std::string> ready, loading;
    uint64_t epoch = 0;
};
DirectState& D() {
    static DirectState d;
    return d;
}
void PostDirect(std::function<void()> work) {
    uint64_t epoch = D().epoch;
    MainThreadQueue::Post([epoch, work = std::move(work)] {
        if (D().epoch == epoch) work();
    });
}
}  // namespace

Event<const std::string&> DirectAdsSdk::OnReady;
Event<const std::string&> DirectAdsSdk::OnStarted;
Event<const std::string&, ShowResult> DirectAdsSdk::OnFinished;
Event<const std::string&> DirectAdsSdk::OnError;

// Takes effect at once and raises no event, unlike the mediation SDK; a second call replaces the
// game id and test mode.
void DirectAdsSdk::Initialize(const std::string& gameId, bool testMode) {
    DirectState& d = D();
    d.initialized = true;
    d.gameId = gameId;
    d.testMode = testMode;
}

bool DirectAdsSdk::isInitialized() { return D().initialized; }
bool DirectAdsSdk::testMode() { return D().testMode; }

void DirectAdsSdk::Load(const std::string& placementId) {
    DirectState& d = D();
    d.ready.erase(placementId);
    if (!d.loading.insert(placementId).second) return;
    PostDirect([placementId] {
        DirectState& state = D();
        state.loading.erase(placementId);
        if (!state.initialized)
            OnError.Invoke("the SDK is not initialised");
        else if (!HouseAds::hasPresenter())
            OnError.Invoke("no interstitial is available for \"" + placementId + "\"");
        else {
            state.ready.insert(placementId);
            OnReady.Invoke(placementId);
        }
    });
}

bool DirectAdsSdk::IsReady(const std::string& placementId) { return D().ready.count(placementId) != 0; }

void DirectAdsSdk::Show(const std::string& placementId) {
    DirectState& d = D();
    // An id that is not loaded ends in OnError, while a presenter that refuses ends in OnFinished
    // with Failed.
    if (!d.ready.erase(placementId)) {
        PostDirect([placementId] { OnError.Invoke("nothing is loaded for \"" + placementId + "\""); });
        return;
    }
    uint64_t epoch = d.epoch;
    // The presenter's close carries no result, so any close is reported as Completed.
    bool shown = HouseAds::Show([placementId, epoch] {
        if (D().epoch == epoch) OnFinished.Invoke(placementId, ShowResult::Completed);
    });
    if (shown)
        PostDirect([placementId] { OnStarted.Invoke(placementId); });
    else
        PostDirect([placementId] { OnFinished.Invoke(placementId, ShowResult::Failed); });
}

void DirectAdsSdk::Reset() {
    // Carries the counter over into a state that starts at 0 again, as MediationSdk::Reset does.
    uint64_t epoch = D().epoch + 1;
    D() = DirectState{};
    D().epoch = epoch;
    OnReady.Clear();
    OnStarted.Clear();
    OnFinished.Clear();
    OnError.Clear();
}

}  // namespace engine
