#pragma once
// Two guards that speak only in a development build (Application::isDevelopmentBuild).
//
// KV_CHECK(condition, "rule") states an internal rule the code relies on: an order of calls, a list's invariant.
// A development build stops at once when the rule is broken, naming it and where; a release build does not even
// evaluate the condition and goes on as the code around it allows.
//
// KV_REFUSED(condition, "what") is for bad input a call refuses without a fuss (a non-finite position, a NaN
// force): it is the condition's value, and when that is true a development build says so once for that place in
// the code, so a caller feeding NaN every frame learns of it without a flood.
//
//     if (KV_REFUSED(!p.IsFinite(), "a position that is not finite")) return;
#include "platform/scene/application.h"

namespace engine::detail {
[[noreturn]] void RuleBroken(const char* rule, const char* condition, const char* file, int line);
void InputRefused(const char* what, const char* function, const char* file, int line);
void ForgetRefusalsTold();   // tests: every place may tell again
inline bool Refused(bool refused, const char* what, const char* function, const char* file, int line) {
    if (refused && Application::isDevelopmentBuild()) [[unlikely]]
        InputRefused(what, function, file, line);
    return refused;
}
}  // namespace engine::detail

#define KV_CHECK(condition, rule)                                                                   \
    do {                                                                                            \
        if (::engine::Application::isDevelopmentBuild() && !(condition)) [[unlikely]]              \
            ::engine::detail::RuleBroken(rule, #condition, __FILE__, __LINE__);                     \
    } while (false)

#define KV_REFUSED(condition, what) (::engine::detail::Refused((condition), what, __func__, __FILE__, __LINE__))
