// The atlas's pages: the first full size, later ones half as wide and high unless a picture needs more, an
// oversized picture on a page of its own; every picture reads back as it went in, wherever it landed; a page holds
// in memory only the rows its pictures reach, and the rest of it draws clear.
#include "platform/render/atlas.h"
#include "platform/render/texture.h"
#include "render_fixture.h"
#include <gtest/gtest.h>
#include <cstring>

using namespace engine;

namespace {

// A picture of `w` × `h` whose every pixel says where it is and which picture it belongs to.
Image Marked(int w, int h, uint8_t mark) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.at(x, y);
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = mark;
            p[3] = 255;
        }
    return img;
}

// The sprite's pixels in its page are the picture's.
bool ReadsBack(const Sprite& sprite, const Image& picture) {
    const Image& page = sprite.texture()->pixels();
    const Rect r = sprite.rect();
    if (static_cast<int>(r.width) != picture.width || static_cast<int>(r.height) != picture.height) return false;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (std::memcmp(page.at(static_cast<int>(r.x) + x, static_cast<int>(r.y) + y), picture.at(x, y), 4) != 0)
                return false;
    return true;
}

}  // namespace

TEST(Atlas, LaterPagesAreSmallerUnlessAPictureNeedsAFullOne) {
    Atlas atlas(256, 0);
    EXPECT_EQ(atlas.laterPageSize(), 128);
    struct Case {
        const char* what;
        int w, h;
        int page, pageSize;
    };
    const Case cases[] = {
        {"the first picture opens a full page", 256, 256, 0, 256},
        {"one too big for a smaller page opens another full one", 256, 256, 1, 256},
        {"one too big for any page gets its own", 300, 20, 2, 300},
        {"a small one that fits nowhere opens a smaller page", 100, 100, 3, 128},
        {"a smaller one shares it", 20, 20, 3, 128},
        {"one that no longer fits there opens the next smaller page", 120, 120, 4, 128},
    };
    uint8_t mark = 1;
    for (const Case& c : cases) {
        Image picture = Marked(c.w, c.h, mark++);
        SpritePtr sprite = atlas.Add(picture);
        ASSERT_TRUE(sprite) << c.what;
        EXPECT_EQ(sprite->texture(), atlas.page(c.page)) << c.what;
        EXPECT_EQ(sprite->texture()->width(), c.pageSize) << c.what;
        EXPECT_TRUE(ReadsBack(*sprite, picture)) << c.what;
    }
    EXPECT_EQ(atlas.pageCount(), 5);
}

TEST(Atlas, APageHoldsOnlyTheRowsItsPicturesReachAndDrawsClearBelowThem) {
    render_test::RenderFixture f;
    Atlas atlas(64, 2);
    Image red(8, 6);
    red.Fill(Color::red());
    SpritePtr sprite = atlas.Add(red);
    ASSERT_TRUE(sprite);
    const TexturePtr& page = atlas.page(0);
    EXPECT_EQ(page->height(), 64);
    EXPECT_EQ(page->pixels().width, 64);
    EXPECT_EQ(page->pixels().height, 6 + 2 * 2) << "the picture's rows and its border, no more";
    EXPECT_TRUE(ReadsBack(*sprite, red));

    // The whole page drawn one texel to a pixel over green: the picture at the top left, clear everywhere else
    // (the rows the page does not hold included).
    Camera* cam = f.MakeCamera({0, 0}, 32, 64, 64, Color(0, 1, 0, 1));
    page->SetFilter(FilterMode::Point);
    render_test::AddSprite("Page", {0, 0, 0}, Sprite::Create(page, {0.5f, 0.5f}, 1));
    Image img = f.Draw(cam);
    EXPECT_TRUE(render_test::Near(render_test::PixelAt(img, 4, 4), Color::red()))
        << render_test::Describe(render_test::PixelAt(img, 4, 4));
    for (auto [x, y] : {std::pair{40, 4}, std::pair{4, 20}, std::pair{40, 60}})
        EXPECT_TRUE(render_test::Near(render_test::PixelAt(img, x, y), Color(0, 1, 0, 1)))
            << x << ", " << y << ": " << render_test::Describe(render_test::PixelAt(img, x, y));
}
