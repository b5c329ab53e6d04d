// The suggestion box and the consent dialog played as a player would: whole headless runs of the game, paced in
// real time so the server's answers arrive among the frames as they would in play, with the real suggestion
// server on loopback; judged by the state report, with screenshots at desktop and phone size.
#include "content/game.h"
#include "platform/app/app.h"
#include "support/play_run.h"
#include "support/suggestion_server.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>
#include <filesystem>
#include <fstream>

using Json = nlohmann::json;
namespace fs = std::filesystem;
using online_test::SuggestionServer;

namespace {

struct Screen {
    int width, height;
    bool mobile;
    const char* name;
};
constexpr Screen kDesktop{1280, 720, false, "desktop"};
constexpr Screen kPhone{2400, 1080, true, "phone"};

class OnlinePlay : public ::testing::Test {
protected:
    void SetUp() override {
        Korvane::RegisterGame();
        char pattern[] = "/tmp/korvane-online-play-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _dir = pattern;
        // KORVANE_SHOTS=folder keeps the screenshots for a look.
        const char* keep = std::getenv("KORVANE_SHOTS");
        _shots = keep ? keep : _dir;
    }
    void TearDown() override { fs::remove_all(_dir); }

    Json Play(const SuggestionServer& server, const Json& script, int frames, Screen screen, bool consent,
              const std::string& data = "data") {
        fs::create_directories(_dir + "/" + data);
        std::ofstream(_dir + "/" + data + "/settings.json") << server.SettingsJson(consent);
        engine::RunOptions o;
        o.frames = frames;
        o.seed = 1;
        o.width = screen.width;
        o.height = screen.height;
        o.mobile = screen.mobile;
        o.realtime = true;
        o.development = true;
        o.dataDir = _dir + "/" + data;
        return play_test::RunPlayScene(_dir, script, o);
    }
    std::string Shot(const std::string& name) const { return _shots + "/" + name + ".png"; }

    std::string _dir, _shots;
};

Json Click(int frame, const std::string& name) { return {{"frame", frame}, {"click", name}}; }
Json Type(int frame, const std::string& text) { return {{"frame", frame}, {"text", text}}; }

}  // namespace

// Press "Suggestions", see the list, vote on the first row, send a suggestion; the list comes back with it.
TEST_F(OnlinePlay, SuggestionsListVoteAndSend) {
    SuggestionServer server;
    ASSERT_TRUE(server.ready()) << server.problem();
    // On the desktop: the whole round, with room for a slow machine between the server's answers.
    Json script = {Click(5, "Suggestions"), Click(40, "NewSuggestion"), Click(44, "SuggestionTitle"),
                   Type(46, "Glowing ropes"), Click(50, "SuggestionDescription"),
                   Type(52, "Ropes that glow in the dark & 100% brighter"),
                   {{"frame", 56}, {"screenshot", Shot("suggestion-form-desktop")}}, Click(58, "Send"),
                   Click(180, "Upvote"), {{"frame", 200}, {"screenshot", Shot("suggestions-desktop")}}};
    Json report = Play(server, script, 200, kDesktop, false, "data-desktop");
    const Json& box = report.at("online").at("suggestions");
    EXPECT_TRUE(box.at("open"));
    EXPECT_FALSE(box.at("form").at("open")) << "sent: the form closed";
    EXPECT_FALSE(box.at("error").at("shown")) << box.at("error").at("text");
    ASSERT_EQ(box.at("rows").size(), 1u);
    const Json& row = box.at("rows").at(0);
    EXPECT_EQ(row.at("title"), "Glowing ropes");
    EXPECT_EQ(row.at("description"), "Ropes that glow in the dark & 100% brighter");
    EXPECT_TRUE(row.at("voted")) << "the vote was counted and recorded";
    EXPECT_FALSE(row.at("canVote"));
    EXPECT_EQ(row.at("shownScore"), 1);

    // On a phone, another device: the list as it stands, and its votes open.
    Json phone = Play(server, {Click(5, "Suggestions"), {{"frame", 100}, {"screenshot", Shot("suggestions-phone")}}},
                      100, kPhone, false, "data-phone");
    const Json& rows = phone.at("online").at("suggestions").at("rows");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at(0).at("score"), 1);
    EXPECT_TRUE(rows.at(0).at("canVote"));
}

// A first start in a consent region: the dialog covers the game; confirmed with two choices, it goes, the choices
// are kept, and the tool bar's consent button appears (and stays on the next start).
TEST_F(OnlinePlay, TheConsentDialogOnAFirstStart) {
    SuggestionServer server;
    ASSERT_TRUE(server.ready()) << server.problem();
    for (Screen screen : {kDesktop, kPhone}) {
        SCOPED_TRACE(screen.name);
        const std::string data = std::string("consent-") + screen.name;
        Json script = {{{"frame", 20}, {"screenshot", Shot(std::string("consent-") + screen.name)}},
                       Click(22, "GDPR"), Click(26, "EnableAnalytics"), Click(30, "Continue")};
        Json report = Play(server, script, 40, screen, true, data);
        const Json& consent = report.at("online").at("consent");
        EXPECT_FALSE(consent.at("dialogShown"));
        EXPECT_TRUE(consent.at("confirmed"));
        EXPECT_TRUE(consent.at("sdk").at("consent"));
        EXPECT_TRUE(consent.at("sdk").at("doNotSell")) << "the sale of data was not allowed";
        EXPECT_EQ(consent.at("stored").at("Analytics Enabled"), 1);
        EXPECT_EQ(consent.at("stored").at("Analytics Device Stats"), 0);
        EXPECT_TRUE(consent.at("analytics").at("enabled"));
        auto hasConsentButton = [](const Json& r) {
            for (const Json& b : r.at("tools").at("buttons"))
                if (b.at("name") == "Consent") return true;
            return false;
        };
        EXPECT_TRUE(hasConsentButton(report)) << "shown once confirmed";

        Json again = Play(server, Json::array(), 10, screen, true, data);
        EXPECT_FALSE(again.at("online").at("consent").at("dialogShown")) << "not asked twice";
        EXPECT_TRUE(hasConsentButton(again));
        std::ifstream log(_dir + "/" + data + "/analytics.log");
        std::string line;
        EXPECT_TRUE(std::getline(log, line)) << "analytics, allowed, writes its log";
    }
}
