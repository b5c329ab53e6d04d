#include "platform/net/http_client.h"
#include "platform/net/network.h"
#include "platform/net/test_http_server.h"
#include "platform/scene/application.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/log.h"
#include "platform/services/remote_config.h"
#include "platform/services/service_settings.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

using namespace engine;
using net_test::Reply;
using net_test::TestHttpServer;

namespace {
const std::string kKey(86, 'K');  // a well-formed SDK key
const std::string kKeyOther = std::string(43, 'a') + std::string(43, '_');

bool FramesUntil(const std::function<bool()>& done, double seconds = 5) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        FrameLoop::RunFrame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
}  // namespace

TEST(ServiceSettings, ReadsEntriesAndKeepsDefaultsForBadOnes) {
    std::vector<std::string> problems;
    auto s = ServiceSettings::Parse(R"({
        "suggestion_box_url": "https://example.org/box",
        "remote_config_url": "ftp://example.org/config.json",
        "privacy_policy_url": "https://example.org/privacy",
        "mediation_sdk_key": ")" + kKey + R"(",
        "mediation_ad_unit_id": "0123456789ABCDEF",
        "direct_ads_game_id": "1234567",
        "direct_ads_placement_id": "rewarded",
        "consent_required": "yes",
        "offline": true,
        "analytics_consent_keys": ["A", "B", "C"],
        "colour": "blue"
    })", &problems);
    EXPECT_EQ(s.suggestionBoxUrl, "https://example.org/box/") << "a base address ends in /";
    EXPECT_EQ(s.remoteConfigUrl, "") << "not http(s): default";
    EXPECT_EQ(s.privacyPolicyUrl, "https://example.org/privacy");
    EXPECT_EQ(s.mediationSdkKey.reveal(), kKey);
    EXPECT_EQ(s.mediationAdUnitId, "") << "upper-case hex is not the form";
    EXPECT_EQ(s.directAdsGameId, "1234567");
    EXPECT_EQ(s.directAdsPlacementId, "rewarded");
    EXPECT_TRUE(s.consentRequired) << "not a boolean: default";
    EXPECT_TRUE(s.offline);
    EXPECT_EQ(s.analyticsConsentKeys[0], "Analytics Enabled") << "three names are not four";
    std::string all;
    for (auto& p : problems) all += p + "\n";
    for (const char* name : {"remote_config_url", "mediation_ad_unit_id", "consent_required",
                             "analytics_consent_keys", "colour"})
        EXPECT_NE(all.find(name), std::string::npos) << name << " is reported:\n" << all;
    EXPECT_EQ(problems.size(), 5u) << all;

    auto defaults = ServiceSettings::Parse("[not an object]", &problems);
    EXPECT_TRUE(defaults.suggestionBoxUrl.empty());
    EXPECT_TRUE(defaults.mediationSdkKey.empty());
    EXPECT_EQ(defaults.directAdsSwitchKey, "Enable Direct Ads");
}

TEST(ServiceSettings, AddressesAreHttpsOrPlainHttpToThisMachineOnly) {
    struct Case { const char* url; bool accepted; };
    for (auto c : {Case{"https://example.org/config.json", true}, Case{"https://example.org:8443/c?x=1", true},
                   Case{"http://127.0.0.1:8080/config.json", true}, Case{"http://localhost/config.json", true},
                   Case{"http://[::1]:9000/", true}, Case{"https://[2001:db8::1]/c", true},
                   Case{"http://example.org/config.json", false}, Case{"http://127.0.0.1.example.org/", false},
                   Case{"http://localhost.example.org/", false}, Case{"https://user:secret@example.org/", false},
                   Case{"https:///config.json", false}, Case{"https://exa mple.org/", false},
                   Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false}}) {
        std::vector<std::string> problems;
        auto s = ServiceSettings::Parse(std::string(R"({"remote_config_url": ")") + c.url + R"("})", &problems);
        EXPECT_EQ(!s.remoteConfigUrl.empty(), c.accepted) << c.url;
        EXPECT_EQ(problems.size(), c.accepted ? 0u : 1u) << c.url;
        for (const std::string& p : problems)
            EXPECT_EQ(p.find("secret"), std::string::npos) << "a refused address is not repeated: " << p;
    }
}

TEST(ServiceSettings, SecretsNeverReachTheLog) {
    char pattern[] = "/tmp/korvane-settings-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string previous = Application::persistentDataPath();
    Application::SetPersistentDataPath(dir);
    {
        // A key of the wrong form and a broken entry next to it: both are reported, neither's value is.
        std::ofstream(dir + "/settings.json") << R"({"mediation_sdk_key": ")" << kKeyOther << R"(x",)"
                                              << R"("direct_ads_game_id": 1234567, "offline": false})";
    }
    Log::SetCapture(true);
    ServiceSettings::Reload();
    auto lines = Log::Captured();
    Log::SetCapture(false);
    ASSERT_GE(lines.size(), 2u);
    for (const std::string& line : lines) EXPECT_EQ(line.find(kKeyOther), std::string::npos) << line;
    EXPECT_TRUE(ServiceSettings::Get().mediationSdkKey.empty());
    EXPECT_STREQ(ServiceSettings::Get().mediationSdkKey.description(), "(not set)");
    EXPECT_STREQ(Secret(kKey).description(), "(set, hidden)");

    // A well-formed key is taken, and a file that others can read is pointed out (without the key).
    {
        std::ofstream(dir + "/settings.json") << R"({"mediation_sdk_key": ")" << kKeyOther << R"("})";
    }
    struct Case { std::filesystem::perms perms; bool warned; };
    namespace fs = std::filesystem;
    for (auto c : {Case{fs::perms::owner_read | fs::perms::owner_write, false},
                   Case{fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read, true},
                   Case{fs::perms::owner_read | fs::perms::group_read, true}}) {
        fs::permissions(dir + "/settings.json", c.perms);
        Log::SetCapture(true);
        ServiceSettings::Reload();
        auto warnings = Log::Captured();
        Log::SetCapture(false);
        EXPECT_EQ(ServiceSettings::Get().mediationSdkKey.reveal(), kKeyOther);
        EXPECT_EQ(warnings.size(), c.warned ? 1u : 0u) << static_cast<int>(c.perms);
        for (const std::string& line : warnings) {
            EXPECT_NE(line.find("chmod 600"), std::string::npos) << line;
            EXPECT_EQ(line.find(kKeyOther), std::string::npos) << line;
        }
    }
    {
        fs::permissions(dir + "/settings.json", fs::perms::owner_read | fs::perms::owner_write);
        std::ofstream(dir + "/settings.json") << R"({"offline": true})";
    }
    ServiceSettings::Reload();
    EXPECT_EQ(Network::reachability(), NetworkReachability::NotReachable) << "the settings can force offline";
    ServiceSettings::Set(ServiceSettings{});
    EXPECT_FALSE(Network::forcedOffline());
    Application::SetPersistentDataPath(previous);
    std::filesystem::remove_all(dir);
}

TEST(RemoteConfig, FetchesTypedValuesAndKeepsThemWhenAFetchFails) {
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    TestHttpServer server([](const std::string& target) -> Reply {
        if (target == "/config.json")
            return {200, "OK", R"({"Delay Between Ads": 30, "Enable Direct Ads": true, "Ratio": 0.5,
                                   "Name": "spring", "Big": 1e12, "Half": 2.5})", 0, ""};
        if (target == "/array.json") return {200, "OK", "[1, 2, 3]", 0, ""};
        return {404, "Not Found", "", 0, ""};
    });
    RemoteConfig::Clear();
    std::vector<ConfigResponse> responses;
    auto handle = RemoteConfig::FetchCompleted.Add([&](const ConfigResponse& r) { responses.push_back(r); });

    RemoteConfig::FetchConfigs(server.Url("/config.json"));
    EXPECT_EQ(RemoteConfig::lastStatus(), ConfigRequestStatus::Pending);
    ASSERT_TRUE(FramesUntil([&] { return !responses.empty(); }));
    ASSERT_EQ(responses.back().status, ConfigRequestStatus::Success) << responses.back().error;
    EXPECT_EQ(RemoteConfig::GetInt("Delay Between Ads"), 30);
    EXPECT_TRUE(RemoteConfig::GetBool("Enable Direct Ads"));
    EXPECT_FLOAT_EQ(RemoteConfig::GetFloat("Ratio"), 0.5f);
    EXPECT_EQ(RemoteConfig::GetString("Name"), "spring");
    EXPECT_EQ(RemoteConfig::GetInt("Absent"), 0) << "absent: the default";
    EXPECT_EQ(RemoteConfig::GetInt("Big", -1), -1) << "too big for an integer";
    EXPECT_EQ(RemoteConfig::GetInt("Half", -1), -1) << "not a whole number";
    EXPECT_FALSE(RemoteConfig::GetBool("Delay Between Ads")) << "a number is not a boolean";
    EXPECT_EQ(RemoteConfig::GetString("Delay Between Ads", "d"), "d");

    struct Case { const char* target; const char* error; };
    for (auto c : {Case{"/missing.json", "404"}, Case{"/array.json", "not a JSON object"}}) {
        responses.clear();
        RemoteConfig::FetchConfigs(server.Url(c.target));
        ASSERT_TRUE(FramesUntil([&] { return !responses.empty(); })) << c.target;
        EXPECT_EQ(responses.back().status, ConfigRequestStatus::Failed) << c.target;
        EXPECT_NE(responses.back().error.find(c.error), std::string::npos) << c.target << ": " << responses.back().error;
        EXPECT_EQ(RemoteConfig::GetInt("Delay Between Ads"), 30) << c.target << ": the known values stay";
    }

    // No address in the settings: the fetch fails, at the next frame rather than inside the call.
    ServiceSettings::Set(ServiceSettings{});
    responses.clear();
    RemoteConfig::FetchConfigs();
    EXPECT_TRUE(responses.empty());
    FrameLoop::RunFrame(1.0 / 60);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].status, ConfigRequestStatus::Failed);

    // A second fetch replaces the first: only one answer arrives.
    responses.clear();
    RemoteConfig::FetchConfigs(server.Url("/missing.json"));
    RemoteConfig::FetchConfigs(server.Url("/config.json"));
    ASSERT_TRUE(FramesUntil([&] { return !responses.empty(); }));
    for (int i = 0; i < 10; ++i) FrameLoop::RunFrame(1.0 / 60);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].status, ConfigRequestStatus::Success);

    RemoteConfig::FetchCompleted.Remove(handle);
    RemoteConfig::Clear();
    Http::Shutdown();
}
