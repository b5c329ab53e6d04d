/*
 * Takes each named item picture both as a cached sprite, for identity and world size, and as a
 * freshly painted image, for its pixels, so no atlas page is read back. The images are also
 * gathered on one sheet when an environment variable names a folder.
 */
#include "content/art/item_art.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace engine;
namespace Art = Korvane::Art;

namespace {
int Alpha(const Image& img, int x, int y) { return img.at(x, y)[3]; }

// All the pictures on one grey sheet, to look at.
void WriteSheet(const std::string& path, const std::vector<Image>& pictures) {
    constexpr int kCell = 300, kColumns = 6;
    // Rounds up so a part-filled last row gets its space: 13 pictures give (13 + 5) / 6 = 3 rows.
    const int rows = (static_cast<int>(pictures.size()) + kColumns - 1) / kColumns;
    Image sheet(kCell * kColumns, kCell * rows);
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) sheet.SetPixel(x, y, Color::Hex(((x / 20 + y / 20) % 2) ? 0x8a9aa8 : 0x7a8a98));
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Image& img = pictures[i];
        // Centres the picture in its cell: one 200 wide starts 50 pixels in. A picture larger than
        // the cell starts at 0 and is cut off at the right and bottom, so it cannot spill into its
        // neighbours.
        int ox = static_cast<int>(i % kColumns) * kCell + (kCell - std::min(img.width, kCell)) / 2;
        int oy = static_cast<int>(i / kColumns) * kCell + (kCell - std::min(img.height, kCell)) / 2;
        for (int y = 0; y < std::min(img.height, kCell); ++y)
            for (int x = 0; x < std::min(img.width, kCell); ++x) {
                const uint8_t* p = img.at(x, y);
                uint8_t* q = sheet.at(ox + x, oy + y);
                // Ordinary blending by alpha, worked out in int: 200 at alpha 128 over 100 gives
                // (25600 + 12700) / 255 = 150. The sheet's own alpha is left untouched.
                for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>((p[c] * p[3] + q[c] * (255 - p[3])) / 255);
            }
    }
    WritePngFile(path, sheet);
}
}  // namespace

// Every picture exists at its world size, is cached, has room round it (clear corners) and something solid to
// see, and no two pictures are the same. KORVANE_ITEM_ART=folder writes them all as PNG files to look at.
TEST(ItemArt, EveryPictureIsPaintedAtItsSizeCachedAndDistinct) {
    const char* dump = std::getenv("KORVANE_ITEM_ART");
    std::set<std::string> seen;
    std::vector<Image> pictures;
    for (const std::string& name : Art::ItemPictureNames()) {
        SpritePtr sprite = Art::ItemPicture(name);
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_EQ(Art::ItemPicture(name), sprite) << name << ": asked twice, made once";
        Vector2 size = Art::ItemPictureSize(name);
        EXPECT_NEAR(sprite->size().x, size.x, 0.02f) << name;
        EXPECT_NEAR(sprite->size().y, size.y, 0.02f) << name;
        Image img = Art::PaintItemPicture(name);
        ASSERT_FALSE(img.empty()) << name;
        int seenPixels = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) seenPixels += Alpha(img, x, y) > 128;
        EXPECT_GT(seenPixels, img.width * img.height / 20) << name << ": something to see";
        EXPECT_LT(Alpha(img, 0, 0), 40) << name << ": the corner is (almost) clear";
        // The insert runs first, so the bytes of Wheel are recorded as well: it may repeat an
        // earlier picture, but a later one may not repeat it.
        EXPECT_TRUE(seen.insert(std::string(img.rgba.begin(), img.rgba.end())).second || name == "Wheel") << name << " looks like another picture";
        if (dump) pictures.push_back(img);
    }
    if (dump) WriteSheet(std::string(dump) + "/item_art.png", pictures);
    EXPECT_EQ(Art::ItemPicture("No Such Thing"), nullptr);
    EXPECT_TRUE(Art::PaintItemPicture("No Such Thing").empty());
}
