/*
 * Turns images into textured or plain quads and reports the size they would like to have. Paint
 * receives a rectangle and an already multiplied colour, picks the material through DrawMaterial,
 * and hands quads to the mesh, which does the placing and clipping. Preferred sizes and sliced
 * borders share one pixel-to-unit conversion, so both scale together.
 */
#include "platform/ui/graphic.h"
#include "platform/scene/game_object.h"
#include "platform/ui/rect_transform.h"
#include <algorithm>
#include <cmath>

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

// Compares by value with a default material, so restoring the defaults brings back null. Otherwise
// the pointer refers to this graphic's own member and is valid only while the graphic lives.
const Material* Graphic::DrawMaterial() const {
    static const Material plain;
    return material == plain ? nullptr : &material;
}

namespace {
// Canvas units per sprite pixel.
float UnitsPerPixel(const Sprite& s, float multiplier) {
    // Non-positive densities count as 100 and unusable multipliers as 1, so neither division can
    // be by zero. A density of 200 with multiplier 2 gives 0.25 units per pixel.
    float ppu = s.pixelsPerUnit() > 0 ? s.pixelsPerUnit() : 100;
    float m = multiplier > 0 && std::isfinite(multiplier) ? multiplier : 1;
    return (100.0f / ppu) / m;
}
}  // namespace

float UiImage::preferredWidth() const {
    return sprite ? sprite->pixelSize().x * UnitsPerPixel(*sprite, pixelsPerUnitMultiplier) : -1;
}

float UiImage::preferredHeight(float) const {
    return sprite ? sprite->pixelSize().y * UnitsPerPixel(*sprite, pixelsPerUnitMultiplier) : -1;
}

void UiImage::Paint(UiMesh& mesh, const Rect& rect, Color c) {
    const Material* mat = DrawMaterial();
    if (!sprite) {
        mesh.Quad(nullptr, rect, {0, 0, 1, 1}, c, mat);
        return;
    }
    const Sprite& s = *sprite;
    Rect uv = s.uvRect();
    SpriteBorder border = s.border();
    // A sliced image without borders takes the simple path, where preserveAspect applies too.
    bool sliced = type == Type::Sliced && (border.left > 0 || border.right > 0 || border.top > 0 || border.bottom > 0);
    if (!sliced) {
        Rect r = rect;
        if (preserveAspect && s.rect().width > 0 && s.rect().height > 0 && rect.width > 0 && rect.height > 0) {
            float aspect = s.rect().width / s.rect().height;
            // A square sprite in a 200 by 100 rectangle becomes 100 wide, shifted right by 50.
            if (rect.width / rect.height > aspect) {
                r.width = rect.height * aspect;
                r.x = rect.x + (rect.width - r.width) * 0.5f;
            } else {
                r.height = rect.width / aspect;
                r.y = rect.y + (rect.height - r.height) * 0.5f;
            }
        }
        mesh.Quad(s.texture(), r, uv, c, mat);
        return;
    }
    // Nine pieces: the corners keep their size, the edges stretch along, the middle both ways. Borders that do not
    // fit are shrunk in proportion.
    float unit = UnitsPerPixel(s, pixelsPerUnitMultiplier);
    float bl = border.left * unit, br = border.right * unit, bb = border.bottom * unit, bt = border.top * unit;
    // Borders of 30 and 10 in a width of 20 become 15 and 5, leaving no middle column.
    if (bl + br > rect.width && bl + br > 0) {
        float k = rect.width / (bl + br);
        bl *= k;
        br *= k;
    }
    if (bb + bt > rect.height && bb + bt > 0) {
        float k = rect.height / (bb + bt);
        bb *= k;
        bt *= k;
    }
    float pw = s.rect().width, ph = s.rect().height;
    float xs[4] = {rect.x, rect.x + bl, rect.xMax() - br, rect.xMax()};
    float ys[4] = {rect.y, rect.y + bb, rect.yMax() - bt, rect.yMax()};
    // Texture cuts use the unshrunk borders, so a shrunken corner still shows its whole artwork.
    float us[4] = {uv.x, uv.x + uv.width * border.left / pw, uv.xMax() - uv.width * border.right / pw, uv.xMax()};
    float vs[4] = {uv.y, uv.y + uv.height * border.bottom / ph, uv.yMax() - uv.height * border.top / ph, uv.yMax()};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            Rect piece{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            if (piece.width <= 0 || piece.height <= 0) continue;
            mesh.Quad(s.texture(), piece, {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, c, mat);
        }
}

void RawImage::Paint(UiMesh& mesh, const Rect& rect, Color c) {
    // Without a texture uvRect is ignored.
    mesh.Quad(texture, rect, texture ? uvRect : Rect{0, 0, 1, 1}, c, DrawMaterial());
}

}  // namespace engine
