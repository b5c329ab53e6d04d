/*
 * Exercises the headless render device: drawing to its screen surface, reading that surface back,
 * refusing impossible requests and resizing. Each test reaches the device through its
 * RenderFixture and checks the pointer before using it. The frame must be rendered before
 * ReadPixels, and sizes and pixel positions are worked out from the 320 x 180 surface.
 */
#include "render_fixture.h"

using namespace render_test;

TEST(RenderDevice, HeadlessDeviceDrawsAndReadsBackTheScreen) {
    RenderFixture f;
    ASSERT_NE(f.device, nullptr);
    EXPECT_TRUE(f.device->headless());
    EXPECT_EQ(f.device->drawableWidth(), 320);
    EXPECT_EQ(f.device->drawableHeight(), 180);
    EXPECT_NE(f.device->glVersion().find("OpenGL ES 3"), std::string::npos) << f.device->glVersion();

    // A screen camera: its clear colour fills the screen, and a red square shows in the middle.
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform().SetPosition({0, 0, -10});
    Camera* cam = go->AddComponent<Camera>();
    cam->orthographicSize = 4.5f;
    cam->backgroundColor = {0, 0, 1, 1};
    EXPECT_EQ(Camera::main(), cam);
    AddSprite("Red", {0, 0, 0}, PlainSprite(Color::red()));
    ASSERT_TRUE(RenderSystem::RenderFrame());
    Image shot;
    std::string error;
    ASSERT_TRUE(f.device->ReadPixels(shot, &error)) << error;
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 180);
    EXPECT_TRUE(Near(PixelAt(shot, 160, 90), Color::red())) << Describe(PixelAt(shot, 160, 90));
    EXPECT_TRUE(Near(PixelAt(shot, 5, 5), {0, 0, 1, 1})) << Describe(PixelAt(shot, 5, 5));
    // One world unit is 180 / 9 = 20 pixels: the square spans 150..170.
    EXPECT_TRUE(Near(PixelAt(shot, 151, 90), Color::red()));
    EXPECT_TRUE(Near(PixelAt(shot, 148, 90), {0, 0, 1, 1})) << Describe(PixelAt(shot, 148, 90));
}

TEST(RenderDevice, RefusesWhatItCannotDoWithAClearMessage) {
    RenderFixture f;
    ASSERT_NE(f.device, nullptr);
    std::string error;
    // The fixture's device is still alive here, and the message has to say that one exists.
    EXPECT_EQ(RenderDevice::CreateHeadless(64, 64, &error), nullptr) << "a second device while one is alive";
    EXPECT_NE(error.find("exists"), std::string::npos) << error;
    // Emptied before each attempt, so a message left by the previous refusal cannot satisfy the
    // next check.
    error.clear();
    Image img;
    // The region would end at (350, 220), beyond the surface on both axes.
    EXPECT_FALSE(f.device->ReadPixels(300, 170, 50, 50, img, &error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_EQ(RenderTarget::Create(0, 10, false, &error), nullptr);
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_EQ(RenderTarget::Create(100000, 10, false, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(RenderDevice, ResizingTheHeadlessSurfaceKeepsDrawing) {
    RenderFixture f;
    ASSERT_NE(f.device, nullptr);
    std::string error;
    ASSERT_TRUE(f.device->Resize(200, 100, &error)) << error;
    EXPECT_EQ(Camera::screenWidth(), 200);
    // This test adds no camera, so the screen clear colour alone has to fill the surface.
    RenderSystem::SetScreenClearColor({0, 1, 0, 1});
    ASSERT_TRUE(RenderSystem::RenderFrame());
    Image shot;
    ASSERT_TRUE(f.device->ReadPixels(shot, &error)) << error;
    EXPECT_EQ(shot.width, 200);
    // The last pixel of the last row, which exists only if the surface really is 200 x 100.
    EXPECT_TRUE(Near(PixelAt(shot, 199, 99), {0, 1, 0, 1})) << Describe(PixelAt(shot, 199, 99));
    // The colour is set through a static call, not on the fixture, so it is set to opaque black
    // again, and the surface returns to the 320 x 180 that the first test expects.
    RenderSystem::SetScreenClearColor({0, 0, 0, 1});
    ASSERT_TRUE(f.device->Resize(320, 180, &error)) << error;
}
