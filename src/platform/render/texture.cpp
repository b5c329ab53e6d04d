#include "platform/render/texture.h"
#include "platform/render/gl_internal.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace engine {

namespace {
uint32_t NextTextureId() {
    static uint32_t next = 0;
    return ++next;
}
// Rows go up a band at a time, so the copy made on the way stays small however large the region.
constexpr size_t kBandBytes = 256 * 1024;
std::vector<uint8_t>& Scratch() {
    static std::vector<uint8_t> scratch;
    return scratch;
}

// The textures whose pixels live on the GPU only, to be read back before their device closes. Never destroyed, so
// textures that outlive the other statics can still leave it.
struct OnGpuOnly {
    std::mutex lock;
    std::vector<Texture*> textures;
};
OnGpuOnly& GpuOnlyTextures() {
    static OnGpuOnly* list = new OnGpuOnly;
    return *list;
}

// Keeps the bound texture and the framebuffer read from as they were around a look inside another texture.
class KeepBindings {
public:
    KeepBindings() {
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &_texture);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &_read);
    }
    ~KeepBindings() {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(_texture));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(_read));
    }
    KeepBindings(const KeepBindings&) = delete;
    KeepBindings& operator=(const KeepBindings&) = delete;

private:
    GLint _texture = 0, _read = 0;
};
}  // namespace

std::shared_ptr<Texture> Texture::FromImage(const Image& image, FilterMode filter, WrapMode wrap) {
    return FromImage(Image(image), filter, wrap);
}

std::shared_ptr<Texture> Texture::FromImage(Image&& image, FilterMode filter, WrapMode wrap) {
    auto t = std::shared_ptr<Texture>(new Texture());
    t->_id = NextTextureId();
    t->_filter = filter;
    t->_wrap = wrap;
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        t->_pixels = Image(1, 1);
    } else {
        t->_pixels = std::move(image);
    }
    t->_width = t->_pixels.width;
    t->_height = t->_pixels.height;
    t->MarkDirty(0, 0, t->_width, t->_height);
    return t;
}

std::shared_ptr<Texture> Texture::Create(int width, int height, FilterMode filter, WrapMode wrap) {
    auto t = std::shared_ptr<Texture>(new Texture());
    t->_id = NextTextureId();
    t->_filter = filter;
    t->_wrap = wrap;
    t->_width = std::max(width, 1);
    t->_height = std::max(height, 1);
    // No rows held yet: room for all of them is set aside, and a row takes memory once something is written on or
    // below it.
    t->_pixels.width = t->_width;
    t->_pixels.rgba.reserve(static_cast<size_t>(t->_width) * t->_height * 4);
    t->MarkDirty(0, 0, t->_width, t->_height);
    return t;
}

const std::shared_ptr<Texture>& Texture::White() {
    static std::shared_ptr<Texture> white = [] {
        Image img(4, 4);
        img.Fill(Color::white());
        return FromImage(img, FilterMode::Point, WrapMode::Clamp);
    }();
    return white;
}

Texture::~Texture() {
    if (_copyGone) {
        OnGpuOnly& list = GpuOnlyTextures();
        std::lock_guard<std::mutex> hold(list.lock);
        std::erase(list.textures, this);
    }
    if (_gl && _glContext == gl::Context() && gl::Available()) {
        GLuint name = _gl;
        glDeleteTextures(1, &name);
    }
}

void Texture::SetFilter(FilterMode f) {
    if (f == _filter) return;
    _paramsDirty = true;
    _filter = f;
    if (_gl && Mipmapped()) _mipsStale = true;   // its smaller copies are made when it is next bound
}

void Texture::SetWrap(WrapMode w) {
    if (w != _wrap) _paramsDirty = true;
    _wrap = w;
}

size_t Texture::memoryBytes() const {
    size_t bytes = _pixels.rgba.size();
    for (const Waiting& w : _waiting) bytes += w.pixels.rgba.size();
    return bytes;
}

void Texture::MarkDirty(int x0, int y0, int x1, int y1) {
    if (_dirtyX1 <= _dirtyX0 || _dirtyY1 <= _dirtyY0) {
        _dirtyX0 = x0; _dirtyY0 = y0; _dirtyX1 = x1; _dirtyY1 = y1;
    } else {
        _dirtyX0 = std::min(_dirtyX0, x0);
        _dirtyY0 = std::min(_dirtyY0, y0);
        _dirtyX1 = std::max(_dirtyX1, x1);
        _dirtyY1 = std::max(_dirtyY1, y1);
    }
}

void Texture::UpdateRegion(int x, int y, const Image& source) {
    if (_gpuOnly || source.empty()) return;
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + source.width, _width), y1 = std::min(y + source.height, _height);
    if (x1 <= x0 || y1 <= y0) return;
    if (_copyGone) {
        // Waits for the next bind, so a frame's new pictures go up together.
        Image part(x1 - x0, y1 - y0);
        for (int row = y0; row < y1; ++row)
            std::memcpy(part.at(0, row - y0), source.at(x0 - x, row - y), static_cast<size_t>(x1 - x0) * 4);
        _waiting.push_back({x0, y0, std::move(part)});
        return;
    }
    if (y1 > _pixels.height) {
        _pixels.rgba.resize(static_cast<size_t>(_width) * y1 * 4);   // the rows between come clear
        _pixels.height = y1;
    }
    for (int row = y0; row < y1; ++row)
        std::memcpy(_pixels.at(x0, row), source.at(x0 - x, row - y), static_cast<size_t>(x1 - x0) * 4);
    MarkDirty(x0, y0, x1, y1);
}

void Texture::SetPixels(const Image& image) {
    if (_gpuOnly || image.width != _width || image.height != _height) return;
    if (_copyGone) {
        _waiting.clear();
        _waiting.push_back({0, 0, image});
        return;
    }
    _pixels = image;
    MarkDirty(0, 0, _width, _height);
}

unsigned Texture::Bind() {
    if (!gl::Available()) return 0;
    if (_gl && _glContext != gl::Context()) _gl = 0;  // made by a device that is gone
    bool fresh = false;
    if (!_gl) {
        if (_gpuOnly) return 0;  // a render target's texture is made by its target
        GLuint name = 0;
        glGenTextures(1, &name);
        _gl = name;
        _glContext = gl::Context();
        fresh = true;
        _paramsDirty = true;
    }
    glBindTexture(GL_TEXTURE_2D, _gl);
    if (_paramsDirty) {
        GLint w = _wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
        ApplyLevel(-1);
        _paramsDirty = false;
    }
    if (_gpuOnly) return _gl;
    if (fresh) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        MarkDirty(0, 0, _width, _height);
    }
    if (_dirtyX1 > _dirtyX0 && _dirtyY1 > _dirtyY0) {
        Upload(_pixels, _dirtyX0, _dirtyY0, _dirtyX0, _dirtyY0, _dirtyX1, _dirtyY1);
        _mipsStale = true;
        _dirtyX0 = _dirtyY0 = _dirtyX1 = _dirtyY1 = 0;
    }
    for (const Waiting& w : _waiting) {
        Upload(w.pixels, 0, 0, w.x, w.y, w.x + w.pixels.width, w.y + w.pixels.height);
        _mipsStale = true;
    }
    _waiting.clear();
    if (_mipsStale && Mipmapped()) {
        // The smaller copies are made from the full-size one, whichever copy it was drawn from last.
        if (_glLevel != -1) ApplyLevel(-1);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    _mipsStale = false;
    if (!_copyGone) {
        // The GPU has the pixels now: the copy in memory goes (a page of the atlas is 16 MB).
        _pixels = Image();
        _copyGone = true;
        OnGpuOnly& list = GpuOnlyTextures();
        std::lock_guard<std::mutex> hold(list.lock);
        list.textures.push_back(this);
    }
    return _gl;
}

bool Texture::ReadPixels(int x, int y, int w, int h, Image& out) const {
    if (_gpuOnly || w < 1 || h < 1 || x < 0 || y < 0 || x + w > _width || y + h > _height) return false;
    Image img(w, h);
    if (!_copyGone) {
        for (int row = y; row < std::min(y + h, _pixels.height); ++row)
            std::memcpy(img.at(0, row - y), _pixels.at(x, row), static_cast<size_t>(w) * 4);
        out = std::move(img);
        return true;
    }
    if (!gl::Available() || _glContext != gl::Context() || !_gl) return false;
    KeepBindings keep;
    // Read through a framebuffer over its full-size picture (the one a lookup of every copy starts from), with
    // the regions waiting to go up there first.
    const_cast<Texture*>(this)->Bind();
    if (_glLevel != -1) const_cast<Texture*>(this)->ApplyLevel(-1);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _gl, 0);
    bool ok = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, _height - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        ok = glGetError() == GL_NO_ERROR;
    }
    glDeleteFramebuffers(1, &fbo);
    if (!ok) return false;
    img.FlipVertically();
    out = std::move(img);
    return true;
}

void Texture::KeepCopiesInMemory() {
    OnGpuOnly& list = GpuOnlyTextures();
    std::vector<Texture*> textures;
    {
        std::lock_guard<std::mutex> hold(list.lock);
        textures.swap(list.textures);
    }
    for (Texture* t : textures) {
        Image copy;
        if (!t->ReadPixels(0, 0, t->_width, t->_height, copy)) copy = Image(t->_width, t->_height);
        t->_pixels = std::move(copy);
        t->_copyGone = false;
        t->MarkDirty(0, 0, t->_width, t->_height);
    }
}

void Texture::Upload(const Image& from, int fromX, int fromY, int x0, int y0, int x1, int y1) {
    // Rows flipped on the way up, so that v = 0 is the bottom row of every texture (render targets draw that way);
    // rows the picture does not hold go up clear.
    const size_t rowBytes = static_cast<size_t>(x1 - x0) * 4;
    const int band = static_cast<int>(std::max<size_t>(1, kBandBytes / rowBytes));
    auto& scratch = Scratch();
    scratch.resize(static_cast<size_t>(std::min(band, y1 - y0)) * rowBytes);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int top = y0; top < y1; top += band) {
        const int bottom = std::min(top + band, y1);
        for (int r = 0; r < bottom - top; ++r) {
            const int row = bottom - 1 - r + fromY - y0;
            uint8_t* to = &scratch[static_cast<size_t>(r) * rowBytes];
            if (row < from.height) std::memcpy(to, from.at(fromX, row), rowBytes);
            else std::memset(to, 0, rowBytes);
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, x0, _height - bottom, x1 - x0, bottom - top, GL_RGBA, GL_UNSIGNED_BYTE,
                        scratch.data());
    }
}

void Texture::ApplyLevel(int level) {
    GLint f = _filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    // Smooth textures shrink through a few mip levels, so art painted finer than the screen does not shimmer
    // at the usual zoom; only a few, so the atlas padding still keeps neighbours apart at the smallest one.
    bool mips = Mipmapped();
    if (mips && level >= 0) {
        // One copy, sampled plainly: the picture a mipmapped lookup would give for that size, without working out
        // the size pixel by pixel (on a software rasteriser that doubles the cost of every sprite).
        level = std::min(level, kMipLevels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, level);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
        _glLevel = static_cast<int8_t>(level);
        return;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_NEAREST : f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mips ? kMipLevels : 0);
    _glLevel = -1;
}

unsigned Texture::BindLevel(int level) {
    unsigned name = Bind();
    if (!name || !Mipmapped()) return name;
    level = std::clamp(level, -1, kMipLevels);
    if (level != _glLevel) ApplyLevel(level);
    return name;
}

int Texture::LevelFor(float texelsPerPixel) {
    // As GL picks the nearest mip level: the full-size picture up to half a level of shrinking (and when
    // enlarged), then the level whose size is nearest on a log scale.
    if (!(texelsPerPixel > 1.41421356f)) return 0;
    float lod = std::log2(texelsPerPixel);
    int level = static_cast<int>(std::ceil(lod + 0.5f)) - 1;
    return std::clamp(level, 0, kMipLevels);
}

}  // namespace engine
