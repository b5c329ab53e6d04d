#include "platform/render/sprite.h"
#include "platform/scene/log.h"
#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, Rect pixelRect, Vector2 pivot, float pixelsPerUnit,
                                       SpriteBorder border, std::string name) {
    if (!texture) texture = Texture::White();
    auto s = std::shared_ptr<Sprite>(new Sprite());
    float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    // Keep the rectangle inside the texture.
    pixelRect.x = Mathf::Clamp(pixelRect.x, 0.0f, tw);
    pixelRect.y = Mathf::Clamp(pixelRect.y, 0.0f, th);
    pixelRect.width = Mathf::Clamp(pixelRect.width, 0.0f, tw - pixelRect.x);
    pixelRect.height = Mathf::Clamp(pixelRect.height, 0.0f, th - pixelRect.y);
    s->_texture = std::move(texture);
    s->_rect = pixelRect;
    // Every texture has v = 0 at its bottom row; the rectangle's y counts from the top.
    s->_uv = {pixelRect.x / tw, (th - pixelRect.y - pixelRect.height) / th, pixelRect.width / tw,
              pixelRect.height / th};
    s->_pivot = pivot;
    s->_ppu = pixelsPerUnit > 0 && std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 100;
    s->_border = border;
    s->_name = std::move(name);
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, Vector2 pivot, float pixelsPerUnit) {
    if (!texture) texture = Texture::White();
    Rect r{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return Create(std::move(texture), r, pivot, pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::CreateOnFirstUse(int width, int height, Vector2 pivot, float pixelsPerUnit,
                                                 std::string name, std::function<std::shared_ptr<Sprite>()> make) {
    auto s = std::shared_ptr<Sprite>(new Sprite());
    s->_rect = {0, 0, static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
    s->_pivot = pivot;
    s->_ppu = pixelsPerUnit > 0 && std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 100;
    s->_name = std::move(name);
    s->_make = std::move(make);
    return s;
}

void Sprite::MakeNow() const {
    std::function<std::shared_ptr<Sprite>()> make = std::move(_make);
    _make = nullptr;
    std::shared_ptr<Sprite> made = make ? make() : nullptr;
    if (!made || made->_rect.width != _rect.width || made->_rect.height != _rect.height) {
        Log::Error("the picture of sprite \"{}\" is not the size it promised ({} x {})", _name, _rect.width,
                   _rect.height);
        if (!made) {
            _texture = Texture::White();
            _rect = {0, 0, 1, 1};
            _uv = {0, 0, 1, 1};
            return;
        }
    }
    _texture = made->_texture;
    _rect = made->_rect;
    _uv = made->_uv;
    _tight = made->_tight;
}

const std::shared_ptr<Sprite>& Sprite::Square() {
    static std::shared_ptr<Sprite> square = [] {
        Image img(4, 4);
        img.Fill(Color::white());
        auto s = Create(Texture::FromImage(img, FilterMode::Point, WrapMode::Clamp), {0.5f, 0.5f}, 4);
        s->SetName("Square");
        return s;
    }();
    return square;
}

Bounds2 Sprite::localBounds() const {
    Vector2 sz = size();
    Vector2 mn{-_pivot.x * sz.x, -_pivot.y * sz.y};
    return {mn, mn + sz};
}

bool Sprite::coversTexture() const {
    Made();
    return _rect.x == 0 && _rect.y == 0 && _rect.width == static_cast<float>(_texture->width()) &&
           _rect.height == static_cast<float>(_texture->height());
}

namespace {

// Douglas–Peucker on a closed loop.
void Simplify(const std::vector<Vector2>& in, size_t a, size_t b, float tol, std::vector<char>& keep) {
    if (b <= a + 1) return;
    Vector2 pa = in[a], pb = in[b % in.size()];
    Vector2 d = pb - pa;
    float len = d.magnitude();
    float best = -1;
    size_t bestI = a;
    for (size_t i = a + 1; i < b; ++i) {
        Vector2 p = in[i];
        float dist = len > 1e-6f ? std::fabs(Vector2::Cross(d, p - pa)) / len : (p - pa).magnitude();
        if (dist > best) { best = dist; bestI = i; }
    }
    if (best > tol) {
        keep[bestI] = 1;
        Simplify(in, a, bestI, tol, keep);
        Simplify(in, bestI, b, tol, keep);
    }
}

std::vector<Vector2> SimplifyLoop(const std::vector<Vector2>& loop, float tol) {
    size_t n = loop.size();
    if (n < 4) return loop;
    // Split at the point farthest from the first one so both halves are well posed.
    size_t far = 0;
    float fd = -1;
    for (size_t i = 1; i < n; ++i) {
        float d = (loop[i] - loop[0]).sqrMagnitude();
        if (d > fd) { fd = d; far = i; }
    }
    std::vector<char> keep(n, 0);
    keep[0] = keep[far] = 1;
    Simplify(loop, 0, far, tol, keep);
    Simplify(loop, far, n, tol, keep);
    std::vector<Vector2> out;
    for (size_t i = 0; i < n; ++i)
        if (keep[i]) out.push_back(loop[i]);
    return out;
}

// Traces the boundary between opaque and clear pixels as closed loops with the opaque side on the left (pixel
// units, y up), then smooths the staircase by cutting corners and simplifies it.
std::vector<std::vector<Vector2>> TraceAlpha(const Image& img, int rx, int ry, int w, int h, uint8_t cutoff) {
    auto inside = [&](int x, int y) {  // y up within the rectangle
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        return img.at(rx + x, ry + (h - 1 - y))[3] > cutoff;
    };
    const int vw = w + 1;
    auto vid = [vw](int x, int y) { return y * vw + x; };
    std::unordered_multimap<int, int> out;  // start vertex -> end vertex
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!inside(x, y)) continue;
            if (!inside(x, y - 1)) out.emplace(vid(x, y), vid(x + 1, y));
            if (!inside(x + 1, y)) out.emplace(vid(x + 1, y), vid(x + 1, y + 1));
            if (!inside(x, y + 1)) out.emplace(vid(x + 1, y + 1), vid(x, y + 1));
            if (!inside(x - 1, y)) out.emplace(vid(x, y + 1), vid(x, y));
        }
    std::vector<std::vector<Vector2>> loops;
    while (!out.empty()) {
        auto it = out.begin();
        int start = it->first, cur = it->second;
        out.erase(it);
        std::vector<Vector2> raw{{static_cast<float>(start % vw), static_cast<float>(start / vw)}};
        while (cur != start) {
            raw.push_back({static_cast<float>(cur % vw), static_cast<float>(cur / vw)});
            auto next = out.find(cur);
            if (next == out.end()) break;
            cur = next->second;
            out.erase(next);
        }
        if (raw.size() < 4) continue;
        // Corner cutting: edge midpoints follow the shape more closely than the pixel staircase.
        std::vector<Vector2> mid;
        mid.reserve(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) mid.push_back((raw[i] + raw[(i + 1) % raw.size()]) * 0.5f);
        std::vector<Vector2> simple = SimplifyLoop(mid, 0.6f);
        if (simple.size() >= 3) loops.push_back(std::move(simple));
    }
    return loops;
}

double Area(const std::vector<Vector2>& poly) {
    double a = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vector2 &p = poly[i], &q = poly[(i + 1) % poly.size()];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return a * 0.5;
}

// Counter-clockwise convex hull (monotone chain); collinear points dropped.
std::vector<Vector2> ConvexHull(std::vector<Vector2> pts) {
    std::sort(pts.begin(), pts.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end(), [](Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }),
              pts.end());
    if (pts.size() < 3) return pts;
    std::vector<Vector2> h(2 * pts.size());
    size_t k = 0;
    auto turn = [](Vector2 o, Vector2 a, Vector2 b) { return Vector2::Cross(a - o, b - o); };
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && turn(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    h.resize(k - 1);
    return h;
}

// One edge fewer: the edge whose removal (its two neighbours extended to meet) adds the least area. False when no
// edge can go (the neighbours of every edge turn through half a turn or more and never meet ahead).
bool DropCheapestEdge(std::vector<Vector2>& poly) {
    size_t n = poly.size();
    if (n <= 3) return false;
    double best = 0;
    size_t bestI = n;
    Vector2 bestP{};
    for (size_t i = 0; i < n; ++i) {
        Vector2 a0 = poly[(i + n - 1) % n], a1 = poly[i], b0 = poly[(i + 1) % n], b1 = poly[(i + 2) % n];
        Vector2 da = a1 - a0, db = b1 - b0;
        float denom = Vector2::Cross(da, db);
        // Neighbours close to parallel meet far away, if at all.
        if (!(denom > 0.05f * da.magnitude() * db.magnitude())) continue;
        // The neighbours meet ahead of the edge's start and behind its end, outside it.
        float t = Vector2::Cross(b0 - a1, db) / denom, u = Vector2::Cross(b0 - a1, da) / denom;
        if (!(t >= 0) || !(u <= 0)) continue;
        Vector2 p = a1 + da * t;
        if (Vector2::Cross(b0 - a1, p - a1) > 0) continue;
        double added = 0.5 * std::fabs(static_cast<double>(Vector2::Cross(p - a1, b0 - a1)));
        if (bestI == n || added < best) {
            best = added;
            bestI = i;
            bestP = p;
        }
    }
    if (bestI == n) return false;
    poly[bestI] = bestP;
    poly.erase(poly.begin() + static_cast<std::ptrdiff_t>((bestI + 1) % n));
    return true;
}

// Sutherland–Hodgman against the box (0, 0)..(w, h); a convex polygon stays convex.
std::vector<Vector2> ClipToBox(const std::vector<Vector2>& poly, float w, float h) {
    std::vector<Vector2> cur = poly, next;
    auto side = [&](int edge, Vector2 p) {
        switch (edge) {
            case 0: return p.x;
            case 1: return w - p.x;
            case 2: return p.y;
            default: return h - p.y;
        }
    };
    for (int e = 0; e < 4 && !cur.empty(); ++e) {
        next.clear();
        for (size_t i = 0; i < cur.size(); ++i) {
            Vector2 p = cur[i], q = cur[(i + 1) % cur.size()];
            float sp = side(e, p), sq = side(e, q);
            if (sp >= 0) next.push_back(p);
            if ((sp >= 0) != (sq >= 0)) next.push_back(p + (q - p) * (sp / (sp - sq)));
        }
        std::swap(cur, next);
    }
    return cur;
}

}  // namespace

void Sprite::MakeTightOutline(const Image& picture) {
    _tight.clear();
    int w = picture.width, h = picture.height;
    if (w < 8 || h < 8 || w != static_cast<int>(_rect.width) || h != static_cast<int>(_rect.height)) return;
    // How far (in texels, along each axis) a pixel can see a texel that is not clear: a smooth lookup in the
    // smallest copy reaches one of its texels away, and each of those averages a block of 2^levels texels.
    const float reach = 1.5f * static_cast<float>(1 << Texture::kMipLevels) - 1;
    // Every texel that is not clear, grown by the reach: each row's first and last one are enough for the hull.
    std::vector<Vector2> pts;
    for (int r = 0; r < h; ++r) {
        const uint8_t* row = picture.at(0, h - 1 - r);
        int lo = -1, hi = -1;
        for (int x = 0; x < w; ++x)
            if (row[x * 4 + 3]) {
                if (lo < 0) lo = x;
                hi = x;
            }
        if (lo < 0) continue;
        float y0 = static_cast<float>(r) - reach, y1 = static_cast<float>(r + 1) + reach;
        float x0 = static_cast<float>(lo) - reach, x1 = static_cast<float>(hi + 1) + reach;
        pts.insert(pts.end(), {{x0, y0}, {x0, y1}, {x1, y0}, {x1, y1}});
    }
    if (pts.empty()) return;   // a clear picture: the rectangle, which draws nothing anyway
    const std::vector<Vector2> hull = ConvexHull(std::move(pts));
    std::vector<Vector2> poly = hull;

    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const double box = static_cast<double>(w) * h;
    // Cost in shaded area, as a share of the rectangle, plus a share for every triangle beyond the rectangle's
    // two: on a software rasteriser each inner edge shades the pixel blocks along it twice, so a corner must
    // save a good part of the rectangle to pay. The cheapest of the outlines met while dropping corners wins.
    constexpr size_t kMostCorners = 8;
    constexpr double kCornerCost = 0.07;
    while (poly.size() > kMostCorners && DropCheapestEdge(poly)) {}
    if (poly.size() > kMostCorners) return;
    std::vector<Vector2> best;
    double bestCost = 1;   // the rectangle
    do {
        std::vector<Vector2> clipped = ClipToBox(poly, fw, fh);
        if (clipped.size() < 3) continue;
        double cost = Area(clipped) / box + kCornerCost * (static_cast<double>(clipped.size()) - 4);
        if (cost < bestCost) {
            bestCost = cost;
            best = std::move(clipped);
        }
    } while (DropCheapestEdge(poly));
    if (best.empty()) return;
    // It must hold everything the hull holds; rounding that says otherwise keeps the rectangle.
    for (Vector2 p : ClipToBox(hull, fw, fh))
        for (size_t i = 0; i < best.size(); ++i)
            if (Vector2::Cross(best[(i + 1) % best.size()] - best[i], p - best[i]) < -1e-3f) return;
    for (Vector2& p : best) p = {std::clamp(p.x / fw, 0.0f, 1.0f), std::clamp(p.y / fh, 0.0f, 1.0f)};
    _tight = std::move(best);
}

const std::vector<std::vector<Vector2>>& Sprite::AlphaOutline(float alphaCutoff) const {
    if (_outlineCutoff == alphaCutoff) return _outline;
    _outline.clear();
    _outlineCutoff = alphaCutoff;
    Bounds2 lb = localBounds();
    Made();
    int rx = static_cast<int>(_rect.x), ry = static_cast<int>(_rect.y);
    int w = static_cast<int>(_rect.width), h = static_cast<int>(_rect.height);
    Image pixels;
    if (_texture->hasPixels() && w > 0 && h > 0 && _texture->ReadPixels(rx, ry, w, h, pixels)) {
        uint8_t cut = static_cast<uint8_t>(Mathf::Clamp(alphaCutoff, 0.0f, 0.999f) * 255.0f);
        auto loops = TraceAlpha(pixels, 0, 0, w, h, cut);
        for (auto& loop : loops) {
            for (Vector2& p : loop) p = lb.min + Vector2{p.x / _ppu, p.y / _ppu};
            _outline.push_back(std::move(loop));
        }
        return _outline;  // a fully clear sprite has no outline
    }
    _outline.push_back({lb.min, {lb.max.x, lb.min.y}, lb.max, {lb.min.x, lb.max.y}});
    return _outline;
}

}  // namespace engine
