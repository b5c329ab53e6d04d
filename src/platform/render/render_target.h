#pragma once
// An off-screen target of any size: a colour texture (usable as a sprite or a raw image) with an optional depth and
// stencil buffer. GPU storage is made on first use, once a render device exists. ReadPixels returns RGBA bytes with
// the top row first.
#include "platform/render/image.h"
#include "platform/render/sprite.h"
#include <memory>
#include <string>

namespace engine {

class RenderTarget {
public:
    // Null (with `error` set) for a size below 1 or above the device's limit (16384 without a device).
    static std::shared_ptr<RenderTarget> Create(int width, int height, bool depthStencil = false,
                                                std::string* error = nullptr);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int width() const { return _width; }
    int height() const { return _height; }
    const TexturePtr& texture() const { return _texture; }
    // A sprite over the whole target (pivot in the centre), made once per pixels-per-unit value asked for.
    SpritePtr sprite(float pixelsPerUnit = 100);

    // The whole target, or a region (x, y from the top-left); false with `error` when nothing can be read.
    bool ReadPixels(Image& out, std::string* error = nullptr);
    bool ReadPixels(int x, int y, int w, int h, Image& out, std::string* error = nullptr);

    // Reading back without waiting for the drawing: StartReadPixels asks for the whole target's pixels as they
    // will be once the drawing asked for so far is done, and returns at once; TakePixels hands them over (top row
    // first) once they have arrived, and is false while they are on their way (or when none were asked for);
    // with `wait` it waits for them instead. Asking again replaces an earlier request. False without a device.
    bool StartReadPixels(std::string* error = nullptr);
    bool pixelsPending() const { return _fence != nullptr; }
    bool TakePixels(Image& out, bool wait = false);

    // Engine side: binds it for drawing (creating GPU storage if needed); false without a device.
    bool Bind();

private:
    RenderTarget() = default;
    int _width = 0, _height = 0;
    bool _depthStencil = false;
    TexturePtr _texture;
    SpritePtr _sprite;
    unsigned _fbo = 0, _depth = 0;
    unsigned _pixelBuffer = 0;   // where pixels asked for without waiting arrive
    void* _fence = nullptr;      // signalled when they have
    uint64_t _glContext = 0;
};

using RenderTargetPtr = std::shared_ptr<RenderTarget>;

}  // namespace engine
