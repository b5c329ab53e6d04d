/*
 * Pixels reach a page through Add alone: it finds room with Place, builds a padded copy, uploads
 * it and returns a sprite over the inner part. AddOnFirstUse puts that call in a closure the
 * sprite holds and notes the sprite in a waiting list, which PaintWaiting works through in time
 * slices. Room once packed is not given back, so pages only accumulate.
 */
#include "platform/render/atlas.h"
#include <algorithm>
#include <chrono>
#include <cstring>

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb_rect_pack.h>

namespace engine {

// Must stay at one address once packing starts: the context points into itself and into nodes. The
// page list therefore holds pointers, and may grow freely.
struct Atlas::Page {
    TexturePtr texture;
    stbrp_context context{};
    std::vector<stbrp_node> nodes;
    bool single = false;   // a page made for one oversized picture
};

Atlas::Atlas(int pageSize, int padding)
    : _pageSize(std::clamp(pageSize, 64, 8192)),
      _laterPageSize(std::max(64, _pageSize / 2)),
      _padding(std::clamp(padding, 0, 16)) {}

Atlas::~Atlas() = default;

Atlas& Atlas::Shared() {
    static Atlas atlas;
    return atlas;
}

const TexturePtr& Atlas::page(int index) const {
    static TexturePtr none;
    return index >= 0 && index < pageCount() ? _pages[static_cast<size_t>(index)]->texture : none;
}

// Writes x and y only on success. A single page is refused first because its context is never
// initialised.
bool Atlas::Place(Page& page, int w, int h, int& x, int& y) {
    if (page.single) return false;
    stbrp_rect r{};
    r.w = w;
    r.h = h;
    stbrp_pack_rects(&page.context, &r, 1);
    if (!r.was_packed) return false;
    x = r.x;
    y = r.y;
    return true;
}

SpritePtr Atlas::AddOnFirstUse(int width, int height, std::function<Image()> paint, Vector2 pivot,
                               float pixelsPerUnit, std::string name) {
    // The closure keeps a bare pointer to this atlas, so the atlas must outlive any sprite not yet
    // painted.
    SpritePtr sprite = Sprite::CreateOnFirstUse(width, height, pivot, pixelsPerUnit, name,
                                                [this, paint = std::move(paint), pivot, pixelsPerUnit, name] {
                                                    return Add(paint(), pivot, pixelsPerUnit, name);
                                                });
    _waiting.push_back(sprite);
    return sprite;
}

bool Atlas::PaintWaiting(double seconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    size_t done = 0;
    // Indexing survives a paint function that itself adds waiting pictures and so reallocates the
    // list.
    while (done < _waiting.size()) {
        SpritePtr sprite = _waiting[done++].lock();
        if (!sprite || sprite->made()) continue;
        sprite->texture();   // paints and packs it
        // Checked only after a painting, so even a budget of 0 gets one picture done; dropped or
        // already made sprites cost no turn.
        if (std::chrono::duration<double>(Clock::now() - start).count() >= seconds) break;
    }
    _waiting.erase(_waiting.begin(), _waiting.begin() + static_cast<std::ptrdiff_t>(done));
    return !_waiting.empty();
}

SpritePtr Atlas::Add(const Image& image, Vector2 pivot, float pixelsPerUnit, std::string name, SpriteBorder border) {
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) return nullptr;
    const int pad = _padding;
    int w = image.width + 2 * pad, h = image.height + 2 * pad;
    int x = 0, y = 0;
    Page* target = nullptr;
    // With pages of 2048 and padding 4, a width of 2040 still fits a shared page and 2041 does
    // not.
    if (w > _pageSize || h > _pageSize) {
        auto page = std::make_unique<Page>();
        page->single = true;
        page->texture = Texture::Create(w, h);
        target = page.get();
        _pages.push_back(std::move(page));
    } else {
        for (auto& p : _pages)
            if (Place(*p, w, h, x, y)) { target = p.get(); break; }
        if (!target) {
            // Oversized pages don't count, so the first shared page is full-size even when one of
            // them came earlier.
            const bool first = std::none_of(_pages.begin(), _pages.end(), [](const auto& p) { return !p->single; });
            const int size = first || w > _laterPageSize || h > _laterPageSize ? _pageSize : _laterPageSize;
            auto page = std::make_unique<Page>();
            page->texture = Texture::Create(size, size);
            // One node per pixel of width lets the packer place at exact widths, without rounding
            // up.
            page->nodes.resize(static_cast<size_t>(size));
            stbrp_init_target(&page->context, size, size, page->nodes.data(), static_cast<int>(page->nodes.size()));
            target = page.get();
            _pages.push_back(std::move(page));
            if (!Place(*target, w, h, x, y)) return nullptr;
        }
    }
    // The picture with its border pixels repeated outward, so bilinear filtering at the edge sees its own colour.
    Image padded(w, h);
    for (int py = 0; py < h; ++py) {
        // With padding 4 and height 10, rows 0 to 4 read source row 0 and rows 13 to 17 read row
        // 9.
        int sy = std::clamp(py - pad, 0, image.height - 1);
        for (int px = 0; px < w; ++px) {
            int sx = std::clamp(px - pad, 0, image.width - 1);
            std::memcpy(padded.at(px, py), image.at(sx, sy), 4);
            // Extruded pixels outside an edge keep the colour but not the alpha of a clear border.
        }
    }
    target->texture->UpdateRegion(x, y, padded);
    Rect r{static_cast<float>(x + pad), static_cast<float>(y + pad), static_cast<float>(image.width),
           static_cast<float>(image.height)};
    SpritePtr sprite = Sprite::Create(target->texture, r, pivot, pixelsPerUnit, border, std::move(name));
    // Its pixels in the atlas never change, so the clear part around the picture can be left out of its drawing.
    sprite->MakeTightOutline(image);
    return sprite;
}

}  // namespace engine
