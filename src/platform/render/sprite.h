#pragma once
// A sprite: a region of a texture with a pivot and a pixels-per-unit scale (100 pixels = 1 world unit unless set),
// optionally a border for sliced drawing. Sprites are shared (SpritePtr); components hold them by pointer copies.
#include "platform/render/texture.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;  // in pixels
};

class Sprite {
public:
    // `pixelRect` in texture pixels with y measured from the top row; `pivot` normalised, (0, 0) = bottom-left.
    static std::shared_ptr<Sprite> Create(TexturePtr texture, Rect pixelRect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100, SpriteBorder border = {}, std::string name = "");
    // A sprite covering the whole texture.
    static std::shared_ptr<Sprite> Create(TexturePtr texture, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
    // A sprite of `width` × `height` pixels whose picture is made the first time it is drawn, or its texture,
    // place or pixels are asked for: `make` gives the sprite over the picture wherever it was put (an atlas's
    // Add), of that size. Its size, pivot and bounds are known at once, so a template can be built around a
    // picture nobody has seen yet, which then costs neither its painting nor its room in memory.
    static std::shared_ptr<Sprite> CreateOnFirstUse(int width, int height, Vector2 pivot, float pixelsPerUnit,
                                                    std::string name, std::function<std::shared_ptr<Sprite>()> make);
    // The built-in one-unit white square with its pivot in the centre ("Square").
    static const std::shared_ptr<Sprite>& Square();

    const std::string& name() const { return _name; }
    void SetName(std::string n) { _name = std::move(n); }
    const TexturePtr& texture() const { return Made()._texture; }
    Rect rect() const { return Made()._rect; }             // texture pixels, y from the top row
    Vector2 pixelSize() const { return {_rect.width, _rect.height}; }
    Rect uvRect() const { return Made()._uv; }             // x, y = uv of the bottom-left corner; GL uv (v up)
    Vector2 pivot() const { return _pivot; }               // normalised
    float pixelsPerUnit() const { return _ppu; }
    SpriteBorder border() const { return _border; }
    Vector2 size() const { return {_rect.width / _ppu, _rect.height / _ppu}; }     // world units
    // Local-space box of the sprite drawn at scale 1: min = -pivot * size.
    Bounds2 localBounds() const;
    // Whether the sprite covers its whole texture (then repeat wrapping can tile it with one quad).
    bool coversTexture() const;

    // The outline of the opaque part (alpha above the cutoff) as closed paths in local units, holes included,
    // traced once and kept. A sprite whose pixels cannot be read gives its rectangle.
    const std::vector<std::vector<Vector2>>& AlphaOutline(float alphaCutoff = 0.5f) const;

    // Engine side: a convex outline inside the sprite's rectangle, as fractions of it ((0, 0) = bottom-left,
    // counter-clockwise), outside which smooth sampling at every mip level sees only clear texels, so drawing the
    // outline instead of the rectangle gives the same picture with less clear area shaded. Empty: draw the
    // rectangle. Made from `picture` (the sprite's pixels, top row first) when the sprite's pixels are fixed.
    const std::vector<Vector2>& tightOutline() const { return Made()._tight; }
    // Whether its picture is made (always, unless it was made to be painted on first use and has not been yet).
    bool made() const { return !_make; }
    void MakeTightOutline(const Image& picture);

private:
    Sprite() = default;
    // This sprite with its picture made (on the main thread, as everything that draws).
    const Sprite& Made() const {
        if (_make) MakeNow();
        return *this;
    }
    void MakeNow() const;
    mutable std::function<std::shared_ptr<Sprite>()> _make;
    mutable TexturePtr _texture;
    mutable Rect _rect{}, _uv{};
    Vector2 _pivot{0.5f, 0.5f};
    float _ppu = 100;
    SpriteBorder _border{};
    std::string _name;
    mutable std::vector<std::vector<Vector2>> _outline;
    mutable std::vector<Vector2> _tight;
    mutable float _outlineCutoff = -1;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
