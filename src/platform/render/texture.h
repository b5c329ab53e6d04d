#pragma once
// A GPU texture, RGBA8. Textures made from pixels keep a copy in memory until they reach the GPU, lazily, on the
// first draw after a render device exists, so content can build its art before (or without) a window; a texture
// made clear holds in memory only the rows down to the lowest one written (a page of the atlas fills from the
// top). Once on the GPU the copy goes: regions written later go straight up, ReadPixels reads from the GPU, and
// before the device closes the copies come back into memory, so the next device (a later run in the same process)
// draws them too. Textures of render targets live on the GPU only.
#include "platform/render/image.h"
#include <cstdint>
#include <memory>
#include <vector>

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

    // Whether ReadPixels can tell its pixels (not for a render target's texture).
    bool hasPixels() const { return !_gpuOnly; }
    // The region's pixels (rows from the top), from memory or from the GPU; false when the region lies outside or
    // the pixels cannot be read (a render target's texture, a GPU that refuses).
    bool ReadPixels(int x, int y, int w, int h, Image& out) const;
    // The bytes its pixels take in memory (once the GPU has them, only those of regions waiting to go up).
    size_t memoryBytes() const;
    // Replaces a region of the pixels; the GPU's are refreshed when it is next bound (a draw, or a read).
    void UpdateRegion(int x, int y, const Image& source);
    void SetPixels(const Image& image);  // same size only; returns silently otherwise
    // Engine side, by a render device about to close: the textures whose pixels are on the GPU only read them back.
    static void KeepCopiesInMemory();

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
    bool _copyGone = false;      // the pixels are on the GPU only
    bool _mipsStale = false;     // the smaller copies are to be made again
    void ApplyLevel(int level);
    // Region x0..x1 × y0..y1 (rows from the top) from `from`, starting at (fromX, fromY), to the bound GL texture;
    // rows below the picture's go up clear.
    void Upload(const Image& from, int fromX, int fromY, int x0, int y0, int x1, int y1);
    // Regions written since the copy went, for the next bind.
    struct Waiting {
        int x, y;
        Image pixels;
    };
    std::vector<Waiting> _waiting;
    int _dirtyX0 = 0, _dirtyY0 = 0, _dirtyX1 = 0, _dirtyY1 = 0;  // pending upload rectangle (x1 > x0 when any)
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
