#include "platform/render/sprite.h"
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

}  // namespace

const std::vector<std::vector<Vector2>>& Sprite::AlphaOutline(float alphaCutoff) const {
    if (_outlineCutoff == alphaCutoff) return _outline;
    _outline.clear();
    _outlineCutoff = alphaCutoff;
    Bounds2 lb = localBounds();
    int rx = static_cast<int>(_rect.x), ry = static_cast<int>(_rect.y);
    int w = static_cast<int>(_rect.width), h = static_cast<int>(_rect.height);
    if (_texture->hasPixels() && w > 0 && h > 0) {
        uint8_t cut = static_cast<uint8_t>(Mathf::Clamp(alphaCutoff, 0.0f, 0.999f) * 255.0f);
        auto loops = TraceAlpha(_texture->pixels(), rx, ry, w, h, cut);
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
