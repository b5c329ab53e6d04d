#include "platform/storage/key_value_store.h"
#include "platform/scene/log.h"
#include "platform/storage/data_folder.h"
#include <sqlite3.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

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

// At most this many ignored rows are named one by one; the rest are counted in one line.
constexpr int kIgnoredRowsSaid = 5;

// What a value holds, in a log line's words.
const char* TypeName(sqlite3_stmt* st) {
    switch (sqlite3_column_type(st, 2)) {
        case SQLITE_INTEGER: return "a whole number";
        case SQLITE_FLOAT: return "a float";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "bytes";
        default: return "nothing";
    }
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

// A row of the kv table as a key and a value, or the reason it cannot be one: no key, a kind the store does not
// know, or a value not of its kind (text where a number belongs, an integer beyond 32 bits, a number beyond a
// float). Such a row is passed over, so one odd value costs only itself and the option keeps its default.
bool ReadRow(sqlite3_stmt* read, std::string& key, Value& value, std::string& why) {
    const unsigned char* k = sqlite3_column_text(read, 0);
    if (!k) {
        why = "a row without a key";
        return false;
    }
    key.assign(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(read, 0)));
    int type = sqlite3_column_type(read, 2);
    auto notOfKind = [&](const char* kind) {
        why = fmt::format("\"{}\" holds {} where {} belongs", Printable(key), TypeName(read), kind);
        return false;
    };
    switch (sqlite3_column_type(read, 1) == SQLITE_INTEGER ? sqlite3_column_int64(read, 1) : -1) {
        case kInt: {
            sqlite3_int64 n = sqlite3_column_int64(read, 2);
            if (type != SQLITE_INTEGER) return notOfKind("a whole number");
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
                why = fmt::format("\"{}\" holds {}, beyond a whole number of 32 bits", Printable(key), n);
                return false;
            }
            value = static_cast<int>(n);
            return true;
        }
        case kFloat: {
            // SQLite keeps a NaN as NULL; it comes back as the NaN it was.
            if (type == SQLITE_NULL) {
                value = std::numeric_limits<float>::quiet_NaN();
                return true;
            }
            if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return notOfKind("a float");
            double d = sqlite3_column_double(read, 2);
            if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
                why = fmt::format("\"{}\" holds {}, beyond a float", Printable(key), d);
                return false;
            }
            value = static_cast<float>(d);
            return true;
        }
        case kString: {
            if (type != SQLITE_TEXT) return notOfKind("text");
            const unsigned char* text = sqlite3_column_text(read, 2);
            value = std::string(text ? reinterpret_cast<const char*>(text) : "",
                                static_cast<size_t>(sqlite3_column_bytes(read, 2)));
            return true;
        }
        default:
            why = fmt::format("\"{}\" has a value of unknown kind", Printable(key));
            return false;
    }
}

// Reads every row it can into `into` (values already there win); the SQLite code that ended the reading and the
// number of values added.
int ReadRows(sqlite3* db, std::unordered_map<std::string, Value>& into, size_t& added) {
    sqlite3_stmt* read = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM kv", -1, &read, nullptr);
    int ignored = 0;
    std::string key, why;
    Value value;
    while (rc == SQLITE_OK && (rc = sqlite3_step(read)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        if (!ReadRow(read, key, value, why)) {
            if (++ignored <= kIgnoredRowsSaid) Log::Warning("key-value store: {}; ignored", why);
            continue;
        }
        if (into.try_emplace(key, std::move(value)).second) ++added;
    }
    if (ignored > kIgnoredRowsSaid)
        Log::Warning("key-value store: {} more rows of that sort ignored", ignored - kIgnoredRowsSaid);
    sqlite3_finalize(read);
    return rc;
}

// The kv table as this store writes it: a table (not a view or an index) with the columns key, kind and value
// and the key as its primary key. False with the reason when the name holds something else; true when there is
// nothing of that name yet.
bool SchemaFits(sqlite3* db, std::string& why) {
    sqlite3_stmt* st = nullptr;
    std::string type;
    if (sqlite3_prepare_v2(db, "SELECT type FROM sqlite_master WHERE name = 'kv' COLLATE NOCASE", -1, &st,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (type.empty()) return true;
    if (type != "table") {
        why = fmt::format("\"kv\" is {} {}, not a table", type == "index" ? "an" : "a", Printable(type));
        return false;
    }
    std::vector<std::string> columns;
    bool keyIsPrimary = false;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(kv)", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* name = sqlite3_column_text(st, 1);
            columns.emplace_back(name ? reinterpret_cast<const char*>(name) : "");
            int pk = sqlite3_column_int(st, 5);
            if (pk > 0) keyIsPrimary = columns.back() == "key" && pk == 1;
        }
    sqlite3_finalize(st);
    std::sort(columns.begin(), columns.end());
    if (columns != std::vector<std::string>{"key", "kind", "value"} || !keyIsPrimary) {
        why = "the kv table is not made of key (its primary key), kind and value";
        return false;
    }
    return true;
}

OpenResult TryOpen(Store& s, std::string& why) {
    int rc = sqlite3_open_v2(s.path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A file that cannot be opened (no permission, busy, an I/O fault) is left as it is: only a file SQLite
        // has read and found to be no good store is damaged.
        why = s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(rc);
        int error = s.db ? sqlite3_system_errno(s.db) : 0;
        if (error != 0) why += fmt::format(": {}", std::strerror(error));
        CloseDb(s);
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    }
    sqlite3_busy_timeout(s.db, 2000);
    // `reason` is SQLite's own message unless given.
    auto fail = [&](int code, const std::string& reason = "") {
        why = reason.empty() ? sqlite3_errmsg(s.db) : reason;
        CloseDb(s);
        return IsDamage(code) ? OpenResult::Damaged : OpenResult::Unavailable;
    };
    // quick_check reads every page, so a file with a good header and damaged contents is caught here rather than
    // halfway through a save.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(s.db, "PRAGMA quick_check", -1, &check, nullptr);
    std::string verdict = "ok";
    if (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        verdict = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) return fail(rc);
    if (verdict != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + Printable(verdict, 200));
    // A kv of another shape would fail every save for good: that file is no store of ours, like a damaged one.
    std::string shape;
    if (!SchemaFits(s.db, shape)) return fail(SQLITE_CORRUPT, shape);
    rc = Exec(s.db, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
    if (rc != SQLITE_OK) return fail(rc);
    std::unordered_map<std::string, Value> loaded;
    size_t added = 0;
    if ((rc = ReadRows(s.db, loaded, added)) != SQLITE_DONE) return fail(rc);
    // Values set before the database was read (none, normally) win over the stored ones.
    for (auto& [k, v] : loaded) s.values.try_emplace(k, std::move(v));
    if (sqlite3_db_readonly(s.db, "main") == 1) {
        // SQLite falls back to reading a file it may not write. The values are read; the file is the user's and
        // stays as it is, and changes live in memory.
        why = "the file can be read but not written";
        CloseDb(s);
        return OpenResult::Unavailable;
    }
    return OpenResult::Ok;
}

// Reads what can still be read from a damaged database, row by row until the first unreadable page, so values
// on the good pages reach the fresh store. Values already in memory win. The number of values carried over.
size_t Salvage(Store& s) {
    sqlite3* db = nullptr;
    size_t carried = 0;
    if (sqlite3_open_v2(s.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        ReadRows(db, s.values, carried);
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
                         "with the {} value{} that could still be read",
                         s.path, why, movedTo, carried, carried == 1 ? "" : "s");
            result = TryOpen(s, why);
        } else {
            Log::Error("key-value store \"{}\" could not be read ({}) nor moved aside", s.path, why);
            result = OpenResult::Unavailable;
        }
        // Everything in memory belongs in the fresh database.
        for (auto& [k, v] : s.values) s.dirty.insert(k);
    }
    if (result != OpenResult::Ok) {
        Log::Error("key-value store \"{}\" cannot be used ({}); the file is left as it is and values are kept in "
                   "memory only",
                   s.path, why);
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

KeyValueStore::Kind KeyValueStore::KindOf(const std::string& key) {
    Open();
    auto it = S().values.find(key);
    if (it == S().values.end()) return Kind::None;
    if (std::holds_alternative<int>(it->second)) return Kind::Int;
    return std::holds_alternative<float>(it->second) ? Kind::Float : Kind::String;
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
