#include "platform/ui/font.h"
#include "platform/ui/text.h"
#include "platform/ui/utf8.h"
#include "ui_fixture.h"

namespace ui_test {

TEST(Utf8, DecodesWellFormedAndReplacesEveryBadByte) {
    struct Case { std::string bytes; std::vector<char32_t> points; };
    const char32_t R = utf8::kReplacement;
    for (const auto& [bytes, points] : std::vector<Case>{
             {"Az", {'A', 'z'}},
             {"\xD0\x96\xD1\x91", {0x416, 0x451}},                       // Жё
             {"\xE2\x82\xAC", {0x20AC}},                                 // €
             {"\xF0\x9F\x98\x80", {0x1F600}},
             {"\xEF\xBF\xBD", {R}},                                      // a real U+FFFD
             {"\x80", {R}}, {"\xBF" "a", {R, 'a'}},                      // stray continuation
             {"\xC1\x81", {R, R}},                                       // overlong
             {"\xE0\x80\xAF", {R, R, R}},                                // overlong, three bytes
             {"\xED\xB0\x80", {R, R, R}},                                // surrogate
             {"\xF5\x80\x80\x80", {R, R, R, R}},                         // beyond U+10FFFF
             {"\xE2\x82", {R, R}},                                       // cut short at the end
             {"\xD0" "a", {R, 'a'}},                                     // cut short by a plain byte
         }) {
        EXPECT_EQ(utf8::Decode(bytes), points) << "bytes of " << bytes.size();
        std::string clean = utf8::Sanitize(bytes);
        EXPECT_TRUE(utf8::IsValid(clean));
        EXPECT_EQ(utf8::Decode(clean), points);
        EXPECT_EQ(utf8::Length(bytes), points.size());
        EXPECT_EQ(utf8::IsValid(bytes), std::find(points.begin(), points.end(), R) == points.end() || bytes == "\xEF\xBF\xBD");
    }
    EXPECT_EQ(utf8::OffsetOf("жук", 2), 4u);
    EXPECT_EQ(utf8::OffsetOf("жук", 9), 6u);
    EXPECT_EQ(utf8::Encode({0x416, 'a', 0xD800, 0x110000}), "\xD0\x96" "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Fonts work without a window, so text is measured the same in every run.
TEST(Text, CyrillicHasGlyphsOfItsOwn) {
    ASSERT_TRUE(Fonts::Available(FontStyle::Normal));
    ASSERT_TRUE(Fonts::Available(FontStyle::Bold));
    const GlyphInfo& zhe = Fonts::Glyph(FontStyle::Normal, 32, 0x416);
    const GlyphInfo& missing = Fonts::Glyph(FontStyle::Normal, 32, utf8::kReplacement);
    ASSERT_NE(zhe.sprite, nullptr);
    EXPECT_GT(zhe.width, 10);
    EXPECT_NE(zhe.sprite, missing.sprite) << "Ж is drawn as itself, not as the replacement mark";
    EXPECT_GT(Fonts::MeasureWidth("Настройки", FontStyle::Bold, 32), Fonts::MeasureWidth("Настройки", FontStyle::Normal, 32));
    // A code point the face lacks shows the replacement mark.
    EXPECT_EQ(Fonts::Glyph(FontStyle::Normal, 32, 0xE000).sprite, missing.sprite);
}

TEST(Text, WrapsAtSpacesAndBreaksLongWords) {
    TextSettings s;
    s.pixelSize = 30;
    s.wrap = true;
    float wordWidth = Fonts::MeasureWidth("переносится", FontStyle::Normal, 30);
    s.wrapWidth = wordWidth * 1.5f;
    TextLayout l;
    Fonts::Layout("переносится переносится переносится", s, l);
    ASSERT_EQ(l.lines.size(), 3u);
    for (const auto& line : l.lines) EXPECT_NEAR(line.width, wordWidth, 0.5f);
    EXPECT_EQ(l.carets.size(), 36u);   // one before each of the 35 letters and spaces, one after
    EXPECT_EQ(l.carets[12].line, 1);   // the second word starts the second line
    EXPECT_NEAR(l.carets[12].x, 0, 0.01f);
    EXPECT_NEAR(l.height, l.metrics.ascent + l.metrics.descent + 2 * l.metrics.lineSkip, 0.01f);
    // A word longer than the line is cut where it must be; nothing goes past the limit.
    s.wrapWidth = wordWidth * 0.4f;
    Fonts::Layout("переносится", s, l);
    EXPECT_GE(l.lines.size(), 3u);
    for (const auto& line : l.lines) EXPECT_LE(line.width, s.wrapWidth + 0.5f);
    // Newlines always break; no wrapping keeps one long line.
    s.wrap = false;
    Fonts::Layout("a b c\nd", s, l);
    EXPECT_EQ(l.lines.size(), 2u);
}

TEST(Text, AlignmentPlacesTheBlockAndCaretFollowsLetters) {
    UiFixture ui;
    struct Case { TextAnchor anchor; float fx, fy; };
    for (auto [anchor, fx, fy] : {Case{TextAnchor::UpperLeft, 0, 1}, Case{TextAnchor::MiddleCenter, 0.5f, 0.5f},
                                  Case{TextAnchor::LowerRight, 1, 0}}) {
        Text* t = UiFactory::CreateText(ui.root, "T", "Жук", 40, anchor);
        t->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {100, 100}, {600, 200});
        Canvas::ForceUpdateCanvases();
        float w = t->preferredWidth(), h = t->preferredHeight(600);
        Rect first = t->CaretLocalBox(0), last = t->CaretLocalBox(3);
        EXPECT_NEAR(last.x - first.x, w, 0.5f);
        // The rectangle is 600 × 200 from its lower-left pivot.
        EXPECT_NEAR(first.x, (600 - w) * fx, 1.0f) << int(anchor);
        EXPECT_NEAR(first.yMax(), h + (200 - h) * fy, 1.5f) << int(anchor);
        EXPECT_EQ(t->CaretIndexAt({first.x + 1, first.center().y}), 0u);
        EXPECT_EQ(t->CaretIndexAt({last.x + 50, first.center().y}), 3u);
        Destroy(&t->gameObject());
        ui.Frame();
    }
}

TEST(Text, MalformedBytesShowAsReplacementAndLayoutFollowsContent) {
    UiFixture ui;
    Text* t = UiFactory::CreateText(ui.root, "T", "", 30);
    t->SetText("ok\xFF");
    EXPECT_EQ(t->text(), "ok\xEF\xBF\xBD");
    // Wrapped text asks for more height when it is narrower.
    t->SetText("Длинные строки переносятся по словам, so a long line wraps at its spaces.");
    float tall = t->preferredHeight(200), flat = t->preferredHeight(2000);
    EXPECT_GT(tall, 2.5f * flat);
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_NEAR(t->preferredHeight(200), flat, 0.01f);
}

}  // namespace ui_test

namespace ui_test {

// A label that would not fit its button (a longer translation) is drawn smaller, down to a floor; it never cuts a
// word to fit.
TEST(Text, BestFitShrinksToTheLargestSizeThatFits) {
    UiFixture ui;
    Text* t = UiFactory::CreateText(ui.root, "T", "Reset", 40, TextAnchor::MiddleCenter);
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 14;
    RectTransform* rt = t->GetComponent<RectTransform>();
    rt->Place({0, 0}, {0, 0}, {100, 100}, {300, 80});
    auto shown = [&] {
        Canvas::ForceUpdateCanvases();
        t->CaretLocalBox(0);   // lays the text out in its rectangle
        return t->shownFontSize();
    };
    EXPECT_EQ(shown(), 40) << "a short label keeps its size";
    t->SetText("Сбросить настройки");
    float fitted = shown();
    EXPECT_LT(fitted, 40);
    EXPECT_GE(fitted, 14);
    // At that size it fits its box; one unit larger it would not.
    for (float size : {fitted, fitted + 1}) {
        Text* probe = UiFactory::CreateText(ui.root, "Probe", t->text(), size);
        probe->horizontalOverflow = HorizontalWrapMode::Wrap;
        float h = probe->preferredHeight(300);
        float widest = 0;
        for (std::string word : {"Сбросить", "настройки"}) {
            probe->SetText(word);
            widest = std::max(widest, probe->preferredWidth());
        }
        bool fits = h <= 80.01f && widest <= 300.01f;
        EXPECT_EQ(fits, size == fitted) << "size " << size;
    }
    // A box too small for the floor leaves the text at the floor.
    rt->sizeDelta = {40, 20};
    EXPECT_EQ(shown(), 14);
    // Switched off, the size is the font size again.
    t->resizeTextForBestFit = false;
    EXPECT_EQ(shown(), 40);
}

}  // namespace ui_test
