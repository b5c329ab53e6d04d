#include "platform/storage/key_value_store.h"
#include "platform/scene/log.h"
#include "platform/storage/data_folder.h"
#include <sqlite3.h>
#include <cstring>
#include <ctime>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace engine {

namespace {

enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };
using Value = std::variant<int, float, std::string>;

// Why opening failed decides what happens next: a damaged file is moved aside, a busy or missing folder is not.
enum class OpenResult { Ok, Damaged, Unavailable };

struct Store {
    bool opened = false;   // an open was attempted for the current data folder
    sqlite3* db = nullptr;
    std::string path;
    std::unordered_map<std::string, Value> values;
    std::unordered_set<std::string> dirty;    // set since the last save
    std::unordered_set<std::string> deleted;  // deleted since the last save
    bool clearAll = false;                    // DeleteAll since the last save
};

Store& S() {
    static Store store;
    return store;
}

bool IsDamage(int code) {
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_FORMAT;
}

std::string DatabasePath() {
    auto joined = Files::Join(DataFolder::Path(), KeyValueStore::kFileName);
    return joined ? *joined : std::string(KeyValueStore::kFileName);
}

void CloseDb(Store& s) {
    if (s.db) sqlite3_close_v2(s.db);
    s.db = nullptr;
}

// Runs SQL that returns no rows of interest; the SQLite error code, or SQLITE_OK.
int Exec(sqlite3* db, const char* sql, std::string* message = nullptr) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (message) *message = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return rc;
}

OpenResult TryOpen(Store& s, std::string& why) {
    int rc = sqlite3_open_v2(s.path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(rc);
        CloseDb(s);
        // An existing file SQLite cannot open as a database is as good as damaged.
        return Files::Exists(s.path) && rc != SQLITE_BUSY ? OpenResult::Damaged : OpenResult::Unavailable;
    }
    sqlite3_busy_timeout(s.db, 2000);
    // quick_check reads every page, so a file with a good header and damaged contents is caught here rather than
    // halfway through a save.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(s.db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(check, 0);
            std::string verdict = text ? reinterpret_cast<const char*>(text) : "";
            if (verdict != "ok") {
                why = "integrity check: " + verdict;
                sqlite3_finalize(check);
                CloseDb(s);
                return OpenResult::Damaged;
            }
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        why = sqlite3_errmsg(s.db);
        CloseDb(s);
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    }
    rc = Exec(s.db, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
              &why);
    if (rc != SQLITE_OK) {
        CloseDb(s);
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    }
    sqlite3_stmt* read = nullptr;
    rc = sqlite3_prepare_v2(s.db, "SELECT key, kind, value FROM kv", -1, &read, nullptr);
    std::unordered_map<std::string, Value> loaded;
    while (rc == SQLITE_OK && (rc = sqlite3_step(read)) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(read, 0);
        if (!key) continue;
        std::string k(reinterpret_cast<const char*>(key), static_cast<size_t>(sqlite3_column_bytes(read, 0)));
        switch (sqlite3_column_int(read, 1)) {
            case kInt: loaded[k] = sqlite3_column_int(read, 2); break;
            case kFloat:
                // SQLite keeps a NaN as NULL; it comes back as the NaN it was.
                loaded[k] = sqlite3_column_type(read, 2) == SQLITE_NULL
                                ? std::numeric_limits<float>::quiet_NaN()
                                : static_cast<float>(sqlite3_column_double(read, 2));
                break;
            case kString: {
                const unsigned char* text = sqlite3_column_text(read, 2);
                loaded[k] = std::string(text ? reinterpret_cast<const char*>(text) : "",
                                        static_cast<size_t>(sqlite3_column_bytes(read, 2)));
                break;
            }
            default: Log::Warning("key-value store: key \"{}\" has a value of unknown kind; ignored", k);
        }
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) why = sqlite3_errmsg(s.db);
    sqlite3_finalize(read);
    if (rc != SQLITE_DONE) {
        CloseDb(s);
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    }
    // Values set before the database was read (none, normally) win over the stored ones.
    for (auto& [k, v] : loaded) s.values.try_emplace(k, std::move(v));
    if (sqlite3_db_readonly(s.db, "main") == 1) {
        // SQLite falls back to reading a file it may not write: saves would fail for good. The values are in
        // memory now; the file goes aside like a damaged one and a fresh, writable store takes them.
        why = "the file cannot be written";
        CloseDb(s);
        return OpenResult::Damaged;
    }
    return OpenResult::Ok;
}

// Reads what can still be read from a damaged database, row by row until the first unreadable page, so values
// on the good pages reach the fresh store. Values already in memory win. The number of values carried over.
size_t Salvage(Store& s) {
    sqlite3* db = nullptr;
    size_t carried = 0;
    if (sqlite3_open_v2(s.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* read = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM kv", -1, &read, nullptr) == SQLITE_OK) {
            while (sqlite3_step(read) == SQLITE_ROW) {
                const unsigned char* key = sqlite3_column_text(read, 0);
                if (!key) continue;
                std::string k(reinterpret_cast<const char*>(key), static_cast<size_t>(sqlite3_column_bytes(read, 0)));
                Value v;
                switch (sqlite3_column_int(read, 1)) {
                    case kInt: v = sqlite3_column_int(read, 2); break;
                    case kFloat:
                        v = sqlite3_column_type(read, 2) == SQLITE_NULL
                                ? std::numeric_limits<float>::quiet_NaN()
                                : static_cast<float>(sqlite3_column_double(read, 2));
                        break;
                    case kString: {
                        const unsigned char* text = sqlite3_column_text(read, 2);
                        v = std::string(text ? reinterpret_cast<const char*>(text) : "",
                                        static_cast<size_t>(sqlite3_column_bytes(read, 2)));
                        break;
                    }
                    default: continue;
                }
                if (s.values.try_emplace(k, std::move(v)).second) ++carried;
            }
        }
        sqlite3_finalize(read);
    }
    sqlite3_close_v2(db);
    return carried;
}

// Renames a damaged database (and its journal) to "<name>.damaged-<time>[-n]" beside it.
bool MoveAside(const std::string& path, std::string& movedTo) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path + ".damaged-" + stamp;
    for (int n = 0; n < 100; ++n) {
        std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
        std::string error;
        if (Files::MoveNoReplace(path, candidate, &error)) {
            std::string journal = path + "-journal";
            if (Files::Exists(journal)) Files::MoveNoReplace(journal, candidate + "-journal");
            movedTo = candidate;
            return true;
        }
        if (!Files::Exists(candidate)) return false;
    }
    return false;
}

void Open() {
    Store& s = S();
    if (s.opened) return;
    s.opened = true;
    s.path = DatabasePath();
    if (!Files::EnsureDirectory(DataFolder::Path())) {
        Log::Error("key-value store: the data folder \"{}\" cannot be used; values are kept in memory only",
                   DataFolder::Path());
        return;
    }
    std::string why;
    OpenResult result = TryOpen(s, why);
    if (result == OpenResult::Damaged) {
        size_t carried = Salvage(s);
        std::string movedTo;
        if (MoveAside(s.path, movedTo)) {
            Log::Warning("key-value store \"{}\" could not be read ({}); moved aside to \"{}\", starting a fresh one "
                         "with the {} values that could still be read",
                         s.path, why, movedTo, carried);
            result = TryOpen(s, why);
        } else {
            Log::Error("key-value store \"{}\" could not be read ({}) nor moved aside", s.path, why);
            result = OpenResult::Unavailable;
        }
        // Everything in memory belongs in the fresh database.
        for (auto& [k, v] : s.values) s.dirty.insert(k);
    }
    if (result != OpenResult::Ok) {
        Log::Error("key-value store \"{}\" unavailable ({}); values are kept in memory only", s.path, why);
        CloseDb(s);
    }
}

bool Bind(sqlite3_stmt* st, const std::string& key, const Value& v) {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (auto* i = std::get_if<int>(&v)) {
        sqlite3_bind_int(st, 2, kInt);
        sqlite3_bind_int(st, 3, *i);
    } else if (auto* f = std::get_if<float>(&v)) {
        sqlite3_bind_int(st, 2, kFloat);
        sqlite3_bind_double(st, 3, *f);
    } else {
        const std::string& text = std::get<std::string>(v);
        sqlite3_bind_int(st, 2, kString);
        sqlite3_bind_text(st, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    return true;
}

// One transaction with every change since the last save; the SQLite code of the first failure, or SQLITE_OK.
int WriteChanges(Store& s, std::string& why) {
    int rc = Exec(s.db, "BEGIN IMMEDIATE", &why);
    if (rc != SQLITE_OK) return rc;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* put = nullptr;
    auto fail = [&](int code) {
        why = sqlite3_errmsg(s.db);
        sqlite3_finalize(del);
        sqlite3_finalize(put);
        Exec(s.db, "ROLLBACK");
        return code;
    };
    if (s.clearAll && (rc = Exec(s.db, "DELETE FROM kv", &why)) != SQLITE_OK) return fail(rc);
    if ((rc = sqlite3_prepare_v2(s.db, "DELETE FROM kv WHERE key = ?1", -1, &del, nullptr)) != SQLITE_OK)
        return fail(rc);
    if ((rc = sqlite3_prepare_v2(s.db, "INSERT OR REPLACE INTO kv (key, kind, value) VALUES (?1, ?2, ?3)", -1, &put,
                                 nullptr)) != SQLITE_OK)
        return fail(rc);
    for (const std::string& key : s.deleted) {
        sqlite3_reset(del);
        sqlite3_bind_text(del, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if ((rc = sqlite3_step(del)) != SQLITE_DONE) return fail(rc);
    }
    for (const std::string& key : s.dirty) {
        auto it = s.values.find(key);
        if (it == s.values.end()) continue;
        Bind(put, key, it->second);
        if ((rc = sqlite3_step(put)) != SQLITE_DONE) return fail(rc);
    }
    sqlite3_finalize(del);
    sqlite3_finalize(put);
    del = put = nullptr;
    if ((rc = Exec(s.db, "COMMIT", &why)) != SQLITE_OK) return fail(rc);
    return SQLITE_OK;
}

// Same kind and the same bits (so a NaN equals itself and -0 differs from 0).
bool SameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (auto* f = std::get_if<float>(&a)) return std::memcmp(f, &std::get<float>(b), sizeof(float)) == 0;
    return a == b;
}

// Setting a key to the value it already holds changes nothing, so saving every option on every change of one
// writes only that one (and saving with nothing changed touches no file).
void Put(const std::string& key, Value value) {
    Open();
    Store& s = S();
    auto it = s.values.find(key);
    if (it != s.values.end() && SameValue(it->second, value)) return;
    s.values[key] = std::move(value);
    s.deleted.erase(key);
    s.dirty.insert(key);
}

}  // namespace

void KeyValueStore::SetInt(const std::string& key, int value) { Put(key, value); }
void KeyValueStore::SetFloat(const std::string& key, float value) { Put(key, value); }
void KeyValueStore::SetString(const std::string& key, const std::string& value) { Put(key, value); }

int KeyValueStore::GetInt(const std::string& key, int defaultValue) {
    Open();
    auto it = S().values.find(key);
    if (it == S().values.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float KeyValueStore::GetFloat(const std::string& key, float defaultValue) {
    Open();
    auto it = S().values.find(key);
    if (it == S().values.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) {
    Open();
    auto it = S().values.find(key);
    if (it == S().values.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

bool KeyValueStore::HasKey(const std::string& key) {
    Open();
    return S().values.count(key) != 0;
}

void KeyValueStore::DeleteKey(const std::string& key) {
    Open();
    Store& s = S();
    if (s.values.erase(key) == 0) return;
    s.dirty.erase(key);
    s.deleted.insert(key);
}

void KeyValueStore::DeleteAll() {
    Open();
    Store& s = S();
    s.values.clear();
    s.dirty.clear();
    s.deleted.clear();
    s.clearAll = true;
}

bool KeyValueStore::Save() {
    Open();
    Store& s = S();
    if (s.dirty.empty() && s.deleted.empty() && !s.clearAll) return true;
    if (!s.db) {
        Log::Error("key-value store: nothing can be saved, the database is unavailable");
        return false;
    }
    std::string why;
    int rc = WriteChanges(s, why);
    if (IsDamage(rc)) {
        // The file went bad under us: keep it aside and write the whole store into a fresh one.
        CloseDb(s);
        std::string movedTo;
        if (MoveAside(s.path, movedTo)) {
            Log::Warning("key-value store \"{}\" was damaged ({}); moved aside to \"{}\", starting a fresh one",
                         s.path, why, movedTo);
            if (TryOpen(s, why) == OpenResult::Ok) {
                for (auto& [k, v] : s.values) s.dirty.insert(k);
                s.deleted.clear();
                s.clearAll = false;
                rc = WriteChanges(s, why);
            }
        }
    }
    if (rc != SQLITE_OK) {
        Log::Error("key-value store: saving failed ({}); the changes stay in memory", why);
        return false;
    }
    s.dirty.clear();
    s.deleted.clear();
    s.clearAll = false;
    return true;
}

void KeyValueStore::Shutdown() {
    Store& s = S();
    if (!s.opened) return;
    Save();
    CloseWithoutSaving();
}

void KeyValueStore::CloseWithoutSaving() {
    Store& s = S();
    CloseDb(s);
    s = Store{};
}

std::string KeyValueStore::databasePath() { return S().opened ? S().path : DatabasePath(); }

bool KeyValueStore::isPersistent() {
    Open();
    return S().db != nullptr;
}

}  // namespace engine
