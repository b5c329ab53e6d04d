/*
 * Checks the table of interface texts row by row against what Localization hands back once the
 * table is registered, then switches the current language to see that a lookup naming no language
 * follows it.
 */
#include "content/game_texts.h"
#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace engine;
using Korvane::GameTexts;

TEST(GameTexts, EveryRowIsCompleteUniqueAndLoadedWhenTheGameRegistersThem) {
    GameTexts::Register();
    std::set<std::string> keys;
    for (size_t i = 0; i < GameTexts::count(); ++i) {
        const TextRow& row = GameTexts::rows()[i];
        // Has to stop the test on a null pointer, because the next line dereferences all three to
        // find empty strings.
        ASSERT_TRUE(row.key && row.english && row.russian) << "row " << i;
        EXPECT_TRUE(*row.key && *row.english && *row.russian) << "row " << i << " \"" << row.key << "\"";
        EXPECT_TRUE(keys.insert(row.key).second) << "\"" << row.key << "\" is given twice";
        EXPECT_EQ(Localization::Get(row.key, "English"), row.english) << row.key;
        EXPECT_EQ(Localization::Get(row.key, "Russian"), row.russian) << row.key;
    }
    EXPECT_GT(keys.size(), 0u);
    EXPECT_TRUE(Localization::MissingTexts("Russian").empty()) << "every English text has a Russian one";
    ASSERT_TRUE(Localization::SetCurrentLanguage("Russian"));
    EXPECT_EQ(Localization::Get("Options/Gravity"), "Гравитация");
    ASSERT_TRUE(Localization::SetCurrentLanguage("English"));
    EXPECT_EQ(Localization::Get("Options/Gravity"), "Gravity");
}
