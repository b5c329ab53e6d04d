#pragma once
// The frame's drawing: every active camera with a target (ascending depth), then the screen cameras (ascending
// depth), then the screen-space overlay drawers (the UI toolkit) in ascending order, registration order among
// equals. Renderers are sorted once per frame with 64-bit keys; what each camera sees is batched by material,
// texture and order into as few draw calls as the order allows, with no allocation per frame once warm.
//
// Install hooks drawing into the frame loop's Draw stage (skipped on frames where FrameLoop::SetDrawEnabled(false));
// in a window the frame is presented at the end.
#include "platform/render/material.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/scene/math.h"
#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class RenderDevice;
class OverlayBatch;

// Something that draws in screen pixels after the world: (0, 0) is the bottom-left corner of the screen, y up.
class OverlayDrawer {
public:
    virtual ~OverlayDrawer();
    virtual void DrawOverlay(OverlayBatch& batch) = 0;
};

// What overlay drawers draw into; everything is drawn in the order added.
class OverlayBatch {
public:
    int screenWidth() const { return _width; }
    int screenHeight() const { return _height; }
    // An axis-aligned quad; `uv` in GL convention (x, y = the bottom-left uv). A null texture draws plain colour.
    void AddQuad(const TexturePtr& texture, Rect screenRect, Rect uv, Color color, const Material* material = nullptr);
    // A sprite stretched over the rectangle.
    void AddSprite(const Sprite& sprite, Rect screenRect, Color color, const Material* material = nullptr);
    // Any quad: corners bottom-left, bottom-right, top-right, top-left.
    void AddQuad(const TexturePtr& texture, const Vector2 corners[4], const Vector2 uvs[4], Color color,
                 const Material* material = nullptr);
    // Clip rectangles (scroll views): each push intersects with the current one; pop restores it.
    void PushClipRect(Rect screenRect);
    void PopClipRect();
    Rect currentClip() const;

private:
    friend class RenderSystem;
    friend struct RenderAccess;
    OverlayBatch() = default;
    void* _impl = nullptr;
    int _width = 0, _height = 0;
};

struct RenderStats {
    int cameras = 0;          // cameras drawn in the last frame
    int renderers = 0;        // renderers submitted (summed over cameras)
    int drawCalls = 0;
    int vertices = 0;
    int batchesBrokenByMaterial = 0;
    int maskedRenderers = 0;
    int maskClips = 0;        // clipped shapes rebuilt in the last frame
};

class RenderSystem {
public:
    // Hooks drawing into FrameLoop's Draw stage for this device; idempotent.
    static void Install(RenderDevice& device);
    static void Uninstall();
    static bool installed();

    // Draws the whole frame now (cameras, screen, overlays). Does not present. False without a device.
    static bool RenderFrame();
    // Draws one camera into its target (or the screen). False without a device.
    static bool RenderCamera(Camera& camera);
    static const RenderStats& stats();

    // Overlay drawers: drawn in ascending `order`, registration order among equals. Returns an id for removal.
    static int AddOverlay(OverlayDrawer* drawer, int order = 0);
    static void RemoveOverlay(int id);
    static void RemoveOverlay(OverlayDrawer* drawer);
    // Screen colour where no camera draws.
    static void SetScreenClearColor(Color c);
};

}  // namespace engine
