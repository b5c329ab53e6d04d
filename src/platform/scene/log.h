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

}  // namespace engine
