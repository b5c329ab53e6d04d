/*
 * Keeps suggestions in SQLite through one connection guarded by a mutex. Open builds the
 * connection and its table before a store exists, and List, Add and Vote then each take the lock,
 * check that the connection is still there, and prepare, bind and step their own statement.
 * Failures go through Fail, which keeps SQLite's message for lastError. In each operation the lock
 * is declared before the statements, so they are finalised before it is released and Close finds
 * none open.
 */
#include "suggestion_store.h"
#include <sqlite3.h>
#include <limits>

namespace suggestion_server {

namespace {

// AUTOINCREMENT keeps the id of a deleted row from being given out again, so a late vote cannot
// land on a newer suggestion.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS suggestions ("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  title TEXT NOT NULL,"
    "  description TEXT NOT NULL,"
    "  score INTEGER NOT NULL DEFAULT 0,"
    "  created INTEGER NOT NULL DEFAULT (strftime('%s', 'now')))";

// A prepared statement that finalises itself.
class Statement {
public:
    // When preparing fails, _stmt stays null: callers must test the statement before binding, and
    // finalising null does nothing.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return _stmt != nullptr; }
    sqlite3_stmt* get() const { return _stmt; }

private:
    sqlite3_stmt* _stmt = nullptr;
};

// The text is fetched before its byte count, so that the count is for the UTF-8 form. NULL becomes
// an empty string.
std::string Column(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    int bytes = sqlite3_column_bytes(s, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes)) : std::string();
}

}  // namespace

std::optional<SuggestionStore> SuggestionStore::Open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed;
        // it is null only when memory ran out.
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return std::nullopt;
    }
    // Another program holding the file (a backup, an inspection) makes a request wait a little, not fail at once.
    sqlite3_busy_timeout(db, 2000);
    char* message = nullptr;
    const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
    if (sqlite3_exec(db, setup, nullptr, nullptr, &message) != SQLITE_OK ||
        sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
        error = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        sqlite3_close(db);
        return std::nullopt;
    }
    return SuggestionStore(db);
}

// The mutex cannot move, so the new store starts with its own; move only before threads share the
// store. Clearing the source's pointer prevents a second close.
SuggestionStore::SuggestionStore(SuggestionStore&& other) noexcept : _db(other._db) { other._db = nullptr; }

SuggestionStore::~SuggestionStore() { sqlite3_close(_db); }

void SuggestionStore::Close() {
    std::lock_guard lock(_mutex);
    sqlite3_close(_db);
    _db = nullptr;
}

// Call with the lock held and before any further SQLite call on this connection, which could
// replace the message.
bool SuggestionStore::Fail() {
    _lastError = _db ? sqlite3_errmsg(_db) : "the database is closed";
    return false;
}

std::optional<std::vector<StoredSuggestion>> SuggestionStore::List(int limit) {
    std::lock_guard lock(_mutex);
    if (!_db) return Fail(), std::nullopt;
    Statement s(_db, "SELECT id, title, description, score FROM suggestions ORDER BY score DESC, id ASC LIMIT ?1");
    if (!s) {
        Fail();
        return std::nullopt;
    }
    // SQLite takes a negative limit as no limit.
    sqlite3_bind_int(s.get(), 1, limit);
    std::vector<StoredSuggestion> out;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW)
        out.push_back({sqlite3_column_int64(s.get(), 0), Column(s.get(), 1), Column(s.get(), 2),
                       sqlite3_column_int64(s.get(), 3)});
    // The loop also ends on an error, in which case the rows read so far are dropped rather than
    // passed off as the full list.
    if (rc != SQLITE_DONE) {
        Fail();
        return std::nullopt;
    }
    return out;
}

std::optional<int64_t> SuggestionStore::Add(const std::string& title, const std::string& description) {
    std::lock_guard lock(_mutex);
    if (!_db) return Fail(), std::nullopt;
    Statement s(_db, "INSERT INTO suggestions (title, description) VALUES (?1, ?2)");
    if (!s) {
        Fail();
        return std::nullopt;
    }
    sqlite3_bind_text(s.get(), 1, title.data(), static_cast<int>(title.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s.get(), 2, description.data(), static_cast<int>(description.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s.get()) != SQLITE_DONE) {
        Fail();
        return std::nullopt;
    }
    // This value belongs to the connection, so the lock must still be held or another thread's
    // insert could change it.
    return sqlite3_last_insert_rowid(_db);
}

VoteResult SuggestionStore::Vote(int64_t id, int delta) {
    std::lock_guard lock(_mutex);
    if (!_db) return Fail(), VoteResult::Failed;
    Statement exists(_db, "SELECT score FROM suggestions WHERE id = ?1");
    if (!exists) return Fail(), VoteResult::Failed;
    sqlite3_bind_int64(exists.get(), 1, id);
    int rc = sqlite3_step(exists.get());
    if (rc == SQLITE_DONE) return VoteResult::NoSuchSuggestion;
    if (rc != SQLITE_ROW) return Fail(), VoteResult::Failed;
    // Ends the read, which would otherwise stay open during the update.
    sqlite3_reset(exists.get());

    // With a score of 2147483647 and a delta of 1, the sum 2147483648 is out of range: no row
    // matches, yet the step still ends in SQLITE_DONE. The earlier SELECT is what tells this from
    // an unknown id.
    Statement s(_db, "UPDATE suggestions SET score = score + ?1 WHERE id = ?2 AND score + ?1 BETWEEN ?3 AND ?4");
    if (!s) return Fail(), VoteResult::Failed;
    sqlite3_bind_int(s.get(), 1, delta);
    sqlite3_bind_int64(s.get(), 2, id);
    sqlite3_bind_int64(s.get(), 3, std::numeric_limits<int32_t>::min());
    sqlite3_bind_int64(s.get(), 4, std::numeric_limits<int32_t>::max());
    if (sqlite3_step(s.get()) != SQLITE_DONE) return Fail(), VoteResult::Failed;
    return VoteResult::Counted;
}

}  // namespace suggestion_server
