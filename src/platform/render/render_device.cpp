/*
 * Creates the SDL window or hidden off-screen surface with its OpenGL ES 3 context, tracks its
 * pixel size, and presents, resizes and reads back frames. Both factories go through Create, which
 * refuses a second device and, near its end, publishes the new one in g_current with a fresh
 * generation number. The gl helpers and Current() read that shared state, and the destructor
 * clears it. RefreshSize passes the drawable size on to Camera, so it has to follow a change of
 * window size.
 */
#include "platform/render/render_device.h"
#include "platform/render/camera.h"
#include "platform/render/gl_internal.h"
#include "platform/render/texture.h"
#include <SDL2/SDL.h>
#include <algorithm>
#include <cstring>
#ifdef __linux__
#include <sched.h>
#endif

namespace engine {

namespace {
RenderDevice* g_current = nullptr;
// Counts the devices made so far and never goes back, so a number is not handed out twice. With
// g_liveGeneration the first device reads 1, the time after it closes 0, and the second device 2.
uint64_t g_generation = 0;
uint64_t g_liveGeneration = 0;

// The cores this process may run on (its affinity where the system tells it).
int UsableCpus() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
    return SDL_GetCPUCount();
}

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}
}  // namespace

namespace gl {
bool Available() { return g_current != nullptr; }
uint64_t Context() { return g_current ? g_liveGeneration : 0; }
}  // namespace gl

RenderDevice* RenderDevice::Current() { return g_current; }
uint64_t RenderDevice::contextGeneration() { return g_liveGeneration; }

std::unique_ptr<RenderDevice> RenderDevice::CreateWindowed(const std::string& title, int width, int height,
                                                           bool resizable, bool highDpi, std::string* error) {
    return Create(title, width, height, false, resizable, highDpi, error);
}

std::unique_ptr<RenderDevice> RenderDevice::CreateHeadless(int width, int height, std::string* error) {
    return Create("Korvane (headless)", width, height, true, false, false, error);
}

std::unique_ptr<RenderDevice> RenderDevice::Create(const std::string& title, int w, int h, bool headless,
                                                   bool resizable, bool highDpi, std::string* error) {
    if (g_current) {
        Fail(error, "a render device exists already");
        return nullptr;
    }
    if (w < 1 || h < 1 || w > 16384 || h > 16384) {
        Fail(error, "the surface size must be between 1 and 16384 pixels each way");
        return nullptr;
    }
    std::unique_ptr<RenderDevice> d(new RenderDevice());
    d->_headless = headless;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // SDL reads this hint while it starts video, so it has to be set first. If video is
        // already running, this branch is skipped and the device uses the driver in place.
        if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Fail(error, std::string("cannot start SDL video: ") + SDL_GetError());
            return nullptr;
        }
        d->_ownsVideo = true;
    }
    // SDL uses these attributes when it creates the window and the context, so they come before
    // both; the reset drops values left by earlier code.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The off-screen surface keeps alpha so that ReadPixels can return it; for a window ReadPixels
    // writes 255 instead.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, headless ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (headless) flags |= SDL_WINDOW_HIDDEN;
    if (resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win) {
        Fail(error, std::string("cannot create the drawing surface: ") + SDL_GetError());
        if (d->_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    if (!ctx) {
        Fail(error, std::string("no OpenGL ES 3.0 context available: ") + SDL_GetError());
        SDL_DestroyWindow(win);
        if (d->_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    d->_window = win;
    d->_context = ctx;
    SDL_GL_MakeCurrent(win, ctx);
    // The swap interval belongs to the current context, so this follows MakeCurrent; 0 means a
    // swap does not wait for the display.
    SDL_GL_SetSwapInterval(0);
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        // glGetString can return null, from which a std::string must not be built.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
    };
    d->_glRenderer = str(GL_RENDERER);
    d->_glVersion = str(GL_VERSION);
    if (d->_glVersion.find("OpenGL ES 3") == std::string::npos) {
        Fail(error, "the GL context is not OpenGL ES 3 (" + d->_glVersion + ")");
        SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(win);
        if (d->_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Mesa's software rasterisers and SwiftShader work a frame on worker threads once it is flushed; with two
    // cores or fewer the set-up and the workers share them and there is nothing to overlap.
    bool software = d->_glRenderer.find("llvmpipe") != std::string::npos ||
                    d->_glRenderer.find("softpipe") != std::string::npos ||
                    d->_glRenderer.find("SwiftShader") != std::string::npos;
    d->_handOver = software && UsableCpus() > 2;
    GLint maxTex = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
    d->_maxTexture = maxTex;
    g_current = d.get();
    g_liveGeneration = ++g_generation;
    d->RefreshSize();
    return d;
}

RenderDevice::~RenderDevice() {
    if (g_current == this) {
        // Runs while the context still exists and gl::Available() is still true; after the lines
        // below there is no GL left to read pictures from.
        if (_keepPictures) Texture::KeepCopiesInMemory();   // pictures this device held alone, for the next one
        g_current = nullptr;
        g_liveGeneration = 0;
    }
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
    if (_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int RenderDevice::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(_window), &w, &h);
    return w;
}

int RenderDevice::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(_window), &w, &h);
    return h;
}

// Cached by RefreshSize, so after a window changes size the old value is returned until that is
// called.
int RenderDevice::drawableWidth() const { return _drawW; }
int RenderDevice::drawableHeight() const { return _drawH; }

void RenderDevice::RefreshSize() {
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(_window), &_drawW, &_drawH);
    if (_drawW <= 0 || _drawH <= 0) {
        SDL_GetWindowSize(static_cast<SDL_Window*>(_window), &_drawW, &_drawH);
    }
    Camera::SetScreenSize(_drawW, _drawH);
}

bool RenderDevice::Resize(int w, int h, std::string* error) {
    if (w < 1 || h < 1 || w > 16384 || h > 16384)
        return Fail(error, "the surface size must be between 1 and 16384 pixels each way");
    if (!_headless) {
        // The window manager may grant another size, so the size is read back instead of storing w
        // and h; true means the request was made.
        SDL_SetWindowSize(static_cast<SDL_Window*>(_window), w, h);
        RefreshSize();
        return true;
    }
    // An off-screen surface has a fixed size: make a new one and move the context over.
    SDL_Window* win = SDL_CreateWindow("Korvane (headless)", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!win) return Fail(error, std::string("cannot resize the drawing surface: ") + SDL_GetError());
    if (SDL_GL_MakeCurrent(win, static_cast<SDL_GLContext>(_context)) != 0) {
        // Copied at once, since the SDL calls below can replace the error text.
        std::string why = SDL_GetError();
        SDL_DestroyWindow(win);
        // Returns the context to the old surface, so after a failed resize the device still has
        // its former window and size.
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), static_cast<SDL_GLContext>(_context));
        return Fail(error, "cannot resize the drawing surface: " + why);
    }
    // The old window goes after the context has moved to the new one. A pointer from sdlWindow()
    // or a window id taken before this no longer names the device's window.
    SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
    _window = win;
    RefreshSize();
    return true;
}

void RenderDevice::Present() {
    if (_headless) {
        glFlush();
        return;
    }
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(_window));
}

void RenderDevice::MakeCurrent() { SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), static_cast<SDL_GLContext>(_context)); }

uint32_t RenderDevice::windowId() const { return SDL_GetWindowID(static_cast<SDL_Window*>(_window)); }

bool RenderDevice::ReadPixels(Image& out, std::string* error) { return ReadPixels(0, 0, _drawW, _drawH, out, error); }

bool RenderDevice::ReadPixels(int x, int y, int w, int h, Image& out, std::string* error) {
    if (g_current != this) return Fail(error, "the render device is not current");
    if (w < 1 || h < 1 || x < 0 || y < 0 || x + w > _drawW || y + h > _drawH)
        return Fail(error, "the region to read lies outside the screen");
    Image img(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows must be tightly packed to fit the image; a pack alignment of 8 left by other code would
    // pad rows of odd width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL rows count from the bottom; the region's y counts from the top.
    glReadPixels(x, _drawH - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    if (glGetError() != GL_NO_ERROR) return Fail(error, "reading the screen's pixels failed");
    // With a drawable height of 600, a region with y 100 and height 50 was read from GL row 600 -
    // 100 - 50 = 450 upwards, bottom row first, so the rows are turned here.
    img.FlipVertically();
    if (!_headless)
        for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // a window has no alpha
    // Assigned last, so out keeps its former content when the read fails.
    out = std::move(img);
    return true;
}

}  // namespace engine
