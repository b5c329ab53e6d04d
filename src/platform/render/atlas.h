#pragma once
// One texture atlas for everything generated at run time: art, glyphs, stains, particles. Pictures are packed with
// stb_rect_pack into pages (the first 2048 × 2048 unless set); a page that is full makes the next one, half as wide
// and high (a quarter of the memory: what comes after the start's art comes a few pictures at a time), unless the
// picture needs a full-size one. Each picture gets a padded, edge-extended border so filtering never bleeds a
// neighbour in. A picture larger than a first page gets a page of its own. Pictures that wait for their first use
// take no room until then.
#include "platform/render/sprite.h"
#include <memory>
#include <vector>

namespace engine {

class Atlas {
public:
    explicit Atlas(int pageSize = 2048, int padding = 4);   // padding: one pixel at the smallest mip level
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // The game's atlas.
    static Atlas& Shared();

    // Packs a copy of `image` and returns a sprite over it; null for an empty image.
    SpritePtr Add(const Image& image, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100, std::string name = "",
                  SpriteBorder border = {});
    // A sprite of `width` × `height` whose picture `paint` makes (of that size) the first time the sprite is drawn
    // or asked for its place or pixels; only then is it painted and packed.
    SpritePtr AddOnFirstUse(int width, int height, std::function<Image()> paint, Vector2 pivot = {0.5f, 0.5f},
                            float pixelsPerUnit = 100, std::string name = "");
    // Paints pictures still waiting for their first use, oldest first, until `seconds` have gone (one at least,
    // when any wait); false once none waits.
    bool PaintWaiting(double seconds);
    int pageCount() const { return static_cast<int>(_pages.size()); }
    const TexturePtr& page(int index) const;
    int pageSize() const { return _pageSize; }          // of the first page
    int laterPageSize() const { return _laterPageSize; }

private:
    struct Page;
    bool Place(Page& page, int w, int h, int& x, int& y);
    int _pageSize, _laterPageSize, _padding;
    std::vector<std::unique_ptr<Page>> _pages;
    std::vector<std::weak_ptr<Sprite>> _waiting;   // made for their first use, in order; painted ones drop out
};

}  // namespace engine
