#pragma once
// The suggestions and their scores, in one SQLite database file. Every statement binds its values as parameters,
// never as SQL text. One connection serves every request thread, one request at a time, so a vote is never lost
// to a race between reading and writing a score.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace suggestion_server {

struct StoredSuggestion {
    int64_t id = 0;
    std::string title;
    std::string description;
    int64_t score = 0;
};

enum class VoteResult { Counted, NoSuchSuggestion, Failed };

class SuggestionStore {
public:
    // Opens (making it when missing) the database at `path`; nothing when it cannot be opened, with the reason in
    // `error`.
    static std::optional<SuggestionStore> Open(const std::string& path, std::string& error);
    SuggestionStore(SuggestionStore&& other) noexcept;
    SuggestionStore& operator=(SuggestionStore&&) = delete;
    ~SuggestionStore();

    // At most `limit` suggestions, the best scores first (the oldest first among equal scores). Nothing when the
    // database cannot be read.
    std::optional<std::vector<StoredSuggestion>> List(int limit);
    // The new suggestion's id, or nothing when it could not be stored.
    std::optional<int64_t> Add(const std::string& title, const std::string& description);
    // Adds `delta` to the suggestion's score. A score stays within 32-bit integers, as the game reads them: a vote
    // that would leave that range is not counted (it reads as counted: the score simply stays at its limit).
    VoteResult Vote(int64_t id, int delta);
    // Waits for the operation under way, then closes the database; every later operation fails.
    void Close();
    // Why the last operation failed.
    const std::string& lastError() const { return _lastError; }

private:
    explicit SuggestionStore(sqlite3* db) : _db(db) {}
    bool Fail();

    sqlite3* _db = nullptr;
    std::mutex _mutex;
    std::string _lastError;
};

}  // namespace suggestion_server
