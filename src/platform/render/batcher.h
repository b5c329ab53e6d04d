#pragma once
// Internal to the drawing module: collects vertices and indices into batches (one per run of equal material,
// texture, uv rectangle for neighbour-sampling shaders, clip rectangle and the mip level a mesh is drawn at) and
// draws them with one buffer upload.
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include <vector>

namespace engine {

class Batcher {
public:
    struct Batch {
        const Material* material;
        uint64_t materialKey;
        Texture* texture;
        uint32_t firstIndex;
        uint32_t indexCount;
        Rect uvRect;
        int clip[4];      // scissor x, y, w, h in target pixels (GL origin); w < 0: none
        int8_t level;     // the texture's copy sampled (mipmapped textures), see Texture::BindLevel
        float area;       // square pixels covered (mipmapped textures), for joining small meshes of other sizes
    };

    // `pixelsPerUnit`: target pixels per unit of the vertex positions along x and y (1 for screen positions).
    void Begin(Vector2 pixelsPerUnit = {1, 1});
    // Room for a mesh drawn with `material` and `texture`; indices written relative to the first vertex.
    DrawSink::Mesh Reserve(const Material& material, Texture* texture, int vertexCount, int indexCount, Rect uvRect);
    void SetClip(int x, int y, int w, int h) { _clip[0] = x; _clip[1] = y; _clip[2] = w; _clip[3] = h; }
    void ClearClip() { _clip[2] = -1; }
    // Draws everything collected with the given view (world or screen box mapped to the whole viewport).
    // Returns the number of draw calls.
    int Flush(Bounds2 view, int* materialBreaks = nullptr);
    size_t vertexCount() const { return _vertices.size(); }

private:
    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<Batch> _batches;
    int _clip[4] = {0, 0, -1, -1};
    // The last reserved mesh's indices are written relative to its first vertex and rebased on the next call;
    // then its mip level is known, and it leaves the batch it joined if that batch is drawn at another level.
    void RebasePending();
    int MeshLevel(const Texture& texture, float& area) const;
    uint32_t _pendingBase = 0, _pendingFirst = 0, _pendingCount = 0, _pendingVertices = 0;
    bool _pendingOpened = false;   // whether the pending mesh started its batch
    Vector2 _pixelsPerUnit{1, 1};
};

// GL state shared by every pass: the vertex array and buffers.
void EnsureGlObjects();

}  // namespace engine
