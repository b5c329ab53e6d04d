#pragma once
// The benches' clock and its readings in milliseconds.
#include <chrono>

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
