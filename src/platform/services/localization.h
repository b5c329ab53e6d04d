#pragma once
// The interface language and the string tables of every text the player reads. The game registers one table per
// language (key → text); a lookup takes the current language's text, then the English one, then the key itself,
// so a missing translation shows English and a missing text shows its key — never nothing.
#include "platform/scene/event.h"
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Localization {
public:
    static constexpr const char* kEnglish = "English";
    static constexpr const char* kRussian = "Russian";

    static const std::string& currentLanguage();
    // "English" or "Russian" (or another language that has a table). Refused (false, with a warning) otherwise;
    // OnLanguageChanged is raised when the language actually changes.
    static bool SetCurrentLanguage(std::string_view language);
    static Event<> OnLanguageChanged;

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
    // Forgets every table and returns to English (tests).
    static void Clear();
};

}  // namespace engine
