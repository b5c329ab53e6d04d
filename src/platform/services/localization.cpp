/*
 * Keeps one key-to-text map per language in a single process-wide object and answers lookups from
 * it. Table rows go through AddRowsTo, which fills the English and Russian maps together, while
 * pair lists and JSON objects end in AddTexts, which fills one language. Every lookup goes through
 * Find, and Get builds its fallback from two such calls. The shared state has no lock, so callers
 * have to keep to one thread or order their calls themselves.
 */
#include "platform/services/localization.h"
#include "platform/scene/log.h"
#include <nlohmann/json.hpp>
#include <algorithm>
#include <map>
#include <set>

namespace engine {

namespace {
struct Tables {
    std::string current = Localization::kEnglish;
    // language → (key → text); std::less<> lets string_view keys look up without a copy.
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> tables;
    // The rows are borrowed, not copied. Clear leaves both fields alone, which is what lets Reset
    // fill the tables again.
    const TextRow* baseRows = nullptr;
    size_t baseCount = 0;
};
Tables& T() {
    static Tables* t = new Tables;  // outlives every static that may look a text up while the program ends
    return *t;
}
// The result points into the map: adding other keys does not move it, but Clear destroys it. Uses
// find rather than [], so asking for an unknown language creates no table.
const std::string* Find(const std::string& language, std::string_view key) {
    auto table = T().tables.find(language);
    if (table == T().tables.end()) return nullptr;
    auto text = table->second.find(key);
    return text == table->second.end() ? nullptr : &text->second;
}
void AddRowsTo(Tables& t, const TextRow* rows, size_t count) {
    auto& english = t.tables[Localization::kEnglish];
    auto& russian = t.tables[Localization::kRussian];
    // Lives for one call, so duplicates are judged within one batch only. Two rows "a" in one call
    // keep the first text; a row "a" in a later call replaces it.
    std::set<std::string_view> seen;
    for (size_t i = 0; i < count; ++i) {
        const TextRow& row = rows[i];
        // Tested before the key is recorded, so an incomplete row does not use up its key and a
        // later complete row with that key is still taken.
        bool complete = row.key && *row.key && row.english && *row.english && row.russian && *row.russian;
        if (!complete) {
            Log::Warning("text table: row {} (\"{}\") lacks a key or a text; skipped", i, row.key ? row.key : "");
            continue;
        }
        if (!seen.insert(row.key).second) {
            Log::Warning("text table: \"{}\" is given twice; the first is kept", row.key);
            continue;
        }
        english[row.key] = row.english;
        russian[row.key] = row.russian;
    }
}
}  // namespace

Event<> Localization::OnLanguageChanged;

const std::string& Localization::currentLanguage() { return T().current; }

bool Localization::SetCurrentLanguage(std::string_view language) {
    // The two built-in languages are accepted even while no table exists, as after Clear.
    bool known = language == kEnglish || language == kRussian || T().tables.count(language) != 0;
    if (!known || language.empty()) {
        Log::Warning("no interface language called \"{}\"", Printable(language));
        return false;
    }
    if (T().current == language) return true;
    // Stored before the event is raised, so a listener that calls Get already receives the new
    // language's texts.
    T().current = std::string(language);
    OnLanguageChanged.Invoke();
    return true;
}

void Localization::SetBaseTable(const TextRow* rows, size_t count) {
    T().baseRows = rows;
    T().baseCount = count;
    AddRows(rows, count);
}

void Localization::AddRows(const TextRow* rows, size_t count) {
    if (rows) AddRowsTo(T(), rows, count);
}

void Localization::AddTexts(const std::string& language,
                            const std::vector<std::pair<std::string, std::string>>& texts) {
    // Creates the table even when the list is empty, and that alone makes the language selectable.
    // With a repeated key the last pair wins.
    auto& table = T().tables[language];
    for (const auto& [key, text] : texts) table[key] = text;
}

bool Localization::AddTextsFromJson(const std::string& language, std::string_view json, std::string* error) {
    auto doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = "not a JSON object";
        return false;
    }
    // Collected first and added only when every entry is a string: {"a": "x", "b": 3} returns
    // false and adds neither.
    std::vector<std::pair<std::string, std::string>> texts;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!it->is_string()) {
            if (error) *error = "the text of \"" + it.key() + "\" is not a string";
            return false;
        }
        texts.emplace_back(it.key(), it->get<std::string>());
    }
    AddTexts(language, texts);
    return true;
}

bool Localization::HasText(const std::string& language, std::string_view key) { return Find(language, key); }

std::string Localization::Get(std::string_view key) { return Get(key, T().current); }

std::string Localization::Get(std::string_view key, const std::string& language) {
    if (const std::string* text = Find(language, key)) return *text;
    if (const std::string* text = Find(kEnglish, key)) return *text;
    return std::string(key);
}

std::vector<std::string> Localization::MissingTexts(const std::string& language) {
    std::vector<std::string> missing;
    auto english = T().tables.find(kEnglish);
    if (english == T().tables.end()) return missing;
    for (const auto& [key, text] : english->second)
        if (!Find(language, key)) missing.push_back(key);
    return missing;
}

void Localization::Clear() {
    T().tables.clear();
    // Assigned directly, so OnLanguageChanged is not raised here.
    T().current = kEnglish;
}

void Localization::Reset() {
    Clear();
    // Before any SetBaseTable the pointer is null and AddRows does nothing, leaving the tables
    // empty.
    AddRows(T().baseRows, T().baseCount);
}

}  // namespace engine
