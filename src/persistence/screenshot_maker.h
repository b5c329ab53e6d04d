#pragma once
// The blueprint preview camera: on request it draws the view once into an off-screen picture, asks for its pixels
// without waiting for the drawing, takes them a frame or two later when they have arrived, and hands them to the
// background writer, which encodes and writes the file on its own thread (the pixels are its from then on); so a
// save never stalls a frame with the drawing's read-back, encoding or the disk. The camera's object stays inactive
// between requests, so it draws nothing the rest of the time; its camera is never part of the frame's own drawing.
#include "platform/render/image.h"
#include "platform/render/render_target.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/object.h"
#include <string>

namespace engine {
class GameObject;
}

namespace Korvane {

class ScreenshotMaker : public engine::Component {
public:
    enum class Format { RAW = 0, JPG = 1, PNG = 2, PPM = 3 };

    int captureWidth = 1920;                              // picture size in pixels
    int captureHeight = 1080;
    engine::Ref<engine::GameObject> hideDuringCapture;    // an object kept out of the picture (none by default)
    bool optimizeForManyScreenshots = true;               // keep the target and the picture between captures
    Format format = Format::PPM;                          // the blueprint camera uses PNG
    static constexpr int kJpegQuality = 90;

    engine::Rect rect;                                    // (0, 0, width, height) of the target in use
    bool captureScreenshot = false;                       // a capture is asked for
    std::string levelName;                                // the file's name, without its extension

    // What became of the last picture handed to the writer.
    struct WriteState {
        std::string path;
        bool pending = false;
        bool ok = false;
        std::string error;
    };
    const WriteState& lastWrite() const { return _lastWrite; }
    // Raised on the main thread when a picture handed to the writer has been written or has failed.
    engine::Event<const WriteState&> OnWritten;

    // Wakes the camera's object and asks for a picture named `levelName` on its next frame.
    void CaptureScreenshot(const std::string& levelName);
    // "<blueprints folder>/<levelName>.<format in lower case>"; the size does not enter the name.
    std::string uniqueFilename(int width, int height) const;
    static const char* FormatName(Format format);   // "raw", "jpg", "png", "ppm"

protected:
    void Update() override;

private:
    bool Prepare();
    void Shoot();
    bool TakeArrivedPixels(bool wait);
    void HandOver(engine::Image pixels, const std::string& name);
    void Finish();

    // Frames a picture may take to arrive before it is given up (the drawing device went away, say).
    static constexpr int kMaxWaitFrames = 300;

    engine::RenderTargetPtr _renderTexture;
    engine::Image _screenShot;
    std::string _pendingName;   // the file name of the picture on its way
    int _waitedFrames = 0;
    WriteState _lastWrite;
};

}  // namespace Korvane
