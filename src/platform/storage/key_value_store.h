#pragma once
// The per-device key-value store: integers, floats and strings under text keys (option values, the language,
// votes, consent flags). Values live in memory; Save writes every change since the last save to a SQLite database
// in the data folder as one transaction, so a crash leaves the store as it was at one save or the next, never
// between. The database is made on first use. One that is damaged or foreign (not a database, failing its
// integrity check, or a kv of another shape) is moved aside with a log line — kept for inspection, never deleted —
// and a fresh store is started with the values that could still be read. One that cannot be opened or written
// (permissions, a busy or failing disk) is left as it is: its values are read if they can be, and changes are kept
// in memory only. Rows that cannot be values (no key, a value not of its kind) are passed over with a log line.
//
// Main thread only. A key holds one kind of value; asking for another kind answers the default, and setting
// another kind replaces it.
#include <string>

namespace engine {

class KeyValueStore {
public:
    static constexpr const char* kFileName = "store.sqlite";

    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    // The kind of value a key holds, so a reader can tell a value of another kind from none.
    enum class Kind { None, Int, Float, String };
    static Kind KindOf(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes the changes since the last save as one transaction. False (with a log line) when they could not be
    // written; they stay in memory and the next save tries again.
    static bool Save();
    // The game quits normally: save, then close the database.
    static void Shutdown();
    // Drops everything not saved and closes the database, as a crash would; the next call opens it again from
    // the data folder in force (tests of restarts and crashes).
    static void CloseWithoutSaving();
    // Where the database lives (or will, before first use).
    static std::string databasePath();
    // Whether the store is writing to a database; false when the data folder is unusable and values live only
    // in memory.
    static bool isPersistent();
};

}  // namespace engine
