// Materials as per-object copies with named properties, the outline they draw, and how the batcher groups what it is
// given into draw calls.
#include "platform/render/atlas.h"
#include "platform/render/material.h"
#include "platform/scene/templates.h"
#include "render_fixture.h"
#include <functional>

using namespace render_test;

namespace {

// A small opaque square in the middle of a clear picture, so an outline has room around it.
SpritePtr SquareWithMargin(Color c) {
    // The opaque texels are 4 to 11 on both axes, which leaves 4 clear ones on every side. At 8
    // pixels per unit the whole picture is 2 units wide, so it fills the view of a camera of size
    // 1 exactly.
    Image img(16, 16);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) img.SetPixel(x, y, c);
    return Sprite::Create(Texture::FromImage(img, FilterMode::Point), {0.5f, 0.5f}, 8);
}

// Renders once and reads the counters straight afterwards, so they describe this render. A caller
// may go on to read other fields of the same stats, as long as nothing is rendered in between.
int DrawCalls(Camera* cam) {
    EXPECT_TRUE(cam->Render());
    return RenderSystem::stats().drawCalls;
}

}  // namespace

TEST(Materials, EveryObjectHoldsItsOwnCopyOfItsProperties) {
    RenderFixture f;
    SpriteRenderer* a = AddSprite("A", {}, PlainSprite(Color::white()));
    a->material = Material::SpriteOutline();
    a->material.SetFloat("_OutlineAlpha", 0.25f);
    GameObject* copy = Instantiate(a->gameObject(), Vector3{}, 0);
    auto* b = copy->GetComponent<SpriteRenderer>();
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->material.GetFloat("_OutlineAlpha"), 0.25f) << "a copy starts with the original's values";
    b->material.SetFloat("_OutlineAlpha", 1);
    EXPECT_FLOAT_EQ(a->material.GetFloat("_OutlineAlpha"), 0.25f) << "changing the copy leaves the original";
    EXPECT_EQ(a->material.shader(), b->material.shader()) << "the program itself is shared";
    EXPECT_NE(a->material.batchKey(), b->material.batchKey());
    // Writing the old value back has to restore the old key. That holds only if the key follows
    // from the values themselves and not from which object holds them or how often they were set.
    b->material.SetFloat("_OutlineAlpha", 0.25f);
    EXPECT_EQ(a->material.batchKey(), b->material.batchKey()) << "equal values batch together again";

    Material m = Material::SpriteOutline();
    EXPECT_TRUE(m.HasProperty("_OutlineAlpha"));
    EXPECT_FLOAT_EQ(m.GetFloat("_OutlineWidth"), 2) << "the shader's default";
    EXPECT_FALSE(m.HasProperty("_Nonsense"));
    EXPECT_FLOAT_EQ(m.GetFloat("_Nonsense"), 0) << "unknown names read as 0";
    m.SetFloat("_OutlineAlpha", 0.75f);
    // The value has to survive two switches, to the plain sprite shader and back, so 0.75 must not
    // be lost while the other shader is in use.
    m.SetShader(Shader::Find("Sprite"));
    m.SetShader(Shader::Find("SpriteOutline"));
    EXPECT_FLOAT_EQ(m.GetFloat("_OutlineAlpha"), 0.75f) << "a shader change keeps the values it can";
    EXPECT_EQ(Shader::Find("NoSuchShader"), nullptr);
}

TEST(Materials, TheOutlineShowsAroundTheSpriteAsItsStrengthSays) {
    struct Case {
        float alpha;
        bool outlined;
    };
    for (Case c : {Case{1, true}, Case{0, false}}) {
        // Built inside the loop so that each strength starts with an empty scene; the fixture's
        // destructor clears the last case's objects before the next one begins.
        RenderFixture f;
        // 16 × 16 pixels over (-1, -1)..(1, 1): one texel of the 2-unit sprite per pixel.
        Camera* cam = f.MakeCamera({0, 0}, 1, 16, 16);
        SpriteRenderer* r = AddSprite("Icon", {}, SquareWithMargin(Color::white()));
        r->material = Material::SpriteOutline();
        r->material.SetFloat("_OutlineAlpha", c.alpha);
        r->material.SetColor("_OutlineColor", Color::red());
        Image img = f.Draw(cam);
        EXPECT_TRUE(Near(PixelAt(img, 8, 8), Color::white())) << "alpha " << c.alpha << ": the sprite itself";
        // The square's first opaque column is 4, so column 3 is the nearest clear one and within
        // the default outline width of 2. The tolerance of 60 accepts a red of 195 or more. At
        // strength 0 the pixel should be black, which is 255 away from red and so fails Near as
        // the case expects.
        Px edge = PixelAt(img, 3, 8);   // just left of the square
        EXPECT_EQ(Near(edge, Color::red(), 60), c.outlined) << "alpha " << c.alpha << ": " << Describe(edge);
        EXPECT_TRUE(Near(PixelAt(img, 0, 0), Color::black())) << "alpha " << c.alpha << ": far from the square";
    }
}

TEST(Materials, TheBatcherJoinsWhatTheOrderAllowsAndBreaksOnlyWhereItMust) {
    // Sprites of one atlas page drawn in a sorted order; what differs between neighbours decides the calls.
    Atlas atlas(256);
    Image red(8, 8), green(8, 8);
    red.Fill(Color::red());
    green.Fill({0, 1, 0, 1});
    SpritePtr onPageA = atlas.Add(red, {0.5f, 0.5f}, 8), alsoOnPageA = atlas.Add(green, {0.5f, 0.5f}, 8);
    SpritePtr ownTexture = PlainSprite(Color::white());
    // Asserted and not just expected, because the first case's single call means something only if
    // both pictures landed on the same page.
    ASSERT_EQ(onPageA->texture(), alsoOnPageA->texture());

    struct Case {
        const char* what;
        int sprites;
        // For sprite i: which sprite, which outline strength (negative: the plain sprite material).
        std::function<const SpritePtr&(int)> look;
        std::function<float(int)> outline;
        int calls;
    };
    auto plain = [](int) { return -1.0f; };
    // The lambdas that choose a sprite spell out their reference return type. Without it they
    // would return a copy, and the std::function would hand back a reference to a temporary that
    // is already gone. They capture the sprites by reference, so those must outlive this table.
    const Case cases[] = {
        {"one atlas page, one material: one call", 200, [&](int i) -> const SpritePtr& {
             // Neighbours alternate between two different sprites, yet share a texture and a
             // material, so 200 of them still make one call.
             return i % 2 ? onPageA : alsoOnPageA;
         }, plain, 1},
        {"equal property values still batch", 50, [&](int) -> const SpritePtr& { return onPageA; },
         [](int) { return 0.5f; }, 1},
        {"alternating textures in the order break every time", 10, [&](int i) -> const SpritePtr& {
             // The order runs own texture, page, own texture, page and so on. No two neighbours
             // match, so 10 sprites give 10 runs of one.
             return i % 2 ? onPageA : ownTexture;
         }, plain, 10},
        {"alternating property values break every time", 10, [&](int) -> const SpritePtr& { return onPageA; },
         [](int i) { return i % 2 ? 1.0f : 0.0f; }, 10},
        {"runs of one material join", 12, [&](int) -> const SpritePtr& { return onPageA; },
         [](int i) { return i < 6 ? -1.0f : 1.0f; }, 2},
    };
    for (const Case& c : cases) {
        RenderFixture f;
        Camera* cam = f.MakeCamera({0, 0}, 4, 32, 32);
        for (int i = 0; i < c.sprites; ++i) {
            // The x positions cycle through -2 to 2 while the view spans -4 to 4, so every sprite
            // is in sight and the renderer count below can equal the number created.
            SpriteRenderer* r = AddSprite("S", {static_cast<float>(i % 5) - 2, 0, 0}, c.look(i));
            r->sortingOrder = i;   // a fixed order, so neighbours are known
            float o = c.outline(i);
            // Zero counts as an outline strength. In the case that alternates 0 and 1 all ten
            // sprites therefore use the outline material and differ in the property value alone.
            if (o >= 0) {
                r->material = Material::SpriteOutline();
                r->material.SetFloat("_OutlineAlpha", o);
            }
        }
        EXPECT_EQ(DrawCalls(cam), c.calls) << c.what;
        EXPECT_EQ(RenderSystem::stats().renderers, c.sprites) << c.what;
    }
}

TEST(Materials, ABrokenShaderDrawsNothingAndSaysWhy) {
    RenderFixture f;
    Camera* cam = f.MakeCamera({0, 0}, 1, 8, 8);
    // The vertex source is valid and only the fragment source fails to compile. Create still has
    // to return an object, since the error text is read from it after the draw.
    ShaderPtr bad = Shader::Create("Broken", "#version 300 es\nvoid main() { gl_Position = vec4(0); }\n",
                                   "#version 300 es\nthis is not GLSL\n", {});
    // At 2 × 2 units the white sprite covers the whole view, so if anything were drawn with it the
    // black pixel in the middle would change.
    SpriteRenderer* r = AddSprite("S", {}, PlainSprite(Color::white(), 2, 2));
    r->material = Material(bad);
    Image img = f.Draw(cam);
    EXPECT_TRUE(Near(PixelAt(img, 4, 4), Color::black())) << Describe(PixelAt(img, 4, 4));
    EXPECT_FALSE(bad->error().empty());
    EXPECT_EQ(RenderSystem::stats().drawCalls, 0);
}

TEST(Materials, HighlightWashesASpriteTowardItsColourAndKeepsItsShape) {
    struct Case {
        float amount;
        Color expected;
    };
    // The amount mixes from the sprite's colour to the highlight colour. For red and white at 0.5,
    // green and blue go from 0 halfway to 1, giving (1, 0.5, 0.5), or about (255, 128, 128) in
    // bytes.
    for (Case c : {Case{0.5f, {1, 0.5f, 0.5f, 1}}, Case{0, Color::red()}, Case{1, Color::white()}}) {
        RenderFixture f;
        Camera* cam = f.MakeCamera({0, 0}, 1, 16, 16);
        SpriteRenderer* r = AddSprite("Selected", {}, SquareWithMargin(Color::red()));
        r->material = Material::Highlight();
        r->material.SetColor("_HighlightColor", Color::white());
        r->material.SetFloat("_HighlightAmount", c.amount);
        Image img = f.Draw(cam);
        EXPECT_TRUE(Near(PixelAt(img, 8, 8), c.expected, 4)) << "amount " << c.amount << ": " << Describe(PixelAt(img, 8, 8));
        EXPECT_TRUE(Near(PixelAt(img, 1, 1), Color::black())) << "amount " << c.amount << ": clear stays clear";
    }
}

TEST(Materials, TheTintColoursEveryShaderAndAnIdleEffectLeavesTheTintedSprite) {
    // A white square drawn over black, by materials whose effect is off or on, white-tinted or not.
    struct Case {
        const char* what;
        std::function<Material()> make;
        Color expected;
    };
    const Color tint{1, 0.5f, 0.25f, 1};
    // Takes the material by value and returns the changed copy, so the caller's original is
    // untouched and each case can adjust the result further.
    auto tinted = [tint](Material m) {
        m.SetColor("_Color", tint);
        return m;
    };
    // White times the tint is the tint itself, about (255, 128, 64) in bytes. Additive expects the
    // same colour because the background it adds to is black. A highlight at 1 replaces the tinted
    // colour completely, so its case expects pure blue.
    const Case cases[] = {
        {"sprite, white tint", [] { return Material::Sprite(); }, Color::white()},
        {"sprite, tinted", [&] { return tinted(Material::Sprite()); }, tint},
        {"additive, tinted", [&] { return tinted(Material::Additive()); }, tint},
        {"outline at 0, tinted",
         [&] {
             Material m = tinted(Material::SpriteOutline());
             m.SetFloat("_OutlineAlpha", 0);
             return m;
         },
         tint},
        {"highlight at 0, tinted",
         [&] {
             Material m = tinted(Material::Highlight());
             m.SetFloat("_HighlightAmount", 0);
             return m;
         },
         tint},
        {"highlight fully on, tinted",
         [&] {
             Material m = tinted(Material::Highlight());
             m.SetColor("_HighlightColor", {0, 0, 1, 1});
             m.SetFloat("_HighlightAmount", 1);
             return m;
         },
         {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        RenderFixture f;
        Camera* cam = f.MakeCamera({0, 0}, 1, 16, 16);
        SpriteRenderer* r = AddSprite("Square", {}, SquareWithMargin(Color::white()));
        r->material = c.make();
        Image img = f.Draw(cam);
        EXPECT_TRUE(Near(PixelAt(img, 8, 8), c.expected, 4)) << c.what << ": " << Describe(PixelAt(img, 8, 8));
        EXPECT_TRUE(Near(PixelAt(img, 1, 1), Color::black())) << c.what << ": clear stays clear";
        // The effect switched on afterwards shows at once.
        if (r->material.HasProperty("_OutlineAlpha")) {
            // Only the property is changed, on the renderer already in the scene, and the second
            // draw must pick it up. The tint is still set, but its red is 1 and the outline's
            // green and blue are 0, so the edge is red whether or not the tint applies to it.
            r->material.SetFloat("_OutlineAlpha", 1);
            r->material.SetColor("_OutlineColor", Color::red());
            img = f.Draw(cam);
            EXPECT_TRUE(Near(PixelAt(img, 3, 8), Color::red(), 60)) << c.what << ", switched on: "
                                                                     << Describe(PixelAt(img, 3, 8));
        }
    }
}

TEST(Materials, AFrameOfThousandsOfSpritesDrawsEveryOneWhereverItIsCutIntoParts) {
    // 3 600 sprites of one batch, each a 4-pixel square of its own colour: big enough to be handed to GL in
    // parts on a software rasteriser, and every square must still come out whole and in its colour.
    RenderFixture f;
    constexpr int kCols = 80, kRows = 45;
    // 320 x 180 pixels over (-40, -22.5)..(40, 22.5): 4 pixels per unit, one unit per square.
    Camera* cam = f.MakeCamera({0, 0}, 22.5f, kCols * 4, kRows * 4);
    // Red steps with i % 16, green with the next 16 and blue with i / 256 + 1. For i = 300 that is
    // 12/15, 2/15 and 2/15. The last index, 3599, gives a blue of 15/15, so nothing goes above 1,
    // and blue starts at 1/15, so no square is black like the background. One step is 17 in bytes,
    // well over the tolerance of 2.
    auto colourOf = [](int i) {
        return Color{static_cast<float>(i % 16) / 15, static_cast<float>((i / 16) % 16) / 15,
                     static_cast<float>(i / 256 + 1) / 15, 1};
    };
    for (int i = 0; i < kCols * kRows; ++i) {
        // Row 0 is the top one: its centre at y = 22 covers 21.5 to 22.5, which is pixel rows 0 to
        // 3 as PixelAt counts them. The last row sits at 22 - 44 = -22.
        SpriteRenderer* r = AddSprite("Square", {-39.5f + static_cast<float>(i % kCols), 22 - static_cast<float>(i / kCols), 0},
                                      Sprite::Square());
        r->color = colourOf(i);
    }
    Image img = f.Draw(cam);
    int wrong = 0;
    for (int i = 0; i < kCols * kRows; ++i)
        for (auto [dx, dy] : {std::pair{0, 0}, {3, 0}, {0, 3}, {3, 3}}) {
            // Looks at the four corner pixels of each square, so a square shifted or cut by a
            // single pixel shows up. Square 81 is in column 1, row 1 and starts at pixel (4, 4).
            Px p = PixelAt(img, (i % kCols) * 4 + dx, (i / kCols) * 4 + dy);
            // The counter goes up only when the colour is wrong, and keeps counting after the
            // fifth message, so a broken frame does not flood the log but the total below is still
            // complete.
            if (!Near(p, colourOf(i), 2) && ++wrong <= 5)
                ADD_FAILURE() << "square " << i << " pixel +" << dx << ", +" << dy << ": " << Describe(p);
        }
    EXPECT_EQ(wrong, 0);
}
