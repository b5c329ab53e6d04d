#pragma once
// Text for the interface: DejaVu Sans (normal and bold) through SDL2_ttf, any UTF-8 including Cyrillic. Glyphs are
// rasterised once per face and pixel size into the shared atlas, so labels batch with the rest of the interface.
// Layout works in pixels of the size asked for: line breaking at spaces (or inside a word longer than the line),
// explicit newlines, kerning, and a caret stop for every code point so text fields can place their caret.
#include "platform/render/sprite.h"
#include "platform/scene/math.h"
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class FontStyle : uint8_t { Normal, Bold };

// Where text (or a layout group's children) sits inside its rectangle.
enum class TextAnchor : uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
// 0, 0.5 or 1 along x (left to right) and y (bottom to top) for an anchor.
Vector2 AnchorFraction(TextAnchor anchor);

struct GlyphInfo {
    float advance = 0;     // pen movement, pixels
    SpritePtr sprite;      // null for blank glyphs (space)
    float left = 0;        // bitmap's left edge relative to the pen, pixels
    float top = 0;         // bitmap's top edge above the baseline, pixels
    float width = 0, height = 0;
};

struct FontMetrics {
    float ascent = 0;      // above the baseline, pixels
    float descent = 0;     // below the baseline, pixels (positive)
    float lineSkip = 0;    // baseline to baseline
};

struct TextSettings {
    FontStyle style = FontStyle::Normal;
    int pixelSize = 24;
    float lineSpacing = 1;         // multiplies the font's line skip
    bool wrap = false;
    float wrapWidth = 0;           // pixels; used when wrap is on
};

// Text laid out from the top-left corner of its block, y downwards from the block's top in `baseline`.
struct TextLayout {
    struct Glyph {
        const GlyphInfo* info = nullptr;
        float x = 0;               // pen position from the line's left end
        int line = 0;
    };
    struct Line {
        float width = 0;           // without trailing spaces
        float baseline = 0;        // distance from the block's top
    };
    struct Caret {                 // where a caret before code point i stands
        float x = 0;
        int line = 0;
    };
    std::vector<Glyph> glyphs;     // drawable glyphs only
    std::vector<Line> lines;       // at least one
    std::vector<Caret> carets;     // one per code point, plus one after the last
    float width = 0;               // widest line
    float height = 0;              // from the first line's top to the last line's bottom
    FontMetrics metrics;
};

class Fonts {
public:
    // Font files; by default the DejaVu faces in /usr/share/fonts/truetype/dejavu. A face that cannot be opened is
    // reported once in the log; text in it then lays out with estimated widths and draws nothing.
    static void SetFontFile(FontStyle style, std::string path);
    static bool Available(FontStyle style = FontStyle::Normal);
    // Pixel sizes outside 4..512 are brought into that range.
    static int ClampSize(int pixelSize);
    static FontMetrics Metrics(FontStyle style, int pixelSize);
    // A glyph's metrics and atlas sprite, made on first use.
    static const GlyphInfo& Glyph(FontStyle style, int pixelSize, char32_t codePoint);
    static float Kerning(FontStyle style, int pixelSize, char32_t left, char32_t right);
    static void Layout(std::string_view utf8Text, const TextSettings& settings, TextLayout& out);
    // Width of one line of text without wrapping.
    static float MeasureWidth(std::string_view utf8Text, FontStyle style, int pixelSize);
    // Glyphs rasterised so far (all faces and sizes).
    static size_t glyphCount();
    // Closes the fonts and forgets the glyphs (their atlas space is not reclaimed).
    static void Shutdown();
};

}  // namespace engine
