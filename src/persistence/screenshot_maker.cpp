#include "persistence/screenshot_maker.h"
#include "persistence/blueprint_folder.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/storage/background_writer.h"
#include "platform/storage/data_folder.h"
#include <fmt/format.h>

namespace Korvane {

namespace {

std::vector<uint8_t> RgbBytes(const engine::Image& image) {
    std::vector<uint8_t> rgb;
    rgb.reserve(image.rgba.size() / 4 * 3);
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) rgb.insert(rgb.end(), &image.rgba[i], &image.rgba[i] + 3);
    return rgb;
}

// Encodes the picture as `format` asks; runs on the writer thread.
std::optional<std::vector<uint8_t>> Encode(const engine::Image& image, ScreenshotMaker::Format format,
                                           std::string& error) {
    std::vector<uint8_t> out;
    switch (format) {
        case ScreenshotMaker::Format::PNG:
            if (!engine::EncodePng(image, out, &error)) return std::nullopt;
            return out;
        case ScreenshotMaker::Format::JPG:
            if (!engine::EncodeJpeg(image, ScreenshotMaker::kJpegQuality, out, &error)) return std::nullopt;
            return out;
        case ScreenshotMaker::Format::PPM: {
            const std::string header = fmt::format("P6\n{0} {1}\n255\n", image.width, image.height);
            out.assign(header.begin(), header.end());
            std::vector<uint8_t> rgb = RgbBytes(image);
            out.insert(out.end(), rgb.begin(), rgb.end());
            return out;
        }
        case ScreenshotMaker::Format::RAW: return RgbBytes(image);
    }
    error = "unknown picture format";
    return std::nullopt;
}

}  // namespace

const char* ScreenshotMaker::FormatName(Format format) {
    switch (format) {
        case Format::RAW: return "raw";
        case Format::JPG: return "jpg";
        case Format::PNG: return "png";
        case Format::PPM: return "ppm";
    }
    return "raw";
}

void ScreenshotMaker::CaptureScreenshot(const std::string& name) {
    gameObject().SetActive(true);
    levelName = name;
    captureScreenshot = true;
}

std::string ScreenshotMaker::uniqueFilename(int width, int height) const {
    return fmt::format("{0}/{1}.{2}", BlueprintFolder::Path(), levelName, FormatName(format));
}

bool ScreenshotMaker::Prepare() {
    if (_renderTexture && _renderTexture->width() == captureWidth && _renderTexture->height() == captureHeight)
        return true;
    std::string error;
    rect = {0, 0, static_cast<float>(captureWidth), static_cast<float>(captureHeight)};
    _renderTexture = engine::RenderTarget::Create(captureWidth, captureHeight, true, &error);
    if (!_renderTexture) engine::Log::Warning("no preview picture of {}x{}: {}", captureWidth, captureHeight, error);
    return _renderTexture != nullptr;
}

void ScreenshotMaker::Update() {
    if (!captureScreenshot) return;
    captureScreenshot = false;
    engine::GameObject* hidden = hideDuringCapture.get();
    const bool hide = hidden && hidden->activeSelf();
    if (hide) hidden->SetActive(false);

    engine::Camera* camera = GetComponent<engine::Camera>();
    if (camera && Prepare()) {
        camera->targetTexture = _renderTexture;
        std::string error;
        const bool read = camera->Render() && _renderTexture->ReadPixels(0, 0, captureWidth, captureHeight,
                                                                          _screenShot, &error);
        camera->targetTexture = nullptr;
        if (read) HandOver(std::move(_screenShot), uniqueFilename(captureWidth, captureHeight));
        else engine::Log::Warning("the preview \"{}\" was not taken: {}", levelName, error.empty() ? "no drawing device" : error);
    }

    if (hide) hidden->SetActive(true);
    if (!optimizeForManyScreenshots) {
        _renderTexture.reset();
        _screenShot = {};
    }
    gameObject().SetActive(false);
}

// The pixels leave the main thread here: the writer encodes and writes them, and the outcome comes back at a
// frame boundary.
void ScreenshotMaker::HandOver(engine::Image pixels, const std::string& path) {
    const std::string name = levelName + "." + FormatName(format);
    std::optional<std::string> safe = engine::Files::Join(BlueprintFolder::Path(), name);
    if (!safe) {
        engine::Log::Warning("not writing a preview called \"{}\": not a plain file name", name);
        _lastWrite = {path, false, false, "not a plain file name"};
        return;
    }
    _lastWrite = {*safe, true, false, {}};
    const Format chosen = format;
    engine::Ref<ScreenshotMaker> self = this;
    engine::BackgroundFileWriter::EnqueueProduced(
        *safe,
        [pixels = std::move(pixels), chosen](std::string& error) { return Encode(pixels, chosen, error); },
        [self](const engine::FileWriteResult& result) {
            ScreenshotMaker* maker = self.get();
            if (!maker || maker->_lastWrite.path != result.path) return;
            maker->_lastWrite = {result.path, false, result.ok, result.error};
        });
}

}  // namespace Korvane
