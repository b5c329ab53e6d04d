/*
 * Draws one base colour each for shirt, pants and boots in Awake and paints it onto the front
 * pieces, while pieces further back get that colour lowered by one or two steps of _difference.
 * Empty sprite references are skipped.
 */
#include "creatures/random_color.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/random.h"
#include <cmath>

namespace Korvane {

// Hue wraps, so 1.25 equals 0.25. At full saturation and brightness, 0.25 becomes 1.5: sector 1
// with f 0.5, giving (0.5, 1, 0).
engine::Color RandomColor::FromHsv(float h, float s, float v) {
    h = engine::Mathf::Repeat(h, 1) * 6;
    int sector = static_cast<int>(std::floor(h)) % 6;
    float f = h - std::floor(h);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: return {v, t, p, 1};
        case 1: return {q, v, p, 1};
        case 2: return {p, v, t, 1};
        case 3: return {p, q, v, 1};
        case 4: return {t, p, v, 1};
        default: return {v, p, q, 1};
    }
}

namespace {

engine::Color Darker(engine::Color c, float d, int steps) {
    float k = d * static_cast<float>(steps);
    return {c.r - k, c.g - k, c.b - k, 1};
}

void Paint(const RandomColor::Sprites& sprites, engine::Color c) {
    for (const engine::Ref<engine::SpriteRenderer>& s : sprites)
        if (s) s->color = c;
}

engine::Color Draw(float minBrightness, float maxBrightness) {
    float h = engine::Random::Range(0.0f, 1.0f);
    float s = engine::Random::Range(0.0f, 1.0f);
    float v = engine::Random::Range(minBrightness, maxBrightness);
    return RandomColor::FromHsv(h, s, v);
}

}  // namespace

void RandomColor::Awake() {
    engine::Color shirt = Draw(0.5f, 1);
    Paint(_frontShirt, shirt);
    Paint(_shirt, Darker(shirt, _difference, 1));
    Paint(_backShirt, Darker(shirt, _difference, 2));
    // Shirt brightness starts at 0.5, where that of pants ends, so pants are not drawn brighter
    // than the shirt. Boots have equal bounds, which fixes their brightness at 0.25 and leaves
    // only hue and saturation random.
    engine::Color pants = Draw(0.25f, 0.5f);
    Paint(_frontPants, pants);
    Paint(_backPants, Darker(pants, _difference, 1));
    engine::Color boots = Draw(0.25f, 0.25f);
    if (_frontBoot) _frontBoot->color = boots;
    if (_backBoot) _backBoot->color = Darker(boots, _difference, 1);
}

}  // namespace Korvane
