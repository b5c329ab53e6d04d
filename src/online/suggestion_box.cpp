#include "online/suggestion_box.h"
#include "platform/net/url.h"
#include "platform/ui/utf8.h"
#include <charconv>
#include <limits>

namespace Korvane {

namespace {

// A decimal whole number that fits an int, with an optional minus sign; the spaces and line breaks a server may
// leave around it do not count.
bool ReadInteger(std::string_view text, int& out) {
    size_t first = text.find_first_not_of(" \t\r\n");
    size_t last = text.find_last_not_of(" \t\r\n");
    if (first == std::string_view::npos) return false;
    text = text.substr(first, last - first + 1);
    if (text.empty() || text.front() == '+') return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// "&amp;", "&lt;", "&gt;", "&quot;" and "&#39;" (or "&apos;") as the characters they stand for; anything else
// after "&" stays as it is.
std::string DecodeEntities(std::string_view text) {
    static const std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&apos;", '\''}};
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        bool decoded = false;
        if (text[i] == '&')
            for (const auto& [entity, c] : kEntities)
                if (text.substr(i, entity.size()) == entity) {
                    out += c;
                    i += entity.size();
                    decoded = true;
                    break;
                }
        if (!decoded) out += text[i++];
    }
    return out;
}

// Splits `text` at every `separator`.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + separator.size())
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

char32_t LowerCodePoint(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;          // Latin-1 capitals
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;         // Greek capitals
    if (c >= 0x410 && c <= 0x42F) return c + 32;                        // Cyrillic А-Я
    if (c >= 0x400 && c <= 0x40F) return c + 80;                        // Cyrillic Ѐ-Џ (Ё among them)
    return c;
}

}  // namespace

std::string SuggestionBox::ListAddress(const std::string& base) { return base + kPage; }

std::string SuggestionBox::SendAddress(const std::string& base, std::string_view title, std::string_view description) {
    return base + kPage + "?suggestion='" + engine::UrlEncode(title) + "'&description='" +
           engine::UrlEncode(description) + "'";
}

std::string SuggestionBox::VoteAddress(const std::string& base, int id, int vote) {
    return base + kPage + "?id=" + std::to_string(id) + "&vote=" + std::to_string(vote);
}

SuggestionListText SuggestionBox::ParseList(std::string_view text) {
    SuggestionListText list;
    size_t first = text.find(kRecordSeparator);
    if (first == std::string_view::npos) return list;   // the text before the first separator is no record
    text.remove_prefix(first + std::string_view(kRecordSeparator).size());
    size_t start = 0;
    const std::string_view separator = kRecordSeparator;
    while (start <= text.size()) {
        if (list.records.size() >= kMaxRecords) {
            list.cut = true;
            break;
        }
        size_t end = text.find(separator, start);
        std::string_view record = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::vector<std::string_view> fields = Split(record, kFieldSeparator);
        SuggestionRecord r;
        if (fields.size() == 4 && ReadInteger(fields[0], r.id) && ReadInteger(fields[3], r.score)) {
            r.title = ShownText(fields[1], kMaxTitleCharacters, false);
            r.description = ShownText(fields[2], kMaxDescriptionCharacters, true);
            list.records.push_back(std::move(r));
        } else {
            ++list.skipped;
        }
        if (end == std::string_view::npos) break;
        start = end + separator.size();
    }
    return list;
}

std::string SuggestionBox::ShownText(std::string_view field, size_t maxCharacters, bool lineBreaks) {
    // Entities are decoded before anything is cut, so a cut never splits one; the field is bounded first, so a
    // megabyte of title costs no more than a row's worth.
    const size_t bound = maxCharacters * 8 + 64;
    std::string decoded = DecodeEntities(field.substr(0, bound));
    std::string out;
    size_t characters = 0;
    bool cut = field.size() > bound;
    for (size_t pos = 0; pos < decoded.size();) {
        char32_t c = engine::utf8::Next(decoded, pos);
        if (c == '\r') continue;
        if (c == '\n' || c == '\t') c = lineBreaks && c == '\n' ? U'\n' : U' ';
        else if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029) continue;
        if (characters == maxCharacters) {
            cut = true;
            break;
        }
        engine::utf8::Append(out, c);
        ++characters;
    }
    if (cut) out += "\u2026";
    return out;
}

std::string SuggestionBox::Lower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) engine::utf8::Append(out, LowerCodePoint(engine::utf8::Next(text, pos)));
    return out;
}

}  // namespace Korvane
