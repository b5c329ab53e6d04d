/*
 * Paints the game's sprites in code and keeps the finished ones in a map, under text keys spelled
 * from their arguments, so a repeated request returns the stored sprite. Boxes, capsules, circles
 * and polygons become pixel-space shapes, go through PaintShape and then Pack, which bleeds their
 * edge colours, adds them to the shared atlas and fills the map. Planks go to the atlas without
 * the bleed, and splats leave it a painter to run later. Noise comes from hashed coordinates and
 * fixed seeds, so the same arguments give the same grain.
 */
#include "content/art/art.h"
#include "content/art/art_paint.h"
#include "platform/render/atlas.h"
#include "platform/render/raster.h"
#include "platform/scene/log.h"
#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <map>

namespace Korvane::Art {

namespace detail {

namespace {
// The arithmetic is unsigned, so negative coordinates and overflow wrap in a defined way. Only the
// low 24 bits are kept, as many as a float holds exactly; dividing by 2^24 - 1 gives 0 to 1 with
// both ends possible.
float Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / 16777215.0f;
}

// Blends the hashed values of the four lattice corners round the point. Only x wraps at the
// period, so the noise tiles sideways but not up and down.
float WrappedValueNoise(float x, float y, int period, uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // Smoothstep flattens the blend at the lattice lines, which would otherwise show as creases:
    // 0.25 becomes 0.15625, while 0 and 1 stay put.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // The lattice column and the next one, wrapped into 0..period-1 (one division, not four).
    int x0 = ix, x1 = ix + 1;
    if (period > 0) {
        x0 = ix % period;
        // The remainder keeps the sign of its left side: with period 4, column -1 gives -1, is
        // lifted to 3, and its right neighbour becomes 0.
        if (x0 < 0) x0 += period;
        x1 = x0 + 1 == period ? 0 : x0 + 1;
    }
    float a = Hash(x0, iy, seed), b = Hash(x1, iy, seed), c = Hash(x0, iy + 1, seed), d = Hash(x1, iy + 1, seed);
    return engine::Mathf::LerpUnclamped(engine::Mathf::LerpUnclamped(a, b, tx), engine::Mathf::LerpUnclamped(c, d, tx),
                                        ty);
}
}  // namespace

// Adds octaves of doubled frequency and halved strength. The period doubles with the frequency, so
// each octave still repeats over the same stretch of x: for period 4 the second one samples x * 2
// with period 8.
float TileNoise(float x, float y, int period, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0, f = 1;
    for (int i = 0; i < std::max(octaves, 1); ++i) {
        sum += WrappedValueNoise(x * f, y * f, period * static_cast<int>(f), seed + static_cast<uint32_t>(i) * 101u) * amp;
        norm += amp;
        amp *= 0.5f;
        f *= 2;
    }
    // Dividing by the summed strengths keeps the result within 0 to 1 for whatever octave count:
    // two octaves weigh 0.5 + 0.25 = 0.75.
    return sum / norm;
}

// Spreads the colour of visible pixels into the clear ones round them, one ring per pass. Texture
// filtering mixes neighbouring colours, so without this the clear pixels' own colour would show as
// a fringe along the edges.
void BleedEdges(engine::Image& image, int passes) {
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0) return;
    // Clear pixels that got a colour keep alpha 0; `known` marks the ones whose colour means something.
    std::vector<uint8_t> known(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) known[static_cast<size_t>(y) * w + x] = image.at(x, y)[3] > 0;
    std::vector<std::pair<int, int>> fresh;
    for (int pass = 0; pass < passes; ++pass) {
        fresh.clear();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (known[static_cast<size_t>(y) * w + x]) continue;
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || !known[static_cast<size_t>(ny) * w + nx]) continue;
                        const uint8_t* p = image.at(nx, ny);
                        r += p[0];
                        g += p[1];
                        b += p[2];
                        ++n;
                    }
                // No coloured neighbour yet: a later pass may reach this pixel. This also keeps
                // the averages below from dividing by zero.
                if (n == 0) continue;
                uint8_t* p = image.at(x, y);
                p[0] = static_cast<uint8_t>(r / n);
                p[1] = static_cast<uint8_t>(g / n);
                p[2] = static_cast<uint8_t>(b / n);
                p[3] = 0;
                fresh.push_back({x, y});
            }
        if (fresh.empty()) break;
        // Marked only after the whole scan. Marked at once, a pixel would feed its right and lower
        // neighbours in the same pass, and the colour would run further that way than the other.
        for (auto [x, y] : fresh) known[static_cast<size_t>(y) * w + x] = 1;
    }
}

}  // namespace detail

namespace {

using detail::Dice;

constexpr float kPixelsPerUnit = 200;   // art is painted at twice the main camera's resolution, for zooming in

// Being local, the map is built on the first call, so art may be requested even while other
// globals are still being set up.
std::map<std::string, engine::SpritePtr>& Cache() {
    static std::map<std::string, engine::SpritePtr> cache;
    return cache;
}

// Takes the image by value because the bleed changes it. Callers try Cached with the same key
// first; otherwise the picture would be painted and added again.
engine::SpritePtr Pack(const std::string& key, engine::Image image) {
    detail::BleedEdges(image);
    engine::SpritePtr s = engine::Atlas::Shared().Add(image, {0.5f, 0.5f}, kPixelsPerUnit, key);
    Cache()[key] = s;
    return s;
}

// Null means nothing is stored under the key. The pointer stays good when more sprites are added,
// since a map's entries do not move.
const engine::SpritePtr* Cached(const std::string& key) {
    auto it = Cache().find(key);
    return it == Cache().end() ? nullptr : &it->second;
}

// A new Look field that affects painting must be added here, or looks that differ only in it would
// share one sprite. Rounding merges near-equal values: fills of 0.5001 and 0.5004 both read 0.500.
std::string LookKey(const Look& l) {
    return fmt::format("{:.3f},{:.3f},{:.3f},{:.3f}/{:.3f},{:.3f},{:.3f},{:.3f}/{:.4f}/{:.3f}", l.fill.r, l.fill.g,
                       l.fill.b, l.fill.a, l.outline.r, l.outline.g, l.outline.b, l.outline.a, l.outlineWidth,
                       l.shading);
}

// Rounds to whole pixels and keeps sizes drawable: 0.25 units give 50 pixels, zero or a negative
// size gives 1, and 10 units or more stop at 2000.
int Pixels(float units) {
    if (!std::isfinite(units)) return 1;
    return std::clamp(static_cast<int>(std::lround(units * kPixelsPerUnit)), 1, 2000);
}

engine::Color Darker(engine::Color c, float k) { return {c.r * (1 - k), c.g * (1 - k), c.b * (1 - k), c.a}; }

// A shape's picture: filled with a soft top-to-bottom gradient, bevelled toward the light at the upper left, and
// outlined on the inside of its edge, so the drawn outline and the shape's size agree.
engine::Image PaintShape(const engine::Shape& shape, int w, int h, const Look& look) {
    engine::Raster r(w, h);
    float s = engine::Mathf::Clamp01(look.shading);
    // Rows count downward, so the darker end is at the foot: the default shading of 0.35 takes
    // 0.28 * 0.35, about a tenth, off the colour there.
    r.Fill(shape, engine::Paint::Linear({0, 0}, look.fill, {0, static_cast<float>(h)}, Darker(look.fill, 0.28f * s)));
    float small = static_cast<float>(std::min(w, h));
    if (s > 0) r.Shade(shape, {-0.6f, -0.8f}, std::max(2.0f, small * 0.3f), 0.45f * s);
    // The cap stops the outline from swallowing small shapes: the default 0.015 units make 3
    // pixels, but on a canvas 6 pixels across only 1.8.
    float ow = std::min(look.outlineWidth * kPixelsPerUnit, small * 0.3f);
    // The path is shrunk by half the outline's width, so a 3-pixel outline runs along a path 1.5
    // pixels inside the edge. A quarter of a pixel or less is not drawn.
    if (ow > 0.25f && look.outline.a > 0) r.Outline(shape.Grow(-ow * 0.5f), ow, look.outline);
    return r.Take();
}

// A one-pixel clear margin round every shape: rotated sprites then get their edges smoothed by filtering.
constexpr int kMargin = 1;

}  // namespace

engine::SpritePtr RoundedBox(engine::Vector2 size, float corner, const Look& look) {
    std::string key = fmt::format("box {:.4f}x{:.4f} r{:.4f} {}", size.x, size.y, corner, LookKey(look));
    if (auto* s = Cached(key)) return *s;
    int w = Pixels(size.x), h = Pixels(size.y);
    // The margin shifts the centre along with the canvas: a box 100 pixels wide is centred at 51
    // on a canvas of 102, so the sprite's middle pivot falls on the middle of the shape.
    engine::Vector2 c{w * 0.5f + kMargin, h * 0.5f + kMargin};
    engine::Shape shape = engine::Shape::RoundedBox(c, {w * 0.5f, h * 0.5f}, std::max(0.0f, corner) * kPixelsPerUnit);
    return Pack(key, PaintShape(shape, w + 2 * kMargin, h + 2 * kMargin, look));
}

engine::SpritePtr Capsule(engine::Vector2 size, const Look& look) {
    std::string key = fmt::format("capsule {:.4f}x{:.4f} {}", size.x, size.y, LookKey(look));
    if (auto* s = Cached(key)) return *s;
    int w = Pixels(size.x), h = Pixels(size.y);
    engine::Vector2 c{w * 0.5f + kMargin, h * 0.5f + kMargin};
    float radius = std::min(w, h) * 0.5f;
    // Half the straight part between the round ends. At 200 by 50 pixels the radius is 25 and the
    // end centres lie 75 either side of the middle, so the caps reach exactly 100. Equal sides
    // leave no straight part, which makes a circle.
    engine::Vector2 half = w >= h ? engine::Vector2{w * 0.5f - radius, 0} : engine::Vector2{0, h * 0.5f - radius};
    engine::Shape shape = engine::Shape::Capsule(c - half, c + half, radius);
    return Pack(key, PaintShape(shape, w + 2 * kMargin, h + 2 * kMargin, look));
}

engine::SpritePtr Circle(float diameter, const Look& look) {
    std::string key = fmt::format("circle {:.4f} {}", diameter, LookKey(look));
    if (auto* s = Cached(key)) return *s;
    int d = Pixels(diameter);
    engine::Vector2 c{d * 0.5f + kMargin, d * 0.5f + kMargin};
    return Pack(key, PaintShape(engine::Shape::Circle(c, d * 0.5f), d + 2 * kMargin, d + 2 * kMargin, look));
}

engine::SpritePtr Polygon(const std::vector<engine::Vector2>& points, const Look& look) {
    if (points.size() < 3) {
        engine::Log::Warning("art: a polygon needs at least three points (got {})", points.size());
        return nullptr;
    }
    std::string key = "polygon";
    for (engine::Vector2 p : points) key += fmt::format(" {:.4f},{:.4f}", p.x, p.y);
    key += ' ';
    key += LookKey(look);
    if (auto* s = Cached(key)) return *s;
    // The pivot is the sprite's centre, so the canvas is centred on the origin and reaches the farthest point.
    float ex = 0, ey = 0;
    for (engine::Vector2 p : points) {
        // Checked before anything is stored, so a bad point never gets a cache entry and each such
        // call warns again.
        if (!p.IsFinite()) {
            engine::Log::Warning("art: a polygon point is not a finite number");
            return nullptr;
        }
        ex = std::max(ex, std::fabs(p.x));
        ey = std::max(ey, std::fabs(p.y));
    }
    // The farthest point counts for both sides: points running from x = 0 to 0.5 still get 2 * 100
    // + 2 = 202 pixels, half of them left of the pivot.
    int w = 2 * Pixels(ex) + 2 * kMargin, h = 2 * Pixels(ey) + 2 * kMargin;
    std::vector<engine::Vector2> px;
    px.reserve(points.size());
    // World y points up and image rows run down, hence the minus: on a canvas 202 high, y = 0.5
    // lands on 101 - 100 = 1, just inside the margin.
    for (engine::Vector2 p : points) px.push_back({w * 0.5f + p.x * kPixelsPerUnit, h * 0.5f - p.y * kPixelsPerUnit});
    return Pack(key, PaintShape(engine::Shape::Polygon(std::move(px)), w, h, look));
}

// ---- wood ----

engine::Image PaintPlank(int L, int T) {
    L = std::max(L, 8);
    T = std::max(T, 4);
    engine::Image img(L, T);
    const engine::Color light{0.80f, 0.60f, 0.38f, 1}, dark{0.55f, 0.36f, 0.20f, 1};
    // Grain lines run along the board and wander a little; the noise lattice repeats exactly once along the tile,
    // so its two ends join without a seam.
    const int period = 4;
    const float cell = static_cast<float>(L) / period;
    for (int y = 0; y < T; ++y)
        for (int x = 0; x < L; ++x) {
            // u runs from 0 to 4 over the board's length. Where a noise call below scales u, its
            // period is scaled by the same factor; change one without the other and the seam
            // shows.
            float u = x / cell, v = static_cast<float>(y) / T;
            float warp = detail::TileNoise(u, v * 1.5f, period, 11) * 2 - 1;
            float rings = v * 4.5f + warp * 0.9f + detail::TileNoise(u * 2, v * 3, period * 2, 23, 2) * 0.3f;
            // One dark line per whole step of rings, so about four and a half across the board,
            // bent by the warp. The two squarings below raise this to the fourth power: a middling
            // 0.5 drops to 0.0625 and only the peaks stay dark.
            float g = 0.5f + 0.5f * std::sin(rings * 2 * engine::kPi);
            g *= g;
            g *= g;                                                   // narrow dark lines, wide light wood
            float late = 0.5f + 0.5f * std::sin(rings * 4 * engine::kPi + 1.3f);
            // Stretched along the grain: on a board of 400 by 50 pixels a noise cell is 12.5
            // pixels long and 1.25 high, which reads as fine fibres.
            float fibre = detail::TileNoise(u * 8, v * 40, period * 8, 37, 2);
            float shade = g * 0.8f + late * late * 0.18f + (fibre - 0.5f) * 0.4f;
            engine::Color c = engine::Color::Lerp(light, dark, engine::Mathf::Clamp01(shade));
            // The second coordinate is fixed, so this slow change of brightness, 0.92 to 1.08, is
            // the same down a whole column.
            float tone = 0.92f + 0.16f * detail::TileNoise(u * 0.5f + 0.3f, 0.5f, period / 2, 5, 2);
            c = {c.r * tone, c.g * tone, c.b * tone, 1};
            img.SetPixel(x, y, c);
        }
    // The board's long edges: a dark rim, a bright bevel under the top one and a shadow over the bottom one.
    int rim = std::max(1, T / 14), bevel = std::max(1, T / 10);
    for (int x = 0; x < L; ++x)
        for (int y = 0; y < T; ++y) {
            engine::Color c = img.GetPixel(x, y);
            // The rim is tested first and wins over the bevels. With 50 rows, 0-2 and 47-49 are
            // rim, 3-7 are lit and 42-46 are shaded. Only the row decides, so the side edges still
            // join.
            if (y < rim || y >= T - rim) {
                c = engine::Color::Lerp(c, {0.22f, 0.13f, 0.07f, 1}, 0.85f);
            } else if (y < rim + bevel) {
                c = engine::Color::Lerp(c, {1, 0.92f, 0.78f, 1}, 0.35f);
            } else if (y >= T - rim - bevel) {
                c = engine::Color::Lerp(c, {0.25f, 0.15f, 0.08f, 1}, 0.35f);
            }
            img.SetPixel(x, y, c);
        }
    return img;
}

engine::SpritePtr Plank(float thickness) {
    // Written as a negated test so that NaN fails it too. The fallback comes before the key, so
    // bad sizes share the usual plank's sprite.
    if (!(thickness > 0) || !std::isfinite(thickness)) thickness = 0.25f;
    std::string key = fmt::format("plank {:.4f}", thickness);
    if (auto* s = Cached(key)) return *s;
    engine::Image img = PaintPlank(Pixels(2), Pixels(thickness));
    // Does not use Pack: the plank is opaque throughout, so there are no clear pixels to bleed
    // into. It has no margin either, which would leave a gap at each tile joint.
    engine::SpritePtr s = engine::Atlas::Shared().Add(img, {0.5f, 0.5f}, kPixelsPerUnit, key);
    Cache()[key] = s;
    return s;
}

// ---- blood ----

engine::Image PaintSplat(int variant, int S) {
    S = std::max(S, 16);
    // The variant alone seeds the dice. Rolls are taken in sequence, so one more or fewer here
    // changes everything drawn after it.
    Dice dice(static_cast<uint32_t>(variant) * 7919u + 17u);
    float fs = static_cast<float>(S);
    // Braces evaluate left to right, so x is rolled before y on every compiler; plain function
    // arguments would not promise that.
    engine::Vector2 c{fs * 0.5f + dice.Range(-0.04f, 0.04f) * fs, fs * 0.5f + dice.Range(-0.04f, 0.04f) * fs};
    float r = fs * dice.Range(0.2f, 0.25f);
    std::vector<float> harmonics{dice.Range(0.08f, 0.16f), dice.Range(0.05f, 0.1f), dice.Range(0.03f, 0.07f),
                                 dice.Range(0.02f, 0.05f), dice.Range(0.01f, 0.03f)};
    engine::Shape blood = engine::Shape::Blob(c, r, harmonics, static_cast<uint32_t>(variant) + 3u);
    // A few lobes pushed out of the main pool.
    int lobes = 2 + static_cast<int>(dice.Unit() * 3);
    for (int i = 0; i < lobes; ++i) {
        float a = dice.Range(0, 2 * engine::kPi), d = r * dice.Range(0.55f, 0.85f);
        blood = blood.Union(
            engine::Shape::Circle(c + engine::Vector2{std::cos(a), std::sin(a)} * d, r * dice.Range(0.3f, 0.5f)));
    }
    // Streaks thrown outward, thinning to a drop at their tip, and loose droplets further out.
    int streaks = 2 + static_cast<int>(dice.Unit() * 4);
    for (int i = 0; i < streaks; ++i) {
        float a = dice.Range(0, 2 * engine::kPi);
        engine::Vector2 dir{std::cos(a), std::sin(a)};
        float w = fs * dice.Range(0.014f, 0.024f);
        // No further than the picture's edge allows, tip drop included.
        float room = fs * 0.5f - (c - engine::Vector2{fs * 0.5f, fs * 0.5f}).magnitude() - w * 2.6f - 2;
        // With a picture of 120 pixels, a centred pool and w = 2.4, room is 60 - 6.24 - 2 = 51.76,
        // so a streak of 52.5 is cut to that. The tip drop reaches 0.8 + 1.5 = 2.3 widths past the
        // end, within the 2.6 set aside.
        float len = std::min(r * dice.Range(1.2f, 1.75f), room);
        // Thinner the further it flew, ending in the drop that pulled it.
        engine::Vector2 a0 = c + dir * (r * 0.6f), a1 = c + dir * (r * 0.6f + (len - r * 0.6f) * 0.55f),
                        a2 = c + dir * len;
        blood = blood.Union(engine::Shape::Capsule(a0, a1, w)).Union(engine::Shape::Capsule(a1, a2, w * 0.6f));
        blood = blood.Union(engine::Shape::Ellipse(a2 + dir * (w * 0.8f), {w * 1.5f, w * 1.1f}, a * engine::kRad2Deg));
    }
    int drops = 5 + static_cast<int>(dice.Unit() * 7);
    for (int i = 0; i < drops; ++i) {
        float a = dice.Range(0, 2 * engine::kPi), d = r * dice.Range(1.15f, 1.85f);
        // Droplets shrink with distance: the last factor falls from 1.21 at 1.15 radii to 0.79 at
        // 1.85.
        float dr = fs * dice.Range(0.01f, 0.035f) * (1.9f - d / r * 0.6f);
        engine::Vector2 p = c + engine::Vector2{std::cos(a), std::sin(a)} * d;
        // Stay inside the picture, margin included.
        float lim = fs * 0.5f - dr - 2;
        engine::Vector2 off = p - engine::Vector2{fs * 0.5f, fs * 0.5f};
        // Pulled back toward the picture's middle, not the pool's. At 120 pixels with dr = 3 the
        // limit is 55, so a drop 58 out moves to 55 in the same direction.
        if (off.magnitude() > lim) p = engine::Vector2{fs * 0.5f, fs * 0.5f} + off.normalized() * lim;
        blood = blood.Union(engine::Shape::Circle(p, std::max(dr, 1.2f)));
    }
    engine::Raster ras(S, S);
    const engine::Color deep{0.42f, 0.02f, 0.03f, 0.95f}, fresh{0.62f, 0.04f, 0.05f, 0.95f};
    ras.Fill(blood, engine::Paint::Radial(c, r * 1.6f, fresh, deep));
    ras.Noise(0.12f, fs * 0.08f, static_cast<uint32_t>(variant) + 41u, &blood);
    // A drying rim darker than the pool, and a faint wet sheen toward the light.
    ras.Outline(blood.Grow(-fs * 0.012f), fs * 0.02f, {0.25f, 0.0f, 0.02f, 0.55f});
    ras.Shade(blood, {-0.6f, -0.8f}, fs * 0.05f, 0.22f);
    return ras.Take();
}

engine::SpritePtr Splat(int variant, float size) {
    // The second remainder brings negative variants into range: -1 becomes 5, and 7 becomes 1.
    variant = ((variant % kSplatVariants) + kSplatVariants) % kSplatVariants;
    if (!(size > 0) || !std::isfinite(size)) size = 0.6f;
    std::string key = fmt::format("splat {} {:.4f}", variant, size);
    if (auto* s = Cached(key)) return *s;
    // Painted the first time blood lands.
    const int pixels = std::max(Pixels(size), 16);
    // The atlas is told the size now and gets the picture later. That size has the same floor of
    // 16 as PaintSplat, so both agree for tiny splats. The painter captures by value because it
    // may run after this call has returned.
    engine::SpritePtr s = engine::Atlas::Shared().AddOnFirstUse(
        pixels, pixels,
        [variant, pixels] {
            engine::Image image = PaintSplat(variant, pixels);
            // Done here because a splat does not pass through Pack.
            detail::BleedEdges(image);
            return image;
        },
        {0.5f, 0.5f}, kPixelsPerUnit, key);
    Cache()[key] = s;
    return s;
}

std::vector<engine::SpritePtr> Splats(float size) {
    std::vector<engine::SpritePtr> all;
    for (int i = 0; i < kSplatVariants; ++i) all.push_back(Splat(i, size));
    return all;
}

// ---- icons (pictures in icons.cpp) ----

namespace detail {
std::string NormalIconName(std::string_view name);
}

// The cache key uses the normalised name, so spellings that normalise alike share one sprite. An
// unknown name is not cached: each request tries again and logs again.
engine::SpritePtr Icon(std::string_view name) {
    std::string norm = detail::NormalIconName(name);
    std::string key = "icon " + norm;
    if (auto* s = Cached(key)) return *s;
    engine::Image img = PaintIcon(name);
    if (img.empty()) {
        engine::Log::Warning("art: there is no icon named \"{}\"", name);
        return nullptr;
    }
    return Pack(key, std::move(img));
}

}  // namespace Korvane::Art
