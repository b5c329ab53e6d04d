#pragma once
// Things an interface element draws: a plain or sprite image, a raw texture (a camera's render target), or text
// (text.h). A graphic with raycastTarget set is what the pointer hits: the event system reports the pointer over the
// interface exactly when it lies over such a graphic (transparent ones included, so an invisible panel still
// blocks). Each graphic holds its own Material copy, so one button's "_OutlineAlpha" never shows on another.
#include "platform/render/material.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace engine {

class Canvas;
class RectTransform;

// What a graphic draws into: axis-aligned quads in its element's own space, taken to the screen or the world (and
// clipped) by the canvas.
class UiMesh {
public:
    virtual ~UiMesh() = default;
    // `uv` in GL convention: x, y = the uv of the quad's bottom-left corner. A null texture draws plain colour.
    virtual void Quad(const TexturePtr& texture, Rect local, Rect uv, Color color, const Material* material) = 0;
    float pixelsPerUnit = 1;      // screen pixels per local unit, for rasterising text at the size it is seen
};

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    Material material;            // this graphic's own copy

    // The look a control gives its graphic (hover, press, disabled), multiplied into color.
    Color tint() const { return _tint; }
    void SetTint(Color c) { _tint = c; }

    RectTransform* rectTransform() const;

    // Layout: preferred size in canvas units, negative when the graphic has no preference.
    virtual float preferredWidth() const { return -1; }
    virtual float preferredHeight(float width) const { return -1; }
    // Engine side: the quads of the graphic over `rect` (its element's rectangle) in `drawColor` (colour, tint and
    // group alpha already multiplied).
    virtual void Paint(UiMesh& mesh, const Rect& rect, Color drawColor) = 0;

protected:
    // The material to hand the batcher: null for the plain sprite material, so plain graphics batch together.
    const Material* DrawMaterial() const;

private:
    Color _tint = Color::white();
};

class UiImage : public Graphic {
public:
    enum class Type : uint8_t { Simple, Sliced };
    SpritePtr sprite;             // null: a plain colour
    Type type = Type::Simple;
    bool preserveAspect = false;  // Simple: fit the sprite's shape inside the rectangle
    bool fillCenter = true;       // Sliced: draw the middle part
    // Sliced: canvas units per sprite border pixel are (100 / the sprite's pixels per unit) / this.
    float pixelsPerUnitMultiplier = 1;

    float preferredWidth() const override;
    float preferredHeight(float width) const override;
    void Paint(UiMesh& mesh, const Rect& rect, Color drawColor) override;
};

// A texture shown whole (or the uvRect part of it), such as a preview camera's render target.
class RawImage : public Graphic {
public:
    TexturePtr texture;           // null: a plain colour
    Rect uvRect{0, 0, 1, 1};      // GL convention: (0, 0) is the texture's bottom-left

    void Paint(UiMesh& mesh, const Rect& rect, Color drawColor) override;
};

}  // namespace engine
