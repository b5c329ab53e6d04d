#pragma once
// Draws a sprite at its object's placement: tint colour (with alpha), flips, and a draw mode. Simple draws the sprite
// at its own size times the object's scale; Tiled fills `size` (world units before the object's scale) by repeating
// the sprite from its pivot corner, as planks do. With a mask interaction, the sprite is clipped once against the
// masks of its sorting group and re-clipped only when a mask moves relative to it, so masked sprites batch as usual.
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace engine {

enum class SpriteDrawMode : uint8_t { Simple, Sliced, Tiled };

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer& other);
    ~SpriteRenderer() override;

    SpritePtr sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    // Drawn size for Tiled and Sliced (world units, before the object's scale). Set it with SetSize; reading it in
    // Simple mode gives the sprite's own size.
    Vector2 size() const;
    void SetSize(Vector2 s);

    Bounds2 bounds() const override;
    // The box drawn in the object's local space (pivot and draw mode applied, before the object's scale).
    Bounds2 localBounds() const;
    void Submit(DrawSink& sink) override;

    // Engine side: how many times the clipped shape was rebuilt (tests check that it is kept).
    uint32_t maskClipCount() const;

private:
    struct ClipCache;
    Vector2 _size{1, 1};
    bool _sizeSet = false;
    EngineState<ClipCache*> _clip;   // clipped triangles in local space; never shared between copies
    void SubmitQuads(DrawSink& sink, const Matrix2D& m, const TexturePtr& tex, Color c);
    void SubmitClipped(DrawSink& sink, const Matrix2D& m, const TexturePtr& tex, Color c);
    // Drawn (and clipped) as the sprite's tight outline instead of its whole rectangle.
    bool DrawsTight(const DrawSink& sink) const;
};

}  // namespace engine
