/*
 * Turns a sprite, its draw mode, flips and size into textured triangles for a DrawSink, optionally
 * cut by the masks of the renderer's sorting group. Submit fetches the world matrix and texture,
 * then takes one of two paths: SubmitQuads emits quads or the sprite's tight outline directly,
 * while SubmitClipped cuts the same shape with Clipper and keeps the result. Both get the pieces
 * of sliced and tiled sprites from BuildTiles, which works in local space with the pivot at the
 * origin. The clipped shape is kept in local space too, so moving the renderer together with its
 * masks needs only the new matrix, not a new clip.
 */
#include "platform/render/sprite_renderer.h"
#include "platform/render/render_internal.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/triangulate.h"
#include "platform/scene/game_object.h"
#include <polyclipping/clipper.hpp>
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {
// A piece of the drawn sprite: a box in local space and the uv found at its two corners (mirrored for flips).
struct Tile {
    Vector2 min, max;
    Vector2 uvMin, uvMax;
};

// Upper limit on quads for one tiled sprite: 64 × 64 repeats are still drawn one by one, 65 × 64
// (4160) are stretched into a single quad.
constexpr int kMaxTiles = 4096;
// Clipper works on integers, so this sets the finest detail that survives clipping: 1.23456 units
// becomes 12346 and comes back as 1.2346.
constexpr double kClipScale = 10000.0;   // local units to Clipper's integers

// Fills `out` with boxes in local space. Simple ignores `drawSize` and uses the sprite's own
// bounds; in the other modes a zero or negative size leaves `out` empty. Each box keeps min below
// max even when flipped, since mirroring is expressed by swapping the uv instead.
void BuildTiles(const Sprite& s, SpriteDrawMode mode, Vector2 drawSize, bool flipX, bool flipY,
                std::vector<Tile>& out) {
    out.clear();
    Rect uv = s.uvRect();
    Vector2 uv0{uv.x, uv.y}, uv1{uv.x + uv.width, uv.y + uv.height};
    Vector2 pivot = s.pivot();
    auto add = [&](Vector2 mn, Vector2 mx, Vector2 a, Vector2 b) { out.push_back({mn, mx, a, b}); };
    if (mode == SpriteDrawMode::Simple) {
        Bounds2 lb = s.localBounds();
        add(lb.min, lb.max, uv0, uv1);
    } else {
        // The pivot stays at the local origin whatever the size: with pivot 0.5 and a width of 3
        // the box starts at -1.5.
        Vector2 mn{-pivot.x * drawSize.x, -pivot.y * drawSize.y};
        Vector2 tile = s.size();
        if (drawSize.x <= 0 || drawSize.y <= 0 || tile.x <= 0 || tile.y <= 0) return;
        if (mode == SpriteDrawMode::Sliced) {
            SpriteBorder b = s.border();
            float ppu = s.pixelsPerUnit();
            // Borders keep their pixel size while the middle stretches, but neither may pass the
            // halfway line. A 20 pixel left border at 100 pixels per unit is 0.2 wide; on a sprite
            // drawn 0.3 wide it is held to 0.15, so the cuts never cross.
            float xs[4] = {0, std::min(b.left / ppu, drawSize.x / 2), std::max(drawSize.x - b.right / ppu, drawSize.x / 2),
                           drawSize.x};
            float ys[4] = {0, std::min(b.bottom / ppu, drawSize.y / 2), std::max(drawSize.y - b.top / ppu, drawSize.y / 2),
                           drawSize.y};
            // The uv cuts are not clamped as the positions are, so a border squeezed by a small
            // size still shows its whole strip of texture. Borders are in pixels, hence the
            // division by the texture's size rather than the sprite's.
            float us[4] = {uv0.x, uv0.x + b.left / s.texture()->width(), uv1.x - b.right / s.texture()->width(), uv1.x};
            float vs[4] = {uv0.y, uv0.y + b.bottom / s.texture()->height(), uv1.y - b.top / s.texture()->height(), uv1.y};
            // Columns or rows with no extent, such as those of a zero border, give no tile.
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                        add(mn + Vector2{xs[i], ys[j]}, mn + Vector2{xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                            {us[i + 1], vs[j + 1]});
        } else if (s.coversTexture() && s.texture()->wrap() == WrapMode::Repeat) {
            // The texture repeats by itself: one quad whose uv runs past 1.
            add(mn, mn + drawSize, {0, 0}, {drawSize.x / tile.x, drawSize.y / tile.y});
        } else {
            // The small subtraction keeps rounding noise from adding a sliver: a ratio of 3.00001
            // gives 3 tiles, not 4, while 2.5 still gives 3, the last one cut.
            int nx = static_cast<int>(std::ceil(drawSize.x / tile.x - 1e-4f));
            int ny = static_cast<int>(std::ceil(drawSize.y / tile.y - 1e-4f));
            if (static_cast<long long>(nx) * ny > kMaxTiles) {
                // Too many repeats to draw one by one: stretch instead of drawing nothing.
                add(mn, mn + drawSize, uv0, uv1);
            } else {
                for (int j = 0; j < ny; ++j)
                    for (int i = 0; i < nx; ++i) {
                        Vector2 a = mn + Vector2{i * tile.x, j * tile.y};
                        Vector2 b{std::min(a.x + tile.x, mn.x + drawSize.x), std::min(a.y + tile.y, mn.y + drawSize.y)};
                        // Fraction of the tile left after cutting at the far edge. With 1-unit
                        // tiles over 2.5 units the third has f.x = 0.5 and so shows only the left
                        // half of the uv range.
                        Vector2 f{(b.x - a.x) / tile.x, (b.y - a.y) / tile.y};
                        add(a, b, uv0, {uv0.x + (uv1.x - uv0.x) * f.x, uv0.y + (uv1.y - uv0.y) * f.y});
                    }
            }
        }
    }
    // Flips mirror the finished layout about the pivot, so a box from -0.25 to 0.75 becomes -0.75
    // to 0.25. Negating swaps which end is smaller, hence the crossed min and max, and the uv ends
    // are swapped to mirror the picture as well.
    if (flipX || flipY)
        for (Tile& t : out) {
            if (flipX) {
                float a = -t.max.x, b = -t.min.x;
                t.min.x = a;
                t.max.x = b;
                std::swap(t.uvMin.x, t.uvMax.x);
            }
            if (flipY) {
                float a = -t.max.y, b = -t.min.y;
                t.min.y = a;
                t.max.y = b;
                std::swap(t.uvMin.y, t.uvMax.y);
            }
        }
}

// One list reused by every unclipped draw to avoid allocating each time. Its contents last only
// until the next BuildTiles call on it, so no reference into it may be kept.
std::vector<Tile>& ScratchTiles() {
    static std::vector<Tile> tiles;
    return tiles;
}

// Tolerance is 1e-5 for entries up to 1 and grows with larger ones: at 200 it is 0.002. Relative
// matrices are recomputed through an inverse, so exact equality would fail on rounding noise when
// nothing has really moved.
bool NearlyEqual(const Matrix2D& a, const Matrix2D& b) {
    auto eq = [](float x, float y) { return std::fabs(x - y) <= 1e-5f * std::max(1.0f, std::max(std::fabs(x), std::fabs(y))); };
    return eq(a.a, b.a) && eq(a.b, b.b) && eq(a.c, b.c) && eq(a.d, b.d) && eq(a.tx, b.tx) && eq(a.ty, b.ty);
}

ClipperLib::IntPoint ToInt(Vector2 p) {
    return {static_cast<ClipperLib::cInt>(std::llround(p.x * kClipScale)),
            static_cast<ClipperLib::cInt>(std::llround(p.y * kClipScale))};
}
Vector2 FromInt(const ClipperLib::IntPoint& p) {
    return {static_cast<float>(p.X / kClipScale), static_cast<float>(p.Y / kClipScale)};
}
}  // namespace

// The last clipped shape together with every input it depends on. Colour is left out on purpose,
// as it is applied when the mesh is written, so a fading sprite is not clipped again.
struct SpriteRenderer::ClipCache {
    // What the clipped shape was made from.
    const Sprite* sprite = nullptr;
    SpriteDrawMode mode = SpriteDrawMode::Simple;
    Vector2 size{};
    bool flipX = false, flipY = false;
    SpriteMaskInteraction interaction = SpriteMaskInteraction::None;
    bool tight = false;   // clipped from the sprite's tight outline instead of its rectangle
    // Identifies one mask and the state its outline was taken in; `relative` maps the mask's local
    // space into the renderer's.
    struct MaskKey {
        uint32_t slot, generation, outlineVersion;
        Matrix2D relative;
    };
    std::vector<MaskKey> masks;
    // The clipped shape in local space.
    std::vector<Vector2> positions, uvs;
    std::vector<uint32_t> indices;
    uint32_t rebuilds = 0;
    // Scratch for the per-frame check.
    std::vector<MaskKey> current;

    // The union of the masks, each taken even-odd on its own so any winding of its paths works, in the renderer's
    // local space.
    ClipperLib::Paths MaskUnion(const MaskEntry* entries, int count) const;
    // One tile of the sprite clipped by `clip` (kept inside it, or outside), its triangles added to the shape. A
    // tight tile is the sprite's tight outline, mirrored as the tile is.
    void AddTile(const Tile& t, const ClipperLib::Paths& clip, bool inside, const Sprite* tight, bool flipX,
                 bool flipY);
};

// Reads `masks`, so the new keys must be stored there first; `entries` must be the list those keys
// were gathered from, as masks are looked up in it by slot. The result is the merged outlines side
// by side: overlaps between masks are resolved later by AddTile's non-zero fill.
ClipperLib::Paths SpriteRenderer::ClipCache::MaskUnion(const MaskEntry* entries, int count) const {
    ClipperLib::Paths clip;
    for (const auto& key : masks) {
        SpriteMask* mask = nullptr;
        for (int i = 0; i < count; ++i)
            if (entries[i].mask->slot() == key.slot) { mask = entries[i].mask; break; }
        if (!mask) continue;
        ClipperLib::Paths own;
        for (const auto& path : mask->LocalOutline()) {
            ClipperLib::Path p;
            p.reserve(path.size());
            for (Vector2 v : path) p.push_back(ToInt(key.relative.MultiplyPoint(v)));
            own.push_back(std::move(p));
        }
        ClipperLib::Clipper u;
        u.AddPaths(own, ClipperLib::ptSubject, true);
        ClipperLib::Paths merged;
        // Even-odd makes a path inside another a hole whichever way it winds, and Clipper returns
        // outer rings and holes with opposite windings. That is what lets the non-zero fill in
        // AddTile recognise the holes.
        u.Execute(ClipperLib::ctUnion, merged, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        clip.insert(clip.end(), merged.begin(), merged.end());
    }
    return clip;
}

// Appends to the cached shape, so the caller clears it before the first tile. With no masks,
// `inside` yields nothing and outside yields the whole tile.
void SpriteRenderer::ClipCache::AddTile(const Tile& t, const ClipperLib::Paths& clip, bool inside,
                                        const Sprite* tight, bool flipX, bool flipY) {
    ClipperLib::Path quad;
    if (tight) {
        for (Vector2 f : tight->tightOutline()) {
            // The tile's box is already flipped but the outline's fractions are not, so a flipped
            // axis is measured from the far side: f.x = 0 lands on t.max.x.
            Vector2 p{flipX ? t.max.x - f.x * (t.max.x - t.min.x) : t.min.x + f.x * (t.max.x - t.min.x),
                      flipY ? t.max.y - f.y * (t.max.y - t.min.y) : t.min.y + f.y * (t.max.y - t.min.y)};
            quad.push_back(ToInt(p));
        }
    } else {
        quad = {ToInt(t.min), ToInt({t.max.x, t.min.y}), ToInt(t.max), ToInt({t.min.x, t.max.y})};
    }
    ClipperLib::Clipper cl;
    cl.AddPath(quad, ClipperLib::ptSubject, true);
    if (!clip.empty()) cl.AddPaths(clip, ClipperLib::ptClip, true);
    // A tree rather than a flat path list, because triangulation needs to know which holes belong
    // to which outer ring.
    ClipperLib::PolyTree tree;
    // Non-zero fill keeps an area covered by two masks inside (winding 2), where even-odd would
    // punch it out. It also accepts the tight outline when a single flip has reversed its winding.
    cl.Execute(inside ? ClipperLib::ctIntersection : ClipperLib::ctDifference, tree, ClipperLib::pftNonZero,
               ClipperLib::pftNonZero);
    Vector2 span = t.max - t.min;
    // Clipping creates new corners, so uv is interpolated from position: on a tile from 0 to 2
    // with u from 0.25 to 0.75, x = 0.5 gives u = 0.375. The zero-span checks avoid dividing by
    // zero.
    auto uvOf = [&](Vector2 p) {
        Vector2 f{span.x != 0 ? (p.x - t.min.x) / span.x : 0, span.y != 0 ? (p.y - t.min.y) / span.y : 0};
        return Vector2{t.uvMin.x + (t.uvMax.x - t.uvMin.x) * f.x, t.uvMin.y + (t.uvMax.y - t.uvMin.y) * f.y};
    };
    std::vector<Vector2> pts;
    std::vector<const ClipperLib::PolyNode*> stack;
    for (const ClipperLib::PolyNode* n : tree.Childs) stack.push_back(n);
    while (!stack.empty()) {
        const ClipperLib::PolyNode* n = stack.back();
        stack.pop_back();
        if (n->IsHole()) {
            for (const ClipperLib::PolyNode* ch : n->Childs) stack.push_back(ch);
            continue;
        }
        // The first ring is the outer contour and the rest are its holes. Anything nested inside a
        // hole is a separate solid piece, so it goes on the stack for its own turn.
        std::vector<std::vector<Vector2>> rings;
        rings.emplace_back();
        for (auto& ip : n->Contour) rings.back().push_back(FromInt(ip));
        for (const ClipperLib::PolyNode* h : n->Childs) {
            rings.emplace_back();
            for (auto& ip : h->Contour) rings.back().push_back(FromInt(ip));
            for (const ClipperLib::PolyNode* ch : h->Childs) stack.push_back(ch);
        }
        pts.clear();
        std::vector<uint32_t> idx;
        // A piece that cannot be triangulated is dropped alone; islands in its holes are already
        // on the stack and still get drawn.
        if (!Triangulate(rings, pts, idx)) continue;
        // Triangulate numbers each piece from 0, so its indices are shifted past the vertices
        // already stored: after 8 vertices, index 2 becomes 10.
        uint32_t base = static_cast<uint32_t>(positions.size());
        for (Vector2 p : pts) {
            positions.push_back(p);
            uvs.push_back(uvOf(p));
        }
        for (uint32_t i : idx) indices.push_back(base + i);
    }
}

// The clip cache is not copied: each renderer deletes its own, so a shared pointer would be
// deleted twice. The copy builds one when it is first drawn with a mask.
SpriteRenderer::SpriteRenderer(const SpriteRenderer& other)
    : Renderer(other),
      sprite(other.sprite),
      color(other.color),
      flipX(other.flipX),
      flipY(other.flipY),
      drawMode(other.drawMode),
      _size(other._size),
      _sizeSet(other._sizeSet) {}

SpriteRenderer::~SpriteRenderer() { delete _clip.value; }

// Until SetSize is called, sliced and tiled sprites follow the size of whatever sprite is
// assigned; Simple always does. Without a sprite the fallback is one unit square.
Vector2 SpriteRenderer::size() const {
    if (drawMode == SpriteDrawMode::Simple || !_sizeSet) return sprite ? sprite->size() : Vector2{1, 1};
    return _size;
}

// A NaN or infinite size is ignored and the old one stays; negative sides become 0, which makes
// sliced and tiled modes draw nothing.
void SpriteRenderer::SetSize(Vector2 s) {
    if (!s.IsFinite()) return;
    _size = {std::max(s.x, 0.0f), std::max(s.y, 0.0f)};
    _sizeSet = true;
}

uint32_t SpriteRenderer::maskClipCount() const { return _clip.value ? _clip.value->rebuilds : 0; }

// Must mirror about the pivot just as BuildTiles does, since SubmitClipped uses these bounds to
// decide which masks can touch the sprite.
Bounds2 SpriteRenderer::localBounds() const {
    if (!sprite) return {};
    Vector2 sz = drawMode == SpriteDrawMode::Simple ? sprite->size() : size();
    Vector2 pivot = sprite->pivot();
    Bounds2 b{{-pivot.x * sz.x, -pivot.y * sz.y}, {(1 - pivot.x) * sz.x, (1 - pivot.y) * sz.y}};
    if (flipX) b = {{-b.max.x, b.min.y}, {-b.min.x, b.max.y}};
    if (flipY) b = {{b.min.x, -b.max.y}, {b.max.x, -b.min.y}};
    return b;
}

Bounds2 SpriteRenderer::bounds() const {
    Bounds2 lb = localBounds();
    const Matrix2D& m = transform().localToWorldMatrix();
    // All four corners are needed because rotation can make any of them the extreme: a unit square
    // turned 45 degrees has a world box about 1.41 wide.
    Vector2 c[4] = {m.MultiplyPoint(lb.min), m.MultiplyPoint(Vector2{lb.max.x, lb.min.y}), m.MultiplyPoint(lb.max),
                    m.MultiplyPoint(Vector2{lb.min.x, lb.max.y})};
    Bounds2 b{c[0], c[0]};
    for (int i = 1; i < 4; ++i) b.Encapsulate(c[i]);
    return b;
}

void SpriteRenderer::Submit(DrawSink& sink) {
    // Returning before the texture is asked for means a fully transparent sprite does not cause a
    // picture made on first use to be painted.
    if (!sprite || color.a <= 0) return;
    const Matrix2D& m = transform().localToWorldMatrix();
    const TexturePtr& tex = sprite->texture();
    sink.SetUvRect(sprite->uvRect());
    if (maskInteraction != SpriteMaskInteraction::None)
        SubmitClipped(sink, m, tex, color);
    else
        SubmitQuads(sink, m, tex, color);
}

// Needs a sprite to be set. The outline describes the whole picture, so it fits only Simple mode,
// where the picture is one undivided box.
bool SpriteRenderer::DrawsTight(const DrawSink& sink) const {
    return drawMode == SpriteDrawMode::Simple && !sprite->tightOutline().empty() && sink.clearStaysClear();
}

void SpriteRenderer::SubmitQuads(DrawSink& sink, const Matrix2D& m, const TexturePtr& tex, Color c) {
    if (DrawsTight(sink)) {
        // Only the part of the rectangle that can show anything: a convex outline, drawn as a fan.
        const std::vector<Vector2>& tight = sprite->tightOutline();
        Bounds2 lb = sprite->localBounds();
        Vector2 size = lb.size();
        Rect uv = sprite->uvRect();
        int n = static_cast<int>(tight.size());
        // A fan over n points has n - 2 triangles: a 6-point outline takes 6 vertices and 12
        // indices. This relies on the outline being convex.
        DrawSink::Mesh mesh = sink.AddMesh(tex, n, 3 * (n - 2));
        uint32_t packed = Vertex::Pack(c);
        for (int i = 0; i < n; ++i) {
            Vector2 f = tight[static_cast<size_t>(i)];
            Vector2 p{lb.min.x + f.x * size.x, lb.min.y + f.y * size.y};
            // Only the position is mirrored; the uv below still comes from the unflipped fraction,
            // which is what turns the picture around.
            if (flipX) p.x = -p.x;
            if (flipY) p.y = -p.y;
            Vector2 w = m.MultiplyPoint(p);
            mesh.vertices[i] = {w.x, w.y, uv.x + f.x * uv.width, uv.y + f.y * uv.height, packed};
        }
        for (int i = 0; i + 2 < n; ++i) {
            mesh.indices[3 * i] = 0;
            mesh.indices[3 * i + 1] = static_cast<uint32_t>(i + 1);
            mesh.indices[3 * i + 2] = static_cast<uint32_t>(i + 2);
        }
        return;
    }
    if (drawMode == SpriteDrawMode::Simple) {
        Bounds2 lb = sprite->localBounds();
        Rect uv = sprite->uvRect();
        float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
        // Corners keep their order after a flip, so swapping the u ends here, and the v ends
        // below, is what mirrors the image.
        if (flipX) { lb = {{-lb.max.x, lb.min.y}, {-lb.min.x, lb.max.y}}; std::swap(u0, u1); }
        if (flipY) { lb = {{lb.min.x, -lb.max.y}, {lb.max.x, -lb.min.y}}; std::swap(v0, v1); }
        Vector2 corners[4] = {m.MultiplyPoint(lb.min), m.MultiplyPoint(Vector2{lb.max.x, lb.min.y}),
                              m.MultiplyPoint(lb.max), m.MultiplyPoint(Vector2{lb.min.x, lb.max.y})};
        Vector2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        sink.AddQuad(tex, corners, uvs, c);
        return;
    }
    auto& tiles = ScratchTiles();
    BuildTiles(*sprite, drawMode, size(), flipX, flipY, tiles);
    for (const Tile& t : tiles) {
        Vector2 corners[4] = {m.MultiplyPoint(t.min), m.MultiplyPoint(Vector2{t.max.x, t.min.y}),
                              m.MultiplyPoint(t.max), m.MultiplyPoint(Vector2{t.min.x, t.max.y})};
        Vector2 uvs[4] = {t.uvMin, {t.uvMax.x, t.uvMin.y}, t.uvMax, {t.uvMin.x, t.uvMax.y}};
        sink.AddQuad(tex, corners, uvs, c);
    }
}

void SpriteRenderer::SubmitClipped(DrawSink& sink, const Matrix2D& m, const TexturePtr& tex, Color c) {
    // The masks are brought into local space through the inverse. A matrix without one, such as a
    // zero scale on an axis, flattens the sprite to no area anyway.
    if (!m.Invertible()) return;
    if (!_clip.value) _clip.value = new ClipCache();
    ClipCache& cache = *_clip.value;
    // The masks of this renderer's group that can touch it, and where they sit relative to it.
    const MaskEntry* masks = nullptr;
    int maskCount = 0;
    MasksOfGroup(sortingGroup(), masks, maskCount);
    Bounds2 mine = bounds();
    Matrix2D inv = m.Inverse();
    cache.current.clear();
    for (int i = 0; i < maskCount; ++i) {
        const MaskEntry& e = masks[i];
        // Masks out of reach are left out of the key, so their movement does not force a new clip;
        // one coming into or out of reach changes the list and does.
        if (!e.bounds.Overlaps(mine)) continue;
        const SpriteMask& mask = *e.mask;
        // If renderer and mask both move by 5 units this product stays the same up to rounding,
        // and the cached shape remains valid.
        cache.current.push_back({mask.slot(), mask.generation(), mask.outlineVersion(),
                                 inv * mask.transform().localToWorldMatrix()});
    }
    Vector2 drawSize = size();
    bool tight = DrawsTight(sink);
    // Cheap comparisons come first, and equal counts are required before the loop indexes both
    // lists together. Masks are compared in order, so a reordered list also rebuilds.
    bool valid = cache.sprite == sprite.get() && cache.mode == drawMode && cache.size == drawSize &&
                 cache.flipX == flipX && cache.flipY == flipY && cache.interaction == maskInteraction &&
                 cache.tight == tight && cache.masks.size() == cache.current.size();
    for (size_t i = 0; valid && i < cache.current.size(); ++i) {
        // The stored keys date from the last rebuild, not the last frame, so a slow drift adds up
        // until it passes the tolerance and triggers a new clip.
        const auto &a = cache.masks[i], &b = cache.current[i];
        valid = a.slot == b.slot && a.generation == b.generation && a.outlineVersion == b.outlineVersion &&
                NearlyEqual(a.relative, b.relative);
    }
    if (!valid) {
        cache.sprite = sprite.get();
        cache.mode = drawMode;
        cache.size = drawSize;
        cache.flipX = flipX;
        cache.flipY = flipY;
        cache.interaction = maskInteraction;
        cache.tight = tight;
        // Must come before MaskUnion, which reads the new keys from `masks`. Swapping also leaves
        // the old list's storage for the next frame's check.
        std::swap(cache.masks, cache.current);
        cache.positions.clear();
        cache.uvs.clear();
        cache.indices.clear();
        ++cache.rebuilds;
        CountMaskClip();
        ClipperLib::Paths clip = cache.MaskUnion(masks, maskCount);
        std::vector<Tile> tiles;
        BuildTiles(*sprite, drawMode, drawSize, flipX, flipY, tiles);
        bool inside = maskInteraction == SpriteMaskInteraction::VisibleInsideMask;
        // A simple sprite drawn tight is one tile: its tight outline.
        for (const Tile& t : tiles) cache.AddTile(t, clip, inside, tight ? sprite.get() : nullptr, flipX, flipY);
    }
    // Nothing is visible, for example when VisibleInsideMask finds no overlapping mask. The empty
    // result is cached like any other.
    if (cache.indices.empty()) return;
    auto mesh = sink.AddMesh(tex, static_cast<int>(cache.positions.size()), static_cast<int>(cache.indices.size()));
    uint32_t packed = Vertex::Pack(c);
    for (size_t i = 0; i < cache.positions.size(); ++i) {
        // Runs on every submit, cached or not: only here do the renderer's current world matrix
        // and colour enter the shape.
        Vector2 p = m.MultiplyPoint(cache.positions[i]);
        mesh.vertices[i] = {p.x, p.y, cache.uvs[i].x, cache.uvs[i].y, packed};
    }
    std::copy(cache.indices.begin(), cache.indices.end(), mesh.indices);
}

}  // namespace engine
