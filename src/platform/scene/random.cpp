/*
 * Draws all random numbers from one shared four-word state. InitState fills that state from a
 * seed, NextBits steps it, and the other draws are built on NextBits, so each draw shifts the
 * results of later ones.
 */
#include "platform/scene/random.h"
#include <cmath>

namespace engine {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::InitState(uint64_t seed) {
    for (auto& s : _s) s = SplitMix(seed);
}

uint64_t Random::NextBits() {  // xoshiro256**
    uint64_t result = Rotl(_s[1] * 5, 7) * 9;
    uint64_t t = _s[1] << 17;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = Rotl(_s[3], 45);
    return result;
}

float Random::value() {
    // 24 random bits over 2^24 - 1, so both 0 and 1 can come up.
    return static_cast<float>(NextBits() >> 40) / 16777215.0f;
}

float Random::Range(float a, float b) { return a + (b - a) * value(); }

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Widening first keeps the subtraction from overflowing for far-apart bounds. Range(3, 7) has
    // a span of 4 and yields 3 to 6.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(NextBits() % span));
}

Vector2 Random::insideUnitCircle() {
    float angle = Range(0.0f, 2 * kPi);
    // The square root spreads points evenly by area; using the plain draw as radius would crowd
    // the centre.
    float r = std::sqrt(value());
    return {std::cos(angle) * r, std::sin(angle) * r};
}

Vector2 Random::onUnitCircle() {
    float angle = Range(0.0f, 2 * kPi);
    return {std::cos(angle), std::sin(angle)};
}

// At 0 percent it never fires, since the lowest draw is 0.1.
bool Random::Chance(float percent) { return Range(0.1f, 100.0f) <= percent; }

}  // namespace engine
