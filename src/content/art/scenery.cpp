// The world's scenery: the sky and the far land behind the play area, the ground, the stone of walls, and the cliffs
// and the bank of cloud that close the world. Every layer that runs sideways repeats seamlessly, so a board of any
// width shows one continuous landscape.
#include "content/art/art.h"
#include "content/art/art_paint.h"
#include "platform/render/atlas.h"
#include "platform/render/camera.h"
#include "platform/render/raster.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <map>

namespace Korvane::Art {

namespace {

using detail::Dice;
using detail::TileNoise;

std::map<std::string, engine::SpritePtr>& SceneryCache() {
    static std::map<std::string, engine::SpritePtr> cache;
    return cache;
}

engine::SpritePtr Packed(const std::string& key, engine::Image image, float pixelsPerUnit,
                         engine::Vector2 pivot = {0.5f, 0.5f}) {
    detail::BleedEdges(image);   // soft edges over the sky, never a dark fringe
    engine::SpritePtr s = engine::Atlas::Shared().Add(image, pivot, pixelsPerUnit, key);
    SceneryCache()[key] = s;
    return s;
}

const engine::SpritePtr* Cached(const std::string& key) {
    auto it = SceneryCache().find(key);
    return it == SceneryCache().end() ? nullptr : &it->second;
}

engine::Color Hex(uint32_t rgb) { return engine::Color::Hex(rgb); }
engine::Color Mix(engine::Color a, engine::Color b, float t) {
    return engine::Color::Lerp(a, b, engine::Mathf::Clamp01(t));
}
engine::Color Scale(engine::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The afternoon's colours, shared by the layers so the far land melts into the sky's haze.
const engine::Color kSkyTop = Hex(0x3b7fcf), kSkyMid = Hex(0x78b1e4), kHorizon = Hex(0xd9e8ef), kWarm = Hex(0xf2e3c4);

// A ridge line across a layer `w` pixels wide: pixel rows from the top, repeating exactly every `w` pixels.
float RidgeAt(float x, int w, float base, float amplitude, int period, uint32_t seed) {
    float u = x / static_cast<float>(w) * static_cast<float>(period);
    float n = TileNoise(u, 0.37f, period, seed, 5);
    // Sharpened a little, so peaks read as peaks and valleys stay broad.
    n = engine::Mathf::Clamp01((n - 0.25f) / 0.6f);
    n = n * n * (3 - 2 * n);
    return base - amplitude * n;
}

// One layer of land: the ridge filled downward with `top` fading to `bottom`, anti-aliased across the ridge by
// four sub-columns, with a lighter rim along the crest where the sun catches it.
engine::Image PaintLand(int w, int h, float base, float amplitude, int period, uint32_t seed, engine::Color top,
                        engine::Color bottom, engine::Color rim, float mottle) {
    engine::Image img(w, h);
    detail::EachLine(w, [&](int x) {
        float ridge[4];
        for (int s = 0; s < 4; ++s) ridge[s] = RidgeAt(x + (s + 0.5f) / 4, w, base, amplitude, period, seed);
        float crest = (ridge[0] + ridge[1] + ridge[2] + ridge[3]) / 4;
        for (int y = 0; y < h; ++y) {
            float cover = 0;
            for (float r : ridge) cover += engine::Mathf::Clamp01(y + 1.0f - r);
            cover *= 0.25f;
            if (cover <= 0) continue;
            float depth = (y - crest) / std::max(1.0f, h - crest);
            engine::Color c = Mix(top, bottom, depth * 1.3f);
            float n = TileNoise(x * 16.0f / w, y / 48.0f, 16, seed + 5u, 3);
            c = Scale(c, 1 + (n - 0.5f) * mottle);
            float fromCrest = y - crest;
            if (fromCrest < 6) c = Mix(c, rim, (1 - fromCrest / 6) * 0.55f);
            c.a = cover;
            img.SetPixel(x, y, c);
        }
    });
    return img;
}

// A round-crowned tree standing on the ridge at x, drawn at x and one layer-width either side so the seam agrees.
void Tree(engine::Raster& r, float x, float groundY, float size, engine::Color crown, engine::Color trunk, int w) {
    for (float shift : {-static_cast<float>(w), 0.0f, static_cast<float>(w)}) {
        float cx = x + shift;
        if (cx < -size * 2 || cx > w + size * 2) continue;
        engine::Shape stem =
            engine::Shape::RoundedBox({cx, groundY - size * 0.55f}, {size * 0.09f, size * 0.6f}, size * 0.05f);
        r.Fill(stem, trunk);
        engine::Shape top = engine::Shape::Circle({cx, groundY - size * 1.35f}, size * 0.62f)
                        .Union(engine::Shape::Circle({cx - size * 0.45f, groundY - size * 1.0f}, size * 0.45f))
                        .Union(engine::Shape::Circle({cx + size * 0.42f, groundY - size * 1.05f}, size * 0.48f));
        r.Fill(top, engine::Paint::Radial({cx - size * 0.3f, groundY - size * 1.7f}, size * 1.6f, Scale(crown, 1.25f),
                                  Scale(crown, 0.8f)));
        r.Shade(top, {-0.6f, -0.8f}, size * 0.25f, 0.25f);
    }
}

engine::Image PaintSky(int h) {
    engine::Image img(8, h);
    for (int y = 0; y < h; ++y) {
        float t = static_cast<float>(y) / (h - 1);   // 0 at the top
        engine::Color c = t < 0.55f ? Mix(kSkyTop, kSkyMid, t / 0.55f)
                            : t < 0.9f ? Mix(kSkyMid, kHorizon, (t - 0.55f) / 0.35f)
                                       : Mix(kHorizon, kWarm, (t - 0.9f) / 0.1f);
        for (int x = 0; x < 8; ++x) img.SetPixel(x, y, c);
    }
    return img;
}

engine::Image PaintSun(int n) {
    engine::Raster r(n, n);
    engine::Vector2 c{n * 0.5f, n * 0.5f};
    float core = n * 0.16f;
    r.Fill(engine::Shape::Circle(c, n * 0.49f), engine::Paint::Radial(c, n * 0.49f, engine::Color::Hex(0xfff3c8, 0.55f),
                                                      engine::Color::Hex(0xfff3c8, 0.0f)));
    r.Fill(
        engine::Shape::Circle(c, core * 1.5f),
        engine::Paint::Radial(c, core * 1.5f, engine::Color::Hex(0xfff8dc, 0.7f), engine::Color::Hex(0xfff0c0, 0.0f)));
    r.Fill(engine::Shape::Circle(c, core), engine::Paint::Radial(c, core, Hex(0xfffdf2), Hex(0xfff0b8)));
    return r.Take();
}

engine::Image PaintCloud(int variant, int w, int h) {
    engine::Raster r(w, h);
    Dice dice(static_cast<uint32_t>(variant) * 131u + 7u);
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    float bottom = fh * 0.78f;
    // A flat base and a row of billows, tallest in the middle.
    engine::Shape cloud =
        engine::Shape::RoundedBox({fw * 0.5f, bottom - fh * 0.1f}, {fw * 0.4f, fh * 0.12f}, fh * 0.12f);
    int puffs = 4 + variant % 3;
    for (int i = 0; i < puffs; ++i) {
        float t = (i + 0.5f) / puffs;
        float x = fw * (0.14f + 0.72f * t) + dice.Range(-0.03f, 0.03f) * fw;
        float rad = fh * (0.16f + 0.2f * std::sin(t * engine::kPi)) * dice.Range(0.85f, 1.15f);
        cloud = cloud.Union(engine::Shape::Circle({x, bottom - rad * 0.9f}, rad));
    }
    r.Fill(cloud, engine::Paint::Linear({0, fh * 0.1f}, Hex(0xffffff), {0, bottom}, Hex(0xdbe5f0)));
    r.Shade(cloud, {-0.3f, -1}, fh * 0.12f, 0.18f);
    engine::Image img = r.Take();
    // Clouds are a little see-through, so the sky's gradient shows in them.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = static_cast<uint8_t>(img.rgba[i] * 0.92f);
    return img;
}

// Keeps a backdrop layer partly with the main camera, so far land drifts slower than the play area when the view
// pans: 1 stays fixed on the screen, 0 stays fixed in the world. Land moves only sideways, so its foot never lifts
// off the ground line.
class Parallax : public engine::Component {
public:
    engine::Vector2 factor{0.5f, 0.2f};
    engine::Vector3 home;

protected:
    void LateUpdate() override {
        engine::Camera* cam = engine::Camera::main();
        if (!cam) return;
        engine::Vector3 at = cam->transform().position();
        transform().SetPosition({home.x + at.x * factor.x, home.y + at.y * factor.y, home.z});
    }
};

engine::SpriteRenderer* Layer(const char* name, engine::Transform* parent, const engine::SpritePtr& sprite,
                              engine::Vector3 at, int order, engine::Vector2 tiledSize = {},
                              engine::Vector2 parallax = {}) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform().SetPosition(at);
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->sprite = sprite;
    r->sortingOrder = order;
    if (tiledSize.x > 0) {
        r->drawMode = engine::SpriteDrawMode::Tiled;
        r->SetSize(tiledSize);
    }
    if (parallax.x != 0 || parallax.y != 0) {
        auto* p = go->AddComponent<Parallax>();
        p->factor = parallax;
        p->home = at;
    }
    return r;
}

}  // namespace

const Backdrop& BackdropArt() {
    static const Backdrop art = [] {
        Backdrop a;
        a.skyTop = kSkyTop;
        a.horizon = kHorizon;
        // Sky: a tall gradient stretched over the whole backdrop.
        a.sky = Packed("scenery sky", PaintSky(512), 512.0f / 60.0f);
        a.sun = Packed("scenery sun", PaintSun(256), 64);
        for (int i = 0; i < 3; ++i) a.clouds.push_back(Packed(fmt::format("scenery cloud {}", i), PaintCloud(i, 320, 128), 48));
        // Far mountains, blue with haze and light snow-coloured crests; 32 units to a repeat.
        {
            engine::Image far = PaintLand(1024, 384, 330, 270, 8, 3, Hex(0x93a9c6), Mix(Hex(0xa9bcd2), kHorizon, 0.6f),
                                  Hex(0xdfe8f2), 0.08f);
            a.mountains = Packed("scenery mountains", far, 32, {0.5f, 0});
        }
        // Near hills with a line of trees; 25.6 units to a repeat.
        {
            const int w = 1024, h = 256;
            engine::Raster r(w, h);
            r.Draw(PaintLand(w, h, 170, 90, 4, 9, Hex(0x86c164), Hex(0x4c8a3e), Hex(0xb5dd8a), 0.16f), 0, 0);
            Dice dice(23);
            for (int i = 0; i < 16; ++i) {
                float x = (i + dice.Range(0.1f, 0.9f)) * w / 16.0f;
                float ground = RidgeAt(x, w, 170, 90, 4, 9) + 6;
                float size = dice.Range(9, 19);
                if (dice.Unit() < 0.25f) continue;
                Tree(r, x, ground, size, Mix(Hex(0x3f8a3a), Hex(0x2f6e32), dice.Unit()), Hex(0x5b4030), w);
            }
            a.hills = Packed("scenery hills", r.Take(), 40, {0.5f, 0});
        }
        return a;
    }();
    return art;
}

engine::GameObject* BuildBackdrop(engine::Bounds2 area, float groundY, engine::Transform* parent) {
    const Backdrop& art = BackdropArt();
    engine::GameObject* root = engine::GameObject::Create("Backdrop", parent);
    engine::Transform* t = &root->transform();
    engine::Vector2 size = area.size(), centre = area.center();
    float width = std::max(size.x, 1.0f) * 2;   // room for the parallax drift either way
    // Far to near; the order keeps them behind everything the game draws, z only sets them well back.
    // The sky keeps sideways with the camera, so it covers any view that pans along the board.
    engine::SpriteRenderer* sky = Layer("Sky", t, art.sky, {centre.x, centre.y, 40}, -1000, {}, {1, 0});
    engine::Vector2 skySize = sky->sprite->size();
    sky->transform().SetLocalScale({width / skySize.x, std::max(size.y, 1.0f) * 1.4f / skySize.y, 1});
    // The sun and the clouds sit at heights the usual view shows, and further up for a view zoomed out.
    Layer("Sun", t, art.sun, {centre.x + 6, groundY + 7.5f, 39}, -999, {}, {0.9f, 0.6f});
    struct Puff {
        float x, y, scale;
    };
    const Puff puffs[] = {{-9, 8.5f, 1}, {-1, 11, 0.8f}, {8, 7.2f, 0.9f}, {17, 10.5f, 1.1f}, {-19, 12, 0.9f},
                          {-27, 7.8f, 1}, {26, 8.2f, 0.85f}, {3, 17, 1.2f}, {-13, 21, 1}, {14, 24, 1.1f}};
    int i = 0;
    for (const Puff& p : puffs) {
        if (std::fabs(p.x) > size.x * 0.5f + 6 || p.y > size.y) continue;
        engine::SpriteRenderer* c = Layer("Cloud", t, art.clouds[static_cast<size_t>(i++) % art.clouds.size()],
                                  {centre.x + p.x, groundY + p.y, 38}, -998, {}, {0.7f, 0.4f});
        c->transform().SetLocalScale({p.scale, p.scale, 1});
    }
    Layer("Mountains", t, art.mountains, {centre.x, groundY - 1.5f, 36}, -997,
          {width, art.mountains->size().y}, {0.6f, 0});
    Layer("Hills", t, art.hills, {centre.x, groundY - 1.2f, 34}, -996, {width, art.hills->size().y}, {0.35f, 0});
    return root;
}

// ---- ground and stone ----

engine::Image PaintGround(int W, int D) {
    W = std::max(W, 32);
    D = std::max(D, 32);
    engine::Image img(W, D);
    const int period = std::max(1, W / 32);
    const engine::Color soilTop = Hex(0x7d5535), soilDeep = Hex(0x4a301f);
    // Grass: a band whose lower edge wanders and hangs in tufts; every wobble repeats across the tile.
    auto grassDepth = [&](float x) {
        float u = x / W * period;
        float tufts = 0.5f + 0.5f * std::sin(x / W * 2 * engine::kPi * (period * 3));
        return 14 + 7 * TileNoise(u, 0.2f, period, 61, 3) + 5 * tufts * tufts;
    };
    detail::EachLine(D, [&](int y) {
        for (int x = 0; x < W; ++x) {
            float fy = static_cast<float>(y);
            // Soil: darker with depth, in soft layers, mottled.
            float depth = fy / D;
            float band = TileNoise(x * 5.0f / W, fy / 10.0f, 5, 71, 3);
            engine::Color c = Mix(soilTop, soilDeep, depth * 0.9f + (band - 0.5f) * 0.25f);
            float grain = TileNoise(x * 40.0f / W, fy / 6.0f, 40, 73, 2);
            c = Scale(c, 0.9f + grain * 0.2f);
            // Grass over it, anti-aliased along its ragged lower edge.
            float g = grassDepth(x + 0.5f);
            float cover = engine::Mathf::Clamp01(g - fy);
            if (cover > 0) {
                float t = fy / g;
                engine::Color grass = Mix(Hex(0x7cc653), Hex(0x4a9a36), t);
                float blade = TileNoise(x * 100.0f / W, fy / 9.0f, 100, 79, 2);
                grass = Scale(grass, 0.88f + blade * 0.24f);
                if (fy < 3) grass = Mix(grass, Hex(0xb4e67c), (3 - fy) / 3 * 0.7f);   // sunlit top edge
                c = Mix(c, grass, cover);
            } else if (fy - g < 4) {
                c = Scale(c, 0.7f + 0.3f * (fy - g) / 4);   // the grass's shadow on the soil
            }
            img.SetPixel(x, y, c);
        }
    });
    // Stones, each drawn at its place and one tile-width either side so the edges agree.
    engine::Raster r(W, D);
    r.image() = std::move(img);
    Dice dice(97);
    int stones = W * D / 6000;
    for (int i = 0; i < stones; ++i) {
        float x = dice.Range(0, static_cast<float>(W)), y = dice.Range(36, static_cast<float>(D) - 10);
        engine::Vector2 radii{dice.Range(4.0f, 10.0f), 0};
        radii.y = radii.x * dice.Range(0.55f, 0.8f);
        float angle = dice.Range(-20, 20);
        // Deeper stones sit in darker soil and look darker too.
        engine::Color stone = Scale(Mix(Hex(0x8c7a66), Hex(0x625648), dice.Unit()), 1 - 0.3f * y / D);
        for (float shift : {-static_cast<float>(W), 0.0f, static_cast<float>(W)}) {
            if (x + shift < -10 || x + shift > W + 10) continue;
            engine::Shape s = engine::Shape::Ellipse({x + shift, y}, radii, angle);
            r.Fill(s, stone);
            r.Shade(s, {-0.6f, -0.8f}, radii.y, 0.45f);
            r.Outline(s, 1, engine::Color::Hex(0x2e2218, 0.5f));
        }
    }
    return r.Take();
}

engine::SpritePtr Ground(float depth) {
    if (!(depth > 0) || !std::isfinite(depth)) depth = 4;
    depth = std::min(depth, 16.0f);
    std::string key = fmt::format("ground {:.3f}", depth);
    if (auto* s = Cached(key)) return *s;
    constexpr float kGroundPixelsPerUnit = 64;
    return Packed(key, PaintGround(512, static_cast<int>(std::lround(depth * kGroundPixelsPerUnit))),
                  kGroundPixelsPerUnit);
}

engine::Image PaintStone(int n) {
    n = std::max(n, 32);
    engine::Image img(n, n);
    // Two courses of blocks, the upper one offset by half a block; mortar lines between.
    const int rows = 2, cols = 2;
    float bh = static_cast<float>(n) / rows, bw = static_cast<float>(n) / cols;
    detail::EachLine(n, [&](int y) {
        for (int x = 0; x < n; ++x) {
            int row = static_cast<int>(y / bh);
            float off = row % 2 ? bw * 0.5f : 0;
            float lx = std::fmod(x + off, bw), ly = std::fmod(static_cast<float>(y), bh);
            int col = static_cast<int>((x + off) / bw) % cols;
            float edge = std::min({lx, bw - lx, ly, bh - ly});
            Dice tone(static_cast<uint32_t>(row * 7 + col * 13 + 5));
            engine::Color block = Scale(Hex(0x8d8c86), tone.Range(0.85f, 1.1f));
            float grit = TileNoise(x * 24.0f / n, y * 24.0f / n, 24, 83, 3);
            block = Scale(block, 0.88f + grit * 0.24f);
            // Bevel: lit top-left edges, shadowed bottom-right ones.
            if (edge < 4) {
                bool lit = (ly < 4 && ly <= bh - ly) || (lx < 4 && lx <= bw - lx);
                block = Mix(block, lit ? Hex(0xc9c7bf) : Hex(0x55544f), (4 - edge) / 4 * 0.5f);
            }
            engine::Color mortar = Hex(0x4d4a44);
            img.SetPixel(x, y, edge < 1.5f ? Mix(mortar, block, edge / 1.5f) : block);
        }
    });
    return img;
}

engine::SpritePtr StoneWall() {
    if (auto* s = Cached("stone wall")) return *s;
    return Packed("stone wall", PaintStone(128), 64);
}

// ---- the world's ends ----

namespace {

// Noise that repeats both ways over a tile `cellsX` × `cellsY` cells big (u, v in cells): the sideways repeat of
// TileNoise, and a blend into the same noise one tile further up so the top row meets the bottom one.
float WrapBoth(float u, float v, int cellsX, int cellsY, uint32_t seed, int octaves) {
    float t = v / static_cast<float>(cellsY);
    return TileNoise(u, v, cellsX, seed, octaves) * (1 - t) +
           TileNoise(u, v - static_cast<float>(cellsY), cellsX, seed, octaves) * t;
}

}  // namespace

engine::Image PaintCliff(int n) {
    n = std::max(n, 32);
    engine::Image img(n, n);
    const float fn = static_cast<float>(n);
    // Beds of stone lying across the face, each its own shade of weathered sandstone and grey, split by upright
    // joints that do not line up from one bed to the next.
    constexpr int kBeds = 7;
    const engine::Color shades[] = {Hex(0x9a8a76), Hex(0x857868), Hex(0xa69580), Hex(0x8f8273), Hex(0x7d7165),
                            Hex(0x9f907c), Hex(0x8a7d6d)};
    struct Joint {
        float x, lean;
    };
    std::vector<std::vector<Joint>> joints(kBeds);
    Dice dice(151);
    for (auto& bed : joints) {
        int count = 2 + static_cast<int>(dice.Unit() * 3);
        for (int i = 0; i < count; ++i) bed.push_back({dice.Unit(), dice.Range(-0.05f, 0.05f)});
    }
    detail::EachLine(n, [&](int y) {
        for (int x = 0; x < n; ++x) {
            float u = x / fn, v = y / fn;
            // The beds' boundaries waver a little along the face.
            float wave = (WrapBoth(u * 3, v * 3, 3, 3, 101, 2) - 0.5f) * 0.5f;
            float b = v * kBeds + wave;
            b -= std::floor(b / kBeds) * kBeds;
            int bed = static_cast<int>(b) % kBeds;
            float within = b - std::floor(b);   // 0 at a bed's top, 1 at its foot
            engine::Color c = shades[bed];
            // Lit along each bed's upper lip, shadowed under its foot.
            if (within < 0.08f) c = Mix(c, Hex(0xc4b59f), (0.08f - within) / 0.08f * 0.5f);
            if (within > 0.9f) c = Mix(c, Hex(0x4a4038), (within - 0.9f) / 0.1f * 0.6f);
            // Grit and the blotches of weathering.
            float grit = WrapBoth(u * 48, v * 48, 48, 48, 103, 2);
            float blotch = WrapBoth(u * 5, v * 5, 5, 5, 107, 3);
            c = Scale(c, 0.88f + grit * 0.14f + (blotch - 0.5f) * 0.2f);
            // The joints: thin dark lines across the bed, leaning a little.
            for (const Joint& j : joints[static_cast<size_t>(bed)]) {
                float jx = j.x + j.lean * within;
                float d = std::fabs(u - jx + 0.5f - std::floor(u - jx + 0.5f) - 0.5f) * fn;   // pixels, wrapped
                if (d < 1.5f) c = Mix(c, Hex(0x3d352e), (1.5f - d) / 1.5f * 0.8f);
                else if (d < 3.5f && u > jx) c = Mix(c, Hex(0xc4b59f), (3.5f - d) / 2 * 0.15f);
            }
            img.SetPixel(x, y, c);
        }
    });
    return img;
}

engine::SpritePtr Cliff() {
    if (auto* s = Cached("cliff")) return *s;
    return Packed("cliff", PaintCliff(512), 64);
}

engine::Image PaintCloudBank(int w, int h, float* belly) {
    w = std::max(w, 64);
    h = std::max(h, 64);
    engine::Raster r(w, h);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const float base = fh * 0.55f;   // the bank's belly line, where the billows hang from
    engine::Shape bank = engine::Shape::RoundedBox({fw * 0.5f, base * 0.5f}, {fw * 0.75f, base * 0.5f + 2}, 0);
    Dice dice(131);
    float lowest = 0;
    const int billows = 6;
    for (int i = 0; i < billows; ++i) {
        float x = (i + dice.Range(0.25f, 0.75f)) * fw / billows;
        float rad = fh * dice.Range(0.12f, 0.19f);
        float y = base + rad * dice.Range(0.1f, 0.6f);
        lowest = std::max(lowest, y + rad);
        for (float shift : {-fw, 0.0f, fw}) bank = bank.Union(engine::Shape::Circle({x + shift, y}, rad));
    }
    r.Fill(bank, engine::Paint::Linear({0, 0}, Hex(0xf4f7fb), {0, lowest}, Hex(0xc9d3df)));
    r.Shade(bank, {-0.3f, -1}, fh * 0.06f, 0.22f);
    engine::Image img = r.Take();
    // Thinning upward into the sky: the top third fades away.
    for (int y = 0; y < h; ++y) {
        float a = engine::Mathf::Clamp01(static_cast<float>(y) / (fh * 0.35f));
        a = a * a * (3 - 2 * a);
        for (int x = 0; x < w; ++x) img.at(x, y)[3] = static_cast<uint8_t>(img.at(x, y)[3] * a);
    }
    if (belly) *belly = base;
    return img;
}

engine::SpritePtr CloudBank() {
    if (auto* s = Cached("cloud bank")) return *s;
    float belly = 0;
    engine::Image img = PaintCloudBank(512, 384, &belly);
    // Its pivot on the belly line: placed at the roof's underside, the billows hang a little below it, so what is
    // thrown up into them seems to go into the cloud before it stops.
    return Packed("cloud bank", std::move(img), 64, {0.5f, 1 - belly / 384});
}

}  // namespace Korvane::Art
