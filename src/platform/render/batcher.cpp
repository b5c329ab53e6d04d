#include "platform/render/batcher.h"
#include "platform/render/gl_internal.h"
#include "platform/render/render_device.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {
// A batch covering at most this many square pixels takes meshes drawn at other sizes (about 2% of a 720p screen).
constexpr float kSmallArea = 128 * 128;

// Buffer names together with the context they were made in. The byte sizes are the storage sizes
// Flush asks for, not the bytes in use.
struct GlObjects {
    uint64_t context = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    size_t vboBytes = 0, iboBytes = 0;
};
GlObjects& G() {
    static GlObjects g;
    return g;
}

// A negative width means no clipping, whatever the other three numbers hold: {0, 0, -1, 0} and {5,
// 5, -1, 9} count as the same clip.
bool SameClip(const int* a, const int* b) {
    if (a[2] < 0 && b[2] < 0) return true;
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}
}  // namespace

// Does nothing while the context is the one the names were made in. Otherwise the record starts
// over, sizes included, so the next Flush sizes the buffers from its own data.
void EnsureGlObjects() {
    GlObjects& g = G();
    if (g.vao && g.context == gl::Context()) return;
    g = {};
    g.context = gl::Context();
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // The vertex array records this binding, so it must be bound first. The attribute pointers
    // below likewise capture the array buffer bound at the time of the call.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    // Normalised: colour bytes 0 to 255 reach the shader as 0 to 1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
}

// The mip level for the pending mesh: how many texels of the full-size texture fall on one target pixel, mapped
// as a mipmapped lookup would map it. When its triangles are drawn at sizes that want different levels (particles
// of several sizes in one mesh) it is left to the per-pixel lookup (-1). Slivers under a pixel, which clipped
// shapes are cut into, carry more rounding than size and count only when nothing else does. `area`: the square
// pixels its triangles cover.
int Batcher::MeshLevel(const Texture& texture, float& area) const {
    const Vertex* v = _vertices.data() + _pendingBase;
    const uint32_t* idx = _indices.data() + _pendingFirst;
    float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    constexpr float kSliver = 1;   // twice the area in square pixels
    float largest = 0;
    int largestLevel = 0, lo = Texture::kMipLevels + 1, hi = -1;
    for (uint32_t t = 0; t + 2 < _pendingCount; t += 3) {
        uint32_t i0 = idx[t], i1 = idx[t + 1], i2 = idx[t + 2];
        if (i0 >= _pendingVertices || i1 >= _pendingVertices || i2 >= _pendingVertices) continue;
        const Vertex &a = v[i0], &b = v[i1], &c = v[i2];
        float qx1 = (b.x - a.x) * _pixelsPerUnit.x, qy1 = (b.y - a.y) * _pixelsPerUnit.y;
        float qx2 = (c.x - a.x) * _pixelsPerUnit.x, qy2 = (c.y - a.y) * _pixelsPerUnit.y;
        float det = qx1 * qy2 - qx2 * qy1, twice = std::fabs(det);
        if (!(twice > 1e-12f)) continue;   // degenerate or NaN: says nothing about the size
        area += 0.5f * twice;
        float su1 = (b.u - a.u) * tw, sv1 = (b.v - a.v) * th, su2 = (c.u - a.u) * tw, sv2 = (c.v - a.v) * th;
        // Texels per pixel along the target's x and y: the texture coordinates' derivatives over the triangle.
        float dudx = (su1 * qy2 - su2 * qy1) / det, dvdx = (sv1 * qy2 - sv2 * qy1) / det;
        float dudy = (su2 * qx1 - su1 * qx2) / det, dvdy = (sv2 * qx1 - sv1 * qx2) / det;
        float rho2 = std::max(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy);
        if (!(rho2 == rho2)) continue;
        int level = Texture::LevelFor(std::sqrt(rho2));
        if (twice > largest) {
            largest = twice;
            largestLevel = level;
        }
        if (twice >= kSliver) {
            lo = std::min(lo, level);
            hi = std::max(hi, level);
        }
    }
    if (hi < 0) return largestLevel;
    return lo == hi ? lo : -1;
}

void Batcher::RebasePending() {
    if (_pendingCount && !_batches.empty() && _batches.back().texture && _batches.back().texture->Mipmapped()) {
        float area = 0;
        int level = MeshLevel(*_batches.back().texture, area);
        Batch& b = _batches.back();
        if (_pendingOpened) {
            b.level = static_cast<int8_t>(level);
            b.area = area;
        } else if (b.level == level) {
            b.area += area;
        } else if (b.area + area <= kSmallArea) {
            // Small pieces drawn at other sizes (torn limbs and their blood, a stain among the pieces) are left
            // to the per-pixel lookup together, which picks each one's copy as its own batch would: one draw call
            // instead of one per change of size, for a lookup that costs more only over a few pixels.
            b.level = -1;
            b.area += area;
        } else {
            // Joined a batch drawn at another size: it starts a batch of its own instead.
            Batch split = b;
            b.indexCount -= _pendingCount;
            split.firstIndex = _pendingFirst;
            split.indexCount = _pendingCount;
            split.level = static_cast<int8_t>(level);
            split.area = area;
            _batches.push_back(split);
        }
    }
    if (_pendingBase)
        for (uint32_t i = 0; i < _pendingCount; ++i) _indices[_pendingFirst + i] += _pendingBase;
    _pendingBase = _pendingFirst = _pendingCount = _pendingVertices = 0;
    _pendingOpened = false;
}

void Batcher::Begin(Vector2 pixelsPerUnit) {
    _pendingBase = _pendingFirst = _pendingCount = _pendingVertices = 0;
    _pendingOpened = false;
    _pixelsPerUnit = pixelsPerUnit;
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    // The negative width alone switches clipping off.
    _clip[2] = -1;
}

DrawSink::Mesh Batcher::Reserve(const Material& material, Texture* texture, int vertexCount, int indexCount,
                                Rect uvRect) {
    RebasePending();
    uint64_t key = material.batchKey();
    bool needsUv = material.drawShader()->needsUvRect();
    uint32_t base = static_cast<uint32_t>(_vertices.size());
    uint32_t firstIndex = static_cast<uint32_t>(_indices.size());
    bool merge = false;
    if (!_batches.empty()) {
        Batch& b = _batches.back();
        merge = b.materialKey == key && b.texture == texture && SameClip(b.clip, _clip) &&
                (!needsUv || (b.uvRect.x == uvRect.x && b.uvRect.y == uvRect.y && b.uvRect.width == uvRect.width &&
                              b.uvRect.height == uvRect.height));
    }
    if (merge) {
        _batches.back().indexCount += static_cast<uint32_t>(indexCount);
    } else {
        Batch b{&material, key, texture, firstIndex, static_cast<uint32_t>(indexCount), uvRect, {}, -1, 0};
        std::memcpy(b.clip, _clip, sizeof _clip);
        _batches.push_back(b);
    }
    _vertices.resize(_vertices.size() + static_cast<size_t>(vertexCount));
    _indices.resize(_indices.size() + static_cast<size_t>(indexCount));
    DrawSink::Mesh m{_vertices.data() + base, _indices.data() + firstIndex};
    _pendingBase = base;
    _pendingFirst = firstIndex;
    _pendingCount = static_cast<uint32_t>(indexCount);
    _pendingVertices = static_cast<uint32_t>(vertexCount);
    _pendingOpened = !merge;
    return m;
}

namespace {
// About a quarter of a busy frame (5 000 sprites): enough per part that the extra flushes cost little.
constexpr uint32_t kIndicesPerHandover = 9000;

// Colour and alpha have separate factors: Additive and Multiply leave the target's alpha as it
// was, while Alpha builds up coverage. In Multiply, colour 0.5 at alpha 1 over 0.8 gives 0.4, and
// a source of all zeros leaves the target unchanged.
void ApplyBlend(BlendMode mode) {
    switch (mode) {
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case BlendMode::Multiply:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            break;
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
    }
}
}  // namespace

// Returns the number of draw calls. Material changes are added to *materialBreaks rather than
// stored, so the caller sets its starting value; null is allowed.
int Batcher::Flush(Bounds2 view, int* materialBreaks) {
    RebasePending();
    if (_batches.empty()) return 0;
    EnsureGlObjects();
    GlObjects& g = G();
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    size_t vb = _vertices.size() * sizeof(Vertex), ib = _indices.size() * sizeof(uint32_t);
    // Orphan and refill: the driver never waits for the previous pass to finish with the old storage.
    if (vb > g.vboBytes) g.vboBytes = vb * 3 / 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vboBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), _vertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    if (ib > g.iboBytes) g.iboBytes = ib * 3 / 2;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.iboBytes), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), _indices.data());

    Vector2 size = view.size();
    // An empty view gets scale 0 instead of a division by zero. For x from -10 to 30, sx is 0.05
    // and the offset -0.5, so the edges land on -1 and 1.
    float sx = size.x != 0 ? 2.0f / size.x : 0, sy = size.y != 0 ? 2.0f / size.y : 0;
    // Column-major orthographic map of the view box onto clip space.
    float viewProj[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, -(view.min.x + view.max.x) * 0.5f * sx,
                          -(view.min.y + view.max.y) * 0.5f * sy, 0, 1};

    int calls = 0, breaks = 0;
    const RenderDevice* device = RenderDevice::Current();
    const uint32_t handover = device && device->handsOverInParts() ? kIndicesPerHandover : UINT32_MAX;
    uint32_t sinceHandover = 0;
    Shader* current = nullptr;
    uint64_t currentKey = 0;
    Texture* currentTex = nullptr;
    // -1 is a level batches really carry, so -2 makes the first batch bind its texture even when
    // that texture is null.
    int currentLevel = -2;
    BlendMode currentBlend = BlendMode::Opaque;
    bool first = true, scissorOn = false;
    const int* currentClip = nullptr;
    glActiveTexture(GL_TEXTURE0);
    for (size_t i = 0; i < _batches.size(); ++i) {
        const Batch& b = _batches[i];
        if (b.indexCount == 0) continue;
        Shader* sh = b.material->drawShader();
        unsigned prog = sh->Program();
        if (!prog) continue;
        if (sh != current) {
            glUseProgram(prog);
            glUniformMatrix4fv(sh->_locViewProj, 1, GL_FALSE, viewProj);
            glUniform1i(sh->_locTexture, 0);
            current = sh;
            // Uniform values belong to the program, so a new shader needs the material's values
            // sent again even if the key is unchanged.
            currentKey = 0;
        }
        // The first batch sets its blending regardless, because the state left by earlier drawing
        // is unknown.
        if (first || sh->blend() != currentBlend) {
            ApplyBlend(sh->blend());
            currentBlend = sh->blend();
        }
        if (b.materialKey != currentKey) {
            if (!first) ++breaks;
            const auto& props = sh->properties();
            for (size_t p = 0; p < props.size(); ++p) {
                int loc = sh->PropertyLocation(p);
                if (loc < 0) continue;
                if (props[p].isColor) {
                    Color c = b.material->colorAt(p);
                    glUniform4f(loc, c.r, c.g, c.b, c.a);
                } else {
                    glUniform1f(loc, b.material->floatAt(p));
                }
            }
            currentKey = b.materialKey;
        }
        if (b.texture != currentTex || b.level != currentLevel) {
            unsigned name = b.texture ? b.texture->BindLevel(b.level) : 0;
            // A batch without a usable texture samples the white one. currentTex still records the
            // batch's own pointer, so a following batch like it binds nothing.
            if (!name) {
                name = Texture::White()->Bind();
            }
            glBindTexture(GL_TEXTURE_2D, name);
            currentTex = b.texture;
            currentLevel = b.level;
        }
        if (sh->needsUvRect()) {
            if (sh->_locUvRect >= 0) glUniform4f(sh->_locUvRect, b.uvRect.x, b.uvRect.y, b.uvRect.width, b.uvRect.height);
            if (sh->_locTexel >= 0 && b.texture)
                glUniform2f(sh->_locTexel, 1.0f / static_cast<float>(b.texture->width()),
                            1.0f / static_cast<float>(b.texture->height()));
        }
        // Null means no clip has been applied yet. The pointer leads into _batches, which must not
        // change during this loop.
        if (!currentClip || !SameClip(currentClip, b.clip)) {
            if (b.clip[2] >= 0) {
                if (!scissorOn) glEnable(GL_SCISSOR_TEST);
                scissorOn = true;
                glScissor(b.clip[0], b.clip[1], b.clip[2], b.clip[3]);
            } else if (scissorOn) {
                glDisable(GL_SCISSOR_TEST);
                scissorOn = false;
            }
            currentClip = b.clip;
        }
        // A software rasteriser starts drawing what it was handed only at a flush: handing a big frame over in
        // parts lets its threads fill the first part while the rest is still being set up. Parts end on whole
        // triangles, so the picture is the same.
        uint32_t from = b.firstIndex, left = b.indexCount;
        while (left > 0) {
            // Example: with 6000 of 9000 used, a batch of 4500 draws 3000, finds no room, flushes,
            // then draws the remaining 1500.
            uint32_t room = (handover - sinceHandover) / 3 * 3;
            if (room == 0) {
                glFlush();
                sinceHandover = 0;
                continue;
            }
            uint32_t n = std::min(left, room);
            // With an element buffer bound, the last argument is a byte offset: index 6 starts at
            // byte 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(from) * sizeof(uint32_t)));
            ++calls;
            from += n;
            left -= n;
            sinceHandover += n;
        }
        first = false;
    }
    if (scissorOn) glDisable(GL_SCISSOR_TEST);
    // Unbound so that a later element buffer binding elsewhere is not recorded in this vertex
    // array.
    glBindVertexArray(0);
    if (materialBreaks) *materialBreaks += breaks;
    return calls;
}

}  // namespace engine
