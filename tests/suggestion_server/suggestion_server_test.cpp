// The suggestion server on loopback over HTTPS, spoken to with the HTTP library it is built on: what it accepts
// and refuses, that what it lists cannot break the list's records, and a bounded load of concurrent players that
// loses and doubles no vote.
#include "support/suggestion_server.h"
#include <httplib.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using online_test::SuggestionServer;

namespace {

// The server's own certificate is handed over as the CA file, so the handshake verifies with
// checking left on. Each call builds a separate client, and with keep-alive its requests reuse one
// connection instead of paying for a handshake each time. The timeouts are in seconds; when one
// runs out the request yields an empty result, which callers must test before reading a status.
std::unique_ptr<httplib::SSLClient> Client(const SuggestionServer& server) {
    auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", server.port());
    client->set_ca_cert_path(server.certificate().c_str());
    client->enable_server_certificate_verification(true);
    client->set_keep_alive(true);
    client->set_connection_timeout(10);
    client->set_read_timeout(20);
    return client;
}

// The list's records as (id, score), in the server's order.
std::vector<std::pair<int, int>> Scores(const std::string& list) {
    // A record starts after a "<br><br>" and runs to the next one or to the end of the text;
    // whatever precedes the first separator is skipped. Inside it the id stands before the first
    // "<br>" and the score after the last, so "<br><br>1<br>Ropes<br>that glow<br>1" gives (1, 1).
    // std::stoi throws on a record that does not start with a number, so a title able to break out
    // of its record would fail the test here.
    std::vector<std::pair<int, int>> out;
    size_t at = 0;
    while ((at = list.find("<br><br>", at)) != std::string::npos) {
        at += 8;
        size_t end = list.find("<br><br>", at);
        std::string record = list.substr(at, end == std::string::npos ? std::string::npos : end - at);
        size_t first = record.find("<br>"), last = record.rfind("<br>");
        out.emplace_back(std::stoi(record.substr(0, first)), std::stoi(record.substr(last + 4)));
    }
    return out;
}

}  // namespace

TEST(SuggestionServer, AnswersWhatItCanServeAndRefusesTheRestWithoutHarm) {
    SuggestionServer server;
    ASSERT_TRUE(server.ready()) << server.problem();
    auto client = Client(server);
    auto get = [&](const std::string& query) {
        auto r = client->Get(("/suggestion_box.php" + query).c_str());
        // A request that got no answer becomes -1, which matches no expected status, so a dropped
        // connection fails its case instead of crashing it.
        return r ? r->status : -1;
    };
    const std::string longTitle(401, 'x');
    struct Case { const char* what; std::string query; int status; };
    const Case cases[] = {
        {"a suggestion", "?suggestion='Ropes'&description='that%20glow'", 200},
        {"an SQL-looking title is text", "?suggestion='x%27)%3B%20DROP%20TABLE%20suggestions%3B--'&description='d'", 200},
        {"separators in a title", "?suggestion='a%3Cbr%3E%3Cbr%3Eb%20%26%20c'&description='%3Cbr%3E'", 200},
        {"no description", "?suggestion='Ropes'", 400},
        {"an empty title", "?suggestion=''&description='d'", 400},
        {"a title too long", "?suggestion='" + longTitle + "'&description='d'", 413},
        {"bytes that are not UTF-8", "?suggestion='%FF%FE'&description='d'", 400},
        {"a control character in a title", "?suggestion='a%1Bb'&description='d'", 400},
        {"a parameter given twice", "?suggestion='a'&suggestion='b'&description='d'", 400},
        {"an unknown parameter", "?page=2", 400},
        {"a vote", "?id=1&vote=1", 200},
        {"a vote of 2", "?id=1&vote=2", 400},
        {"an id that is not a number", "?id=one&vote=1", 400},
        {"no such suggestion", "?id=999&vote=-1", 404},
        {"the list", "", 200},
    };
    // The order of the table matters: the votes on id 1 need the first suggestion stored before
    // them.
    for (const Case& c : cases) EXPECT_EQ(get(c.query), c.status) << c.what;

    auto list = client->Get("/suggestion_box.php");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->get_header_value("Content-Type"), "text/plain; charset=utf-8") << "never read as a page";
    // Only the first three cases store anything, so a refused request that still left a record
    // would show up in this count.
    EXPECT_EQ(Scores(list->body).size(), 3u) << "three suggestions, one record each: " << list->body;
    EXPECT_NE(list->body.find("<br>x'); DROP TABLE suggestions;--<br>"), std::string::npos) << list->body;
    // The markup characters come back as entities, which keeps a title holding two "<br>" from
    // being split as a record boundary.
    EXPECT_NE(list->body.find("<br>a&lt;br&gt;&lt;br&gt;b &amp; c<br>&lt;br&gt;<br>"), std::string::npos) << list->body;
    // Suggestion 1 took one vote of 1, and the refused vote of 2 must not have moved it; the other
    // two have no votes.
    EXPECT_EQ(Scores(list->body)[0], std::make_pair(1, 1)) << "best first";

    server.WriteConfig(R"({"Delay Between Ads": 30})");
    auto config = client->Get("/remote_config.json");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->body, R"({"Delay Between Ads": 30})");
}

// Fifty players at once for two seconds, each voting (and now and then listing) over its own kept-alive
// connection; every vote that was answered is counted exactly once.
TEST(SuggestionServer, ConcurrentPlayersLoseAndDoubleNoVote) {
    SuggestionServer server;
    ASSERT_TRUE(server.ready()) << server.problem();
    constexpr int kSuggestions = 10, kPlayers = 50;
    constexpr auto kDuration = std::chrono::seconds(2);
    {
        auto client = Client(server);
        for (int i = 0; i < kSuggestions; ++i) {
            auto r = client->Get(("/suggestion_box.php?suggestion='Idea%20" + std::to_string(i) + "'&description='d'").c_str());
            ASSERT_TRUE(r && r->status == 200);
        }
    }
    // The net of the answered votes for each suggestion, indexed by id; ids start at 1, so slot 0
    // stays unused.
    std::atomic<int> sent[kSuggestions + 1] = {};
    std::atomic<int> failures{0};
    std::mutex latencyMutex;
    std::vector<double> latencies;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> players;
    for (int p = 0; p < kPlayers; ++p)
        players.emplace_back([&, p] {
            auto client = Client(server);
            std::vector<double> mine;
            for (int i = 0; std::chrono::steady_clock::now() - start < kDuration; ++i) {
                // Player and step together pick the target: player 3 at step 4 has the sum 7, so
                // it votes 1 on id 8. Ten ids against a cycle of three signs give every suggestion
                // votes both ways.
                const int id = (p + i) % kSuggestions + 1;
                const int vote = (p + i) % 3 == 0 ? -1 : 1;
                // Every tenth request, at steps 9, 19 and so on, fetches the list instead of
                // voting.
                const bool listing = i % 10 == 9;
                std::string path = listing ? "/suggestion_box.php"
                                           : "/suggestion_box.php?id=" + std::to_string(id) + "&vote=" + std::to_string(vote);
                auto t0 = std::chrono::steady_clock::now();
                auto r = client->Get(path.c_str());
                mine.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
                if (!r || r->status != 200) {
                    ++failures;
                    continue;
                }
                // Counted only after a 200, so the tally holds just the votes the server
                // acknowledged.
                if (!listing) sent[id] += vote;
            }
            // Each player keeps its own timings and merges them once at the end, so the lock adds
            // no waiting between requests.
            std::lock_guard lock(latencyMutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    // Once all threads are joined, the tallies and latencies can be read without the lock.
    for (auto& t : players) t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    ASSERT_FALSE(latencies.empty());
    std::sort(latencies.begin(), latencies.end());
    // With 1000 sorted timings this reads index 990. The figures are only printed; no speed is
    // required for the test to pass.
    const double p99 = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    std::printf("suggestion-server load: %d players, %zu requests in %.2f s: %.0f requests/s, p99 %.1f ms, "
                "median %.1f ms\n",
                kPlayers, latencies.size(), seconds, latencies.size() / seconds, p99, latencies[latencies.size() / 2]);
    EXPECT_EQ(failures, 0);

    auto client = Client(server);
    auto list = client->Get("/suggestion_box.php");
    ASSERT_TRUE(list && list->status == 200);
    std::map<int, int> scores;
    for (auto [id, score] : Scores(list->body)) scores[id] = score;
    // The map is keyed by id, so a repeated id would collapse and leave fewer than ten entries.
    ASSERT_EQ(scores.size(), static_cast<size_t>(kSuggestions));
    for (int id = 1; id <= kSuggestions; ++id) EXPECT_EQ(scores[id], sent[id].load()) << "suggestion " << id;
}
