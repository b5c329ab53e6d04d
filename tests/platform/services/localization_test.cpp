#include "platform/scene/log.h"
#include "platform/services/localization.h"
#include <gtest/gtest.h>
#include <iterator>

using namespace engine;

namespace {
struct Tables {
    Tables() {
        Localization::Clear();
        Localization::AddTexts("English", {{"Options", "Options"}, {"Restart", "Restart"}, {"Only English", "Hi"}});
        Localization::AddTexts("Russian", {{"Options", "Настройки"}, {"Restart", "Заново"}});
    }
    ~Tables() {
        Localization::Reset();
        Localization::OnLanguageChanged.Clear();
    }
};
}  // namespace

TEST(Localization, FallsBackToEnglishThenToTheKey) {
    Tables tables;
    EXPECT_EQ(Localization::currentLanguage(), "English");
    struct Case { const char* language; const char* key; const char* text; };
    for (auto c : {Case{"English", "Options", "Options"}, Case{"Russian", "Options", "Настройки"},
                   Case{"Russian", "Only English", "Hi"}, Case{"Russian", "Nowhere", "Nowhere"},
                   Case{"English", "Nowhere", "Nowhere"}, Case{"Russian", "", ""}}) {
        ASSERT_TRUE(Localization::SetCurrentLanguage(c.language));
        EXPECT_EQ(Localization::Get(c.key), c.text) << c.language << " / \"" << c.key << "\"";
        EXPECT_EQ(Localization::Get(c.key, c.language), c.text) << c.language << " / \"" << c.key << "\"";
    }
    EXPECT_EQ(Localization::MissingTexts("Russian"), std::vector<std::string>{"Only English"});
}

TEST(Localization, LanguageChangesAreAnnouncedAndUnknownOnesRefused) {
    Tables tables;
    int changes = 0;
    Localization::OnLanguageChanged.Add([&] { ++changes; });
    EXPECT_TRUE(Localization::SetCurrentLanguage("Russian"));
    EXPECT_TRUE(Localization::SetCurrentLanguage("Russian"));
    EXPECT_EQ(changes, 1) << "only an actual change is announced";
    Log::SetCapture(true);
    EXPECT_FALSE(Localization::SetCurrentLanguage("Klingon"));
    EXPECT_FALSE(Localization::SetCurrentLanguage(""));
    EXPECT_EQ(Log::Captured().size(), 2u) << "each refusal says so";
    // A language read from a damaged store is quoted back only by its start, with control characters escaped.
    EXPECT_FALSE(Localization::SetCurrentLanguage("\x1b[2J" + std::string(50 << 20, 'x')));
    ASSERT_EQ(Log::Captured().size(), 3u);
    EXPECT_LT(Log::Captured().back().size(), 120u);
    EXPECT_NE(Log::Captured().back().find("\"\\x1b[2Jxxx"), std::string::npos) << Log::Captured().back();
    Log::SetCapture(false);
    EXPECT_EQ(Localization::currentLanguage(), "Russian");
    EXPECT_EQ(changes, 1);
}

TEST(Localization, TablesLoadFromJson) {
    Tables tables;
    std::string error;
    EXPECT_TRUE(Localization::AddTextsFromJson("Russian", R"({"Only English": "Привет", "Save": "Сохранить"})"));
    EXPECT_EQ(Localization::Get("Only English", "Russian"), "Привет");
    EXPECT_TRUE(Localization::HasText("Russian", "Save"));
    for (const char* bad : {"[1, 2]", "{\"a\": 3}", "not json", ""}) {
        EXPECT_FALSE(Localization::AddTextsFromJson("Russian", bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    EXPECT_FALSE(Localization::HasText("Russian", "a")) << "a refused table adds nothing";
}

TEST(Localization, RowsWithADuplicateKeyOrAMissingTextAreReportedAndSkipped) {
    Tables tables;
    const TextRow rows[] = {
        {"Fresh", "Fresh", "Свежий"},
        {"Fresh", "Second", "Второй"},
        {"No Russian", "Only English", ""},
        {"", "No key", "Нет ключа"},
        {"Null", nullptr, "Пусто"},
    };
    Log::SetCapture(true);
    Localization::AddRows(rows, std::size(rows));
    auto lines = Log::Captured();
    Log::SetCapture(false);
    EXPECT_EQ(lines.size(), 4u) << "one line for each bad row";
    EXPECT_EQ(Localization::Get("Fresh", "English"), "Fresh") << "the first of two rows is kept";
    EXPECT_EQ(Localization::Get("Fresh", "Russian"), "Свежий");
    EXPECT_FALSE(Localization::HasText("English", "No Russian")) << "an incomplete row adds nothing";
    EXPECT_FALSE(Localization::HasText("English", "Null"));
}

// The program's base table comes back whenever the tables are reset.
TEST(Localization, TheBaseTableComesBackOnReset) {
    static const TextRow rows[] = {{"Base/Hello", "Hello", "Привет"}};
    Localization::SetBaseTable(rows, std::size(rows));
    Localization::Clear();
    EXPECT_EQ(Localization::Get("Base/Hello", "Russian"), "Base/Hello") << "cleared";
    Localization::Reset();
    EXPECT_EQ(Localization::Get("Base/Hello", "Russian"), "Привет");
    Localization::SetBaseTable(nullptr, 0);
    Localization::Reset();
}
