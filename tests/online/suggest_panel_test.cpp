// The suggestion box against the real suggestion server, on loopback over HTTPS: listing, paging, searching,
// sending and voting, and what the player sees when the server cannot be reached, fails, is not trusted or is slow.
#include "content/online/online_content.h"
#include "online/suggest_panel.h"
#include "online/suggestion.h"
#include "online/suggestion_box.h"
#include "online_fixture.h"
#include "platform/scene/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>

using namespace online_test;
using Korvane::OnlineContent;
using Korvane::Suggestion;
using Korvane::SuggestionBox;
using Korvane::SuggestPanel;

namespace {

// Runs the suggestion panel in a headless scene against a real server and checks its rows,
// requests and error text. Open activates the panel's root, which starts the list request, and
// Loaded runs frames until that request has ended, well or badly. Send and Get go round the panel,
// so a test can fill the server or cast votes without touching the panel's state. Rows hands out
// raw pointers from the panel's current list, so tests ask for them again after a reload.
struct PanelScene : OnlineScene {
    explicit PanelScene(const SuggestionServer& server) : OnlineScene(&server) {
        // The panel is built here but not opened, which leaves a test time to fill the server or
        // change the settings before the first request.
        root = OnlineContent::BuildSuggestPanel(*canvas);
        panel = root->GetComponent<SuggestPanel>();
    }
    // Opens the panel and waits for the list (or the error).
    bool Open() {
        root->SetActive(true);
        return Loaded();
    }
    // The condition is checked before the first frame runs, so this works only because the panel
    // counts as loading as soon as a request starts. True does not mean success; ErrorText tells
    // the two apart.
    bool Loaded() { return FramesUntil([&] { return !panel->isLoading(); }); }
    bool Send(const std::string& title, const std::string& description) {
        // The address comes from the current settings, so call this before pointing them
        // elsewhere. A timeout and an error status both give false.
        auto r = Get(SuggestionBox::SendAddress(engine::ServiceSettings::Get().suggestionBoxUrl, title, description));
        return r && r->ok;
    }
    std::vector<Suggestion*> Rows() const {
        std::vector<Suggestion*> rows;
        for (const auto& r : panel->suggestions())
            if (r) rows.push_back(r.get());
        return rows;
    }
    Suggestion* RowTitled(const std::string& title) const {
        for (Suggestion* s : Rows())
            if (s->title() == title) return s;
        return nullptr;
    }
    std::string ErrorText() const {
        // A hidden error panel counts as no error, even if its text object still holds the last
        // message.
        return panel->_errorPanel && panel->_errorPanel->activeSelf() ? panel->_errorPanelText->text() : "";
    }
    engine::GameObject* root = nullptr;
    SuggestPanel* panel = nullptr;
};

}  // namespace

TEST(SuggestPanel, ListsBestFirstPagesByTwentyFiveAndSearchesEveryPage) {
    SuggestionServer server;
    ASSERT_TRUE(server.ready()) << server.problem();
    PanelScene fx(server);
    // 26 suggestions; "Kite 2" and "Kite 7" get the top scores.
    for (int i = 0; i < 26; ++i) ASSERT_TRUE(fx.Send("Kite " + std::to_string(i), i == 20 ? "a PARACHUTE" : "d"));
    // Ids count from 1 in the order of sending, so id 3 is "Kite 2" and id 8 is "Kite 7". Two
    // votes give the first a score of 2, one vote gives the second 1, and the rest stay at 0.
    for (int id : {3, 3, 8}) ASSERT_TRUE(fx.Get(SuggestionBox::VoteAddress(server.baseUrl(), id, 1))->ok);

    ASSERT_TRUE(fx.Open());
    auto rows = fx.Rows();
    ASSERT_EQ(rows.size(), 26u);
    EXPECT_EQ(rows[0]->title(), "Kite 2");
    EXPECT_EQ(rows[0]->Score, 2);
    EXPECT_EQ(rows[1]->title(), "Kite 7");
    EXPECT_EQ(rows[2]->title(), "Kite 0") << "equal scores keep the server's order";
    EXPECT_EQ(fx.panel->pageButtons().size(), 2u) << "26 rows make two pages";
    // Paging hides rows and does not remove them: all 26 exist, and activeSelf adds 1 for each one
    // shown.
    int visible = 0;
    for (Suggestion* s : rows) visible += s->gameObject().activeSelf();
    EXPECT_EQ(visible, 25);

    fx.panel->_searchInput->SetText("parachute");   // capitals in the description, lower case typed
    for (Suggestion* s : rows) EXPECT_EQ(s->gameObject().activeSelf(), s->title() == "Kite 20") << s->title();

    // The second page button fetches the list again and shows the 26th row alone.
    engine::GameObject* second = fx.panel->pageButtons()[1].get();
    second->GetComponent<engine::Button>()->Press();
    ASSERT_TRUE(fx.Loaded());
    // Pages count from 0 inside the panel and from 1 on the buttons, so page 1 carries the label
    // "2".
    EXPECT_EQ(fx.panel->_currentPage, 1);
    visible = 0;
    for (Suggestion* s : fx.Rows()) visible += s->gameObject().activeSelf();
    EXPECT_EQ(visible, 1);
    engine::Text* label = fx.panel->pageButtons()[1]->GetComponentInChildren<engine::Text>();
    EXPECT_EQ(label->text(), "2");
    EXPECT_EQ(label->color.r, 1.0f) << "the current page's number is white";
}

TEST(SuggestPanel, ASentSuggestionArrivesAndListsBackAsTyped) {
    SuggestionServer server;
    ASSERT_TRUE(server.ready()) << server.problem();
    PanelScene fx(server);
    ASSERT_TRUE(fx.Open());
    EXPECT_TRUE(fx.Rows().empty());

    // Both texts hold what could break the trip: the list's own separators, quotes, an ampersand,
    // percent and hash signs, a line break, and characters of several bytes.
    const std::string title = "Мост <br> \"quoted\" 'single' & 100% 🚀";
    const std::string description = "Строить мосты<br><br>из досок & верёвок, 50% дешевле #1 🙂\nвторая строка";
    fx.panel->OpenSuggestionPanel();
    engine::Button* send = fx.panel->_sendButton.get();
    EXPECT_FALSE(send->interactable) << "nothing typed yet";
    fx.panel->_playerSuggestion->SetText(title);
    EXPECT_FALSE(send->interactable) << "the description is still empty";
    fx.panel->_playerDescription->SetText(description);
    EXPECT_TRUE(send->interactable);
    send->Press();
    // The field is locked from the moment of sending, so the text can't change while the request
    // is under way.
    EXPECT_FALSE(fx.panel->_playerSuggestion->interactable);
    // The form closes only when the server took the suggestion. After a failure it stays open, and
    // the wait would run out with the error text as its message.
    ASSERT_TRUE(fx.FramesUntil([&] { return !fx.panel->_suggestionPanel->activeSelf(); })) << fx.ErrorText();
    // A successful send fetches the list again, so the row below comes from the server and not
    // from the form.
    ASSERT_TRUE(fx.Loaded());
    ASSERT_EQ(fx.Rows().size(), 1u) << "the separators in the text split nothing";
    EXPECT_EQ(fx.Rows()[0]->title(), title);
    EXPECT_EQ(fx.Rows()[0]->description(), description);
    EXPECT_EQ(fx.Rows()[0]->_title->text(), title) << "shown as typed, markup and all";
    EXPECT_EQ(fx.panel->lastRequest().kind, "list");
}

TEST(SuggestPanel, AVoteShowsAtOnceCountsOnceAndIsRemembered) {
    SuggestionServer server;
    ASSERT_TRUE(server.ready()) << server.problem();
    PanelScene fx(server);
    ASSERT_TRUE(fx.Send("Glow ropes", "in the dark"));
    // These votes go straight to the server, so they raise the score to 4 without marking this
    // device as having voted.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(fx.Get(SuggestionBox::VoteAddress(server.baseUrl(), 1, 1))->ok);
    ASSERT_TRUE(fx.Open());
    Suggestion* row = fx.RowTitled("Glow ropes");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->_score->text(), "4");
    EXPECT_TRUE(row->canVote());

    row->_upvoteButton->Press();
    // No frame has run since the press, so the 5 is the panel's own sum of 4 + 1 and not an answer
    // from the server.
    EXPECT_EQ(row->_score->text(), "5") << "shown at once";
    EXPECT_FALSE(row->canVote()) << "both buttons go off";
    // The list request before this one could also have ended "ok", so the wait depends on the
    // press having replaced lastRequest already.
    ASSERT_TRUE(fx.FramesUntil([&] { return fx.panel->lastRequest().outcome == "ok"; }));
    EXPECT_EQ(engine::KeyValueStore::GetInt(Suggestion::VotedKey(1)), 1);

    // Closing and reopening rebuilds the rows: the score now comes from the server, and the spent
    // vote from the key in the store.
    fx.root->SetActive(false);
    ASSERT_TRUE(fx.Open());
    row = fx.RowTitled("Glow ropes");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Score, 5) << "the server counted it";
    EXPECT_FALSE(row->canVote()) << "this device has voted";
}

TEST(SuggestPanel, FailuresShowTheClientsErrorText) {
    // One server serves all four scenes, and the damage done to it stays: its table is gone after
    // the first block, and it is stopped in the last. The two blocks between expect failures that
    // come before the database is needed, so keep this order.
    SuggestionServer server;
    ASSERT_TRUE(server.ready()) << server.problem();
    {
        // A server whose database can no longer be used answers 500; the failed vote is not recorded.
        PanelScene fx(server);
        ASSERT_TRUE(fx.Send("One", "two"));
        ASSERT_TRUE(fx.Open());
        // The table is dropped through a second connection, and only after the list has loaded,
        // because the vote needs a row to be pressed on.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(server.database().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "DROP TABLE suggestions", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        fx.Rows()[0]->_downvoteButton->Press();
        ASSERT_TRUE(fx.FramesUntil([&] { return fx.panel->lastRequest().outcome == "failed"; }));
        EXPECT_NE(fx.ErrorText().find("500"), std::string::npos) << fx.ErrorText();
        // A key written here would shut the player out of a vote that the server never counted.
        EXPECT_FALSE(engine::KeyValueStore::HasKey(Suggestion::VotedKey(1)));
        EXPECT_EQ(fx.Rows()[0]->_score->text(), "-1") << "the row keeps what the player did until the next rebuild";
        fx.panel->CloseErrorPanel();
        EXPECT_EQ(fx.ErrorText(), "");
    }
    {
        // A certificate the game was not told to trust: the request fails; it is never accepted anyway.
        PanelScene fx(server);
        // Building the scene sets the server's real certificate, so the other one has to be put in
        // afterwards and before the panel opens.
        engine::ServiceSettings settings = engine::ServiceSettings::Get();
        settings.trustedCertificates = server.OtherCertificate();
        engine::ServiceSettings::Set(settings);
        ASSERT_TRUE(fx.Open());
        EXPECT_NE(fx.ErrorText().find("certificate"), std::string::npos) << fx.ErrorText();
        EXPECT_FALSE(fx.panel->_suggestionsGroup->activeSelf()) << "the list stays hidden";
    }
    {
        // No server set up at all.
        PanelScene fx(server);
        // The scene's constructor filled in the address, so it is emptied here. The error then
        // names the setting that is missing.
        engine::ServiceSettings::Set({});
        ASSERT_TRUE(fx.Open());
        EXPECT_NE(fx.ErrorText().find("suggestion_box_url"), std::string::npos) << fx.ErrorText();
    }
    {
        // A stopped server; the send form stays open, its fields and button off, until closed.
        PanelScene fx(server);
        server.Stop();
        ASSERT_TRUE(fx.Open());
        // The client's own words ("Couldn't connect to server", or a connection it had kept that broke).
        EXPECT_FALSE(fx.ErrorText().empty());
        // The wording depends on how the connection failed, so the shown text is compared with the
        // request's own error and not with a fixed string.
        EXPECT_EQ(fx.ErrorText(), fx.panel->lastRequest().error);
        EXPECT_EQ(fx.panel->lastRequest().status, 0) << "no answer came";
        fx.panel->OpenSuggestionPanel();
        fx.panel->_playerSuggestion->SetText("a");
        fx.panel->_playerDescription->SetText("b");
        fx.panel->Suggest();
        // The list request has already failed, so this wait means something only because Suggest
        // puts a new request in lastRequest at once.
        ASSERT_TRUE(fx.FramesUntil([&] { return fx.panel->lastRequest().outcome == "failed"; }));
        EXPECT_TRUE(fx.panel->_suggestionPanel->activeSelf());
        EXPECT_FALSE(fx.panel->_sendButton->interactable);
        EXPECT_FALSE(fx.panel->_playerDescription->interactable);
        fx.panel->OpenSuggestionPanel();
        EXPECT_EQ(fx.panel->_playerSuggestion->text(), "") << "reopening clears the form";
    }
}

TEST(SuggestPanel, ASlowServerLeavesTheGameRunningAndClosingAbandonsTheRequest) {
    SuggestionServer server;
    ASSERT_TRUE(server.ready()) << server.problem();
    PanelScene fx(server);
    // Sent while the settings still point at the real server, so that the reopening at the end has
    // one row to find.
    ASSERT_TRUE(fx.Send("Slow", "answer"));
    // A server that takes the connection and never answers: the system accepts it, nobody reads it.
    int silent = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in addr is still 0, which lets the system pick a free one; getsockname reads it
    // back for the address below.
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(silent, 8), 0);
    socklen_t len = sizeof addr;
    getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);
    engine::ServiceSettings settings = engine::ServiceSettings::Get();
    // A copy of the working settings, put back once the silent server has played its part.
    const engine::ServiceSettings real = settings;
    settings.suggestionBoxUrl = "https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
    engine::ServiceSettings::Set(settings);

    fx.root->SetActive(true);
    // Frames go on while the answer does not come: each one returns at once.
    const int64_t before = engine::Time::frameCount();
    double longest = 0;
    // Thirty frames with 5 ms of sleep after each give the connection at least 150 ms to open and
    // hang. The sleep lies outside the measured time, so longest covers the frame alone.
    for (int i = 0; i < 30; ++i) {
        auto start = std::chrono::steady_clock::now();
        fx.Frames(1);
        longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(engine::Time::frameCount() - before, 30);
    EXPECT_TRUE(fx.panel->isLoading());
    EXPECT_LT(longest, 0.5) << "no frame waited for the server";

    // Closed while waiting: the request is abandoned, and reopening fetches afresh.
    fx.root->SetActive(false);
    // Closing the socket ends the client's wait on the connection, and the ten frames give a late
    // failure every chance to reach the panel. The outcome must still read "pending" after them.
    close(silent);
    fx.Frames(10);
    EXPECT_TRUE(fx.Rows().empty());
    EXPECT_EQ(fx.panel->lastRequest().outcome, "pending") << "the abandoned request's end is never applied";
    engine::ServiceSettings::Set(real);
    ASSERT_TRUE(fx.Open());
    EXPECT_EQ(fx.Rows().size(), 1u);
}
