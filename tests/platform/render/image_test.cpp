/*
 * Tests PNG encoding and decoding in memory and through a file, and the start of a JPEG encoding.
 * Pixels come from a seeded noise generator or from a drawn frame, and PNG must return them byte
 * for byte. Refused calls must return false and leave the caller's output untouched, which is
 * checked by filling that output with known content beforehand.
 */
#include "render_fixture.h"
#include <cstdio>
#include <filesystem>

using namespace render_test;

namespace {
// The same seed gives the same picture, so a failure can be repeated. Alpha is noise too, which
// exposes a codec that drops or premultiplies it.
Image Noise(int w, int h, uint32_t seed) {
    Image img(w, h);
    uint32_t s = seed;
    for (uint8_t& b : img.rgba) {
        s = s * 1664525u + 1013904223u;
        // Takes the top byte, because the low bits of such a generator repeat after very short
        // cycles.
        b = static_cast<uint8_t>(s >> 24);
    }
    return img;
}
}  // namespace

TEST(Images, PngKeepsEveryPixelAndAlpha) {
    // A single pixel and odd widths are included to catch mistakes in row sizes and padding.
    for (auto [w, h] : {std::pair{1, 1}, {7, 3}, {64, 33}}) {
        Image src = Noise(w, h, static_cast<uint32_t>(w * 31 + h));
        std::vector<uint8_t> png;
        std::string error;
        ASSERT_TRUE(EncodePng(src, png, &error)) << error;
        // A PNG begins with an 8-byte signature whose second to fourth bytes spell PNG.
        ASSERT_GT(png.size(), 8u);
        EXPECT_EQ(png[1], 'P');
        Image back;
        ASSERT_TRUE(DecodePng(png, back, &error)) << error;
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, h);
        EXPECT_EQ(back.rgba, src.rgba) << w << "x" << h;
    }
    // Through a file as well.
    auto path = (std::filesystem::temp_directory_path() / "korvane_render_png_test.png").string();
    Image src = Noise(20, 10, 5);
    std::string error;
    ASSERT_TRUE(WritePngFile(path, src, &error)) << error;
    Image back;
    ASSERT_TRUE(ReadPngFile(path, back, &error)) << error;
    EXPECT_EQ(back.rgba, src.rgba);
    std::remove(path.c_str());
}

TEST(Images, ADrawnFrameSurvivesReadBackAndPng) {
    RenderFixture f;
    Camera* cam = f.MakeCamera({0, 0}, 2, 40, 40, {0.2f, 0.4f, 0.6f, 1});
    AddSprite("Square", {0.5f, 0.5f, 0}, PlainSprite({1, 0.5f, 0, 1}));
    Image shot = f.Draw(cam);
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePng(shot, png));
    Image back;
    ASSERT_TRUE(DecodePng(png, back));
    EXPECT_EQ(back.rgba, shot.rgba);
    // At 10 pixels a unit, the square covers columns 20 to 30 and rows 10 to 20, so (25, 15) is
    // its middle.
    EXPECT_TRUE(Near(PixelAt(back, 25, 15), {1, 0.5f, 0, 1})) << Describe(PixelAt(back, 25, 15));
    EXPECT_TRUE(Near(PixelAt(back, 5, 35), {0.2f, 0.4f, 0.6f, 1})) << Describe(PixelAt(back, 5, 35));
    // JPEG drops alpha and loses a little; the picture stays recognisable.
    std::vector<uint8_t> jpeg;
    std::string error;
    ASSERT_TRUE(EncodeJpeg(shot, 90, jpeg, &error)) << error;
    ASSERT_GT(jpeg.size(), 4u);
    // 0xff 0xd8 is the marker that opens every JPEG stream.
    EXPECT_EQ(jpeg[0], 0xff);
    EXPECT_EQ(jpeg[1], 0xd8);
}

TEST(Images, BadInputIsRefusedWithAReasonAndLeavesTheOutputAlone) {
    Image good = Noise(4, 4, 1);
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePng(good, png));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    std::vector<uint8_t> corrupt = png;
    // The signature and header chunk fill the first 33 bytes and the end chunk the last 12. Both
    // stay intact, so the decoder has to notice the damage in between.
    for (size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5a;
    const Case cases[] = {
        {"empty", {}},
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
        {"cut in half", truncated},
        {"damaged image data", corrupt},
    };
    for (const Case& c : cases) {
        Image out = Noise(2, 2, 9);
        std::vector<uint8_t> before = out.rgba;
        std::string error;
        EXPECT_FALSE(DecodePng(c.bytes, out, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(out.width, 2) << c.what;
        EXPECT_EQ(out.rgba, before) << c.what;
    }
    std::vector<uint8_t> bytes{1, 2, 3};
    std::string error;
    EXPECT_FALSE(EncodePng(Image(), bytes, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(bytes.size(), 3u) << "a refused encoding keeps the buffer";
    // Qualities 0 and 101 sit just outside the range 1 to 100.
    EXPECT_FALSE(EncodeJpeg(good, 0, bytes, &error));
    EXPECT_FALSE(EncodeJpeg(good, 101, bytes, &error));
    Image broken(4, 4);
    // A 4 x 4 image needs 64 bytes, so 10 contradict its stated size.
    broken.rgba.resize(10);
    EXPECT_FALSE(EncodePng(broken, bytes, &error));
    Image out;
    EXPECT_FALSE(ReadPngFile("/nonexistent/korvane/none.png", out, &error));
    // The message must name the file that could not be read.
    EXPECT_NE(error.find("none.png"), std::string::npos) << error;
}
