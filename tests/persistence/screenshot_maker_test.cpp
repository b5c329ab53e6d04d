// The preview camera: asked for a picture, it draws the view once at its own size, the writer thread encodes and
// writes it under the blueprint's name, and the camera's object goes back to sleep.
#include "persistence/blueprint_folder.h"
#include "persistence/screenshot_maker.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/render_device.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/storage/background_writer.h"
#include "platform/storage/data_folder.h"
#include "support/scene_fixture.h"
#include <gtest/gtest.h>
#include <filesystem>

using namespace engine;
using Korvane::BlueprintFolder;
using Korvane::ScreenshotMaker;

namespace {

// Sets the stage for each test: a headless device, an empty store and a sleeping camera object
// that carries the maker. The device is 320x180 while the maker is told 1280x720, so a picture of
// 1280x720 can only have come from the maker's own size.
struct ShotScene : Korvane::testing::SceneFixture {
    ShotScene() {
        std::string error;
        device = RenderDevice::CreateHeadless(320, 180, &error);
        EXPECT_NE(device, nullptr) << error;
        FreshStore();
        Files::EnsureDirectory(BlueprintFolder::Path());
        // A red square two units wide at the origin, on a blue sky.
        GameObject* square = GameObject::Create("Square");
        Image white(8, 8);
        white.Fill(Color::white());
        auto* sprite = square->AddComponent<SpriteRenderer>();
        sprite->sprite = Sprite::Create(Texture::FromImage(white), {0.5f, 0.5f}, 4);
        sprite->color = Color::red();

        cameraObject = GameObject::Create("Blueprint Camera");
        cameraObject->transform().SetPosition({0, 0, -10});
        auto* camera = cameraObject->AddComponent<Camera>();
        // Disabled, and its object put to sleep below, so the picture has to come from the maker's
        // request and not from a camera that was drawing anyway.
        camera->SetEnabled(false);
        camera->orthographicSize = 2;
        camera->backgroundColor = Color{0, 0, 1, 1};
        maker = cameraObject->AddComponent<ScreenshotMaker>();
        maker->captureWidth = 1280;
        maker->captureHeight = 720;
        cameraObject->SetActive(false);
    }

    // Asks for a picture and lets the writer finish it.
    void Shoot(const std::string& name) {
        // The request itself must wake the sleeping object: activeSelf is checked before any frame
        // has run, and the wait below relies on it, as it ends as soon as the object sleeps.
        maker->CaptureScreenshot(name);
        EXPECT_TRUE(cameraObject->activeSelf());
        // The pixels arrive from the drawing device a frame or so after the picture is drawn.
        for (int frame = 0; frame < 200 && cameraObject->activeSelf(); ++frame) Frames(1);
        EXPECT_FALSE(cameraObject->activeSelf()) << "asleep again after its picture";
        // A failed ASSERT leaves only this helper, not the test that called it, so the callers
        // check the result of the write or the file on their own.
        ASSERT_TRUE(BackgroundFileWriter::WaitUntilWritten(20));
        Frames(1);   // the outcome arrives at a frame boundary
    }

    std::unique_ptr<RenderDevice> device;
    GameObject* cameraObject = nullptr;
    ScreenshotMaker* maker = nullptr;
};

}  // namespace

TEST(ScreenshotMaker, WritesThePngOfTheViewOffTheMainThread) {
    ShotScene s;
    s.maker->format = ScreenshotMaker::Format::PNG;
    s.Shoot("bridge");
    // The 5, 5 passed here leave no trace in the path: it is the folder, the name given to Shoot
    // and the format's extension.
    EXPECT_EQ(s.maker->uniqueFilename(5, 5), BlueprintFolder::Path() + "/bridge.png");
    ASSERT_TRUE(s.maker->lastWrite().ok) << s.maker->lastWrite().error;
    EXPECT_FALSE(s.maker->lastWrite().pending);
    Image picture;
    std::string error;
    ASSERT_TRUE(ReadPngFile(BlueprintFolder::Path() + "/bridge.png", picture, &error)) << error;
    EXPECT_EQ(picture.width, 1280);
    EXPECT_EQ(picture.height, 720);
    // The view is 4 units high (twice the orthographic size), so a unit is 720 / 4 = 180 pixels.
    // The square of 2 units covers 360 pixels, x from 460 to 820 and y from 180 to 540: (640, 360)
    // lies well inside it and (10, 10) well outside.
    const Color middle = picture.GetPixel(640, 360), corner = picture.GetPixel(10, 10);
    EXPECT_GT(middle.r, 0.9f);
    EXPECT_LT(middle.b, 0.1f) << "the square in the middle";
    EXPECT_GT(corner.b, 0.9f);
    EXPECT_LT(corner.r, 0.1f) << "the sky around it";
}

TEST(ScreenshotMaker, OtherFormatsAndUnsafeNames) {
    ShotScene s;
    s.maker->captureWidth = 40;
    s.maker->captureHeight = 20;
    s.maker->optimizeForManyScreenshots = false;
    struct Case { ScreenshotMaker::Format format; const char* extension; size_t header; };
    for (Case c : {Case{ScreenshotMaker::Format::PPM, "ppm", 13}, Case{ScreenshotMaker::Format::RAW, "raw", 0},
                   Case{ScreenshotMaker::Format::JPG, "jpg", 0}}) {
        s.maker->format = c.format;
        s.Shoot("shot");
        const std::string path = BlueprintFolder::Path() + "/shot." + c.extension;
        ASSERT_TRUE(std::filesystem::exists(path)) << c.extension;
        if (c.format != ScreenshotMaker::Format::JPG) {
            // Three bytes a pixel without padding: 40 * 20 * 3 = 2400 for RAW, and 2413 for PPM
            // with its 13 header bytes. A JPG's size depends on its compression, so only its
            // existence is checked.
            EXPECT_EQ(std::filesystem::file_size(path), c.header + 40 * 20 * 3) << c.extension;
        }
    }
    const std::optional<std::vector<uint8_t>> ppm = Files::ReadAll(BlueprintFolder::Path() + "/shot.ppm");
    ASSERT_TRUE(ppm);
    EXPECT_EQ(std::string(ppm->begin(), ppm->begin() + 13), "P6\n40 20\n255\n");

    s.maker->format = ScreenshotMaker::Format::PNG;
    // A refused name must still go through everything Shoot expects: the object wakes, sleeps
    // again and the writer comes to rest. Only lastWrite tells of the refusal, and no file may
    // appear beside the blueprint folder.
    s.Shoot("../escaped");
    EXPECT_FALSE(s.maker->lastWrite().ok);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(BlueprintFolder::Path()).parent_path() / "escaped.png"));
}
