// The suggestion box and the consent dialog played as a player would: whole headless runs of the game, paced in
// real time so the server's answers arrive among the frames as they would in play, with the real suggestion
// server on loopback; judged by the state report, with screenshots at desktop and phone size.
#include "support/play_run.h"
#include "support/suggestion_server.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

using namespace play_test;
namespace fs = std::filesystem;
using online_test::SuggestionServer;

namespace {

class OnlinePlay : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        KeepPicturesIn("KORVANE_SHOTS");   // KORVANE_SHOTS=folder keeps the screenshots for a look
    }

    Json Play(const SuggestionServer& server, const Script& script, int frames, bool consent,
              const std::string& data = "data") {
        fs::create_directories(_dir + "/" + data);
        std::ofstream(_dir + "/" + data + "/settings.json") << server.SettingsJson(consent);
        engine::RunOptions o = Options(frames, script.screen());
        o.realtime = true;
        o.development = true;
        o.dataDir = _dir + "/" + data;
        return PlayTest::Play(script, o);
    }
};

}  // namespace

// Press "Suggestions", see the list, vote on the first row, send a suggestion; the list comes back with it.
TEST_F(OnlinePlay, SuggestionsListVoteAndSend) {
    SuggestionServer server;
    ASSERT_TRUE(server.ready()) << server.problem();
    // On the desktop: the whole round, with room for a slow machine between the server's answers.
    Script script(kDesktop);
    script.Click(5, "Suggestions").Click(40, "NewSuggestion").Click(44, "SuggestionTitle");
    script.Type(46, "Glowing ropes").Click(50, "SuggestionDescription");
    script.Type(52, "Ropes that glow in the dark & 100% brighter");
    script.Shot(56, Picture("suggestion-form-desktop")).Click(58, "Send");
    script.Click(180, "Upvote").Shot(200, Picture("suggestions-desktop"));
    Json report = Play(server, script, 200, false, "data-desktop");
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
    Json phone = Play(server, Script(kPhone).Click(5, "Suggestions").Shot(100, Picture("suggestions-phone")), 100,
                      false, "data-phone");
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
        Script script(screen);
        script.Shot(20, Picture(std::string("consent-") + screen.name));
        script.Click(22, "GDPR").Click(26, "EnableAnalytics").Click(30, "Continue");
        Json report = Play(server, script, 40, true, data);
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

        Json again = Play(server, Script(screen), 10, true, data);
        EXPECT_FALSE(again.at("online").at("consent").at("dialogShown")) << "not asked twice";
        EXPECT_TRUE(hasConsentButton(again));
        std::ifstream log(_dir + "/" + data + "/analytics.log");
        std::string line;
        EXPECT_TRUE(std::getline(log, line)) << "analytics, allowed, writes its log";
    }
}
