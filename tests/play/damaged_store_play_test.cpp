// The game started over a store another program (or a hand edit) has left odd: a row without a key, values of
// the wrong kind, a blood amount no human can have. The game plays with its defaults where a value cannot be one,
// keeps every value that can, and goes on saving.
#include "support/play_run.h"
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <filesystem>

using namespace play_test;
namespace fs = std::filesystem;

class DamagedStorePlay : public PlayTest {};

TEST_F(DamagedStorePlay, OddStoredValuesLeaveTheDefaultsAndTheRestLoads) {
    const std::string data = _data;
    fs::create_directories(data);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data + "/store.sqlite").c_str(), &db), SQLITE_OK);
        // A key column that lets a NULL in, as an older or foreign writer may have made it.
        const char* sql = "CREATE TABLE kv (key TEXT PRIMARY KEY, kind INTEGER, value);"
                          "INSERT INTO kv VALUES (NULL, 0, 1);"
                          "INSERT INTO kv VALUES ('Options Panel Gravity', 1, 'abc');"
                          "INSERT INTO kv VALUES ('Options Panel Violence', 0, 1099511627776);"
                          "INSERT INTO kv VALUES ('Options Panel HumanInitialBloodAmount', 1, -5.0);"
                          "INSERT INTO kv VALUES ('Options Panel StainRemovingDelay', 1, 42.0);";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    engine::RunOptions o = Options(20);
    o.frameTime = 1.0 / 60;
    Json report = Play(Script(), o);

    const Json& options = report.at("options");
    EXPECT_EQ(options.at("Gravity"), -10.0) << "text is no gravity: the world keeps falling";
    EXPECT_EQ(options.at("Violence"), true) << "2^40 is no toggle's value";
    EXPECT_EQ(options.at("HumanInitialBloodAmount"), 5000.0);
    EXPECT_EQ(options.at("StainRemovingDelay"), 42.0) << "the good value beside the keyless row loads";
    EXPECT_NE(report.at("gravity").dump().find("-10"), std::string::npos) << report.at("gravity").dump();
    ASSERT_FALSE(report.at("humans").empty());
    for (const Json& h : report.at("humans")) {
        EXPECT_EQ(h.at("alive"), true);
        EXPECT_GT(h.at("blood").get<double>(), 0);
    }

    // The store kept saving: the language settled at the start is in the file for the next run.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data + "/store.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM kv WHERE key = 'Language'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
}
