/*
 * Text is laid out at a whole pixel size, then scaled back into local units to be placed, drawn
 * and measured. Place chooses the size with FitSize, fills the single layout cache through
 * LayoutAt and returns the scale and the block's top. LineLeft, Paint and the caret methods then
 * read that cache directly, so Place has to come first, with no other LayoutAt call in between.
 * Paint also records the rectangle and pixel density that later caret queries use. These caches
 * are mutable, so const measuring calls overwrite them too.
 */
#include "platform/ui/text.h"
#include "platform/scene/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/utf8.h"
#include <algorithm>
#include <cmath>

namespace engine {

void Text::SetText(std::string_view utf8Text) {
    if (utf8::IsValid(utf8Text)) _text.assign(utf8Text);
    else _text = utf8::Sanitize(utf8Text);
}

float Text::BaseSize() const { return std::isfinite(fontSize) && fontSize > 0 ? fontSize : 1; }

// The returned reference is the shared cache, so the next call with other settings changes what it
// shows.
const TextLayout& Text::LayoutAt(float pixelsPerUnit, float wrapWidthLocal, bool wrap, float& unit, float size) const {
    float ppu = std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0 ? pixelsPerUnit : 1;
    // The cap keeps a huge scale within the range of the conversion to int. Size 10 at 1.5 pixels
    // per unit gives 15 pixels, and unit becomes 10 / 15, which undoes the rounding as well as the
    // scale.
    int px = Fonts::ClampSize(static_cast<int>(std::lround(std::min(size * ppu, 4096.0f))));
    unit = size / static_cast<float>(px);
    float wrapPx = wrap ? wrapWidthLocal / unit : 0;
    // Wrap widths within 0.01 pixel count as equal, so float noise does not force a new layout.
    if (_cache.pixels != px || _cache.wrap != wrap || (wrap && std::fabs(_cache.wrapWidth - wrapPx) > 0.01f) ||
        _cache.style != fontStyle || _cache.lineSpacing != lineSpacing || _cache.text != _text) {
        TextSettings s;
        s.style = fontStyle;
        s.pixelSize = px;
        s.lineSpacing = lineSpacing;
        s.wrap = wrap;
        s.wrapWidth = wrapPx;
        Fonts::Layout(_text, s, _cache.layout);
        _cache.text = _text;
        _cache.pixels = px;
        _cache.wrap = wrap;
        _cache.wrapWidth = wrapPx;
        _cache.style = fontStyle;
        _cache.lineSpacing = lineSpacing;
    }
    return _cache.layout;
}

float Text::FitSize(const Rect& rect, float pixelsPerUnit) const {
    float top = resizeTextMaxSize > 0 && std::isfinite(resizeTextMaxSize) ? resizeTextMaxSize : BaseSize();
    float bottom = std::isfinite(resizeTextMinSize) && resizeTextMinSize > 0 ? resizeTextMinSize : 1;
    // When the limits leave nothing to search, the smaller one wins: a minimum of 12 with a
    // maximum of 10 gives 10.
    if (!resizeTextForBestFit || bottom >= top) return resizeTextForBestFit ? std::min(top, bottom) : BaseSize();
    bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    FitCache& f = _fit;
    // A search may lay the text out many times, so its result is kept until one of these inputs
    // changes. A new setting that affects the layout must be added to this test, to the store
    // below and to LayoutAt.
    if (f.text == _text && f.width == rect.width && f.height == rect.height && f.pixelsPerUnit == pixelsPerUnit &&
        f.minSize == bottom && f.maxSize == top && f.wrap == wrap && f.style == fontStyle && f.lineSpacing == lineSpacing)
        return f.size;
    auto fits = [&](float size) {
        float unit;
        const TextLayout& l = LayoutAt(pixelsPerUnit, rect.width, wrap, unit, size);
        if (l.height * unit > rect.height + 0.01f) return false;
        if (l.width * unit > rect.width + 0.01f) return false;
        // Wrapping may not cut a word in two to make it fit.
        if (wrap)
            for (size_t i = 1; i < l.carets.size(); ++i)
                if (l.carets[i].line != l.carets[i - 1].line) {
                    // Caret i stands before code point i, so when it starts a new line, code point
                    // i - 1 is the last one on the line above. Anything but a space, tab or
                    // newline there rejects the size, a hyphen included.
                    size_t pos = utf8::OffsetOf(_text, i - 1);
                    char32_t before = pos < _text.size() ? utf8::Next(_text, pos) : U' ';
                    if (before != ' ' && before != '\n' && before != '\t') return false;
                }
        return true;
    };
    // The largest whole size that fits, by halving the range between the smallest and the largest.
    int lo = static_cast<int>(std::ceil(bottom)), hi = static_cast<int>(std::floor(top));
    float best = bottom;
    // The maximum is tried by itself because it may be fractional: 20.5 would otherwise be
    // searched only up to 20.
    if (fits(top)) {
        best = top;
    } else {
        // Halving relies on smaller sizes fitting whenever a larger one does. From 12 to 32 it
        // tries 22, then 27 if that fits or 16 if not; when none fits, best stays at the minimum.
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (fits(static_cast<float>(mid))) {
                best = static_cast<float>(mid);
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    f = {_text, rect.width, rect.height, pixelsPerUnit, bottom, top, lineSpacing, wrap, fontStyle, best};
    return best;
}

float Text::preferredWidth() const {
    float unit;
    float size = resizeTextForBestFit && resizeTextMaxSize > 0 ? resizeTextMaxSize : BaseSize();
    const TextLayout& l = LayoutAt(_pixelsPerUnit, 0, false, unit, size);
    return l.width * unit;
}

// A width of 0 or less measures the text unwrapped.
float Text::preferredHeight(float width) const {
    float unit;
    bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap && width > 0;
    float size = resizeTextForBestFit && resizeTextMaxSize > 0 ? resizeTextMaxSize : BaseSize();
    const TextLayout& l = LayoutAt(_pixelsPerUnit, width, wrap, unit, size);
    return l.height * unit;
}

Text::Placement Text::Place(const Rect& rect, float pixelsPerUnit) const {
    Placement p;
    p.rect = rect;
    bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    _shownSize = FitSize(rect, pixelsPerUnit);
    // The trials in FitSize can leave another size in the cache, so the chosen one is laid out
    // again before anything reads it.
    const TextLayout& l = LayoutAt(pixelsPerUnit, rect.width, wrap, p.unit, _shownSize);
    float h = l.height * p.unit;
    Vector2 f = AnchorFraction(alignment);
    // Local y grows upward. In a rectangle from 0 to 100 with a block 40 high, a fraction of 1
    // puts the top at 100, 0.5 at 70 and 0 at 40.
    p.top = rect.y + h + (rect.height - h) * f.y;
    return p;
}

float Text::LineLeft(const Placement& p, int line) const {
    const TextLayout& l = _cache.layout;
    // A line index outside the layout counts as an empty line.
    float w = line >= 0 && line < static_cast<int>(l.lines.size()) ? l.lines[static_cast<size_t>(line)].width : 0;
    Vector2 f = AnchorFraction(alignment);
    return p.rect.x + (p.rect.width - w * p.unit) * f.x - _scrollX;
}

void Text::Paint(UiMesh& mesh, const Rect& rect, Color c) {
    _pixelsPerUnit = mesh.pixelsPerUnit;
    _lastRect = rect;
    Placement p = Place(rect, mesh.pixelsPerUnit);
    const TextLayout& l = _cache.layout;
    // A single-line field keeps its caret in view by moving the text sideways.
    if (_caretKeepInside && _caretVisible && !l.carets.empty()) {
        size_t i = std::min(_caretIndex, l.carets.size() - 1);
        // LineLeft already subtracts the scroll, so it is added back to get positions that do not
        // depend on it.
        float left = LineLeft(p, l.carets[i].line) + _scrollX;
        float x = left + l.carets[i].x * p.unit;
        float margin = 2 * p.unit;
        // In a rectangle from 0 to 100 with a margin of 2, a caret at 130 sets the scroll to 32
        // and so appears at 98.
        if (x - _scrollX > rect.xMax() - margin) _scrollX = x - (rect.xMax() - margin);
        if (x - _scrollX < rect.x) _scrollX = x - rect.x;
        float lineEnd = left + l.lines[static_cast<size_t>(l.carets[i].line)].width * p.unit;
        // After text is deleted, the scroll shrinks rather than leave a gap at the right: a line
        // ending at 110 with a scroll of 32 goes back to 12.
        if (_scrollX > 0 && lineEnd - _scrollX < rect.xMax() - margin)
            _scrollX = std::max(0.0f, lineEnd - (rect.xMax() - margin));
        _scrollX = std::max(0.0f, _scrollX);
    } else if (!_caretKeepInside) {
        // A keepInside field whose caret is hidden skips both branches and keeps its scroll.
        _scrollX = 0;
    }
    const Material* mat = DrawMaterial();
    bool truncate = verticalOverflow == VerticalWrapMode::Truncate;
    for (const TextLayout::Glyph& g : l.glyphs) {
        const TextLayout::Line& line = l.lines[static_cast<size_t>(g.line)];
        // A line whose descent passes the bottom edge loses all its glyphs; none are cut part way.
        if (truncate && p.top - (line.baseline + l.metrics.descent) * p.unit < rect.y - 0.01f) continue;
        const GlyphInfo& info = *g.info;
        float x = LineLeft(p, g.line) + (g.x + info.left) * p.unit;
        float top = p.top - (line.baseline - info.top) * p.unit;
        Rect r{x, top - info.height * p.unit, info.width * p.unit, info.height * p.unit};
        mesh.Quad(info.sprite->texture(), r, info.sprite->uvRect(), c, mat);
    }
    if (_caretVisible) {
        Rect box = CaretLocalBox(_caretIndex);
        // About 7% of the text size, but at least two pixels wide; the inner max prevents division
        // by zero.
        float w = std::max(2.0f / std::max(mesh.pixelsPerUnit, 1e-3f), _shownSize * 0.07f);
        mesh.Quad(nullptr, {box.x - w * 0.5f, box.y, w, box.height}, {0, 0, 1, 1}, _caretColor, nullptr);
    }
}

Rect Text::CaretLocalBox(size_t index) const {
    Rect rect = _lastRect;
    if (rect.width <= 0 && rect.height <= 0)
        if (RectTransform* rt = GetComponent<RectTransform>()) rect = rt->rect();
    Placement p = Place(rect, _pixelsPerUnit);
    const TextLayout& l = _cache.layout;
    // With no caret stops, the box falls back to the rectangle's lower left corner, one text size
    // high.
    if (l.carets.empty()) return {rect.x, rect.y, 0, _shownSize};
    size_t i = std::min(index, l.carets.size() - 1);
    const TextLayout::Caret& c = l.carets[i];
    const TextLayout::Line& line = l.lines[static_cast<size_t>(c.line)];
    float x = LineLeft(p, c.line) + c.x * p.unit;
    float top = p.top - (line.baseline - l.metrics.ascent) * p.unit;
    float h = (l.metrics.ascent + l.metrics.descent) * p.unit;
    return {x, top - h, 0, h};
}

size_t Text::CaretIndexAt(Vector2 local) const {
    Rect rect = _lastRect;
    if (rect.width <= 0 && rect.height <= 0)
        if (RectTransform* rt = GetComponent<RectTransform>()) rect = rt->rect();
    Placement p = Place(rect, _pixelsPerUnit);
    const TextLayout& l = _cache.layout;
    if (l.carets.empty()) return 0;
    // The line under the point (the first or last when outside), then the nearest stop on it.
    int line = 0;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        float bottom = p.top - (l.lines[i].baseline + l.metrics.descent) * p.unit;
        line = static_cast<int>(i);
        // Lines run downward, so the first whose bottom is at or below the point is taken. With
        // bottoms at 80 and 60, y = 70 picks the second.
        if (local.y >= bottom) break;
    }
    size_t best = 0;
    float bestDist = 1e30f;
    float left = LineLeft(p, line);
    for (size_t i = 0; i < l.carets.size(); ++i) {
        if (l.carets[i].line != line) continue;
        float d = std::fabs(left + l.carets[i].x * p.unit - local.x);
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

void Text::SetCaret(bool visible, size_t index, Color color, bool keepInside) {
    _caretVisible = visible;
    // The index may lie past the end of the text, since drawing limits it to the last caret stop.
    _caretIndex = index;
    _caretColor = color;
    _caretKeepInside = keepInside;
}

}  // namespace engine
