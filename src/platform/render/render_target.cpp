/*
 * Keeps a colour texture and an optional depth-stencil buffer on the GPU to draw into, and brings
 * the pixels back to memory. Create only records the size; Bind makes the GL objects on first use
 * and leaves the framebuffer bound. ReadPixels waits and copies at once, while StartReadPixels
 * queues a copy into a pixel buffer followed by a fence, and TakePixels collects it once the fence
 * has signalled. The GL names belong to the context in _glContext, so they are used only while
 * that context is current.
 */
#include "platform/render/render_target.h"
#include "platform/render/gl_internal.h"
#include "platform/render/render_device.h"
#include <atomic>
#include <cstring>

namespace engine {

namespace {
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}
// The counter is raised before it is returned, so the first id is 0x80000001.
uint32_t NextTargetTextureId() {
    // Shares the id space with ordinary textures: ids only need to be distinct for batching.
    static uint32_t next = 0x80000000u;
    return ++next;
}
}  // namespace

std::shared_ptr<RenderTarget> RenderTarget::Create(int width, int height, bool depthStencil, std::string* error) {
    int limit = RenderDevice::Current() ? RenderDevice::Current()->maxTextureSize() : 16384;
    // Each side is checked on its own, before anything is allocated: limit x 1 passes, 0 x 64 does
    // not.
    if (width < 1 || height < 1 || width > limit || height > limit) {
        Fail(error, "a render target must be between 1 and " + std::to_string(limit) + " pixels each way (asked " +
                        std::to_string(width) + "x" + std::to_string(height) + ")");
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it.
    auto t = std::shared_ptr<RenderTarget>(new RenderTarget());
    t->_width = width;
    t->_height = height;
    t->_depthStencil = depthStencil;
    auto tex = std::shared_ptr<Texture>(new Texture());
    tex->_width = width;
    tex->_height = height;
    tex->_gpuOnly = true;
    tex->_id = NextTargetTextureId();
    t->_texture = std::move(tex);
    return t;
}

RenderTarget::~RenderTarget() {
    // Under another context these numbers could name unrelated objects, so nothing is deleted
    // then.
    if (_glContext == gl::Context() && gl::Available()) {
        if (_fence) glDeleteSync(static_cast<GLsync>(_fence));
        if (_pixelBuffer) glDeleteBuffers(1, &_pixelBuffer);
        if (_fbo) glDeleteFramebuffers(1, &_fbo);
        if (_depth) glDeleteRenderbuffers(1, &_depth);
        if (_texture && _texture->_gl) {
            GLuint name = _texture->_gl;
            glDeleteTextures(1, &name);
            // Holders of texture() can outlive the target, so the texture must forget the name
            // just deleted.
            _texture->_gl = 0;
        }
    }
}

SpritePtr RenderTarget::sprite(float pixelsPerUnit) {
    // Only the latest sprite is kept: asking for 100, 50 and 100 again makes three. Earlier ones
    // live on with whoever holds them.
    if (!_sprite || _sprite->pixelsPerUnit() != pixelsPerUnit)
        _sprite = Sprite::Create(_texture, {0.5f, 0.5f}, pixelsPerUnit);
    return _sprite;
}

bool RenderTarget::Bind() {
    if (!gl::Available()) return false;
    // The old names mean nothing in the new context, so they are dropped without deleting. A read
    // still pending is lost with them.
    if (_fbo && _glContext != gl::Context()) {
        _fbo = 0;
        _depth = 0;
        _texture->_gl = 0;
        _pixelBuffer = 0;
        _fence = nullptr;
    }
    if (!_fbo) {
        _glContext = gl::Context();
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        _texture->_gl = tex;
        _texture->_glContext = _glContext;
        // A new GL texture starts with a filter that expects mipmaps, and only level 0 exists
        // here. Marking the parameters dirty makes the Bind below replace that default.
        _texture->_paramsDirty = true;
        _texture->Bind();  // applies filter and wrap
        glGenFramebuffers(1, &_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
        if (_depthStencil) {
            glGenRenderbuffers(1, &_depth);
            glBindRenderbuffer(GL_RENDERBUFFER, _depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _width, _height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &_fbo);
            _fbo = 0;
            return false;
        }
        // A fresh target reads as clear, not as whatever the driver left in it.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        return true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    return true;
}

bool RenderTarget::ReadPixels(Image& out, std::string* error) { return ReadPixels(0, 0, _width, _height, out, error); }

bool RenderTarget::ReadPixels(int x, int y, int w, int h, Image& out, std::string* error) {
    if (!gl::Available()) return Fail(error, "no render device: nothing has been drawn into the target");
    // On a 100 pixel wide target, x = 90 with w = 10 just fits and w = 11 is refused.
    if (w < 1 || h < 1 || x < 0 || y < 0 || x + w > _width || y + h > _height)
        return Fail(error, "the region to read lies outside the render target");
    // Bind also makes the storage when nothing was drawn yet, so such a target reads as fully
    // clear.
    if (!Bind()) return Fail(error, "the render target could not be made on the GPU");
    Image img(w, h);
    // Rows must follow each other without padding, as Image holds them. With an alignment of 8, a
    // row of 3 pixels (12 bytes) would be padded to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom: with a height of 100, y = 10 and h = 20 the read starts at
    // row 70.
    glReadPixels(x, _height - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // The screen is bound afterwards, so a caller still drawing into the target has to call Bind
    // again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (glGetError() != GL_NO_ERROR) return Fail(error, "reading the render target's pixels failed");
    img.FlipVertically();
    out = std::move(img);
    return true;
}

bool RenderTarget::StartReadPixels(std::string* error) {
    if (!gl::Available()) return Fail(error, "no render device: nothing has been drawn into the target");
    if (!Bind()) return Fail(error, "the render target could not be made on the GPU");
    // Widened before multiplying: 32768 x 32768 x 4 is 4294967296, more than an int holds.
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(_width) * _height * 4;
    // The target's size never changes, so one buffer allocated at the first request serves all
    // later ones.
    if (!_pixelBuffer) {
        glGenBuffers(1, &_pixelBuffer);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, _pixelBuffer);
        glBufferData(GL_PIXEL_PACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
    } else {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, _pixelBuffer);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);   // into the buffer: no waiting
    // While a pack buffer is bound, glReadPixels takes its pointer as an offset into it, which
    // would break the plain ReadPixels.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (_fence) glDeleteSync(static_cast<GLsync>(_fence));
    // Placed after the read, so its signal means the copy has finished too. The flush sends both
    // to the GPU even if the caller only polls much later.
    _fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    if (glGetError() != GL_NO_ERROR || !_fence) {
        if (_fence) glDeleteSync(static_cast<GLsync>(_fence));
        _fence = nullptr;
        return Fail(error, "reading the render target's pixels failed");
    }
    return true;
}

bool RenderTarget::TakePixels(Image& out, bool wait) {
    if (!_fence || !gl::Available() || _glContext != gl::Context()) {
        _fence = nullptr;
        return false;
    }
    // Waiting is capped at 2 seconds; a timeout of 0 only polls.
    const GLuint64 timeout = wait ? 2000000000ull : 0;   // nanoseconds
    const GLenum state = glClientWaitSync(static_cast<GLsync>(_fence), GL_SYNC_FLUSH_COMMANDS_BIT, timeout);
    // The fence is kept, so the request stays pending and can be asked for again, even after a
    // full wait.
    if (state == GL_TIMEOUT_EXPIRED) return false;
    glDeleteSync(static_cast<GLsync>(_fence));
    // From here the request is used up, whether or not the mapping below succeeds.
    _fence = nullptr;
    if (state == GL_WAIT_FAILED) return false;
    Image img(_width, _height);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, _pixelBuffer);
    const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(img.rgba.size()), GL_MAP_READ_BIT);
    // Copied before unmapping, because the mapped pointer is invalid afterwards.
    if (mapped) std::memcpy(img.rgba.data(), mapped, img.rgba.size());
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (!mapped) return false;
    img.FlipVertically();
    out = std::move(img);
    return true;
}

}  // namespace engine
