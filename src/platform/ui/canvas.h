#pragma once
// Canvases: the roots of interface trees. A screen-space overlay canvas is drawn over the scene in screen pixels,
// laid out for the reference resolution of its CanvasScaler and scaled to the real screen; a world-space canvas
// stands in the scene like a sprite (its units are its object's local units), is drawn inside the world's sorting
// with its sorting layer and order, and follows whatever moves its object.
//
// The interface is laid out before the frame's per-frame updates (so the event system and the game see this
// frame's rectangles) and again when it is drawn (so what the updates changed is drawn). Code that needs rectangles
// at once after changing the interface calls Canvas::ForceUpdateCanvases().
//
// Drawing order inside a canvas is the hierarchy order (a parent under its children, earlier siblings under later
// ones); overlay canvases draw in ascending sortingOrder, after the world; hit testing takes the reverse order, so
// the element drawn on top takes the pointer.
#include "platform/render/renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class Graphic;
class OverlayBatch;
class RectTransform;
class UiMesh;

enum class RenderMode : uint8_t { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Renderer {
public:
    Canvas() = default;
    Canvas(const Canvas& other) : Renderer(other), renderMode(other.renderMode), worldCamera(other.worldCamera) {}
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // World-space canvases: the camera through which pointer positions reach the canvas (the main camera when
    // unset). sortingLayerID and sortingOrder (from Renderer) order canvases; overlay canvases use sortingOrder.
    Ref<Camera> worldCamera;

    // Screen pixels per canvas unit for an overlay canvas (from its CanvasScaler; 1 without one).
    float scaleFactor() const;
    // The canvas in its own units: the screen divided by the scale (overlay) or its rectangle (world).
    Vector2 canvasSize() const;
    Camera* eventCamera() const;
    // A canvas under another canvas is part of that canvas's tree, not a root of its own.
    bool isRootCanvas() const;

    // The topmost raycast target under a screen point in this canvas (null when none), and every one, topmost
    // first. They use the latest layout pass.
    GameObject* Raycast(Vector2 screen) const;
    void RaycastAll(Vector2 screen, std::vector<GameObject*>& out) const;
    // A screen point in the canvas's output space (screen pixels, or the world through the event camera); false
    // when a world-space canvas has no camera to see it through.
    bool ScreenToOutput(Vector2 screen, Vector2& output) const;
    Vector2 OutputToScreen(Vector2 output) const;
    // Screen pixels per output unit (1 for a screen canvas; the event camera's for a world-space one).
    float pixelsPerOutputUnit() const;

    // The elements of the latest layout pass in drawing order (bottom first).
    void Elements(std::vector<RectTransform*>& out) const;

    // Lays out every enabled root canvas now.
    static void ForceUpdateCanvases();
    // Root canvases that are enabled, topmost first (overlay canvases by descending order, then world canvases).
    static void RootsTopmostFirst(std::vector<Canvas*>& out);

    Bounds2 bounds() const override;
    void Submit(DrawSink& sink) override;

    // Engine side: lays this canvas out again and rebuilds its draw and hit lists.
    void Rebuild();
    // Draws an overlay canvas.
    void DrawOverlay(OverlayBatch& batch);
    // Every pass that reached each element carries this number.
    static uint64_t currentPass() { return _passCounter; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CanvasLayout;
    struct Node {
        RectTransform* rect = nullptr;
        Graphic* graphic = nullptr;
        int end = 0;            // one past its last descendant
        int clip = -1;          // index of the innermost clip box around it (its own mask included)
        bool pushesClip = false;
        bool blocksRaycasts = true;
        float alpha = 1;
    };
    struct ClipBox {
        Rect local;             // the mask's rectangle
        Matrix2D toLocal;       // output space → the mask's space
        int parent = -1;
    };
    bool InsideClip(int clip, Vector2 output) const;
    void Paint(UiMesh& mesh, OverlayBatch* batch);

    mutable std::vector<Node> _nodes;
    std::vector<ClipBox> _clips;
    uint64_t _enableOrder = 0;
    static inline uint64_t _passCounter = 0;
};

// How an overlay canvas is scaled to the screen.
class CanvasScaler : public Component {
public:
    enum class ScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1;                       // ConstantPixelSize
    // ScaleWithScreenSize: the screen the interface is laid out for and how the scale follows the real one:
    // MatchWidthOrHeight follows its width (matchWidthOrHeight 0) or height (1), in between a geometric blend;
    // Expand takes the smaller ratio, so the canvas is at least the reference on both sides and a layout made for
    // the reference always fits (a wide phone gets room at the sides); Shrink takes the larger. A reference with a
    // side of 0 or less, or not finite, is not used (the scale stays 1).
    enum class ScreenMatchMode : uint8_t { MatchWidthOrHeight, Expand, Shrink };
    Vector2 referenceResolution{1920, 1080};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;

    float ScaleFor(Vector2 screen) const;
};

// Fades, disables or lets clicks through a whole branch of the interface.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// Clips everything under it (and its own graphic) to its rectangle, for drawing and for hit testing.
class RectMask : public Component {};

// Components that take part in the layout pass of their element.
class UiLayoutHook {
public:
    virtual ~UiLayoutHook() = default;
    // Before the element's own rectangle is computed (a content-size fitter sets its size here).
    virtual void BeforeLayoutSelf(RectTransform& self) {}
    // Before the element's children are laid out (layout groups place them here).
    virtual void BeforeLayoutChildren(RectTransform& self) {}
    // After they are; true asks for the children to be laid out once more (a scroll view that moved its content).
    virtual bool AfterLayoutChildren(RectTransform& self) { return false; }
};

}  // namespace engine
