/*
 * Writes diagnostic lines to standard error, optionally keeping a copy in memory, and turns
 * outside text into a printable single line. Write is the one path for all levels, and the capture
 * flag and list are shared by the whole process without a lock. Printable walks its input with
 * SequenceLength, which decides whether the next bytes form a character or must be escaped.
 */
#include "platform/scene/log.h"
#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
bool g_capture = false;
std::vector<std::string>& Lines() {
    // Built on first use, so the list is ready even for a call made during static initialisation.
    static std::vector<std::string> lines;
    return lines;
}
}  // namespace

void Log::Write(Level level, std::string_view text) {
    // Captured before the quiet check and without the prefix, so a silenced Info line is still
    // recorded.
    if (g_capture) Lines().emplace_back(text);
    if (level == Level::Info && _quiet) return;
    const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

void Log::SetCapture(bool on) {
    g_capture = on;
    // Switching in either direction empties the list, so captured lines must be read before
    // capture is turned off.
    Lines().clear();
}

const std::vector<std::string>& Log::Captured() { return Lines(); }

namespace {
// The length of the well-formed UTF-8 sequence at the start of `s` (no overlong forms, no surrogates, nothing
// above U+10FFFF), or 0.
size_t SequenceLength(std::string_view s) {
    auto byte = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
    auto continuation = [&](size_t i) { return i < s.size() && (byte(i) & 0xC0) == 0x80; };
    // Reads the first byte unchecked, so the text must not be empty.
    unsigned char b = byte(0);
    if (b < 0x80) return 1;
    // Leads 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they fall through to 0.
    if (b >= 0xC2 && b <= 0xDF) return continuation(1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        if (!continuation(1) || !continuation(2)) return 0;
        if (b == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
        if (b == 0xED && byte(1) > 0x9F) return 0;   // a surrogate
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
        if (b == 0xF0 && byte(1) < 0x90) return 0;   // overlong
        if (b == 0xF4 && byte(1) > 0x8F) return 0;   // above U+10FFFF
        return 4;
    }
    return 0;
}
}  // namespace

std::string Printable(std::string_view text, size_t limit) {
    std::string out;
    out.reserve(std::min(text.size(), limit) + 8);
    for (size_t i = 0; i < text.size();) {
        size_t n = SequenceLength(text.substr(i));
        auto b = static_cast<unsigned char>(text[i]);
        // C1 controls (U+0080..U+009F) are two bytes starting 0xC2; some terminals act on them as well.
        bool control = n == 1 ? b < 0x20 || b == 0x7F
                              : n == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        std::string piece;
        if (n == 0 || control) {
            // A malformed byte has length 0 and is escaped alone, so decoding resumes at the very
            // next byte and the loop always advances.
            n = std::max<size_t>(n, 1);
            if (b == '\n') piece = "\\n";
            else if (b == '\t') piece = "\\t";
            else if (b == '\r') piece = "\\r";
            else
                for (size_t k = 0; k < n; ++k)
                    piece += fmt::format("\\x{:02x}", static_cast<unsigned char>(text[i + k]));
        } else {
            piece = text.substr(i, n);
        }
        // The whole piece is tested, so no character or escape is split. At limit 60 with 58 bytes
        // written, a three-byte character does not fit and the result is those 58 bytes plus the
        // dots.
        if (out.size() + piece.size() > limit) return out + "...";
        out += piece;
        i += n;
    }
    return out;
}

}  // namespace engine
