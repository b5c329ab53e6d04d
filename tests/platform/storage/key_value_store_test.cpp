/*
 * Checks a key-value store that works on values in memory and keeps them in an SQLite file.
 * Setters and deletes change memory, Save carries the changes to the file, and Restart drops the
 * memory so that the next access loads the file again; the usual test therefore sets, saves,
 * restarts and reads. The first access after a restart opens the database and reports trouble in
 * the log, so a test prepares the file and turns log capture on before it. The later tests kill
 * the process during saves, damage the file, give it foreign tables or take away its permissions.
 */
#include "platform/scene/log.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/key_value_store.h"
#include "temp_folder.h"
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <cmath>
#include <functional>
#include <chrono>
#include <csignal>
#include <fstream>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace engine;
using storage_test::TempDataFolder;

namespace {
// Simulates a new run of the game: everything in memory is gone and the store is read from disk again.
void Restart() { KeyValueStore::CloseWithoutSaving(); }

// Counts lines, not occurrences: a line that holds the text twice counts once.
int CountLinesContaining(const std::string& needle) {
    int n = 0;
    for (const std::string& line : Log::Captured()) n += line.find(needle) != std::string::npos;
    return n;
}
}  // namespace

TEST(KeyValueStore, ValuesSurviveARestartAfterSave) {
    TempDataFolder folder;
    EXPECT_FALSE(Files::Exists(folder.File(KeyValueStore::kFileName)));
    // Even a query for a missing key opens the store and so creates the file.
    EXPECT_FALSE(KeyValueStore::HasKey("Options Panel Violence"));
    EXPECT_TRUE(Files::Exists(folder.File(KeyValueStore::kFileName))) << "the database is made on first use";

    KeyValueStore::SetInt("Options Panel Violence", 1);
    KeyValueStore::SetInt("Has Voted For Suggestion ID 42", -7);
    KeyValueStore::SetFloat("Options Panel Gravity", -9.8125f);
    // Unlike -9.8125, which is 157/16 and exact in binary, 1e-30 has no exact float, so it shows
    // that no digits are lost on the way through the file.
    KeyValueStore::SetFloat("Options Panel Tiny", 1e-30f);
    KeyValueStore::SetString("Language", "Russian");
    KeyValueStore::SetString("Unicode ключ", "значение with \"quotes\" and ' and \n newline");
    KeyValueStore::SetString("Empty", "");
    // SQLite stores a NaN bound as a double as NULL, so this value comes back only if the store
    // treats it specially.
    KeyValueStore::SetFloat("Not a number", NAN);
    KeyValueStore::SetFloat("Infinite", -INFINITY);
    ASSERT_TRUE(KeyValueStore::Save());
    Restart();

    EXPECT_EQ(KeyValueStore::GetInt("Options Panel Violence"), 1);
    EXPECT_EQ(KeyValueStore::GetInt("Has Voted For Suggestion ID 42"), -7);
    EXPECT_EQ(KeyValueStore::GetFloat("Options Panel Gravity"), -9.8125f) << "floats come back exactly";
    EXPECT_EQ(KeyValueStore::GetFloat("Options Panel Tiny"), 1e-30f);
    EXPECT_EQ(KeyValueStore::GetString("Language"), "Russian");
    EXPECT_EQ(KeyValueStore::GetString("Unicode ключ"), "значение with \"quotes\" and ' and \n newline");
    EXPECT_TRUE(KeyValueStore::HasKey("Empty"));
    // An empty string is a stored value, so the default must not replace it.
    EXPECT_EQ(KeyValueStore::GetString("Empty", "default"), "");
    // The default of 1 is not NaN, so a lost key would fail here too.
    EXPECT_TRUE(std::isnan(KeyValueStore::GetFloat("Not a number", 1))) << "a NaN comes back as NaN, not 0";
    EXPECT_EQ(KeyValueStore::GetFloat("Infinite"), -INFINITY);

    // Missing keys and other kinds answer the default.
    EXPECT_EQ(KeyValueStore::GetInt("Consent Dialog Shown"), 0);
    EXPECT_EQ(KeyValueStore::GetInt("Consent Dialog Shown", 5), 5);
    EXPECT_EQ(KeyValueStore::GetFloat("Language", 2.5f), 2.5f);
    EXPECT_EQ(KeyValueStore::GetString("Options Panel Violence", "x"), "x");
    // Numbers are not converted between kinds: the stored -9.8125 is not cut to -9, the default 3
    // is answered.
    EXPECT_EQ(KeyValueStore::GetInt("Options Panel Gravity", 3), 3);

    // Replacing a key's kind, deleting, and deleting everything also persist.
    KeyValueStore::SetString("Options Panel Violence", "now text");
    // A deletion has to reach the file as well; removing the key from memory alone would bring it
    // back after the restart.
    KeyValueStore::DeleteKey("Language");
    ASSERT_TRUE(KeyValueStore::Save());
    Restart();
    EXPECT_EQ(KeyValueStore::GetString("Options Panel Violence"), "now text");
    EXPECT_FALSE(KeyValueStore::HasKey("Language"));
    EXPECT_TRUE(KeyValueStore::HasKey("Options Panel Gravity"));

    // Both steps go into one save, and their order counts: the key set after DeleteAll has to
    // survive it.
    KeyValueStore::DeleteAll();
    KeyValueStore::SetInt("After Delete All", 3);
    ASSERT_TRUE(KeyValueStore::Save());
    Restart();
    EXPECT_FALSE(KeyValueStore::HasKey("Options Panel Gravity"));
    EXPECT_EQ(KeyValueStore::GetInt("After Delete All"), 3);
}

TEST(KeyValueStore, ACrashLosesOnlyWhatWasNotSaved) {
    TempDataFolder folder;
    KeyValueStore::SetInt("saved", 1);
    KeyValueStore::SetString("doomed", "keep me");
    ASSERT_TRUE(KeyValueStore::Save());

    KeyValueStore::SetInt("saved", 2);          // changed after the save
    KeyValueStore::SetInt("unsaved", 3);        // new after the save
    KeyValueStore::DeleteKey("doomed");         // deleted after the save
    EXPECT_EQ(KeyValueStore::GetInt("saved"), 2) << "reads see the values in memory";
    EXPECT_FALSE(KeyValueStore::HasKey("doomed"));
    Restart();  // a crash: no save

    EXPECT_EQ(KeyValueStore::GetInt("saved"), 1);
    EXPECT_FALSE(KeyValueStore::HasKey("unsaved"));
    EXPECT_EQ(KeyValueStore::GetString("doomed"), "keep me");

    KeyValueStore::SetInt("saved", 4);
    KeyValueStore::Shutdown();  // a normal quit saves
    // Reading after Shutdown opens the store again, so this value comes from the file.
    EXPECT_EQ(KeyValueStore::GetInt("saved"), 4);
}

// SQLite counts the write transactions a database file has seen (bytes 24..27 of its header).
uint32_t FileChangeCounter(const std::string& path) {
    auto bytes = Files::ReadAll(path);
    // A missing file or one without a full counter gives 0, which the test below rules out before
    // it compares counters.
    if (!bytes || bytes->size() < 28) return 0;
    // The counter is big-endian: bytes 0, 0, 1, 2 give 258. Each byte is widened to unsigned 32
    // bits first, because shifting a promoted int by 24 could run into its sign bit.
    return (uint32_t{(*bytes)[24]} << 24) | (uint32_t{(*bytes)[25]} << 16) | (uint32_t{(*bytes)[26]} << 8) |
           uint32_t{(*bytes)[27]};
}

TEST(KeyValueStore, SavingUnchangedValuesWritesNothing) {
    TempDataFolder folder;
    const std::string db = folder.File(KeyValueStore::kFileName);
    KeyValueStore::SetInt("Options Panel Violence", 1);
    KeyValueStore::SetFloat("Options Panel Gravity", -9.81f);
    KeyValueStore::SetFloat("Options Panel Odd", NAN);
    ASSERT_TRUE(KeyValueStore::Save());
    // The counter is compared before and after each save. This depends on the file using a
    // rollback journal, since in WAL mode SQLite need not raise the counter for each transaction.
    const uint32_t written = FileChangeCounter(db);
    ASSERT_GT(written, 0u);

    // The options page saves every option whenever one changes: the same values again are no change at all.
    KeyValueStore::SetInt("Options Panel Violence", 1);
    KeyValueStore::SetFloat("Options Panel Gravity", -9.81f);
    // NaN is not equal to itself, so a plain == between the old and the new value would see a
    // change here and cause a write.
    KeyValueStore::SetFloat("Options Panel Odd", NAN);
    ASSERT_TRUE(KeyValueStore::Save());
    EXPECT_EQ(FileChangeCounter(db), written);

    struct Case { const char* what; std::function<void()> change; };
    // The cases share one store and build on each other: Violence goes from 1 to 0, Gravity from
    // float to int, and Odd from NaN to minus zero. The last case ends with the 0 that was already
    // stored, yet the delete and set still count as a change to write.
    for (const Case& c : {Case{"another value", [] { KeyValueStore::SetInt("Options Panel Violence", 0); }},
                          Case{"another kind", [] { KeyValueStore::SetInt("Options Panel Gravity", 0); }},
                          Case{"minus zero", [] { KeyValueStore::SetFloat("Options Panel Odd", -0.0f); }},
                          Case{"deleted and set back", [] {
                                   KeyValueStore::DeleteKey("Options Panel Violence");
                                   KeyValueStore::SetInt("Options Panel Violence", 0);
                               }}}) {
        const uint32_t before = FileChangeCounter(db);
        c.change();
        ASSERT_TRUE(KeyValueStore::Save()) << c.what;
        EXPECT_GT(FileChangeCounter(db), before) << c.what << " is written";
    }
    Restart();
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(KeyValueStore::GetInt("Options Panel Violence", -1), 0);
    EXPECT_EQ(KeyValueStore::GetInt("Options Panel Gravity", -1), 0);
    // Minus zero equals zero in a comparison, so only the sign bit shows that it was kept; the
    // positive default would fail.
    EXPECT_TRUE(std::signbit(KeyValueStore::GetFloat("Options Panel Odd", 1)));
}

// A child process saves generation after generation of 3000 keys and is killed at a random moment: whatever the
// moment, the store holds one whole generation.
TEST(KeyValueStore, EverySaveIsAllOrNothingEvenWhenKilledMidway) {
    TempDataFolder folder;
    const int kKeys = 3000;
    for (int attempt = 0; attempt < 4; ++attempt) {
        // An SQLite connection must not be carried across a fork, so the store is closed first.
        // This also drops what the parent loaded in the previous attempt, which makes it read the
        // new child's work from disk.
        KeyValueStore::CloseWithoutSaving();
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            Log::SetQuiet(true);
            // The loop has no normal end: the child stops only by the kill, or through _exit when
            // a save or the pipe fails. _exit skips the destructors and exit handlers inherited
            // from the parent's test run.
            for (int gen = 1;; ++gen) {
                // Each key gets the same number within a generation, so a file mixing two saves
                // shows up as unequal values.
                KeyValueStore::SetInt("generation", gen);
                for (int k = 0; k < kKeys; ++k) KeyValueStore::SetInt("key " + std::to_string(k), gen);
                if (!KeyValueStore::Save()) _exit(3);
                // The parent is told only after the first save is complete, so from then on there
                // is at least one whole generation to find.
                if (gen == 1 && write(ready[1], "x", 1) != 1) _exit(4);
            }
        }
        // With its own write end closed, the parent's read returns 0 if the child dies early,
        // instead of waiting forever.
        close(ready[1]);
        char byte;
        ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the child saved its first generation";
        close(ready[0]);
        // The delays are 3, 14, 25 and 36 milliseconds, to catch the child at different points of
        // its saves.
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + 11 * attempt));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // A child that left through _exit(3) or _exit(4) was not ended by a signal, so its own
        // failures are caught here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "attempt " << attempt << ": the child must not stop on its own";

        int gen = KeyValueStore::GetInt("generation", -1);
        EXPECT_GE(gen, 1) << "attempt " << attempt;
        int mismatched = 0;
        // The default -1 can never equal a generation of 1 or more, so a missing key counts as a
        // mismatch.
        for (int k = 0; k < kKeys; ++k) mismatched += KeyValueStore::GetInt("key " + std::to_string(k), -1) != gen;
        EXPECT_EQ(mismatched, 0) << "attempt " << attempt << ": generation " << gen << " is only partly stored";
    }
}

TEST(KeyValueStore, AnUnreadableDatabaseIsMovedAsideAndAFreshOneStarts) {
    struct Case { const char* name; std::string contents; };
    // The length of 16 keeps the NUL that ends the SQLite signature. With 4080 bytes of junk the
    // file is 4096 bytes long: the start looks right and the rest does not.
    std::string sqliteHeaderThenJunk = std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a');
    for (const Case& c : {Case{"text garbage", "this is not a database at all, just words\n"},
                          Case{"a database header over junk pages", sqliteHeaderThenJunk}}) {
        TempDataFolder folder;
        const std::string db = folder.File(KeyValueStore::kFileName);
        {
            // The inner scope closes the stream, so the contents are on disk before the store
            // opens the file.
            std::ofstream out(db, std::ios::binary);
            out << c.contents;
        }
        Log::SetCapture(true);
        // This is the first access, so the damage is found here, and the capture has to be on
        // already.
        KeyValueStore::SetInt("fresh", 7);
        EXPECT_TRUE(KeyValueStore::isPersistent()) << c.name;
        EXPECT_EQ(CountLinesContaining("moved aside"), 1) << c.name << ": one log line says what happened";
        Log::SetCapture(false);

        std::vector<std::string> aside;
        for (const std::string& name : Files::ListFiles(folder.path, ""))
            if (name.find(".damaged-") != std::string::npos) aside.push_back(name);
        ASSERT_EQ(aside.size(), 1u) << c.name;
        auto kept = Files::ReadAll(folder.File(aside[0]));
        ASSERT_TRUE(kept) << c.name;
        // The comparison covers all bytes: the file may be renamed but not altered, so its
        // contents can still be examined.
        EXPECT_EQ(std::string(kept->begin(), kept->end()), c.contents) << c.name << ": the damaged file is kept";

        ASSERT_TRUE(KeyValueStore::Save()) << c.name;
        Restart();
        EXPECT_EQ(KeyValueStore::GetInt("fresh"), 7) << c.name << ": the fresh store works across restarts";
    }
}

TEST(KeyValueStore, AnUnusableDataFolderKeepsValuesInMemory) {
    TempDataFolder folder;
    // A file where the folder should be.
    std::string blocker = folder.File("not-a-folder");
    std::ofstream(blocker) << "x";
    // No folder can be made below a regular file, so the store cannot create its database here.
    Application::SetPersistentDataPath(blocker + "/inner");
    // Closing makes the next access open the store again, now under the new path.
    KeyValueStore::CloseWithoutSaving();
    Log::SetCapture(true);
    KeyValueStore::SetInt("a", 1);
    EXPECT_EQ(KeyValueStore::GetInt("a"), 1);
    EXPECT_FALSE(KeyValueStore::isPersistent());
    EXPECT_FALSE(KeyValueStore::Save()) << "saving reports the failure";
    EXPECT_GE(CountLinesContaining("in memory only"), 1);
    Log::SetCapture(false);
    EXPECT_EQ(KeyValueStore::GetInt("a"), 1) << "nothing is lost by the failed save";
}

// A database whose key index is damaged but whose rows can still be read: the file goes aside, and every value
// that could be read is in the fresh store, so the player's options survive the damage.
TEST(KeyValueStore, ValuesThatCanStillBeReadFromADamagedDatabaseAreCarriedOver) {
    TempDataFolder folder;
    const std::string db = folder.File(KeyValueStore::kFileName);
    // The ten numbers run from 0 to 99 in steps of 11; with the language they make the 11 values
    // that the log line must report.
    for (int i = 0; i < 10; ++i) KeyValueStore::SetInt("Options Panel " + std::to_string(i), i * 11);
    KeyValueStore::SetString("Language", "Russian");
    ASSERT_TRUE(KeyValueStore::Save());
    // The store must let go of the file before it is edited, and must load it again afterwards to
    // meet the damage.
    Restart();

    // Overwrite the index's page with junk.
    int pageSize = 0, indexPage = 0;
    {
        sqlite3* raw = nullptr;
        // Read-only, so that looking up the page numbers cannot change the file.
        ASSERT_EQ(sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "PRAGMA page_size", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) pageSize = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        // A text primary key is backed by an index with pages of its own, so this index can be
        // ruined while the table's rows stay intact.
        sqlite3_prepare_v2(raw, "SELECT rootpage FROM sqlite_master WHERE type = 'index'", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) indexPage = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(raw);
    }
    ASSERT_GT(pageSize, 0);
    // Page 1 holds the schema, so a root page must be above 1; 0 would mean that no index was
    // found.
    ASSERT_GT(indexPage, 1);
    std::string damaged;
    {
        auto bytes = Files::ReadAll(db);
        ASSERT_TRUE(bytes);
        ASSERT_GE(bytes->size(), static_cast<size_t>(indexPage) * pageSize);
        // SQLite numbers pages from 1, so page N starts at (N - 1) * pageSize: with pages of 4096
        // bytes, page 3 covers bytes 8192 to 12287.
        for (int i = 0; i < pageSize; ++i) (*bytes)[static_cast<size_t>((indexPage - 1) * pageSize + i)] = 0xA5;
        damaged.assign(bytes->begin(), bytes->end());
        std::ofstream(db, std::ios::binary | std::ios::trunc) << damaged;
    }

    Log::SetCapture(true);
    // This first read loads the store, meets the damage and carries the values over, all inside
    // the captured part.
    EXPECT_EQ(KeyValueStore::GetString("Language"), "Russian");
    EXPECT_EQ(CountLinesContaining("with the 11 values that could still be read"), 1);
    Log::SetCapture(false);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(KeyValueStore::GetInt("Options Panel " + std::to_string(i), -1), i * 11) << "key " << i;

    std::vector<std::string> aside;
    for (const std::string& name : Files::ListFiles(folder.path, ""))
        if (name.find(".damaged-") != std::string::npos) aside.push_back(name);
    ASSERT_EQ(aside.size(), 1u);
    auto kept = Files::ReadAll(folder.File(aside[0]));
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::string(kept->begin(), kept->end()), damaged) << "the damaged file is kept as it was";

    // The carried-over values are in the fresh file, not only in memory.
    KeyValueStore::SetInt("After", 1);
    ASSERT_TRUE(KeyValueStore::Save());
    Restart();
    // 7 * 11 = 77, read this time from the fresh file.
    EXPECT_EQ(KeyValueStore::GetInt("Options Panel 7"), 77);
    EXPECT_EQ(KeyValueStore::GetString("Language"), "Russian");
    EXPECT_EQ(KeyValueStore::GetInt("After"), 1);
}

namespace {
// Builds a database with SQL of its own, as another program (or a hand edit) would leave it.
void MakeDatabase(const std::string& path, const std::string& sql) {
    sqlite3* raw = nullptr;
    // A failed ASSERT leaves only this helper, not the test that called it, and needs a function
    // returning void.
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << sql;
    // The pointer stays null when the SQL succeeds, which sqlite3_free accepts.
    sqlite3_free(error);
    sqlite3_close(raw);
}

std::vector<std::string> FilesMovedAside(const std::string& folder) {
    std::vector<std::string> aside;
    for (const std::string& name : Files::ListFiles(folder, ""))
        if (name.find(".damaged-") != std::string::npos) aside.push_back(name);
    return aside;
}
}  // namespace

// Stores another writer (or a hand edit) could leave: odd rows cost only themselves, and a kv of another shape is
// put aside like a damaged file, with what could be read carried over. In every case the store keeps saving.
TEST(KeyValueStore, OddRowsAndTablesOfAnotherShapeLoseOnlyWhatCannotBeRead) {
    const char* kOurs = "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";
    // Without NOT NULL, SQLite lets a NULL into a text primary key, which the case of the row
    // without a key needs. The store takes this table as it is and moves nothing aside.
    const char* kLoose = "CREATE TABLE kv (key TEXT PRIMARY KEY, kind INTEGER, value);";
    struct Case {
        const char* name;
        std::string sql;
        bool movedAside;
        std::vector<std::string> kept;     // these keys load, each with the value 7 (7.5 for floats, "seven" text)
        std::vector<std::string> ignored;  // these keys do not load
        // Text that exactly one log line must contain; null means that loading must log nothing at
        // all.
        const char* said;
    };
    // The kind column holds 0 for a whole number, 1 for a float and 2 for text; 9 or the text
    // 'int' is no kind, so those rows are ignored. Values must also fit: 1099511627776 is 2 to the
    // 40th, too big for 32 bits, and 1e300 exceeds the float range. Bad rows alone leave the file
    // in place, and so does another column order. An extra column, a missing primary key, or a
    // view or index named kv sends the file aside. Unprintable key bytes are escaped in the log
    // line.
    const Case cases[] = {
        {"a row without a key", std::string(kLoose) + "INSERT INTO kv VALUES (NULL, 0, 1);"
             "INSERT INTO kv VALUES ('Options Panel Violence', 0, 7); INSERT INTO kv VALUES ('Language', 2, 'seven');",
         false, {"Options Panel Violence", "Language"}, {}, "a row without a key; ignored"},
        {"text where a float belongs", std::string(kOurs) + "INSERT INTO kv VALUES ('Options Panel Gravity', 1, 'abc');"
             "INSERT INTO kv VALUES ('Options Panel Tiny', 1, 7.5);",
         false, {"Options Panel Tiny"}, {"Options Panel Gravity"}, "holds text where a float belongs"},
        {"a whole number beyond 32 bits", std::string(kOurs) +
             "INSERT INTO kv VALUES ('Options Panel Violence', 0, 1099511627776);"
             "INSERT INTO kv VALUES ('Options Panel Fine', 0, 7);",
         false, {"Options Panel Fine"}, {"Options Panel Violence"}, "holds 1099511627776, beyond a whole number"},
        {"values of other kinds", std::string(kOurs) + "INSERT INTO kv VALUES ('Options Panel Gravity', 1, 1e300);"
             "INSERT INTO kv VALUES ('Language', 2, 5); INSERT INTO kv VALUES ('Consent', 0, 2.5);"
             "INSERT INTO kv VALUES ('Options Panel Odd', 1, x'00ff'); INSERT INTO kv VALUES ('Kind', 9, 1);"
             "INSERT INTO kv VALUES ('Named kind', 'int', 7);"
             "INSERT INTO kv VALUES ('Options Panel Whole', 1, 7.5);",
         false, {"Options Panel Whole"},
         {"Options Panel Gravity", "Language", "Consent", "Options Panel Odd", "Kind", "Named kind"},
         "\"Options Panel Gravity\" holds 1e+300, beyond a float"},
        {"a kv table with its columns in another order",
         "CREATE TABLE kv (value, kind INTEGER, key TEXT PRIMARY KEY); INSERT INTO kv VALUES ('seven', 2, 'Language');",
         false, {"Language"}, {}, nullptr},
        {"a key that is no text to print", std::string(kOurs) + "INSERT INTO kv VALUES (x'1b5b324aff', 1, 'abc');",
         false, {}, {}, "\"\\x1b[2J\\xff\" holds text where a float belongs"},
        {"a kv table with another column", "CREATE TABLE kv (key TEXT PRIMARY KEY, kind INTEGER, value, extra);"
             "INSERT INTO kv VALUES ('Options Panel Violence', 0, 7, 'x'); INSERT INTO kv VALUES ('Language', 2, 'seven', 1);"
             "INSERT INTO kv VALUES ('Options Panel Gravity', 1, 'abc', 1);",
         true, {"Options Panel Violence", "Language"}, {"Options Panel Gravity"},
         "with the 2 values that could still be read"},
        {"a kv table keyed by nothing", "CREATE TABLE kv (key TEXT, kind INTEGER, value);"
             "INSERT INTO kv VALUES ('Language', 2, 'seven');",
         true, {"Language"}, {}, "with the 1 value that could still be read"},
        {"a view named kv", "CREATE TABLE t (key TEXT, kind INTEGER, value); INSERT INTO t VALUES ('Language', 2, 'seven');"
             "CREATE VIEW kv AS SELECT key, kind, value FROM t;",
         true, {"Language"}, {}, "\"kv\" is a view, not a table"},
        {"an index named kv", "CREATE TABLE t (a); CREATE INDEX kv ON t (a);", true, {}, {},
         "\"kv\" is an index, not a table"},
    };
    for (const Case& c : cases) {
        TempDataFolder folder;
        const std::string db = folder.File(KeyValueStore::kFileName);
        MakeDatabase(db, c.sql);
        // Taken before the store first opens the file, as the reference for the copy that may be
        // moved aside.
        auto before = Files::ReadAll(db);
        Log::SetCapture(true);
        // This call is the first access, so it loads the file and produces the log lines checked
        // next.
        EXPECT_TRUE(KeyValueStore::isPersistent()) << c.name;
        // The text after << is built only when a check fails, so front() in the other branch is
        // not reached with an empty log.
        if (c.said) EXPECT_EQ(CountLinesContaining(c.said), 1) << c.name << ": one line says \"" << c.said << "\"";
        else EXPECT_TRUE(Log::Captured().empty()) << c.name << ": " << Log::Captured().front();
        Log::SetCapture(false);
        for (const std::string& k : c.kept) {
            // The stored kind picks the getter, because a getter of another kind would only answer
            // its default.
            switch (KeyValueStore::KindOf(k)) {
                case KeyValueStore::Kind::Int: EXPECT_EQ(KeyValueStore::GetInt(k), 7) << c.name << ": " << k; break;
                case KeyValueStore::Kind::Float: EXPECT_EQ(KeyValueStore::GetFloat(k), 7.5f) << c.name << ": " << k; break;
                case KeyValueStore::Kind::String: EXPECT_EQ(KeyValueStore::GetString(k), "seven") << c.name << ": " << k; break;
                case KeyValueStore::Kind::None: ADD_FAILURE() << c.name << ": " << k << " did not load"; break;
            }
        }
        for (const std::string& k : c.ignored) EXPECT_FALSE(KeyValueStore::HasKey(k)) << c.name << ": " << k;

        std::vector<std::string> aside = FilesMovedAside(folder.path);
        EXPECT_EQ(aside.size(), c.movedAside ? 1u : 0u) << c.name;
        // The size is checked again because a failed EXPECT does not stop the test, and aside[0]
        // needs an element.
        if (c.movedAside && aside.size() == 1) {
            auto kept = Files::ReadAll(folder.File(aside[0]));
            EXPECT_TRUE(kept && before && *kept == *before) << c.name << ": the old file is kept as it was";
        }
        // Saving works, and what was kept is in the file.
        KeyValueStore::SetInt("After", 3);
        EXPECT_TRUE(KeyValueStore::Save()) << c.name;
        Restart();
        EXPECT_EQ(KeyValueStore::GetInt("After"), 3) << c.name;
        // Checked after the restart, so the carried-over values must be in the file and not just
        // in memory.
        for (const std::string& k : c.kept) EXPECT_TRUE(KeyValueStore::HasKey(k)) << c.name << ": " << k << " saved";
    }
}

namespace {
// Runs `body` in a child process as an ordinary user — nobody, when the tests run as root, who may open any file —
// and returns what it found wrong, or why it could not run.
std::string AsOrdinaryUser(const std::function<std::string()>& body) {
    // The pipe brings the findings back: gtest failures recorded in a forked child never reach the
    // parent, so the body returns its complaints as text.
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    pid_t child = fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        close(out[0]);
        std::string found;
        // The order matters: the groups are given up while the process is still root, since after
        // setuid it could no longer change them.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            found = "cannot become an ordinary user";
        else
            found = body();
        if (found.empty()) found = "ok";
        ssize_t written = write(out[1], found.data(), found.size());
        // A short or failed write ends in exit code 1, which the parent reports as a failure of
        // the child.
        _exit(written == static_cast<ssize_t>(found.size()) ? 0 : 1);
    }
    // The read loop ends only when every write end is closed, so the parent's own copy has to go
    // first.
    close(out[1]);
    std::string found;
    char buffer[512];
    // Reading comes before waitpid: a child with more text than the pipe can hold would otherwise
    // block while the parent waits for it to exit.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) found.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Catches a child that crashed or was killed as well as one with a nonzero code, and adds
    // whatever text had arrived.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child process failed: " + found;
    return found == "ok" ? "" : found;
}
}  // namespace

// A store the user's account may not open or write (its permissions changed) is no damaged store: it is left
// exactly as it is, what can be read is read, changes live in memory, and a line says so. Once the permissions are
// back, every value the user had is there.
TEST(KeyValueStore, AStoreThatCannotBeOpenedOrWrittenIsLeftAsItIs) {
    struct Case { const char* name; mode_t mode; bool readable; };
    for (const Case& c : {Case{"no access at all", 0, false}, Case{"read only", 0444, true}}) {
        std::string found = AsOrdinaryUser([&c]() -> std::string {
            std::string wrong;
            // Collects every failed check instead of stopping at the first; an empty string at the
            // end means that all of them held.
            auto check = [&wrong](bool ok, const std::string& what) {
                if (!ok) wrong += what + "; ";
            };
            // Made inside the child, after the change of user, so the folder and the database
            // belong to the account that later calls chmod on them.
            TempDataFolder folder;
            const std::string db = folder.File(KeyValueStore::kFileName);
            KeyValueStore::SetInt("Options Panel Violence", 0);
            KeyValueStore::SetString("Language", "Russian");
            check(KeyValueStore::Save(), "the first save");
            // The store is closed before the permissions change, because a file that is already
            // open keeps the access it was opened with.
            Restart();
            auto before = Files::ReadAll(db);
            chmod(db.c_str(), c.mode);

            Log::SetCapture(true);
            // The stored value is 0 and the default is 1, so the answer tells which was used: 0
            // for the read-only file, 1 for the one that cannot be opened.
            check(KeyValueStore::GetInt("Options Panel Violence", 1) == (c.readable ? 0 : 1),
                  "the stored value is read when the file can be read, else the default holds");
            check(!KeyValueStore::isPersistent(), "the store is not persistent");
            check(CountLinesContaining("the file is left as it is") == 1, "one line says the file is left alone");
            Log::SetCapture(false);
            KeyValueStore::SetInt("Options Panel Violence", 1);
            check(KeyValueStore::GetInt("Options Panel Violence") == 1, "values live in memory");
            check(!KeyValueStore::Save(), "a save says it could not write");
            check(FilesMovedAside(folder.path).empty(), "nothing is moved aside");
            // Access has to come back before the file is read for the comparison, since mode 0
            // would stop ReadAll as well.
            chmod(db.c_str(), 0600);
            auto after = Files::ReadAll(db);
            check(before && after && *before == *after, "the file is unchanged");

            Restart();
            // Memory held 1 before the restart, so the 0 shows that the refused save left the
            // stored value alone.
            check(KeyValueStore::GetInt("Options Panel Violence", 1) == 0, "the user's value is there again");
            check(KeyValueStore::GetString("Language") == "Russian", "so is the language");
            check(KeyValueStore::isPersistent(), "and the store is persistent again");
            return wrong;
        });
        EXPECT_EQ(found, "") << c.name;
    }
}
