#include "platform/scene/log.h"
#include "platform/services/localization.h"
#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Tables {
    Tables() {
        Localization::Clear();
        Localization::AddTexts("English", {{"Options", "Options"}, {"Restart", "Restart"}, {"Only English", "Hi"}});
        Localization::AddTexts("Russian", {{"Options", "Настройки"}, {"Restart", "Заново"}});
    }
    ~Tables() {
        Localization::Clear();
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
    Log::SetQuiet(true);
    EXPECT_FALSE(Localization::SetCurrentLanguage("Klingon"));
    EXPECT_FALSE(Localization::SetCurrentLanguage(""));
    Log::SetQuiet(false);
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
