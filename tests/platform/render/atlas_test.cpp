// The atlas's pages: the first full size, later ones half as wide and high unless a picture needs more, an
// oversized picture on a page of its own; every picture reads back as it went in, wherever it landed; a page holds
// in memory only the rows its pictures reach, and the rest of it draws clear.
#include "platform/render/atlas.h"
#include "platform/render/texture.h"
#include "platform/render/render_system.h"
#include "platform/scene/frame_loop.h"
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
    const Rect r = sprite.rect();
    if (static_cast<int>(r.width) != picture.width || static_cast<int>(r.height) != picture.height) return false;
    Image pixels;
    if (!sprite.texture()->ReadPixels(static_cast<int>(r.x), static_cast<int>(r.y), picture.width, picture.height,
                                      pixels))
        return false;
    return pixels.rgba == picture.rgba;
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

TEST(Atlas, APageHoldsInMemoryOnlyTheRowsItsPicturesReachUntilTheGpuHasThem) {
    render_test::RenderFixture f;
    Atlas atlas(64, 2);
    Image red(8, 6);
    red.Fill(Color::red());
    SpritePtr first = atlas.Add(red);
    ASSERT_TRUE(first);
    const TexturePtr& page = atlas.page(0);
    EXPECT_EQ(page->height(), 64);
    EXPECT_EQ(page->memoryBytes(), 64u * (6 + 2 * 2) * 4) << "the picture's rows and its border, no more";
    EXPECT_TRUE(ReadsBack(*first, red));

    // The whole page drawn one texel to a pixel over green: the picture at the top left, clear everywhere else
    // (the rows the page did not hold included). Drawn, the page is on the GPU only.
    Camera* cam = f.MakeCamera({0, 0}, 32, 64, 64, Color(0, 1, 0, 1));
    page->SetFilter(FilterMode::Point);
    render_test::AddSprite("Page", {0, 0, 0}, Sprite::Create(page, {0.5f, 0.5f}, 1));
    auto expect = [](const Image& img, int x, int y, Color c) {
        EXPECT_TRUE(render_test::Near(render_test::PixelAt(img, x, y), c))
            << x << ", " << y << ": " << render_test::Describe(render_test::PixelAt(img, x, y));
    };
    Image img = f.Draw(cam);
    expect(img, 4, 4, Color::red());
    for (auto [x, y] : {std::pair{40, 4}, std::pair{4, 20}, std::pair{40, 60}}) expect(img, x, y, Color(0, 1, 0, 1));
    EXPECT_EQ(page->memoryBytes(), 0u);
    EXPECT_TRUE(ReadsBack(*first, red)) << "read back from the GPU";

    // A picture added now waits in memory only until the page is next bound (here, read from).
    Image blue(8, 30);
    blue.Fill(Color(0, 0, 1, 1));
    SpritePtr second = atlas.Add(blue);
    ASSERT_TRUE(second);
    ASSERT_EQ(second->texture(), page);
    EXPECT_EQ(page->memoryBytes(), (8u + 2 * 2) * (30 + 2 * 2) * 4);
    EXPECT_TRUE(ReadsBack(*second, blue));
    EXPECT_EQ(page->memoryBytes(), 0u);
    img = f.Draw(cam);
    const Rect r = second->rect();
    expect(img, static_cast<int>(r.x) + 4, static_cast<int>(r.y) + 15, Color(0, 0, 1, 1));
    expect(img, 4, 4, Color::red());
}

TEST(Atlas, APictureForFirstUseIsPaintedAndPackedOnlyWhenFirstAskedFor) {
    Atlas atlas(64, 2);
    Image red(8, 6);
    red.Fill(Color::red());
    int painted = 0;
    SpritePtr sprite = atlas.AddOnFirstUse(8, 6, [&] { ++painted; return red; }, {0.25f, 0.5f}, 4, "later");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(painted, 0);
    EXPECT_EQ(atlas.pageCount(), 0);
    EXPECT_FALSE(sprite->made());
    // What a template is built from is known before the picture is painted.
    EXPECT_EQ(sprite->name(), "later");
    EXPECT_EQ(sprite->size().x, 2.0f);
    EXPECT_EQ(sprite->size().y, 1.5f);
    EXPECT_EQ(sprite->localBounds().min.x, -0.5f);
    EXPECT_EQ(sprite->pixelSize().x, 8.0f);
    EXPECT_EQ(painted, 0);

    const TexturePtr texture = sprite->texture();   // asked for its texture, it is painted and packed
    EXPECT_EQ(texture, atlas.page(0));
    EXPECT_EQ(painted, 1);
    EXPECT_TRUE(sprite->made());
    EXPECT_TRUE(ReadsBack(*sprite, red));
    EXPECT_EQ(sprite->rect().x, 2.0f) << "inside its border";
    EXPECT_EQ(painted, 1) << "painted once";
}

TEST(Atlas, PicturesWaitingForFirstUseArePaintedAFewAtATime) {
    Atlas atlas(64, 2);
    int painted = 0;
    auto painter = [&] {
        ++painted;
        Image img(4, 4);
        img.Fill(Color::white());
        return img;
    };
    SpritePtr first = atlas.AddOnFirstUse(4, 4, painter);
    SpritePtr gone = atlas.AddOnFirstUse(4, 4, painter);
    SpritePtr used = atlas.AddOnFirstUse(4, 4, painter);
    SpritePtr last = atlas.AddOnFirstUse(4, 4, painter);
    gone.reset();        // nobody needs it: never painted
    used->texture();     // painted by its first use
    EXPECT_EQ(painted, 1);

    EXPECT_TRUE(atlas.PaintWaiting(0)) << "no time at all still paints one";
    EXPECT_TRUE(first->made());
    EXPECT_FALSE(last->made());
    EXPECT_EQ(painted, 2);
    EXPECT_FALSE(atlas.PaintWaiting(0)) << "the one left, past the gone and the used";
    EXPECT_TRUE(last->made());
    EXPECT_EQ(painted, 3);
    EXPECT_FALSE(atlas.PaintWaiting(1));
    EXPECT_EQ(painted, 3);
}

TEST(Atlas, FramesAfterTheFirstPaintTheSharedAtlasWaitingPictures) {
    render_test::RenderFixture f;
    RenderSystem::Install(*f.device);
    SpritePtr sprite = Atlas::Shared().AddOnFirstUse(4, 4, [] { return Image(4, 4); });
    FrameLoop::SetDrawEnabled(false);
    FrameLoop::RunFrame(1.0 / 60);
    EXPECT_FALSE(sprite->made()) << "the first frame paints nothing it does not show";
    FrameLoop::RunFrame(1.0 / 60);
    EXPECT_TRUE(sprite->made());
    FrameLoop::SetDrawEnabled(true);
    RenderSystem::Uninstall();
}
