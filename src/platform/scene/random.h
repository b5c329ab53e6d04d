#pragma once
// One seedable generator for all game randomness, so a fixed seed and a fixed frame time repeat a run exactly.
// Float ranges include both ends; integer ranges exclude the upper end.
#include "platform/scene/math.h"
#include <cstdint>

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    static float value();                      // [0, 1], both ends possible
    static float Range(float a, float b);      // between a and b, both ends possible
    static int Range(int a, int b);            // a <= n < b; a when b <= a
    static Vector2 insideUnitCircle();
    static Vector2 onUnitCircle();
    // A per-cent chance: draws from 0.1 to 100 and fires when the draw is at most `percent`.
    static bool Chance(float percent);
    static uint64_t NextBits();

private:
    static inline uint64_t _s[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                                    0x2545F4914F6CDD1Dull};
};

}  // namespace engine
