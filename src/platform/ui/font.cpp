/*
 * Turns text into positioned glyphs: it opens font faces at pixel sizes, caches each glyph's
 * metrics and picture, and breaks strings into lines with carets. Every path goes through one
 * static library object, which starts SDL_ttf on the first open and keeps the open fonts, the
 * failure flags and the glyph cache. Layout asks for metrics, then for glyphs and kerning code
 * point by code point, and its result points into the glyph cache. Replacing a style's font file
 * or shutting down drops cached glyphs, so layouts built from them must be made again before they
 * are used. Without a usable font, estimated sizes keep layout working with blank text.
 */
#include "platform/ui/font.h"
#include "platform/render/atlas.h"
#include "platform/scene/log.h"
#include "platform/ui/utf8.h"
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

namespace engine {

// The enum's order matters: columns run left to right within a row, and rows run from the top
// down. Value 5 gives column 2 and row 1, hence (1, 0.5); value 0 gives the top left, (0, 1).
Vector2 AnchorFraction(TextAnchor anchor) {
    int i = static_cast<int>(anchor);
    float fx = static_cast<float>(i % 3) * 0.5f;
    float fy = 1.0f - static_cast<float>(i / 3) * 0.5f;
    return {fx, fy};
}

namespace {

struct FaceState {
    std::string path;
    // One failed open blocks the face at every size until a new path is set or the library shuts
    // down, so a missing file is neither retried nor logged for each glyph.
    bool failed = false;      // reported once
    std::map<int, TTF_Font*> sizes;
};

struct FontLibrary {
    bool ttfReady = false;
    bool ttfFailed = false;
    FaceState faces[2] = {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false, {}},
                          {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", false, {}}};
    std::unordered_map<uint64_t, GlyphInfo> glyphs;   // node-based: references stay valid

    ~FontLibrary() { CloseAll(); }
    // Fonts have to be closed before TTF_Quit. Clearing the maps and ttfReady makes a second call
    // harmless, which happens when the destructor runs after an explicit shutdown.
    void CloseAll() {
        for (auto& f : faces) {
            for (auto& [size, font] : f.sizes)
                if (font) TTF_CloseFont(font);
            f.sizes.clear();
        }
        if (ttfReady) TTF_Quit();
        ttfReady = false;
    }
    // Returns a font the library owns, or null; callers must not close it. Each pixel size is
    // opened once and then served from the map.
    TTF_Font* Open(FontStyle style, int px) {
        FaceState& face = faces[static_cast<int>(style)];
        if (face.failed || ttfFailed) return nullptr;
        if (!ttfReady) {
            if (TTF_Init() != 0) {
                Log::Error("Text: the font library did not start: {}", TTF_GetError());
                ttfFailed = true;
                return nullptr;
            }
            ttfReady = true;
        }
        auto it = face.sizes.find(px);
        if (it != face.sizes.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(face.path.c_str(), px);
        if (!font) {
            Log::Error("Text: cannot open the font {}: {}; labels in it stay blank", face.path, TTF_GetError());
            face.failed = true;
            return nullptr;
        }
        TTF_SetFontKerning(font, 1);
        face.sizes[px] = font;
        return font;
    }
};

FontLibrary& Library() {
    static FontLibrary lib;
    return lib;
}

// Packs style from bit 48, size from bit 32 and the code point below. Sizes are clamped to 512 at
// most, so they stay within their 16 bits, and SetFontFile can recover the style by shifting right
// by 48.
uint64_t GlyphKey(FontStyle style, int px, char32_t cp) {
    return (static_cast<uint64_t>(style) << 48) | (static_cast<uint64_t>(px) << 32) | static_cast<uint64_t>(cp);
}

// Copies the glyph's coverage into an atlas picture, cropped to its inked pixels.
void Rasterise(TTF_Font* font, char32_t cp, GlyphInfo& g) {
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(cp), white);
    if (!raw) return;
    SDL_Surface* s = raw->format->format == SDL_PIXELFORMAT_ARGB8888
                         ? raw
                         : SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!s) { SDL_FreeSurface(raw); return; }
    SDL_LockSurface(s);
    // Starts as an inverted box, so a glyph without any ink leaves x1 below x0 and gets no sprite.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    auto alphaAt = [s](int x, int y) {
        // Rows are found by pitch, in bytes, because a surface row may be padded beyond its width.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        return static_cast<uint8_t>(row[x] >> 24);
    };
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (alphaAt(x, y)) {
                x0 = std::min(x0, x); x1 = std::max(x1, x);
                y0 = std::min(y0, y); y1 = std::max(y1, y);
            }
    if (x1 >= x0) {
        Image img(x1 - x0 + 1, y1 - y0 + 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                uint8_t* p = img.at(x - x0, y - y0);
                // Colour is plain white and only alpha carries the shape.
                p[0] = p[1] = p[2] = 255;
                p[3] = alphaAt(x, y);
            }
        // The rendered surface starts at the pen (or further left when the glyph reaches behind it) and its top row
        // is the font's ascent line, lifted when a tall glyph overflows the line.
        int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
        TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv);
        int ascent = TTF_FontAscent(font);
        int overflowTop = std::max(0, s->h - TTF_FontHeight(font));
        // The extra surface height may also come from below the line, so it is capped by how far
        // the glyph rises above the ascent. With a surface of 30, a font height of 24, an ascent
        // of 19 and maxy 22, the lift is min(6, 3) = 3.
        overflowTop = std::min(overflowTop, std::max(0, maxy - ascent));
        g.left = static_cast<float>(x0 + std::min(0, minx));
        // Distance from the baseline up to the first inked row: ascent 19, no lift and y0 = 4 give
        // 15.
        g.top = static_cast<float>(ascent + overflowTop - y0);
        g.width = static_cast<float>(img.width);
        g.height = static_cast<float>(img.height);
        g.sprite = Atlas::Shared().Add(img, {0, 0}, 1);
    }
    SDL_UnlockSurface(s);
    if (s != raw) SDL_FreeSurface(s);
    SDL_FreeSurface(raw);
}

}  // namespace

// Erases only this style's glyphs; references to the other style's glyphs survive. The new file is
// not opened here but on the next use, so a bad path shows up then.
void Fonts::SetFontFile(FontStyle style, std::string path) {
    FontLibrary& lib = Library();
    FaceState& face = lib.faces[static_cast<int>(style)];
    for (auto& [size, font] : face.sizes)
        if (font) TTF_CloseFont(font);
    face.sizes.clear();
    face.path = std::move(path);
    face.failed = false;
    for (auto it = lib.glyphs.begin(); it != lib.glyphs.end();)
        it = (it->first >> 48) == static_cast<uint64_t>(style) ? lib.glyphs.erase(it) : std::next(it);
}

// Tries a real open at size 16; on success that font stays cached, on failure the face is marked
// failed.
bool Fonts::Available(FontStyle style) { return Library().Open(style, 16) != nullptr; }

int Fonts::ClampSize(int pixelSize) { return std::clamp(pixelSize, 4, 512); }

FontMetrics Fonts::Metrics(FontStyle style, int pixelSize) {
    int px = ClampSize(pixelSize);
    FontMetrics m;
    if (TTF_Font* font = Library().Open(style, px)) {
        m.ascent = static_cast<float>(TTF_FontAscent(font));
        // SDL_ttf reports descent as a negative number below the baseline; it is stored as a
        // positive distance.
        m.descent = static_cast<float>(-TTF_FontDescent(font));
        m.lineSkip = static_cast<float>(TTF_FontLineSkip(font));
    } else {
        // Estimates in proportion to the size, so lines keep their height without a font: 20
        // pixels give 18.6, 4.8 and 23.4.
        m.ascent = 0.93f * static_cast<float>(px);
        m.descent = 0.24f * static_cast<float>(px);
        m.lineSkip = 1.17f * static_cast<float>(px);
    }
    return m;
}

// Returns a reference into the cache, filling the entry on first use. Blank and estimated results
// are cached too.
const GlyphInfo& Fonts::Glyph(FontStyle style, int pixelSize, char32_t cp) {
    int px = ClampSize(pixelSize);
    FontLibrary& lib = Library();
    uint64_t key = GlyphKey(style, px, cp);
    auto it = lib.glyphs.find(key);
    if (it != lib.glyphs.end()) return it->second;
    GlyphInfo g;
    TTF_Font* font = lib.Open(style, px);
    if (cp < 0x20 || cp == 0x7F) {
        // Control characters take no room.
    } else if (!font) {
        // At 20 pixels a space advances 6.4 and any other character 12; no sprite is set, so
        // nothing is drawn.
        g.advance = cp == ' ' ? 0.32f * static_cast<float>(px) : 0.6f * static_cast<float>(px);
    } else if (cp != utf8::kReplacement && !TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp))) {
        // A character the face does not have shows as the replacement mark.
        g = Glyph(style, px, utf8::kReplacement);
    } else {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
        TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv);
        g.advance = static_cast<float>(adv);
        // Both spaces need only their advance, so they skip rasterising.
        if (cp != ' ' && cp != 0xA0) Rasterise(font, cp, g);
    }
    return lib.glyphs.emplace(key, std::move(g)).first->second;
}

float Fonts::Kerning(FontStyle style, int pixelSize, char32_t left, char32_t right) {
    TTF_Font* font = Library().Open(style, ClampSize(pixelSize));
    if (!font) return 0;
    return static_cast<float>(
        TTF_GetFontKerningSizeGlyphs32(font, static_cast<Uint32>(left), static_cast<Uint32>(right)));
}

// Produces one caret per code point, newlines included, plus one at the end. Line widths leave out
// trailing spaces. Wrapping works greedily in a single pass, moving the current word down once it
// proves too long.
void Fonts::Layout(std::string_view text, const TextSettings& settings, TextLayout& out) {
    out.glyphs.clear();
    out.lines.clear();
    out.carets.clear();
    const int px = ClampSize(settings.pixelSize);
    const FontStyle style = settings.style;
    out.metrics = Metrics(style, px);
    const float lineStep = out.metrics.lineSkip * (std::isfinite(settings.lineSpacing) ? settings.lineSpacing : 1.0f);
    const bool wrap = settings.wrap && settings.wrapWidth > 0 && std::isfinite(settings.wrapWidth);
    // The small tolerance keeps rounding from wrapping text that fits the width exactly.
    const float limit = settings.wrapWidth + 0.01f;

    struct LineState {
        float x = 0;
        float contentRight = 0;     // right end of the last non-space glyph
        size_t firstGlyph = 0;
        size_t firstCaret = 0;
        bool hasBreak = false;
        float widthAtBreak = 0;     // content width before the spaces of the last break
        float xAfterBreak = 0;      // pen after those spaces
        size_t glyphAtBreak = 0;    // first glyph after them
        size_t caretAtBreak = 0;    // first code point after them
    } ls;
    int line = 0;
    char32_t prev = 0;
    bool prevSpace = false;

    auto finishLine = [&](float width) {
        out.lines.push_back({width, 0});
        ++line;
    };

    size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = utf8::Next(text, pos);
        if (cp == '\t') cp = ' ';
        if (cp == '\n') {
            out.carets.push_back({ls.x, line});
            finishLine(ls.contentRight);
            ls = LineState{};
            ls.firstGlyph = out.glyphs.size();
            ls.firstCaret = out.carets.size();
            prev = 0;
            prevSpace = false;
            continue;
        }
        const GlyphInfo& g = Glyph(style, px, cp);
        float kern = prev && cp >= 0x20 ? Kerning(style, px, prev, cp) : 0;
        bool isSpace = cp == ' ' || cp == 0x3000;
        // Spaces never cause a wrap; they may hang past the limit. The caret test requires
        // something on the line already, so a single glyph wider than the limit stays put instead
        // of producing empty lines.
        if (wrap && !isSpace && ls.x + kern + g.advance > limit && out.carets.size() > ls.firstCaret) {
            // With a width of 50 and advances of 10, "aaa bbb" overflows at the second b. The line
            // closes at 30, the first b moves from 40 to 0, and the second lands at 10.
            if (ls.hasBreak) {
                // Carry the word that does not fit onto the next line.
                float shift = ls.xAfterBreak;
                for (size_t i = ls.glyphAtBreak; i < out.glyphs.size(); ++i) {
                    out.glyphs[i].x -= shift;
                    out.glyphs[i].line = line + 1;
                }
                for (size_t i = ls.caretAtBreak; i < out.carets.size(); ++i) {
                    out.carets[i].x -= shift;
                    out.carets[i].line = line + 1;
                }
                float width = ls.widthAtBreak;
                LineState next;
                next.x = ls.x - shift;
                next.contentRight = ls.contentRight - shift;
                next.firstGlyph = ls.glyphAtBreak;
                next.firstCaret = ls.caretAtBreak;
                finishLine(width);
                ls = next;
            } else {
                // A word longer than the line breaks where it must.
                finishLine(ls.contentRight);
                ls = LineState{};
                ls.firstGlyph = out.glyphs.size();
                ls.firstCaret = out.carets.size();
                // The previous glyph stays on the line above, so its kerning no longer applies.
                kern = 0;
            }
        }
        out.carets.push_back({ls.x, line});
        ls.x += kern;
        if (g.sprite) out.glyphs.push_back({&g, ls.x, line});
        if (isSpace) {
            // Each further space in a run moves the break point on, so the next line starts at the
            // word, not at a space.
            if (!prevSpace) ls.widthAtBreak = ls.contentRight;
            ls.x += g.advance;
            ls.hasBreak = true;
            ls.xAfterBreak = ls.x;
            ls.glyphAtBreak = out.glyphs.size();
            ls.caretAtBreak = out.carets.size();
        } else {
            ls.x += g.advance;
            if (g.advance > 0 || g.sprite) ls.contentRight = ls.x;
        }
        prevSpace = isSpace;
        prev = cp;
    }
    // Runs even for empty text, so there is at least one line and the size() - 1 below cannot wrap
    // around. A trailing newline yields an extra empty line.
    out.carets.push_back({ls.x, line});
    finishLine(ls.contentRight);

    out.width = 0;
    for (size_t i = 0; i < out.lines.size(); ++i) {
        out.lines[i].baseline = out.metrics.ascent + static_cast<float>(i) * lineStep;
        out.width = std::max(out.width, out.lines[i].width);
    }
    // Three lines with ascent 19, descent 5 and step 23 come to 24 + 46 = 70.
    out.height = out.metrics.ascent + out.metrics.descent + static_cast<float>(out.lines.size() - 1) * lineStep;
}

float Fonts::MeasureWidth(std::string_view text, FontStyle style, int pixelSize) {
    TextLayout layout;
    TextSettings s;
    s.style = style;
    s.pixelSize = pixelSize;
    Layout(text, s, layout);
    return layout.width;
}

size_t Fonts::glyphCount() { return Library().glyphs.size(); }

// Resets the failure flags but keeps the font paths, so a later call can start the library again.
void Fonts::Shutdown() {
    FontLibrary& lib = Library();
    lib.glyphs.clear();
    lib.CloseAll();
    for (auto& f : lib.faces) f.failed = false;
    lib.ttfFailed = false;
}

}  // namespace engine
