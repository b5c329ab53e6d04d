#pragma once
// The suggestion server's protocol: every request is a GET of "suggestion_box.php" under the server's base address
// (an https address ending in "/"), and the list comes back as text:
//
//   list   suggestion_box.php                                   "<br><br>" id "<br>" title "<br>" description
//                                                               "<br>" score, for each suggestion
//   send   suggestion_box.php?suggestion='TITLE'&description='TEXT'   (each text percent-encoded)
//   vote   suggestion_box.php?id=ID&vote=1 (or -1)
//
// The list is written by strangers, so reading it trusts nothing: a record without its four fields, or whose id or
// score is not a whole number that fits, is left out (and counted); a title or description is shown as plain text
// — valid UTF-8, no control characters, markup as the characters it is made of — and cut to a length that fits a
// row; past kMaxRecords records the rest of the list is left out. The server writes "&", "<" and ">" in its texts
// as "&amp;", "&lt;" and "&gt;", so a title holding "<br>" cannot split a record; reading turns those entities
// (and "&quot;", "&#39;") back into the characters the player typed.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Korvane {

struct SuggestionRecord {
    int id = 0;
    std::string title;
    std::string description;
    int score = 0;
};

struct SuggestionListText {
    std::vector<SuggestionRecord> records;  // in the server's order
    int skipped = 0;      // records left out because they could not be read
    bool cut = false;     // the list held more than kMaxRecords records; the rest were left out
};

class SuggestionBox {
public:
    static constexpr const char* kPage = "suggestion_box.php";
    static constexpr const char* kRecordSeparator = "<br><br>";
    static constexpr const char* kFieldSeparator = "<br>";
    static constexpr size_t kMaxRecords = 500;
    static constexpr size_t kMaxTitleCharacters = 120;
    static constexpr size_t kMaxDescriptionCharacters = 600;
    static constexpr size_t kMaxListBytes = 4 * 1024 * 1024;   // a longer answer fails as a transfer

    static std::string ListAddress(const std::string& base);
    static std::string SendAddress(const std::string& base, std::string_view title, std::string_view description);
    static std::string VoteAddress(const std::string& base, int id, int vote);

    static SuggestionListText ParseList(std::string_view text);
    // A field of the list as a row shows it: entities decoded, made valid UTF-8, control characters dropped (a
    // line break kept only where `lineBreaks` allows, otherwise shown as a space), and cut after `maxCharacters`
    // characters with "…".
    static std::string ShownText(std::string_view field, size_t maxCharacters, bool lineBreaks);
    // Lower case for searching: Latin, Latin-1, Greek and Cyrillic letters.
    static std::string Lower(std::string_view text);
};

}  // namespace Korvane
