#pragma once
// Diagnostic log lines on standard error. Never log secrets (keys, tokens, user text sent to servers).
#include <fmt/format.h>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    enum class Level { Info, Warning, Error };
    template <class... A> static void Info(fmt::format_string<A...> f, A&&... a) {
        Write(Level::Info, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void Warning(fmt::format_string<A...> f, A&&... a) {
        Write(Level::Warning, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void Error(fmt::format_string<A...> f, A&&... a) {
        Write(Level::Error, fmt::format(f, std::forward<A>(a)...));
    }
    static void Write(Level level, std::string_view text);
    // Silences Info lines (headless benchmarks); warnings and errors still show.
    static void SetQuiet(bool quiet) { _quiet = quiet; }
    // Every line written, for tests that check a message appeared; off unless enabled.
    static void SetCapture(bool on);
    static const std::vector<std::string>& Captured();

private:
    static inline bool _quiet = false;
};

// Text from outside (a script, a stored value, a file's bytes, a command-line argument) made safe to show in one
// line of a message: control characters and bytes that are not well-formed UTF-8 are written as escapes (\n, \t,
// \x1b, \xff), so nothing quoted back can drive the terminal, and text longer than `limit` bytes is cut at a
// character boundary and ends in "...".
std::string Printable(std::string_view text, size_t limit = 60);

}  // namespace engine
