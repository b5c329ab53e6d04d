#include "platform/render/atlas.h"
#include "render_fixture.h"

using namespace render_test;

namespace {
const Color kRed = Color::red(), kGreen = {0, 1, 0, 1}, kBack = Color::black();

// Two units wide and one high at 8 pixels per unit: the left half red, the right half green.
Image TwoTone() {
    Image img(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) img.SetPixel(x, y, x < 8 ? kRed : kGreen);
    return img;
}

// A 64 x 16 target over the world box (-4, -1)..(4, 1): 8 pixels per unit. Colour at world x on the middle row.
Px AtX(const Image& img, float wx) { return PixelAt(img, static_cast<int>((wx + 4) * 8), 8); }
}  // namespace

TEST(Sprites, TiledModeRepeatsTheSpriteOverItsSizeWhateverItsTexture) {
    Atlas atlas(128);
    struct Case {
        const char* what;
        SpritePtr sprite;
    };
    const Case cases[] = {
        {"repeating texture (one quad)", Sprite::Create(Texture::FromImage(TwoTone(), FilterMode::Point, WrapMode::Repeat),
                                                        {0.5f, 0.5f}, 8)},
        {"clamped texture (a quad per tile)",
         Sprite::Create(Texture::FromImage(TwoTone(), FilterMode::Point, WrapMode::Clamp), {0.5f, 0.5f}, 8)},
        {"sprite in an atlas", atlas.Add(TwoTone(), {0.5f, 0.5f}, 8)},
    };
    for (const Case& c : cases) {
        RenderFixture f;
        Camera* cam = f.MakeCamera({0, 0}, 1, 64, 16, kBack);
        SpriteRenderer* r = AddSprite("Plank", {0, 0, 0}, c.sprite);
        r->drawMode = SpriteDrawMode::Tiled;
        r->SetSize({5, 1});   // two and a half tiles: x -2.5..2.5
        EXPECT_EQ(r->size().x, 5) << c.what;
        Bounds2 b = r->bounds();
        EXPECT_NEAR(b.min.x, -2.5f, 1e-5f) << c.what;
        EXPECT_NEAR(b.max.x, 2.5f, 1e-5f) << c.what;
        EXPECT_NEAR(b.max.y, 0.5f, 1e-5f) << c.what;
        Image img = f.Draw(cam);
        struct Probe {
            float x;
            Color c;
        };
        for (Probe p : {Probe{-2.25f, kRed}, {-1.25f, kGreen}, {-0.25f, kRed}, {0.75f, kGreen}, {1.75f, kRed},
                        {2.25f, kRed}, {2.75f, kBack}, {-2.75f, kBack}}) {
            EXPECT_TRUE(Near(AtX(img, p.x), p.c)) << c.what << " at x " << p.x << ": " << Describe(AtX(img, p.x));
        }
        // The object's scale stretches the tiled area, not the number of tiles.
        r->transform().SetLocalScale({0.5f, 1, 1});
        img = f.Draw(cam);
        EXPECT_NEAR(r->bounds().max.x, 1.25f, 1e-5f) << c.what;
        EXPECT_TRUE(Near(AtX(img, -0.6f), kGreen)) << c.what << " scaled: " << Describe(AtX(img, -0.6f));
        EXPECT_TRUE(Near(AtX(img, 1.5f), kBack)) << c.what << " scaled";
    }
}

TEST(Sprites, SimpleModeKeepsTheSpriteSizeAndFlipsMirrorIt) {
    RenderFixture f;
    Camera* cam = f.MakeCamera({0, 0}, 1, 64, 16, kBack);
    SpritePtr s = Sprite::Create(Texture::FromImage(TwoTone(), FilterMode::Point), {0.5f, 0.5f}, 8);
    SpriteRenderer* r = AddSprite("Sign", {0, 0, 0}, s);
    r->SetSize({5, 1});
    EXPECT_EQ(r->size().x, 2) << "a simple sprite keeps its own size";
    Image img = f.Draw(cam);
    EXPECT_TRUE(Near(AtX(img, -0.5f), kRed));
    EXPECT_TRUE(Near(AtX(img, 0.5f), kGreen));
    EXPECT_TRUE(Near(AtX(img, 1.5f), kBack));
    r->flipX = true;
    img = f.Draw(cam);
    EXPECT_TRUE(Near(AtX(img, -0.5f), kGreen)) << Describe(AtX(img, -0.5f));
    EXPECT_TRUE(Near(AtX(img, 0.5f), kRed));
    // A mirrored object draws its sprite mirrored too; a second flip undoes it.
    r->transform().SetLocalScale({-1, 1, 1});
    img = f.Draw(cam);
    EXPECT_TRUE(Near(AtX(img, -0.5f), kRed)) << Describe(AtX(img, -0.5f));
    // The tint multiplies the sprite's colours, alpha included.
    r->flipX = false;
    r->transform().SetLocalScale({1, 1, 1});
    r->color = {0.5f, 1, 1, 1};
    img = f.Draw(cam);
    EXPECT_TRUE(Near(AtX(img, -0.5f), {0.5f, 0, 0, 1}, 4)) << Describe(AtX(img, -0.5f));
    r->color = {1, 1, 1, 0.5f};
    img = f.Draw(cam);
    EXPECT_TRUE(Near(AtX(img, 0.5f), {0, 0.5f, 0, 1}, 4)) << "half alpha over black: " << Describe(AtX(img, 0.5f));
}

TEST(Sprites, ASmoothSpriteShrunkFarDrawsItsAverageAndAPointOneKeepsItsTexels) {
    // Stripes one texel wide, drawn at a quarter of their size: smooth sampling goes through the smaller copies of
    // the texture and shows grey; point sampling picks single texels.
    Image stripes(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) stripes.SetPixel(x, y, x % 2 ? Color::white() : Color::black());
    struct Case {
        FilterMode filter;
        bool grey;
    };
    for (Case c : {Case{FilterMode::Bilinear, true}, Case{FilterMode::Point, false}}) {
        RenderFixture f;
        Camera* cam = f.MakeCamera({0, 0}, 2, 16, 16, {1, 0, 0, 1});
        // 64 texels over 4 units, seen at 4 pixels a unit: four texels per pixel.
        SpritePtr s = Sprite::Create(Texture::FromImage(stripes, c.filter), {0.5f, 0.5f}, 16);
        AddSprite("Stripes", {0.03f, 0, 0}, s);   // off the texel grid by half a texel
        Image img = f.Draw(cam);
        int greys = 0;
        for (int x = 2; x < 14; ++x) {
            Px p = PixelAt(img, x, 8);
            if (p.r > 80 && p.r < 175) ++greys;
        }
        if (c.grey)
            EXPECT_EQ(greys, 12) << "smooth: every pixel is a blend";
        else
            EXPECT_EQ(greys, 0) << "point: every pixel is one texel";
    }
}

TEST(Sprites, SpritesOfOneTextureAtDifferentSizesInOneFrameEachKeepTheirOwnDetail) {
    // Stripes one texel wide every fourth texel, shared by three sprites of one atlas page drawn one after the
    // other: full size they keep their stripes, at a quarter size they show the even grey of the stripes'
    // average (a single texel would be black), whatever size the sprite drawn before them had.
    Atlas atlas(256);
    Image stripes(64, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) stripes.SetPixel(x, y, x % 4 == 0 ? Color::white() : Color::black());
    SpritePtr full = atlas.Add(stripes, {0.5f, 0.5f}, 8);
    SpritePtr quarter = Sprite::Create(full->texture(), full->rect(), {0.5f, 0.5f}, 32);
    RenderFixture f;
    // 128 x 32 pixels over (-8, -2)..(8, 2): 8 pixels per unit.
    Camera* cam = f.MakeCamera({0, 0}, 2, 128, 32, {1, 0, 0, 1});
    AddSprite("Small before", {2, 0, 0}, quarter)->sortingOrder = 0;   // pixels 72..88
    AddSprite("Full size", {-4, 0, 0}, full)->sortingOrder = 1;        // pixels 0..64
    AddSprite("Small after", {6, 0, 0}, quarter)->sortingOrder = 2;    // pixels 104..120
    Image img = f.Draw(cam);
    for (int x = 4; x < 60; ++x) {
        Px p = PixelAt(img, x, 16);
        EXPECT_TRUE(Near(p, x % 4 == 0 ? Color::white() : Color::black(), 8)) << "full size, pixel " << x << ": "
                                                                               << Describe(p);
    }
    for (int x : {74, 78, 82, 85, 106, 110, 113, 117}) {
        Px p = PixelAt(img, x, 16);
        EXPECT_TRUE(Near(p, {0.25f, 0.25f, 0.25f, 1}, 12)) << "quarter size, pixel " << x << ": " << Describe(p);
    }
}

TEST(Sprites, SmallSpritesOfOneTextureAtOtherSizesShareADrawCallAndLargeOnesDoNot) {
    // Stripes one texel wide every fourth texel: sprites drawn full size (128 x 64 pixels each) keep their stripes,
    // at a quarter size (32 x 16) they show the stripes' average. Sprites of other sizes that cover little all
    // together are drawn in one call; a full-size pair covers too much to take a quarter-size one in.
    Atlas atlas(256);
    Image stripes(128, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x) stripes.SetPixel(x, y, x % 4 == 0 ? Color::white() : Color::black());
    SpritePtr full = atlas.Add(stripes, {0.5f, 0.5f}, 8);
    SpritePtr quarter = Sprite::Create(full->texture(), full->rect(), {0.5f, 0.5f}, 32);
    struct Case {
        const char* what;
        bool secondFull;   // the sprite at pixels 128..256 (full) or 176..208 (quarter)
        int drawCalls;
    };
    for (Case c : {Case{"full, quarter, quarter", false, 1}, Case{"full, full, quarter", true, 2}}) {
        RenderFixture f;
        // 320 x 64 pixels over (-20, -4)..(20, 4): 8 pixels per unit.
        Camera* cam = f.MakeCamera({0, 0}, 4, 320, 64, {1, 0, 0, 1});
        AddSprite("First", {-12, 0, 0}, full)->sortingOrder = 0;                         // pixels 0..128
        AddSprite("Second", {4, 0, 0}, c.secondFull ? full : quarter)->sortingOrder = 1;
        AddSprite("Third", {16, 0, 0}, quarter)->sortingOrder = 2;                       // pixels 272..304
        Image img = f.Draw(cam);
        EXPECT_EQ(RenderSystem::stats().drawCalls, c.drawCalls) << c.what;
        std::vector<int> fullPixels, quarterPixels{274, 282, 291, 301};
        for (int x = 4; x < 124; ++x) fullPixels.push_back(x);
        for (int x = 132; x < 252 && c.secondFull; ++x) fullPixels.push_back(x);
        if (!c.secondFull) quarterPixels.insert(quarterPixels.end(), {178, 186, 195, 205});
        for (int x : fullPixels) {
            Px p = PixelAt(img, x, 32);
            EXPECT_TRUE(Near(p, x % 4 == 0 ? Color::white() : Color::black(), 8))
                << c.what << ", full size, pixel " << x << ": " << Describe(p);
        }
        for (int x : quarterPixels) {
            Px p = PixelAt(img, x, 32);
            EXPECT_TRUE(Near(p, {0.25f, 0.25f, 0.25f, 1}, 12)) << c.what << ", quarter size, pixel " << x << ": "
                                                                << Describe(p);
        }
    }
}

TEST(Sprites, ASpriteDrawnAsItsTightOutlineLooksAsItsWholeRectangleDoes) {
    // A soft-edged triangle filling half of its picture, drawn as the outline the atlas traced around it, against
    // the same sprite drawn as its whole rectangle by a program the engine does not know (so it gets the rectangle),
    // turned, mirrored, enlarged and shrunk through every mip level.
    Atlas atlas(256);
    Image picture(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float edge = std::clamp((60.0f - static_cast<float>(x) - static_cast<float>(63 - y)) / 3, 0.0f, 1.0f);
            picture.SetPixel(x, y, {1, 0.4f, 0.2f, edge});
        }
    SpritePtr sprite = atlas.Add(picture, {0.5f, 0.5f}, 16);
    ASSERT_FALSE(sprite->tightOutline().empty()) << "half the picture is clear: worth an outline";
    const char* vs = R"(#version 300 es
in vec2 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform mat4 u_viewProjection;
out vec2 v_uv;
out vec4 v_color;
void main() {
    gl_Position = u_viewProjection * vec4(a_position, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";
    const char* fs = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    o_color = texture(u_texture, v_uv) * v_color;
}
)";
    Material wholeRectangle(Shader::Create("Whole rectangle", vs, fs, {}));
    struct Case {
        float cameraSize;   // the sprite is 4 units: 2 gives one texel a pixel on the 64-pixel target
        float angle;
        bool flipX, flipY;
    };
    for (Case c : {Case{1, 0, false, false}, Case{2, 0, false, false}, Case{2, 30, true, false},
                   Case{4, 75, false, true}, Case{4, 200, true, true}, Case{8, 10, false, false},
                   Case{16, 140, true, false}}) {
        RenderFixture f;
        Camera* cam = f.MakeCamera({0.3f, -0.2f}, c.cameraSize, 64, 64, {0.1f, 0.3f, 0.2f, 1});
        SpriteRenderer* r = AddSprite("Wedge", {}, sprite);
        r->transform().SetRotation(c.angle);
        r->flipX = c.flipX;
        r->flipY = c.flipY;
        r->color = {1, 1, 1, 0.8f};
        Image tight = f.Draw(cam);
        EXPECT_GT(RenderSystem::stats().vertices, 4) << "camera " << c.cameraSize << ": drawn as its outline";
        r->material = wholeRectangle;
        Image whole = f.Draw(cam);
        int worst = 0, wx = 0, wy = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                for (int k = 0; k < 3; ++k) {
                    int d = std::abs(tight.at(x, y)[k] - whole.at(x, y)[k]);
                    if (d > worst) worst = d, wx = x, wy = y;
                }
        EXPECT_LE(worst, 3) << "camera " << c.cameraSize << ", angle " << c.angle << ", flips " << c.flipX << c.flipY
                            << ": pixel (" << wx << ", " << wy << ") " << Describe(PixelAt(tight, wx, wy)) << " vs "
                            << Describe(PixelAt(whole, wx, wy));
    }
}
