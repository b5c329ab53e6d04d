#pragma once
// A GPU texture, RGBA8. Textures made from pixels keep a copy in memory and reach the GPU lazily, on the first draw
// after a render device exists, so content can build its art before (or without) a window. A texture made clear
// holds in memory only the rows down to the lowest one written (a page of the atlas fills from the top). Textures
// of render targets live on the GPU only.
#include "platform/render/image.h"
#include <cstdint>
#include <memory>

namespace engine {

enum class FilterMode : uint8_t { Point, Bilinear };
enum class WrapMode : uint8_t { Clamp, Repeat };

class Texture {
public:
    // A texture holding `image` (copied). An empty image gives a 1×1 clear texture.
    static std::shared_ptr<Texture> FromImage(const Image& image, FilterMode filter = FilterMode::Bilinear,
                                              WrapMode wrap = WrapMode::Clamp);
    // The same, taking the pixels over instead of copying them (a page of the atlas is 16 MB).
    static std::shared_ptr<Texture> FromImage(Image&& image, FilterMode filter = FilterMode::Bilinear,
                                              WrapMode wrap = WrapMode::Clamp);
    static std::shared_ptr<Texture> Create(int width, int height, FilterMode filter = FilterMode::Bilinear,
                                           WrapMode wrap = WrapMode::Clamp);
    // A 1×1 opaque white texture shared by untextured drawing (lines, plain quads).
    static const std::shared_ptr<Texture>& White();
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return _width; }
    int height() const { return _height; }
    FilterMode filter() const { return _filter; }
    WrapMode wrap() const { return _wrap; }
    void SetFilter(FilterMode f);
    void SetWrap(WrapMode w);
    uint32_t id() const { return _id; }  // unique per texture, for batching

    // The pixels kept in memory: every row, or for a texture made clear the rows from the top down to the lowest
    // one written (those below are clear). Empty for a render target's texture.
    const Image& pixels() const { return _pixels; }
    bool hasPixels() const { return !_gpuOnly; }
    // Replaces a region of the kept pixels; the GPU copy is refreshed before the next draw.
    void UpdateRegion(int x, int y, const Image& source);
    void SetPixels(const Image& image);  // same size only; returns silently otherwise

    // Engine side: the GL name, uploading pending pixels first. 0 when no render device exists.
    unsigned Bind();
    // Bilinear textures made from pixels are drawn through this many smaller copies when shrunk.
    static constexpr int kMipLevels = 2;
    // Engine side: binds it to sample one of its copies (0 = full size) plainly bilinear, the copy a mipmapped
    // lookup would pick for the drawn size; -1 samples through all copies. Same as Bind for other textures.
    unsigned BindLevel(int level);
    // The copy a mipmapped lookup picks when `texelsPerPixel` texels of the full-size picture fall on one pixel.
    static int LevelFor(float texelsPerPixel);
    bool Mipmapped() const { return _filter == FilterMode::Bilinear && !_gpuOnly; }
    unsigned glName() const { return _gl; }

private:
    Texture() = default;
    friend class RenderTarget;
    void MarkDirty(int x0, int y0, int x1, int y1);

    int _width = 0, _height = 0;
    FilterMode _filter = FilterMode::Bilinear;
    WrapMode _wrap = WrapMode::Clamp;
    uint32_t _id = 0;
    Image _pixels;
    unsigned _gl = 0;
    uint64_t _glContext = 0;     // device generation the GL name belongs to
    bool _paramsDirty = true;
    bool _gpuOnly = false;
    int8_t _glLevel = -1;        // the copy the GL object samples now; -1: all of them
    void ApplyLevel(int level);
    void Upload(int x0, int y0, int x1, int y1);   // that region of the copy in memory, to the bound GL texture
    int _dirtyX0 = 0, _dirtyY0 = 0, _dirtyX1 = 0, _dirtyY1 = 0;  // pending upload rectangle (x1 > x0 when any)
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
