/*
 * Writes log lines to standard error and, while capture is on, also keeps their text in memory.
 */
#include "platform/scene/log.h"
#include <cstdio>

namespace engine {
namespace {
bool g_capture = false;
std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}
}  // namespace

void Log::Write(Level level, std::string_view text) {
    // Runs before the quiet check, so silenced Info lines are captured too, without a prefix.
    if (g_capture) Lines().emplace_back(text);
    if (level == Level::Info && _quiet) return;
    const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

void Log::SetCapture(bool on) {
    g_capture = on;
    Lines().clear();
}

const std::vector<std::string>& Log::Captured() { return Lines(); }

}  // namespace engine
