#pragma once
// A text label: UTF-8 (invalid bytes show as the replacement mark), DejaVu Sans normal or bold, a size in canvas
// units, alignment, wrapping and colour. Text is laid out at the pixel size it is drawn at, so it stays sharp at
// every interface scale.
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include <string>
#include <string_view>

namespace engine {

enum class HorizontalWrapMode : uint8_t { Wrap, Overflow };
enum class VerticalWrapMode : uint8_t { Truncate, Overflow };

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    const std::string& text() const { return _text; }
    // Any bytes: malformed UTF-8 is replaced by U+FFFD.
    void SetText(std::string_view utf8);
    FontStyle fontStyle = FontStyle::Normal;
    float fontSize = 32;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;   // Truncate drops lines below the rectangle
    float lineSpacing = 1;
    // Best fit: the text is drawn at the largest size from resizeTextMinSize up to resizeTextMaxSize (fontSize when
    // not above 0) at which it fits its rectangle, in whole canvas units, so a longer translation of a label still
    // fits its button; below the minimum it overflows as usual. Preferred sizes are those of the largest size.
    bool resizeTextForBestFit = false;
    float resizeTextMinSize = 12;
    float resizeTextMaxSize = -1;
    // The size the text was last laid out at in its rectangle (fontSize unless best fit made it smaller).
    float shownFontSize() const { return _shownSize; }

    // Size of the text in canvas units: unwrapped width; height when wrapped to `width`.
    float preferredWidth() const override;
    float preferredHeight(float width) const override;
    void Paint(UiMesh& mesh, const Rect& rect, Color drawColor) override;

    // Where the caret before code point `index` stands in the element's space, as a box one line high; the text
    // is laid out as last drawn (or measured at its rectangle when never drawn).
    Rect CaretLocalBox(size_t index) const;
    // The code point index nearest to a point in the element's space.
    size_t CaretIndexAt(Vector2 local) const;

    // For text fields: a caret before `index` drawn in `color` when `visible`; with keepInside a single line is
    // moved sideways so the caret stays inside the rectangle.
    void SetCaret(bool visible, size_t index, Color color, bool keepInside);

private:
    struct Placement {            // how the last layout sits in the rectangle
        float unit = 1;           // local units per layout pixel
        float top = 0;            // the block's top, local
        Rect rect{};
    };
    const TextLayout& LayoutAt(float pixelsPerUnit, float wrapWidthLocal, bool wrap, float& unit, float size) const;
    float BaseSize() const;
    // The size to draw at in `rect`: fontSize, or the best fit.
    float FitSize(const Rect& rect, float pixelsPerUnit) const;
    Placement Place(const Rect& rect, float pixelsPerUnit) const;
    float LineLeft(const Placement& p, int line) const;

    std::string _text;
    struct Cache {
        std::string text;
        int pixels = -1;
        float wrapWidth = -1;
        bool wrap = false;
        FontStyle style = FontStyle::Normal;
        float lineSpacing = 1;
        TextLayout layout;
    };
    mutable Cache _cache;
    struct FitCache {
        std::string text;
        float width = -1, height = -1, pixelsPerUnit = -1, minSize = -1, maxSize = -1, lineSpacing = 1;
        bool wrap = false;
        FontStyle style = FontStyle::Normal;
        float size = 0;
    };
    mutable FitCache _fit;
    mutable float _shownSize = 0;
    mutable float _pixelsPerUnit = 1;   // as last drawn
    mutable Rect _lastRect{};
    mutable float _scrollX = 0;         // moved left to keep the caret inside, local units
    bool _caretVisible = false;
    size_t _caretIndex = 0;
    Color _caretColor = Color::white();
    bool _caretKeepInside = false;
};

}  // namespace engine
