/*
 * Runs a capture in steps driven by Update: a request activates the object, the next update draws
 * into the off-screen target and starts a read-back, later updates poll for the pixels, and their
 * arrival passes them to the background writer. The write's outcome returns through a callback
 * into _lastWrite and OnWritten. A read-back still pending on _renderTexture is what keeps the
 * object active between updates; once none is left, Finish puts it to sleep.
 */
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

// Drops the alpha byte of each four-byte pixel, so 8 bytes in give 6 out; the i + 3 bound leaves
// out an incomplete last pixel.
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
            // Binary PPM is a text header followed by bare RGB; at 1920x1080 that is 17 header
            // bytes and 6220800 of pixels.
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
    // A target of the right size is reused; a changed capture size, or a target released by Finish
    // or after a lost read-back, leads to a new one.
    if (_renderTexture && _renderTexture->width() == captureWidth && _renderTexture->height() == captureHeight)
        return true;
    std::string error;
    rect = {0, 0, static_cast<float>(captureWidth), static_cast<float>(captureHeight)};
    _renderTexture = engine::RenderTarget::Create(captureWidth, captureHeight, true, &error);
    if (!_renderTexture) engine::Log::Warning("no preview picture of {}x{}: {}", captureWidth, captureHeight, error);
    return _renderTexture != nullptr;
}

void ScreenshotMaker::Update() {
    // A picture on its way arrives first; a new request waits for it, so neither is lost.
    if (_renderTexture && _renderTexture->pixelsPending() && !TakeArrivedPixels(captureScreenshot)) return;
    if (!captureScreenshot) {
        Finish();
        return;
    }
    // Cleared before the shot, so a failed attempt is dropped rather than repeated on the next
    // update.
    captureScreenshot = false;
    engine::GameObject* hidden = hideDuringCapture.get();
    // Remembers whether it was active, so an object already hidden stays hidden afterwards.
    const bool hide = hidden && hidden->activeSelf();
    if (hide) hidden->SetActive(false);
    Shoot();
    if (hide) hidden->SetActive(true);
    // With pixels on their way the object must stay active, or no later Update would collect them.
    if (!_renderTexture || !_renderTexture->pixelsPending()) Finish();
}

// Draws the view into the target and asks for its pixels; they are taken in a later frame.
void ScreenshotMaker::Shoot() {
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (!camera || !Prepare()) return;
    camera->targetTexture = _renderTexture;
    std::string error;
    const bool asked = camera->Render() && _renderTexture->StartReadPixels(&error);
    // Detached before the result is looked at, so a failed shot does not leave the camera tied to
    // the target.
    camera->targetTexture = nullptr;
    if (!asked) {
        engine::Log::Warning("the preview \"{}\" was not taken: {}", levelName,
                             error.empty() ? "no drawing device" : error);
        return;
    }
    // Fixed now, because a new request may change levelName before these pixels arrive.
    _pendingName = levelName + "." + FormatName(format);
    _waitedFrames = 0;
}

bool ScreenshotMaker::TakeArrivedPixels(bool wait) {
    if (_renderTexture->TakePixels(_screenShot, wait)) {
        HandOver(std::move(_screenShot), _pendingName);
        return true;
    }
    // Without wait, 300 polls may come back empty and the next one gives up; with wait a miss
    // gives up at once, letting the new request go ahead.
    if (_renderTexture->pixelsPending() && ++_waitedFrames <= kMaxWaitFrames && !wait) return false;
    engine::Log::Warning("the preview \"{}\" never arrived from the drawing device", _pendingName);
    _renderTexture.reset();   // the request goes with it
    return true;
}

void ScreenshotMaker::Finish() {
    if (!optimizeForManyScreenshots) {
        _renderTexture.reset();
        _screenShot = {};
    }
    gameObject().SetActive(false);
}

// The pixels leave the main thread here: the writer encodes and writes them, and the outcome comes back at a
// frame boundary.
void ScreenshotMaker::HandOver(engine::Image pixels, const std::string& name) {
    std::optional<std::string> path = engine::Files::Join(BlueprintFolder::Path(), name);
    if (!path) {
        engine::Log::Warning("not writing a preview called \"{}\": not a plain file name", name);
        _lastWrite = {BlueprintFolder::Path() + "/" + name, false, false, "not a plain file name"};
        OnWritten.Invoke(_lastWrite);
        return;
    }
    _lastWrite = {*path, true, false, {}};
    // Copied, since format may change before the writer thread encodes.
    const Format chosen = format;
    engine::Ref<ScreenshotMaker> self = this;
    engine::BackgroundFileWriter::EnqueueProduced(
        *path,
        [pixels = std::move(pixels), chosen](std::string& error) { return Encode(pixels, chosen, error); },
        [self](const engine::FileWriteResult& result) {
            ScreenshotMaker* maker = self.get();
            // Skips the outcome when the component is gone or a later picture with another path
            // has taken over _lastWrite.
            if (!maker || maker->_lastWrite.path != result.path) return;
            maker->_lastWrite = {result.path, false, result.ok, result.error};
            maker->OnWritten.Invoke(maker->_lastWrite);
        });
}

}  // namespace Korvane
