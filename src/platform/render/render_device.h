#pragma once
// Owns the SDL window (or the off-screen surface of SDL's "offscreen" video driver) and the OpenGL ES 3.0 context.
// The same drawing code runs on both. Creating one fails cleanly (null and an error text) when no GL is available.
// Only one device exists at a time; it is the current one while alive. Vsync is off.
#include "platform/render/image.h"
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class RenderDevice {
public:
    static std::unique_ptr<RenderDevice> CreateWindowed(const std::string& title, int width, int height,
                                                        bool resizable, bool highDpi, std::string* error = nullptr);
    // No window, no display: SDL's offscreen driver (EGL, Mesa llvmpipe when there is no GPU).
    static std::unique_ptr<RenderDevice> CreateHeadless(int width, int height, std::string* error = nullptr);
    static RenderDevice* Current();
    // Changes every time a device is created, so GPU objects of a former device are known to be gone.
    static uint64_t contextGeneration();
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    bool headless() const { return _headless; }
    int width() const;              // window size in window coordinates (points)
    int height() const;
    int drawableWidth() const;      // size in pixels (larger than the window on high-DPI screens)
    int drawableHeight() const;
    // Headless: makes the surface this size. Windowed: asks the window for it.
    bool Resize(int width, int height, std::string* error = nullptr);
    // Windowed: call after SDL reports a size change, so the drawable size is read again.
    void RefreshSize();
    void Present();                 // shows the frame (windowed); finishes drawing (headless)
    void MakeCurrent();
    // The screen's pixels (last drawn frame, before Present in a window), top row first.
    bool ReadPixels(Image& out, std::string* error = nullptr);
    bool ReadPixels(int x, int y, int w, int h, Image& out, std::string* error = nullptr);

    // For the input and runner modules: the SDL_Window* (as void*, so SDL stays out of this header) and its id.
    void* sdlWindow() const { return _window; }
    uint32_t windowId() const;
    const std::string& glRenderer() const { return _glRenderer; }   // e.g. "llvmpipe (LLVM 15...)"
    const std::string& glVersion() const { return _glVersion; }
    int maxTextureSize() const { return _maxTexture; }
    // Whether a big frame is handed to GL in a few parts: a software rasteriser with cores to spare then draws
    // the first part on its threads while the rest is still being set up.
    bool handsOverInParts() const { return _handOver; }
    // Whether, as it closes, the pictures only the GPU holds are read back into memory for a later device (yes
    // unless told otherwise; a program's last device need not).
    void SetKeepPicturesOnClose(bool keep) { _keepPictures = keep; }

private:
    RenderDevice() = default;
    static std::unique_ptr<RenderDevice> Create(const std::string& title, int w, int h, bool headless,
                                                bool resizable, bool highDpi, std::string* error);
    void* _window = nullptr;
    void* _context = nullptr;
    bool _headless = false;
    bool _ownsVideo = false;
    int _drawW = 0, _drawH = 0;
    int _maxTexture = 0;
    bool _handOver = false;
    bool _keepPictures = true;
    std::string _glRenderer, _glVersion;
};

}  // namespace engine
