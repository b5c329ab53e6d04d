#pragma once
// The base of everything drawn in the world: sorting layer, order in layer, material, mask interaction and bounds.
// Drawing order: sorting layer (SortingLayers order), then sortingOrder, then depth (smaller z = nearer the camera =
// on top; z never culls), then creation order. Renderers under a SortingGroup sort inside that group, and the group
// sorts among its siblings as one unit.
//
// Other modules draw inside the world sort by deriving from Renderer and overriding Submit (and bounds): the render
// system calls Submit once per camera that sees the renderer, in sorted order, and batches what it adds.
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Camera;
class SortingGroup;
class Batcher;

enum class SpriteMaskInteraction : uint8_t { None, VisibleInsideMask, VisibleOutsideMask };

// One vertex as the batcher takes it: world (or screen) position, texture uv (GL convention, v up), RGBA8 colour.
struct Vertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    uint32_t color = 0xffffffffu;  // bytes r, g, b, a in memory order
    static uint32_t Pack(Color c);
};

// What a renderer draws into. Everything added goes into the current camera's batch in the order added.
class DrawSink {
public:
    // A quad with corners in order bottom-left, bottom-right, top-right, top-left.
    void AddQuad(const TexturePtr& texture, const Vector2 corners[4], Rect uv, Color color);
    void AddQuad(const TexturePtr& texture, const Vector2 corners[4], const Vector2 uvs[4], Color color);
    // Reserves `vertexCount` vertices and `indexCount` indices (relative to the first reserved vertex) and returns
    // where to write them; both pointers are valid until the next call on the sink.
    struct Mesh {
        Vertex* vertices;
        uint32_t* indices;
    };
    Mesh AddMesh(const TexturePtr& texture, int vertexCount, int indexCount);
    // The material for what follows; null returns to the renderer's own.
    void SetMaterial(const Material* material);
    // The uv rectangle of the sprite being drawn, for shaders that sample neighbours (outline).
    void SetUvRect(Rect uv);
    // Whether the current material draws nothing where the texture is clear, so a sprite may be drawn as its
    // tight outline instead of its whole rectangle.
    bool clearStaysClear() const;
    const Camera& camera() const { return *_camera; }
    Bounds2 viewBounds() const { return _view; }  // the world area the camera sees

private:
    friend class Batcher;
    friend class RenderSystem;
    friend struct RenderAccess;
    DrawSink() = default;
    Batcher* _batcher = nullptr;
    const Camera* _camera = nullptr;
    const Material* _rendererMaterial = nullptr;
    const Material* _material = nullptr;
    Rect _uvRect{0, 0, 1, 1};
    Bounds2 _view{};
};

class Renderer : public Component {
public:
    Renderer();
    Renderer(const Renderer& other);
    ~Renderer() override;

    int sortingLayerID = 0;
    int sortingOrder = 0;
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
    Material material;            // this renderer's own copy

    const std::string& sortingLayerName() const;
    void SetSortingLayerName(std::string_view name);   // unknown names leave the layer unchanged
    const Material& sharedMaterial() const { return material; }

    // World-space box of what it draws (used for culling and by game code to lay out around objects).
    virtual Bounds2 bounds() const = 0;
    // Adds what it draws for the camera in `sink`.
    virtual void Submit(DrawSink& sink) = 0;

    // The nearest enabled sorting group at or above it (null when none). Found when first asked, and again after
    // it or an object above it gets another parent or a group at or above it comes, goes, or is turned on or off.
    SortingGroup* sortingGroup() const;

    // Engine side: every renderer alive (active or not, templates included).
    static const std::vector<Renderer*>& All();
    uint64_t creationIndex() const { return _creation; }

protected:
    void OnParentChanged() override;
    void OnComponentsChanged() override;

private:
    friend class RenderSystem;
    friend class SortingGroup;
    void Register();
    uint32_t _registryIndex = 0;
    uint64_t _creation = 0;
    mutable SortingGroup* _group = nullptr;
    mutable bool _groupKnown = false;
};

}  // namespace engine
