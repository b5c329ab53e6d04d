#pragma once
// The interface language and the string tables of every text the player reads. Each text is one row of the
// program's text table (the game's is in content/game_texts.cpp): its key, its English text and its Russian text side
// by side, so adding a text is adding one row. A lookup takes the current language's text, then the English one,
// then the key itself, so a missing translation shows English and a missing text shows its key — never nothing.
#include "platform/scene/event.h"
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// One text in both interface languages.
struct TextRow {
    const char* key;
    const char* english;
    const char* russian;
};

class Localization {
public:
    static constexpr const char* kEnglish = "English";
    static constexpr const char* kRussian = "Russian";

    static const std::string& currentLanguage();
    // "English" or "Russian" (or another language that has a table). Refused (false, with a warning) otherwise;
    // OnLanguageChanged is raised when the language actually changes.
    static bool SetCurrentLanguage(std::string_view language);
    static Event<> OnLanguageChanged;

    // The program's own text table (the rows must outlive the program): added now, and again whenever the tables
    // are reset.
    static void SetBaseTable(const TextRow* rows, size_t count);
    // Adds (or replaces) rows: each row's English and Russian texts go to those tables. A key given twice, or a
    // row with an empty key or text, is reported and the first one is kept.
    static void AddRows(const TextRow* rows, size_t count);
    // Adds (or replaces) texts of a language's table.
    static void AddTexts(const std::string& language, const std::vector<std::pair<std::string, std::string>>& texts);
    // The same from a JSON object of key → text. False (nothing added) when it is not such an object.
    static bool AddTextsFromJson(const std::string& language, std::string_view json, std::string* error = nullptr);
    static bool HasText(const std::string& language, std::string_view key);

    // The text of `key` in the current language, else in English, else the key.
    static std::string Get(std::string_view key);
    // The same in a given language.
    static std::string Get(std::string_view key, const std::string& language);
    // Keys that the English table has and `language` lacks (a check that every text is translated).
    static std::vector<std::string> MissingTexts(const std::string& language);
    // Forgets every table, the base table's texts included, and returns to English (tests).
    static void Clear();
    // Forgets every table and adds the base table again, in English.
    static void Reset();
};

}  // namespace engine
