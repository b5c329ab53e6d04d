// The interface as it is drawn: a headless GL device per test, the frame drawn and read back.
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/render_device.h"
#include "platform/render/render_system.h"
#include "platform/render/render_target.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"
#include <memory>

namespace ui_test {

struct DrawFixture : UiFixture {
    DrawFixture() : UiFixture(640, 360) {
        std::string error;
        device = RenderDevice::CreateHeadless(640, 360, &error);
        if (!device) ADD_FAILURE() << "no headless GL device: " << error;
        // One canvas unit is one pixel.
        canvas->GetComponent<CanvasScaler>()->referenceResolution = {640, 360};
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 1.8f;   // 100 pixels per world unit
        camera->backgroundColor = Color::black();
    }
    ~DrawFixture() {
        scene.Clear();   // the graphics go before the device that holds their textures
        device.reset();
    }
    Image Shot() {
        Image shot;
        if (!device) return shot;
        EXPECT_TRUE(RenderSystem::RenderFrame());
        EXPECT_TRUE(device->ReadPixels(shot));
        return shot;
    }
    // Bytes at a screen pixel counted from the bottom-left, as the interface counts.
    static Color At(const Image& shot, int x, int y) {
        const uint8_t* p = shot.at(x, shot.height - 1 - y);
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
    static bool Reddish(Color c) { return c.r > 0.8f && c.g < 0.2f && c.b < 0.2f; }
    static bool Dark(Color c) { return c.r < 0.1f && c.g < 0.1f && c.b < 0.1f; }

    std::unique_ptr<RenderDevice> device;
    Camera* camera = nullptr;
};

TEST(Drawing, ScrollViewClipsItsContent) {
    DrawFixture ui;
    if (!ui.device) return;
    ScrollRect* view = UiFactory::CreateScrollView(ui.root, "List", {200, 120});
    view->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {100, 100}, {200, 120});
    view->GetComponent<UiImage>()->color = Color::black();
    for (int i = 0; i < 8; ++i) {
        UiImage* row = UiFactory::CreateImage(&view->content->transform(), "Row", Color::red());
        row->gameObject().AddComponent<LayoutElement>()->preferredHeight = 40;
    }
    Image shot = ui.Shot();
    ASSERT_FALSE(shot.empty());
    // Inside the view the first row shows; below its bottom edge (y 106) the later rows are cut away.
    EXPECT_TRUE(DrawFixture::Reddish(DrawFixture::At(shot, 200, 190)));
    for (int y : {104, 90, 60, 20}) EXPECT_TRUE(DrawFixture::Dark(DrawFixture::At(shot, 200, y))) << "y " << y;
    // Scrolled to the end the last row is in view and the first is gone above the top (y 214).
    view->SetVerticalNormalizedPosition(0);
    shot = ui.Shot();
    EXPECT_TRUE(DrawFixture::Reddish(DrawFixture::At(shot, 200, 130)));
    for (int y : {218, 250, 300}) EXPECT_TRUE(DrawFixture::Dark(DrawFixture::At(shot, 200, y))) << "y " << y;
}

TEST(Drawing, WorldCanvasIsDrawnWhereItsObjectIs) {
    DrawFixture ui;
    if (!ui.device) return;
    GameObject* crate = GameObject::Create("Crate");
    Canvas* marker = UiFactory::CreateWorldCanvas("Marker", {100, 50}, 0.01f, &crate->transform());
    UiImage* tag = UiFactory::CreateImage(&marker->transform(), "Tag", Color::red());
    tag->GetComponent<RectTransform>()->Stretch();
    // 1 × 0.5 world units = 100 × 50 pixels round the screen centre (320, 180).
    Image shot = ui.Shot();
    EXPECT_TRUE(DrawFixture::Reddish(DrawFixture::At(shot, 320, 180)));
    EXPECT_TRUE(DrawFixture::Reddish(DrawFixture::At(shot, 272, 158)));
    EXPECT_TRUE(DrawFixture::Dark(DrawFixture::At(shot, 320, 210)));
    crate->transform().SetPosition({2, 1, 0});
    shot = ui.Shot();
    EXPECT_TRUE(DrawFixture::Dark(DrawFixture::At(shot, 320, 180)));
    EXPECT_TRUE(DrawFixture::Reddish(DrawFixture::At(shot, 520, 280)));
}

TEST(Drawing, TextAndItsColourShow) {
    DrawFixture ui;
    if (!ui.device) return;
    Text* label = UiFactory::CreateText(ui.root, "Label", "ЖЖЖЖ", 40, TextAnchor::MiddleCenter);
    label->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {100, 100}, {300, 80});
    label->color = Color::red();
    Image shot = ui.Shot();
    int red = 0, outside = 0;
    for (int y = 60; y < 220; ++y)
        for (int x = 60; x < 440; ++x) {
            bool inside = x >= 100 && x < 400 && y >= 100 && y < 180;
            if (DrawFixture::Reddish(DrawFixture::At(shot, x, y))) ++(inside ? red : outside);
        }
    // Four heavy letters about 30 pixels high: hundreds of inked pixels, all inside the label.
    EXPECT_GT(red, 400);
    EXPECT_EQ(outside, 0);
}

TEST(Drawing, EachImageHasItsOwnOutline) {
    DrawFixture ui;
    if (!ui.device) return;
    // A white square with a clear margin round it, so the outline has room.
    Image pic(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = pic.at(x, y);
            bool solid = x >= 8 && x < 24 && y >= 8 && y < 24;
            p[0] = p[1] = p[2] = 255;
            p[3] = solid ? 255 : 0;
        }
    SpritePtr sprite = Sprite::Create(Texture::FromImage(pic, FilterMode::Point), {0.5f, 0.5f}, 100);
    UiImage* images[2];
    for (int i = 0; i < 2; ++i) {
        images[i] = UiFactory::CreateImage(ui.root, "Icon", Color::white(), {128, 128});
        images[i]->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {50.0f + 250 * i, 100}, {128, 128});
        images[i]->sprite = sprite;
        images[i]->material = Material::SpriteOutline();
        images[i]->material.SetColor("_OutlineColor", Color::red());
        images[i]->material.SetFloat("_OutlineAlpha", 0);
    }
    images[0]->material.SetFloat("_OutlineAlpha", 1);
    Image shot = ui.Shot();
    // Just outside the solid square (which spans 32..96 of the 128) the first one is outlined, the second not.
    EXPECT_TRUE(DrawFixture::Reddish(DrawFixture::At(shot, 50 + 29, 164)));
    EXPECT_TRUE(DrawFixture::Dark(DrawFixture::At(shot, 300 + 29, 164)));
    // The solid parts are white in both.
    EXPECT_GT(DrawFixture::At(shot, 50 + 64, 164).g, 0.9f);
    EXPECT_GT(DrawFixture::At(shot, 300 + 64, 164).g, 0.9f);
}

// A raw image shows what a second camera sees (a blueprint's preview), live.
TEST(Drawing, RawImageShowsARenderTarget) {
    DrawFixture ui;
    if (!ui.device) return;
    // Far from the main camera's view: a red square with a second camera looking at it.
    GameObject* thing = GameObject::Create("Thing");
    thing->transform().SetPosition({100, 0, 0});
    Image red(8, 8);
    red.Fill(Color::red());
    auto* sprite = thing->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::Create(Texture::FromImage(red, FilterMode::Point), {0.5f, 0.5f}, 8);
    GameObject* eye = GameObject::Create("Preview Camera");
    eye->transform().SetPosition({100, 0, -10});
    Camera* preview = eye->AddComponent<Camera>();
    preview->orthographicSize = 1;   // the 1-unit square fills the middle half of the picture
    preview->backgroundColor = Color{0, 0, 1, 1};
    preview->targetTexture = RenderTarget::Create(64, 64);
    RawImage* shown = UiFactory::CreateRawImage(ui.root, "Preview", preview->targetTexture->texture(), {128, 128});
    shown->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {400, 100}, {128, 128});
    Image shot = ui.Shot();
    EXPECT_TRUE(DrawFixture::Reddish(DrawFixture::At(shot, 464, 164)));
    Color edge = DrawFixture::At(shot, 405, 105);
    EXPECT_TRUE(edge.b > 0.8f && edge.r < 0.2f) << "the picture's own background at its corner";
    EXPECT_TRUE(DrawFixture::Dark(DrawFixture::At(shot, 320, 180))) << "the main camera does not see the square";
    // It follows what the camera sees.
    thing->transform().SetPosition({100.75f, 0, 0});
    shot = ui.Shot();
    EXPECT_FALSE(DrawFixture::Reddish(DrawFixture::At(shot, 440, 164)));
    EXPECT_TRUE(DrawFixture::Reddish(DrawFixture::At(shot, 500, 164)));
}

// A world-space canvas is sorted with the world's sprites by its sorting order.
TEST(Drawing, WorldCanvasSortsWithSprites) {
    DrawFixture ui;
    if (!ui.device) return;
    Image blue(8, 8);
    blue.Fill(Color{0, 0, 1, 1});
    GameObject* wall = GameObject::Create("Wall");
    auto* sprite = wall->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::Create(Texture::FromImage(blue, FilterMode::Point), {0.5f, 0.5f}, 8);
    sprite->sortingOrder = 5;
    Canvas* marker = UiFactory::CreateWorldCanvas("Marker", {100, 100}, 0.01f);
    UiFactory::CreateImage(&marker->transform(), "Tag", Color::red())->GetComponent<RectTransform>()->Stretch();
    struct Case { int canvasOrder; bool redOnTop; };
    for (auto [order, redOnTop] : {Case{0, false}, Case{10, true}}) {
        marker->sortingOrder = order;
        Image shot = ui.Shot();
        Color c = DrawFixture::At(shot, 320, 180);
        EXPECT_EQ(DrawFixture::Reddish(c), redOnTop) << "canvas order " << order;
        EXPECT_EQ(c.b > 0.8f, !redOnTop) << "canvas order " << order;
    }
}

}  // namespace ui_test
