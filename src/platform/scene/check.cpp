#include "platform/scene/check.h"
#include "platform/scene/log.h"
#include <cstdlib>
#include <set>
#include <utility>

namespace engine::detail {

namespace {
// The file's own name, without the folders of the build machine.
const char* FileName(const char* path) {
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/') name = c + 1;
    return name;
}
}  // namespace

void RuleBroken(const char* rule, const char* condition, const char* file, int line) {
    Log::Error("internal rule broken: {} ({} is false at {}:{})", rule, condition, FileName(file), line);
    std::abort();
}

namespace {
// Places are told apart by their file and line; the file names are the compiler's own strings.
std::set<std::pair<const char*, int>>& Told() {
    static std::set<std::pair<const char*, int>> told;
    return told;
}
}  // namespace

void ForgetRefusalsTold() { Told().clear(); }

void InputRefused(const char* what, const char* function, const char* file, int line) {
    if (!Told().emplace(file, line).second) return;
    Log::Warning("{} refused {} ({}:{}); later refusals there are not reported", function, what, FileName(file),
                 line);
}

}  // namespace engine::detail
