/*
 * Answers the suggestion box's requests and serves the configuration document. SuggestionBox picks
 * listing, sending or voting by the parameters present; each branch checks its input where it has
 * some, calls `_store` and turns the outcome into an Answer with a status and a body. Texts are
 * stored as they came, less their outer quotes, and are escaped only when listed. ConfigDocument
 * stands apart and reads its file anew on each call.
 */
#include "suggestion_service.h"
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

namespace suggestion_server {

namespace {

Answer Text(int status, std::string body) { return {status, std::move(body), "text/plain; charset=utf-8"}; }

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, surrogates or values past U+10FFFF.
bool IsUtf8(const std::string& s) {
    // The least value that needs this many continuation bytes: C0 80 would decode to 0, below
    // 0x80, and is refused as overlong.
    static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte tell how many bytes follow: 110 one, 1110 two, 11110
        // three. A continuation byte in the lead's place gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // A sequence cut off by the end is refused before its bytes are read: for a text of just
        // E2 82, 0 + 2 >= 2.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0)) return false;
        // The mask keeps the lead byte's value bits: 0x1F, 0x0F or 0x07 for one, two or three
        // further bytes. E2 82 AC gives 2, then 0x82, then 0x20AC.
        uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
        for (int k = 1; k <= extra; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// Control characters other than a line break (and a tab) in a description.
bool HasControlCharacters(const std::string& s, bool lineBreaksAllowed) {
    // Read as unsigned: where char is signed, the bytes of non-ASCII letters would be negative and
    // fall below 0x20.
    for (unsigned char c : s) {
        if (c == 0x7F) return true;
        if (c < 0x20 && !(lineBreaksAllowed && (c == '\n' || c == '\r' || c == '\t'))) return true;
    }
    return false;
}

bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// The game sends each text between single quotes; a value without them is taken as it stands.
std::string Unquoted(const std::string& value) {
    // The size test keeps a lone quote from counting as both ends. Only the outer pair goes, so
    // quotes inside the text stay.
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') return value.substr(1, value.size() - 2);
    return value;
}

// A decimal whole number that fits 64 bits, with an optional sign and nothing else.
bool ParseInteger(const std::string& text, int64_t& out) {
    // Twenty characters hold the longest value, -9223372036854775808.
    if (text.empty() || text.size() > 20) return false;
    size_t start = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (start == text.size()) return false;
    // strtoll would skip leading blanks, so the characters are checked before it runs.
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

// The one value of a parameter; false when it is missing or given twice.
bool Single(const Params& params, const std::string& name, std::string& out) {
    if (params.count(name) != 1) return false;
    out = params.find(name)->second;
    return true;
}

bool OnlyNames(const Params& params, std::set<std::string> allowed) {
    for (const auto& [name, value] : params)
        if (!allowed.count(name)) return false;
    return true;
}

}  // namespace

// Goes over the input once, so the ampersand of an entity it has just added is not escaped again.
// A tag in a title becomes plain text and cannot pass for one of ListText's separators.
std::string SuggestionService::Neutralise(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string SuggestionService::ListText(const std::vector<StoredSuggestion>& suggestions) {
    std::string out;
    for (const StoredSuggestion& s : suggestions) {
        out += "<br><br>";
        out += std::to_string(s.id);
        out += "<br>";
        out += Neutralise(s.title);
        out += "<br>";
        out += Neutralise(s.description);
        out += "<br>";
        out += std::to_string(s.score);
    }
    return out;
}

// The order decides mixed requests: one with both "suggestion" and "id" goes to Send, which
// refuses it for the extra name.
Answer SuggestionService::SuggestionBox(const Params& params) {
    if (params.empty()) return List();
    if (params.count("suggestion")) return Send(params);
    if (params.count("id") || params.count("vote")) return Vote(params);
    return Text(400, "unknown request: list with no query, send with suggestion and description, vote with id "
                     "and vote");
}

Answer SuggestionService::List() {
    auto suggestions = _store.List(kMaxListed);
    // An empty box is no failure: it gives status 200 with an empty body.
    if (!suggestions) return Text(500, "the suggestions cannot be read");
    return Text(200, ListText(*suggestions));
}

Answer SuggestionService::Send(const Params& params) {
    std::string title, description;
    if (!OnlyNames(params, {"suggestion", "description"}) || !Single(params, "suggestion", title) ||
        !Single(params, "description", description))
        return Text(400, "a suggestion needs one title and one description");
    // Unquoted before the checks, so that a pair of quotes with nothing between them counts as
    // blank and the limits measure the text alone.
    title = Unquoted(title);
    description = Unquoted(description);
    if (IsBlank(title) || IsBlank(description)) return Text(400, "the title and the description may not be empty");
    if (title.size() > kMaxTitleBytes || description.size() > kMaxDescriptionBytes)
        return Text(413, "the title may hold " + std::to_string(kMaxTitleBytes) + " bytes and the description " +
                             std::to_string(kMaxDescriptionBytes));
    if (!IsUtf8(title) || !IsUtf8(description)) return Text(400, "the text is not UTF-8");
    if (HasControlCharacters(title, false) || HasControlCharacters(description, true))
        return Text(400, "the text holds control characters");
    // Stored unescaped, as ListText escapes on the way out; doing it here as well would show
    // readers the entities themselves.
    if (!_store.Add(title, description)) return Text(500, "the suggestion could not be stored");
    return Text(200, "OK");
}

Answer SuggestionService::Vote(const Params& params) {
    std::string idText, voteText;
    int64_t id = 0, vote = 0;
    // Evaluated left to right, so each number is parsed only once its text was found. A vote that
    // gets through is 1 or -1, which makes the cast to int below lossless.
    if (!OnlyNames(params, {"id", "vote"}) || !Single(params, "id", idText) || !Single(params, "vote", voteText) ||
        !ParseInteger(idText, id) || !ParseInteger(voteText, vote) || (vote != 1 && vote != -1))
        return Text(400, "a vote needs a whole-number id and a vote of 1 or -1");
    switch (_store.Vote(id, static_cast<int>(vote))) {
        case VoteResult::Counted: return Text(200, "OK");
        case VoteResult::NoSuchSuggestion: return Text(404, "there is no suggestion " + std::to_string(id));
        case VoteResult::Failed: break;
    }
    return Text(500, "the vote could not be stored");
}

Answer ConfigDocument(const std::string& path) {
    if (path.empty()) return Text(404, "no remote configuration is served here");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Text(404, "no remote configuration document");
    std::string body;
    // One byte more than the limit is asked for, which tells a document that just fits from one
    // that is too long.
    body.resize(kMaxConfigBytes + 1);
    in.read(body.data(), static_cast<std::streamsize>(body.size()));
    // A document shorter than the buffer sets the stream's end and fail bits but not its bad bit,
    // so only a real read error ends here.
    if (in.bad()) return Text(500, "the remote configuration cannot be read");
    body.resize(static_cast<size_t>(in.gcount()));
    if (body.size() > kMaxConfigBytes) return Text(500, "the remote configuration document is too long");
    return {200, std::move(body), "application/json"};
}

}  // namespace suggestion_server
