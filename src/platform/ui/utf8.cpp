/*
 * Converts between UTF-8 bytes and code points. Next is the one decoder, and the reading functions
 * loop over it, so they agree on what counts as a character; Append is the one encoder. Both put
 * U+FFFD in place of what they cannot represent.
 */
#include "platform/ui/utf8.h"

namespace engine::utf8 {

// The caller must keep `pos` below the text's size, as the first byte is read unchecked. Each path
// moves `pos` forward, which is what ends the callers' loops.
char32_t Next(std::string_view text, size_t& pos) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    unsigned char c = s[pos];
    if (c < 0x80) { ++pos; return c; }
    int extra;
    char32_t cp, min;
    // C0 and C1 could only start overlong forms and F5 upwards would exceed U+10FFFF, so none of
    // them is accepted as a lead byte.
    if (c >= 0xC2 && c <= 0xDF) { extra = 1; cp = c & 0x1F; min = 0x80; }
    else if (c >= 0xE0 && c <= 0xEF) { extra = 2; cp = c & 0x0F; min = 0x800; }
    else if (c >= 0xF0 && c <= 0xF4) { extra = 3; cp = c & 0x07; min = 0x10000; }
    else { ++pos; return kReplacement; }
    if (pos + static_cast<size_t>(extra) >= n) { ++pos; return kReplacement; }  // cut short
    for (int i = 1; i <= extra; ++i) {
        unsigned char d = s[pos + i];
        // Only the lead byte is given up, so the byte that broke the sequence is decoded afresh:
        // E2 41 gives U+FFFD, then "A".
        if ((d & 0xC0) != 0x80) { ++pos; return kReplacement; }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (d & 0x3F);
    }
    // The lead byte alone cannot rule these out: E0 80 80 is well shaped but gives 0, below the
    // three-byte minimum 0x800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++pos; return kReplacement; }
    pos += static_cast<size_t>(extra) + 1;
    return cp;
}

void Append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Sanitize(std::string_view text) {
    if (IsValid(text)) return std::string(text);
    std::string out;
    // A replaced byte grows from one byte to three; the 8 spare bytes cover four of them before
    // the string must reallocate.
    out.reserve(text.size() + 8);
    for (size_t pos = 0; pos < text.size();) Append(out, Next(text, pos));
    return out;
}

bool IsValid(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        size_t before = pos;
        char32_t cp = Next(text, pos);
        // A genuine U+FFFD takes three bytes; a replacement for a bad byte takes one.
        if (cp == kReplacement && pos - before == 1) return false;
    }
    return true;
}

std::vector<char32_t> Decode(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) out.push_back(Next(text, pos));
    return out;
}

std::string Encode(const std::vector<char32_t>& codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) Append(out, cp);
    return out;
}

size_t Length(std::string_view text) {
    size_t n = 0;
    for (size_t pos = 0; pos < text.size(); ++n) Next(text, pos);
    return n;
}

size_t OffsetOf(std::string_view text, size_t index) {
    size_t pos = 0;
    for (size_t i = 0; i < index && pos < text.size(); ++i) Next(text, pos);
    return pos;
}

}  // namespace engine::utf8
