/*
 * Checks the two ad SDKs, the analytics recorder and the queue that brings work to the main
 * thread. A call to an SDK returns without an answer; the answer comes as an event during the next
 * frame, so the ad tests follow a pattern of call, Frame, Take. Both SDKs show their ads through
 * the one panel set in HouseAds, and a shown ad ends only when the callback handed to that panel
 * is called. The SDKs, settings, queue and analytics are reached through static calls and shared
 * by the tests, so each test begins by resetting what it uses.
 */
#include "platform/scene/frame_loop.h"
#include "platform/scene/log.h"
#include "platform/services/ads.h"
#include "platform/services/analytics.h"
#include "platform/services/main_thread_queue.h"
#include "platform/services/service_settings.h"
#include "platform/storage/temp_folder.h"
#include <gtest/gtest.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {
const std::string kUnit = "0123456789abcdef";

// Records every notification of both SDKs, and stands in for the game's interstitial panel.
struct AdsFixture {
    AdsFixture() {
        MediationSdk::Reset();
        DirectAdsSdk::Reset();
        HouseAds::Reset();
        MainThreadQueue::Clear();
        ServiceSettings::Set(ServiceSettings{});
        // Each handler turns its event into one short text, so a single comparison checks which
        // answers came, for which unit and in what order. The handlers hold this, so they must not
        // be called once the fixture is gone.
        MediationSdk::OnInitialized.Add([this](bool consent) { log.push_back(consent ? "init consent" : "init"); });
        MediationSdk::OnInterstitialLoaded.Add([this](const std::string& u) { log.push_back("loaded " + u); });
        MediationSdk::OnInterstitialLoadFailed.Add(
            [this](const std::string& u, const std::string&) { log.push_back("load failed " + u); });
        MediationSdk::OnInterstitialDisplayFailed.Add(
            [this](const std::string& u, const std::string&) { log.push_back("display failed " + u); });
        MediationSdk::OnInterstitialHidden.Add([this](const std::string& u) { log.push_back("hidden " + u); });
        DirectAdsSdk::OnReady.Add([this](const std::string& p) { log.push_back("ready " + p); });
        DirectAdsSdk::OnStarted.Add([this](const std::string& p) { log.push_back("started " + p); });
        DirectAdsSdk::OnFinished.Add([this](const std::string& p, ShowResult r) {
            log.push_back("finished " + p + (r == ShowResult::Completed ? " completed" : " failed"));
        });
        DirectAdsSdk::OnError.Add([this](const std::string&) { log.push_back("error"); });
    }
    ~AdsFixture() {
        MediationSdk::Reset();
        DirectAdsSdk::Reset();
        HouseAds::Reset();
        MainThreadQueue::Clear();
    }
    void UsePanel() {
        // The presenter plays the game's part: it counts the request and keeps the callback, so
        // that a test decides when the player closes the panel. Returning true says that the panel
        // took the ad; returning false makes the show fail.
        HouseAds::SetPresenter([this](std::function<void()> closed) {
            ++shown;
            close = std::move(closed);
            return true;
        });
    }
    // Taking empties the log, so each check covers only what was heard since the one before.
    std::vector<std::string> Take() {
        auto out = log;
        log.clear();
        return out;
    }
    void Frame() { FrameLoop::RunFrame(1.0 / 60); }
    std::vector<std::string> log;
    int shown = 0;
    std::function<void()> close;
};
using Heard = std::vector<std::string>;
}  // namespace

TEST(MediationSdk, LoadsShowsAndHidesTheGamesInterstitialWithAnswersAtTheNextFrame) {
    AdsFixture fx;
    fx.UsePanel();
    MediationSdk::SetSdkKey(Secret(std::string(86, 'k')));
    MediationSdk::Initialize();
    // This check has to come before the frame, because it shows that Initialize itself raised
    // nothing.
    EXPECT_TRUE(fx.Take().empty()) << "nothing answers inside the call";
    fx.Frame();
    EXPECT_EQ(fx.Take(), Heard{"init consent"}) << "consent is required unless the settings say otherwise";
    EXPECT_TRUE(MediationSdk::isInitialized());

    MediationSdk::LoadInterstitial(kUnit);
    EXPECT_FALSE(MediationSdk::IsInterstitialReady(kUnit));
    fx.Frame();
    EXPECT_EQ(fx.Take(), Heard{"loaded " + kUnit});
    EXPECT_TRUE(MediationSdk::IsInterstitialReady(kUnit));
    EXPECT_FALSE(MediationSdk::IsInterstitialReady("ffffffffffffffff")) << "readiness is per ad unit";

    MediationSdk::ShowInterstitial(kUnit);
    // The panel is asked within the call itself; only the answers wait for a frame. This is why
    // shown is already 1 here.
    EXPECT_EQ(fx.shown, 1) << "the game's panel is asked to show";
    EXPECT_TRUE(HouseAds::isShowing());
    EXPECT_FALSE(MediationSdk::IsInterstitialReady(kUnit)) << "a shown ad is used up";
    fx.Frame();
    EXPECT_TRUE(fx.Take().empty()) << "hidden only once the player closes it";
    // Closing only posts the answer: the log stays empty until the next frame, just as after a
    // call to the SDK.
    fx.close();
    EXPECT_TRUE(fx.Take().empty());
    fx.Frame();
    EXPECT_EQ(fx.Take(), Heard{"hidden " + kUnit});
    EXPECT_FALSE(HouseAds::isShowing());
    fx.close();  // a second close of the same panel changes nothing
    fx.Frame();
    EXPECT_TRUE(fx.Take().empty());

    MediationSdk::ShowInterstitial(kUnit);  // nothing loaded
    fx.Frame();
    EXPECT_EQ(fx.Take(), Heard{"display failed " + kUnit});
}

TEST(MediationSdk, FailsToLoadWithoutAPanelOrBeforeInitialisingAndKeepsTheConsentFlags) {
    AdsFixture fx;
    // A load that cannot work is also answered by an event at the next frame, so the caller has
    // one place to wait for either outcome.
    MediationSdk::LoadInterstitial(kUnit);
    fx.Frame();
    EXPECT_EQ(fx.Take(), Heard{"load failed " + kUnit}) << "not initialised";

    ServiceSettings outside;
    // The setting is in place before Initialize. It changes the answer from "init consent" to
    // plain "init".
    outside.consentRequired = false;
    ServiceSettings::Set(outside);
    MediationSdk::Initialize();
    fx.Frame();
    EXPECT_EQ(fx.Take(), Heard{"init"});
    // UsePanel was not called in this test, so no presenter is set and a load fails even after
    // initialising.
    MediationSdk::LoadInterstitial(kUnit);
    fx.Frame();
    EXPECT_EQ(fx.Take(), Heard{"load failed " + kUnit}) << "no interstitial panel";

    // This presenter exists but refuses to show. That is enough for a load to succeed, and the
    // refusal appears only at the show.
    HouseAds::SetPresenter([](std::function<void()>) { return false; });
    MediationSdk::LoadInterstitial(kUnit);
    MediationSdk::LoadInterstitial(kUnit);
    fx.Frame();
    EXPECT_EQ(fx.Take(), Heard{"loaded " + kUnit}) << "two loads in a row give one answer";
    MediationSdk::ShowInterstitial(kUnit);
    fx.Frame();
    EXPECT_EQ(fx.Take(), Heard{"display failed " + kUnit}) << "the panel refused";

    // Consent is set opposite to the other two flags in both rounds, so a getter that mixed it up
    // with either of them would fail.
    for (bool on : {true, false}) {
        MediationSdk::SetIsAgeRestrictedUser(on);
        MediationSdk::SetHasUserConsent(!on);
        MediationSdk::SetDoNotSell(on);
        EXPECT_EQ(MediationSdk::isAgeRestrictedUser(), on);
        EXPECT_EQ(MediationSdk::hasUserConsent(), !on);
        EXPECT_EQ(MediationSdk::doNotSell(), on);
    }
}

TEST(MediationSdk, VerboseLoggingNeverShowsTheSdkKey) {
    AdsFixture fx;
    // The parts add up to 40 + 8 + 38 = 86 characters. The lines are searched both for the word in
    // the middle and for the first 12 characters, so a key cut short after its beginning would be
    // caught too.
    const std::string key = std::string(40, 'Q') + "_secret_" + std::string(38, 'z');
    ASSERT_EQ(key.size(), 86u);
    MediationSdk::SetSdkKey(Secret(key));
    MediationSdk::SetVerboseLogging(true);
    // Capture starts before Initialize, so the lines written inside that call are examined as
    // well.
    Log::SetCapture(true);
    MediationSdk::Initialize();
    fx.Frame();
    auto lines = Log::Captured();
    Log::SetCapture(false);
    // Without this check an empty capture would pass, as the loop below would have nothing to look
    // at.
    ASSERT_FALSE(lines.empty()) << "verbose logging says something";
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_EQ(line.find(key.substr(0, 12)), std::string::npos) << line;
    }
    EXPECT_TRUE(MediationSdk::hasSdkKey());
}

TEST(DirectAdsSdk, ServesTheSamePanelForItsPlacement) {
    AdsFixture fx;
    fx.UsePanel();
    DirectAdsSdk::Load("video");
    fx.Frame();
    EXPECT_EQ(fx.Take(), Heard{"error"}) << "not initialised";
    DirectAdsSdk::Initialize("1234567", true);
    EXPECT_TRUE(DirectAdsSdk::testMode());
    DirectAdsSdk::Load("video");
    fx.Frame();
    EXPECT_EQ(fx.Take(), Heard{"ready video"});
    // Showing gives two answers here: "started" at the next frame, and "finished" at the frame
    // after the panel closes. The mediation SDK stays silent between show and close.
    DirectAdsSdk::Show("video");
    fx.Frame();
    EXPECT_EQ(fx.Take(), Heard{"started video"});
    fx.close();
    fx.Frame();
    EXPECT_EQ(fx.Take(), Heard{"finished video completed"});
    // Showing used up the one loaded ad, so another Show needs another Load first.
    DirectAdsSdk::Show("video");
    fx.Frame();
    EXPECT_EQ(fx.Take(), Heard{"error"}) << "nothing loaded any more";
}

TEST(Analytics, RecordsOnlyWhenEnabledAndInitialisedInMemoryAndInTheDataFoldersLog) {
    // The folder comes before the first event, because the log is read back from it at the end.
    storage_test::TempDataFolder folder;
    Analytics::Reset();
    EXPECT_FALSE(Analytics::CustomEvent("spawn"));
    Analytics::SetEnabled(true);
    EXPECT_FALSE(Analytics::CustomEvent("spawn")) << "waits for the consent flow to resume it";
    // Recording needs both the enabled flag and this call. The call also records sessionStart,
    // which is why two accepted events make three entries.
    Analytics::ResumeInitialization();
    EXPECT_TRUE(Analytics::CustomEvent("spawn", {{"item", "pistol"}}));
    // With the limit on, an event is still accepted and counted, but "rifle" must reach neither
    // the memory nor the file.
    Analytics::SetLimitUserTracking(true);
    EXPECT_TRUE(Analytics::CustomEvent("spawn", {{"item", "rifle"}}));
    Analytics::SetEnabled(false);
    EXPECT_FALSE(Analytics::CustomEvent("spawn"));
    const auto& events = Analytics::RecordedEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "sessionStart") << "starting is an event of its own";
    EXPECT_EQ(events[1].parameters.size(), 1u);
    EXPECT_TRUE(events[2].parameters.empty()) << "limited tracking drops the details";

    // The file is read while the recorder is still in use, so every event must have been written
    // out by now, not held back until Reset.
    std::ifstream log(folder.File(Analytics::kLogFileName));
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u) << "one line an event, the refused ones not at all";
    EXPECT_EQ(lines[1].at("event"), "spawn");
    EXPECT_EQ(lines[1].at("parameters").at("item"), "pistol");
    // The key is left out altogether, not written with an empty object.
    EXPECT_FALSE(lines[2].contains("parameters"));
    Analytics::Reset();
}

// SDK answers may be posted from the SDK's own threads; each runs once, on the main thread, at the next frame,
// in the order each thread posted them.
TEST(MainThreadQueue, WorkPostedFromOtherThreadsRunsOnTheMainThreadAtTheNextFrame) {
    // Work left in the queue would upset the exact count of 8000 below.
    MainThreadQueue::Clear();
    const auto mainThread = std::this_thread::get_id();
    constexpr int kThreads = 4, kEach = 2000;
    std::vector<std::vector<int>> seen(kThreads);
    int offMain = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                MainThreadQueue::Post([&, t, i] {
                    // offMain and seen are changed without a lock. This works only because the
                    // posted functions all run on one thread, inside RunFrame.
                    if (std::this_thread::get_id() != mainThread) ++offMain;
                    seen[static_cast<size_t>(t)].push_back(i);
                });
        });
    // Joining first makes the count final: 4 threads with 2000 posts each.
    for (auto& th : threads) th.join();
    EXPECT_EQ(MainThreadQueue::Count(), static_cast<size_t>(kThreads * kEach));
    for (auto& s : seen) EXPECT_TRUE(s.empty()) << "nothing runs before the frame";
    FrameLoop::RunFrame(1.0 / 60);
    EXPECT_EQ(offMain, 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[static_cast<size_t>(t)].size(), static_cast<size_t>(kEach)) << "thread " << t;
        // With exactly 2000 entries, finding i at index i proves that nothing was lost, repeated
        // or reordered within a thread. The order between threads is left open.
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[static_cast<size_t>(t)][static_cast<size_t>(i)], i);
    }
    EXPECT_EQ(MainThreadQueue::Count(), 0u);
}
