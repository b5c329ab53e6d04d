// The remote values, fetched from the suggestion server's second path: used, kept for a start without a network,
// the defaults before any fetch ever succeeded, and a bad document ignored with a log line.
#include "online/remote_settings.h"
#include "online_fixture.h"
#include "platform/scene/application.h"
#include "platform/scene/game_object.h"
#include "platform/services/remote_config.h"
#include "platform/storage/key_value_store.h"
#include <gtest/gtest.h>

using namespace online_test;
using Korvane::RemoteSettings;

namespace {

// Drives RemoteSettings through good fetches, offline starts and bad documents, and checks the
// static values it leaves behind. Start replaces the live component and runs frames until
// RemoteConfig's status leaves Pending, so a test writes the server's document or stops the server
// before calling it. The config, the log capture and the service settings are shared by the whole
// process; the scene resets them when it is built and again when it goes, so that one test's
// values don't reach the next.
struct RemoteScene : OnlineScene {
    explicit RemoteScene(const SuggestionServer* server) : OnlineScene(server) {
        engine::Application::SetDevelopmentBuild(true);
        engine::RemoteConfig::Clear();
        engine::Log::SetCapture(true);
    }
    ~RemoteScene() {
        engine::Log::SetCapture(false);
        engine::RemoteConfig::Clear();
    }
    // A start of the game: a new RemoteSettings, which fetches; waits for the answer.
    bool Start() {
        // The old component goes first, since both would share Instance and the static values the
        // tests read.
        if (RemoteSettings* old = RemoteSettings::Instance.get()) engine::Destroy(&old->gameObject());
        Frames(1);
        engine::GameObject::Create("Remote Settings")->AddComponent<RemoteSettings>();
        // True means only that the request ended. A Failed status ends the wait too, which lets
        // the offline starts be asserted like the others.
        return FramesUntil([] { return engine::RemoteConfig::lastStatus() != engine::ConfigRequestStatus::Pending; });
    }
    bool Logged(const std::string& part) const {
        for (const std::string& line : engine::Log::Captured())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST(RemoteSettings, FetchedValuesAreUsedKeptAndHoldOffline) {
    SuggestionServer server;
    ASSERT_TRUE(server.ready()) << server.problem();
    RemoteScene fx(&server);
    server.WriteConfig(R"({"Delay Between Ads": 30, "Enable Direct Ads": true})");
    ASSERT_TRUE(fx.Start());
    EXPECT_EQ(RemoteSettings::SecondsBeforeAd, 30);
    EXPECT_TRUE(RemoteSettings::EnableDirectAds);
    EXPECT_EQ(RemoteSettings::ValuesSource, RemoteSettings::Source::Fetched);
    EXPECT_TRUE(fx.Logged("Seconds Before Ad: 30"));

    // A new process, offline: the last good values, from the store.
    fx.Restart();
    server.Stop();
    ASSERT_TRUE(fx.Start());
    // The static values could still hold 30 from the first start, so the failed status here and
    // the Stored source below are what show where it came from.
    EXPECT_EQ(engine::RemoteConfig::lastStatus(), engine::ConfigRequestStatus::Failed);
    EXPECT_EQ(RemoteSettings::SecondsBeforeAd, 30);
    EXPECT_TRUE(RemoteSettings::EnableDirectAds);
    EXPECT_EQ(RemoteSettings::ValuesSource, RemoteSettings::Source::Stored);

    // A device that never fetched: the defaults.
    fx.FreshStore();
    // The server is still stopped, so this fetch fails as well, and with an empty store nothing
    // but the defaults is left.
    ASSERT_TRUE(fx.Start());
    EXPECT_EQ(RemoteSettings::SecondsBeforeAd, 60);
    EXPECT_FALSE(RemoteSettings::EnableDirectAds);
    EXPECT_EQ(RemoteSettings::ValuesSource, RemoteSettings::Source::Defaults);
}

TEST(RemoteSettings, ABadDocumentOrValueIsIgnoredWithALogLine) {
    SuggestionServer server;
    ASSERT_TRUE(server.ready()) << server.problem();
    RemoteScene fx(&server);
    // The two values are judged separately: a delay sent as text keeps the 45 while the false
    // beside it is used. An absent key is not an error: it gives 0 or false, neither the stored
    // value nor the default of 60.
    struct Case {
        const char* what;
        const char* document;
        int delay;
        bool direct;
        // An empty text means that the log is not checked for this case.
        const char* logged;
    };
    // Each case follows a good fetch of 45 and on.
    const Case cases[] = {
        {"not JSON", "{\"Delay Between Ads\": 5,", 45, true, "not a JSON object"},
        {"not an object", "[1, 2]", 45, true, "not a JSON object"},
        {"a delay as text", R"({"Delay Between Ads": "5", "Enable Direct Ads": false})", 45, false, "whole number"},
        {"a negative delay", R"({"Delay Between Ads": -5, "Enable Direct Ads": true})", 45, true, "whole number"},
        {"a fractional delay", R"({"Delay Between Ads": 2.5, "Enable Direct Ads": true})", 45, true, "whole number"},
        {"a switch as text", R"({"Delay Between Ads": 20, "Enable Direct Ads": "yes"})", 20, true, "true or false"},
        {"both keys absent", R"({"Something": 1})", 0, false, ""},
    };
    for (const Case& c : cases) {
        server.WriteConfig(R"({"Delay Between Ads": 45, "Enable Direct Ads": true})");
        ASSERT_TRUE(fx.Start()) << c.what;
        ASSERT_EQ(RemoteSettings::SecondsBeforeAd, 45) << c.what;
        // The capture is restarted between the two fetches so that the line looked for comes from
        // the bad document.
        engine::Log::SetCapture(false);
        engine::Log::SetCapture(true);
        server.WriteConfig(c.document);
        ASSERT_TRUE(fx.Start()) << c.what;
        EXPECT_EQ(RemoteSettings::SecondsBeforeAd, c.delay) << c.what;
        EXPECT_EQ(RemoteSettings::EnableDirectAds, c.direct) << c.what;
        if (*c.logged) {
            EXPECT_TRUE(fx.Logged(c.logged)) << c.what;
        }
    }
}
