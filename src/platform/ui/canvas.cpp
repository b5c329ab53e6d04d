/*
 * Lays out canvas trees, draws them and finds what lies under the pointer. Rebuild walks the tree
 * from the canvas's root and records a flat list of nodes, parents before children, plus a list of
 * clip boxes linked to their parents by index. Painting reads that list forwards and raycasting
 * reads it backwards, so what is drawn last is hit first. Positions are in output space, which is
 * screen pixels for an overlay canvas and world units otherwise. DrawOverlay and Submit rebuild
 * before painting, whereas the raycasts use whatever the last rebuild recorded.
 */
#include "platform/ui/canvas.h"
#include "platform/render/camera.h"
#include "platform/render/render_device.h"
#include "platform/render/render_system.h"
#include "platform/render/sorting_layers.h"
#include "platform/scene/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::vector<Canvas*>& EnabledCanvases() {
    // Never destroyed: objects removed during the program's own teardown still find it.
    static auto* list = new std::vector<Canvas*>();
    return *list;
}
// Only ever grows, so each enabling gets a number of its own, and RootsTopmostFirst can settle
// ties by it.
uint64_t gEnableCounter = 0;

// Prefers the size of the device's drawable and falls back to the camera's idea of the screen when
// there is no current device.
Vector2 ScreenSize() {
    if (RenderDevice* d = RenderDevice::Current())
        return {static_cast<float>(d->drawableWidth()), static_cast<float>(d->drawableHeight())};
    return {static_cast<float>(Camera::screenWidth()), static_cast<float>(Camera::screenHeight())};
}

bool AxisAligned(const Matrix2D& m) { return std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f; }

// Cuts the local interval [l0, l1] (mapped to scale·x + offset) down to the part inside [lo, hi], moving the
// texture coordinates with it. False when nothing is left.
bool ClipAxis(float scale, float offset, float lo, float hi, float& l0, float& l1, float& u0, float& u1) {
    // With almost no scale the whole interval lands on one point, so it is kept or dropped as a
    // whole, and the division below is avoided.
    if (std::fabs(scale) < 1e-12f) return offset >= lo && offset <= hi;
    // The limits are brought back into local units. With scale 2, offset 10 and limits 20 to 50,
    // they become 5 and 20, so an interval of 0 to 10 is cut to 5 to 10 and its texture range 0 to
    // 1 to 0.5 to 1. A negative scale reverses the limits, hence the swap.
    float a = (lo - offset) / scale, b = (hi - offset) / scale;
    if (a > b) std::swap(a, b);
    float n0 = std::max(l0, a), n1 = std::min(l1, b);
    // Written as a negated comparison so that NaN also counts as nothing left.
    if (!(n1 > n0)) return false;
    float w = l1 - l0;
    if (w > 0) {
        float du = u1 - u0;
        float nu0 = u0 + (n0 - l0) / w * du, nu1 = u0 + (n1 - l0) / w * du;
        u0 = nu0;
        u1 = nu1;
    }
    l0 = n0;
    l1 = n1;
    return true;
}

}  // namespace

// Lays out one canvas tree and records what it draws and what the pointer can hit.
class CanvasLayout {
public:
    // Clears the old nodes and clips first, so a canvas without a RectTransform ends up with
    // nothing to draw or hit. The root is placed here and not by PlaceSelf, because it has no
    // parent rectangle to anchor to.
    static void Run(Canvas& canvas) {
        RectTransform* root = canvas.GetComponent<RectTransform>();
        canvas._nodes.clear();
        canvas._clips.clear();
        if (!root) return;
        uint64_t pass = ++Canvas::_passCounter;
        Transform& t = canvas.transform();
        if (canvas.renderMode == RenderMode::ScreenSpaceOverlay) {
            // The root fills the screen; its Transform maps canvas units to screen pixels, so every element's
            // world placement is its place on the screen.
            Vector2 screen = ScreenSize();
            float s = canvas.scaleFactor();
            // On a 1920x1080 screen with a scale of 2 the canvas is 960x540 units. With the pivot
            // at 0.5 the root then sits at pixel (960, 540), and the scale of 2 makes it cover the
            // screen again.
            Vector2 size = screen / s;
            root->anchorMin = root->anchorMax = {0, 0};
            root->anchoredPosition = {0, 0};
            root->sizeDelta = size;
            Vector3 pos{root->pivot.x * screen.x, root->pivot.y * screen.y, t.localPosition().z};
            if (t.parent()) t.SetPosition(pos); else t.SetLocalPosition(pos);
            t.SetLocalRotation(0);
            t.SetLocalScale({s, s, 1});
        }
        Vector2 size{std::max(0.0f, root->sizeDelta.x), std::max(0.0f, root->sizeDelta.y)};
        root->_rect = {-root->pivot.x * size.x, -root->pivot.y * size.y, size.x, size.y};
        root->_parentSize = size;
        // The root's position was not written by PlaceSelf. Clearing the flag keeps a later
        // PlaceSelf, should this element become a child, from reading the difference as a move
        // made by other code.
        root->_wroteLocal = false;
        Element(canvas, *root, pass, -1, 1.0f, true, true, true);
    }

private:
    static void Hooks(RectTransform& rt, std::vector<UiLayoutHook*>& out) {
        out.clear();
        for (auto [c, h] : rt.roles().hooks)
            if (c->isActiveAndEnabled()) out.push_back(h);
    }

    // Turns anchors, size and pivot into a local rectangle and a Transform position. It must run
    // before Element for the same child, because Element reads the matrix that results from it.
    static void PlaceSelf(RectTransform& rt, const Rect& parentRect) {
        Transform& t = rt.transform();
        Vector3 lp = t.localPosition();
        // Code that moved the Transform itself moved the element.
        if (rt._wroteLocal && (lp.x != rt._writtenLocal.x || lp.y != rt._writtenLocal.y))
            rt.anchoredPosition += Vector2{lp.x - rt._writtenLocal.x, lp.y - rt._writtenLocal.y};
        Vector2 ps{parentRect.width, parentRect.height};
        rt._parentSize = ps;
        // Hooks run after an outside move has been taken over and before the anchors are read, so
        // changes they make to this element's anchors, size or position count in this same pass.
        std::vector<UiLayoutHook*> hooks;
        Hooks(rt, hooks);
        for (UiLayoutHook* h : hooks) h->BeforeLayoutSelf(rt);
        // Example on one axis: the parent runs from -100 to 100 and the anchors are 0.25 and 0.75,
        // giving -50 and 50. A sizeDelta of 20 makes the width 120. With the pivot at 0.5 the
        // reference point is 0, an anchoredPosition of 10 puts the element at 10, and its own
        // rectangle runs from -60 to 60.
        Vector2 aMin{parentRect.x + rt.anchorMin.x * ps.x, parentRect.y + rt.anchorMin.y * ps.y};
        Vector2 aMax{parentRect.x + rt.anchorMax.x * ps.x, parentRect.y + rt.anchorMax.y * ps.y};
        Vector2 size = aMax - aMin + rt.sizeDelta;
        size = {std::isfinite(size.x) ? std::max(0.0f, size.x) : 0, std::isfinite(size.y) ? std::max(0.0f, size.y) : 0};
        Vector2 ref{aMin.x + (aMax.x - aMin.x) * rt.pivot.x, aMin.y + (aMax.y - aMin.y) * rt.pivot.y};
        Vector2 pos = ref + rt.anchoredPosition;
        rt._rect = {-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
        Vector3 local{pos.x, pos.y, lp.z};
        // A position with NaN or infinity is not written, so the Transform keeps its last one and
        // its children's matrices are not spoiled.
        if (local.IsFinite()) {
            t.SetLocalPosition(local);
            // Reads the value back from the Transform, so the comparison in the next pass is with
            // what the Transform really holds and rounding does not look like a move.
            rt._writtenLocal = t.localPosition();
            rt._wroteLocal = true;
        }
    }

    // Records one element and then its subtree, depth first. `clip`, `alpha`, `blocks` and
    // `interactable` arrive as inherited from the parent and are passed on after this element's
    // own groups and mask have changed them.
    static void Element(Canvas& canvas, RectTransform& rt, uint64_t pass, int clip, float alpha, bool blocks,
                        bool interactable, bool isRoot) {
        rt._pass = pass;
        rt._canvas = &canvas;
        rt._laidOut = true;
        rt._matrix = rt.transform().localToWorldMatrix();

        const RectTransform::Roles& roles = rt.roles();
        Graphic* graphic = nullptr;
        bool mask = false;
        // Group alphas multiply down the tree, so 0.5 inside 0.5 gives 0.25, and the two flags
        // hold only while each group agrees. A group with ignoreParentGroups starts again from its
        // own values.
        for (CanvasGroup* g : roles.canvasGroups) {
            if (!g->isActiveAndEnabled()) continue;
            alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
            blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
            interactable = g->ignoreParentGroups ? g->interactable : interactable && g->interactable;
        }
        for (Graphic* g : roles.graphics)
            if (g->isActiveAndEnabled()) {
                graphic = g;
                break;
            }
        for (RectMask* m : roles.masks) mask = mask || m->isActiveAndEnabled();
        rt._groupsInteractable = interactable;
        auto& clips = canvas._clips;
        // The new box links to the enclosing one, so nested masks add up. `clip` changes before
        // the node is recorded, so a mask's own graphic is clipped to it as well.
        if (mask) {
            Canvas::ClipBox box;
            box.local = rt._rect;
            if (rt._matrix.Invertible()) {
                box.toLocal = rt._matrix.Inverse();
            } else {
                box.local = {0, 0, 0, 0};   // a collapsed mask hides everything under it
            }
            box.parent = clip;
            clips.push_back(box);
            clip = static_cast<int>(clips.size()) - 1;
        }
        auto& nodes = canvas._nodes;
        size_t self = nodes.size();
        Canvas::Node node;
        node.rect = &rt;
        node.graphic = graphic;
        node.clip = clip;
        node.pushesClip = mask;
        node.blocksRaycasts = blocks;
        node.alpha = alpha;
        nodes.push_back(node);

        std::vector<UiLayoutHook*> hooks;
        Hooks(rt, hooks);
        for (UiLayoutHook* h : hooks) h->BeforeLayoutChildren(rt);
        // Taken after this element's own clip box was added, so cutting back to this size in each
        // round keeps that box and drops only those of the descendants.
        size_t clipsBefore = clips.size();
        // Hooks may ask for another round when the children's results change the layout. Each
        // round first throws away what the previous one recorded below this element, or children
        // would be drawn and hit twice. The limit of three stops hooks that never settle, but
        // nesting multiplies: two such levels can lay out the innermost elements nine times.
        for (int round = 0; round < 3; ++round) {
            nodes.resize(self + 1);
            clips.resize(clipsBefore);
            // Works on a copy, so changes to the list of children during layout do not disturb the
            // loop.
            std::vector<Transform*> children(rt.transform().children().begin(), rt.transform().children().end());
            for (Transform* child : children) {
                GameObject& cg = child->gameObject();
                if (!cg.activeInHierarchy()) continue;
                RectTransform* crt = cg.GetComponent<RectTransform>();
                // A child without a RectTransform is skipped together with everything under it.
                if (!crt) continue;
                PlaceSelf(*crt, rt._rect);
                Element(canvas, *crt, pass, clip, alpha, blocks, interactable, false);
            }
            bool again = false;
            Hooks(rt, hooks);
            // The hook is called before `again` is tested; the other way round, the first hook to
            // ask for a round would keep the rest from running.
            for (UiLayoutHook* h : hooks) again = h->AfterLayoutChildren(rt) || again;
            if (!again) break;
        }
        // One past the last descendant, so the subtree is the range from `self` to `end`. The node
        // is reached by index because adding the children may have moved the vector's storage.
        nodes[self].end = static_cast<int>(nodes.size());
        (void)isRoot;
    }
};

Canvas::~Canvas() { std::erase(EnabledCanvases(), this); }

// Enabling again takes a new number, which brings the canvas in front of others with the same
// mode, layer and order.
void Canvas::OnEnable() {
    UiSystem::Install();
    _enableOrder = ++gEnableCounter;
    auto& list = EnabledCanvases();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Canvas::OnDisable() {
    std::erase(EnabledCanvases(), this);
    // The nodes hold plain pointers to elements that may go away while the canvas is off. Without
    // them a disabled canvas also has nothing to hit.
    _nodes.clear();
    _clips.clear();
}

float Canvas::scaleFactor() const {
    if (renderMode != RenderMode::ScreenSpaceOverlay) return 1;
    CanvasScaler* scaler = GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1;
    float s = scaler->ScaleFor(ScreenSize());
    // Layout divides the screen size by this factor, so zero, negative, tiny or non-finite results
    // become 1.
    return std::isfinite(s) && s > 1e-4f ? s : 1;
}

Vector2 Canvas::canvasSize() const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) return ScreenSize() / scaleFactor();
    RectTransform* rt = GetComponent<RectTransform>();
    return rt ? Vector2{std::max(0.0f, rt->sizeDelta.x), std::max(0.0f, rt->sizeDelta.y)} : Vector2{};
}

Camera* Canvas::eventCamera() const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    if (Camera* c = worldCamera.get()) return c;
    return Camera::main();
}

// Ancestor canvases that are disabled do not count, so a nested canvas becomes a root while all
// those above it are off.
bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>())
            if (c->isActiveAndEnabled()) return false;
    return true;
}

// Returns false when there is no camera or the result is not finite; RaycastAll then reports no
// hits.
bool Canvas::ScreenToOutput(Vector2 screen, Vector2& output) const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) {
        output = screen;
        return true;
    }
    Camera* cam = eventCamera();
    if (!cam) return false;
    Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    output = {w.x, w.y};
    return output.IsFinite();
}

Vector2 Canvas::OutputToScreen(Vector2 output) const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) return output;
    Camera* cam = eventCamera();
    if (!cam) return output;
    Vector3 s = cam->WorldToScreenPoint({output.x, output.y, 0});
    return {s.x, s.y};
}

float Canvas::pixelsPerOutputUnit() const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) return 1;
    Camera* cam = eventCamera();
    if (!cam || cam->orthographicSize <= 0) return 100;
    // orthographicSize is half the visible height: 1080 pixels with a size of 5 gives 1080 / 10 =
    // 108 pixels per unit.
    return static_cast<float>(cam->pixelHeight()) / (2 * cam->orthographicSize);
}

// Follows the chain from the innermost mask outwards until the parent is -1, and the point must
// lie inside each box. A start of -1 means no mask, so the point passes.
bool Canvas::InsideClip(int clip, Vector2 output) const {
    for (int c = clip; c >= 0; c = _clips[static_cast<size_t>(c)].parent) {
        const ClipBox& box = _clips[static_cast<size_t>(c)];
        if (!box.local.Contains(box.toLocal.MultiplyPoint(output))) return false;
        // A box without area lets nothing through, even if Contains were to accept a point on its
        // edge.
        if (box.local.width <= 0 || box.local.height <= 0) return false;
    }
    return true;
}

// Appends to `out` without clearing it, topmost element first. Group alpha is not tested here, so
// an element faded to zero still takes hits unless its group or graphic turns raycasts off.
void Canvas::RaycastAll(Vector2 screen, std::vector<GameObject*>& out) const {
    Vector2 output;
    if (!ScreenToOutput(screen, output)) return;
    // Tests and then decrements, because the unsigned index could never fall below zero to end an
    // ordinary countdown.
    for (size_t i = _nodes.size(); i-- > 0;) {
        const Node& n = _nodes[i];
        if (!n.graphic || !n.blocksRaycasts || !n.graphic->raycastTarget || !n.graphic->isActiveAndEnabled()) continue;
        const Matrix2D& m = n.rect->outputMatrix();
        if (!m.Invertible()) continue;
        if (!n.rect->rect().Contains(m.Inverse().MultiplyPoint(output))) continue;
        if (!InsideClip(n.clip, output)) continue;
        out.push_back(&n.rect->gameObject());
    }
}

void Canvas::Elements(std::vector<RectTransform*>& out) const {
    for (const Node& n : _nodes) out.push_back(n.rect);
}

GameObject* Canvas::Raycast(Vector2 screen) const {
    std::vector<GameObject*> hits;
    RaycastAll(screen, hits);
    return hits.empty() ? nullptr : hits.front();
}

void Canvas::ForceUpdateCanvases() {
    std::vector<Canvas*> roots;
    RootsTopmostFirst(roots);
    for (Canvas* c : roots) c->Rebuild();
}

void Canvas::RootsTopmostFirst(std::vector<Canvas*>& out) {
    out.clear();
    // Nested canvases are left out because the layout of the canvas above already records their
    // elements.
    for (Canvas* c : EnabledCanvases())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    // Overlay canvases come before the others, and sorting layers are compared only between
    // canvases that are not overlays. After that the higher sortingOrder wins, then the one
    // enabled last.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        bool ao = a->renderMode == RenderMode::ScreenSpaceOverlay, bo = b->renderMode == RenderMode::ScreenSpaceOverlay;
        if (ao != bo) return ao;
        if (!ao) {
            int la = SortingLayers::GetLayerValue(a->sortingLayerID), lb = SortingLayers::GetLayerValue(b->sortingLayerID);
            if (la != lb) return la > lb;
        }
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
        return a->_enableOrder > b->_enableOrder;
    });
}

Bounds2 Canvas::bounds() const {
    // The minimum lies above the maximum, so the bounds are empty.
    if (renderMode == RenderMode::ScreenSpaceOverlay) return {{1e30f, 1e30f}, {-1e30f, -1e30f}};   // never in view
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return {{1e30f, 1e30f}, {-1e30f, -1e30f}};
    // Computed from sizeDelta and pivot instead of the stored rectangle, so the result does not
    // depend on a layout having run.
    Vector2 size{std::max(0.0f, rt->sizeDelta.x), std::max(0.0f, rt->sizeDelta.y)};
    Rect r{-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    const Matrix2D& m = transform().localToWorldMatrix();
    Vector2 p0 = m.MultiplyPoint(Vector2{r.x, r.y});
    Bounds2 b{p0, p0};
    b.Encapsulate(m.MultiplyPoint(Vector2{r.xMax(), r.y}));
    b.Encapsulate(m.MultiplyPoint(Vector2{r.xMax(), r.yMax()}));
    b.Encapsulate(m.MultiplyPoint(Vector2{r.x, r.yMax()}));
    // Children may reach outside the canvas rectangle; leave them room rather than cull them early.
    Vector2 pad = b.size() * 0.5f + Vector2{1, 1};
    b.min -= pad;
    b.max += pad;
    return b;
}

void Canvas::Rebuild() { CanvasLayout::Run(*this); }

namespace {

// Takes a graphic's quads through its element's placement and the clipping above it, into the overlay batch or the
// world's draw sink.
class CanvasMesh : public UiMesh {
public:
    OverlayBatch* batch = nullptr;
    DrawSink* sink = nullptr;
    const Matrix2D* matrix = nullptr;
    // Points into the canvas's own clip list, so these entries are valid only until its next
    // Rebuild.
    struct ClipRef {
        const Rect* local;
        const Matrix2D* toLocal;
        int parent;
    };
    std::vector<ClipRef> clips;
    int clip = -1;

    void Quad(const TexturePtr& texture, Rect local, Rect uv, Color color, const Material* material) override {
        // Fully transparent quads are dropped unless they carry a material, since a material may
        // not draw by the colour's alpha alone.
        if (color.a <= 0 && !material) return;
        const Matrix2D& m = *matrix;
        float l0 = local.x, l1 = local.xMax(), b0 = local.y, b1 = local.yMax();
        float u0 = uv.x, u1 = uv.xMax(), v0 = uv.y, v1 = uv.yMax();
        for (int c = clip; c >= 0; c = clips[static_cast<size_t>(c)].parent) {
            const ClipRef& box = clips[static_cast<size_t>(c)];
            // Leads from the element's local space straight into the mask's, so the quad can be
            // cut in its own units before it is placed. Each box works on what the previous one
            // left.
            Matrix2D n = *box.toLocal * m;
            if (AxisAligned(n)) {
                if (!ClipAxis(n.a, n.tx, box.local->x, box.local->xMax(), l0, l1, u0, u1)) return;
                if (!ClipAxis(n.d, n.ty, box.local->y, box.local->yMax(), b0, b1, v0, v1)) return;
            } else {
                // When the element is turned relative to the mask, the quad is not cut. It is
                // dropped only if its bounding box in the mask's space misses the mask, and
                // otherwise drawn whole.
                Vector2 p = n.MultiplyPoint(Vector2{l0, b0});
                Bounds2 bb{p, p};
                bb.Encapsulate(n.MultiplyPoint(Vector2{l1, b0}));
                bb.Encapsulate(n.MultiplyPoint(Vector2{l1, b1}));
                bb.Encapsulate(n.MultiplyPoint(Vector2{l0, b1}));
                Bounds2 cb{{box.local->x, box.local->y}, {box.local->xMax(), box.local->yMax()}};
                if (!bb.Overlaps(cb)) return;
            }
        }
        Vector2 corners[4] = {m.MultiplyPoint(Vector2{l0, b0}), m.MultiplyPoint(Vector2{l1, b0}),
                              m.MultiplyPoint(Vector2{l1, b1}), m.MultiplyPoint(Vector2{l0, b1})};
        const TexturePtr& tex = texture ? texture : Texture::White();
        if (batch) {
            // Same order as the corners above; the two arrays must stay in step or the texture is
            // twisted.
            Vector2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
            batch->AddQuad(tex, corners, uvs, color, material);
        } else if (sink) {
            sink->SetMaterial(material);
            sink->AddQuad(tex, corners, Rect{u0, v0, u1 - u0, v1 - v0}, color);
        }
    }
};

}  // namespace

void Canvas::Paint(UiMesh& meshBase, OverlayBatch* batch) {
    // The cast is valid only because DrawOverlay and Submit both pass a CanvasMesh; any other
    // UiMesh would break here.
    auto& mesh = static_cast<CanvasMesh&>(meshBase);
    (void)batch;
    mesh.clips.clear();
    for (const ClipBox& c : _clips) mesh.clips.push_back({&c.local, &c.toLocal, c.parent});
    float ppo = pixelsPerOutputUnit();
    for (const Node& n : _nodes) {
        if (!n.graphic || !n.graphic->isActiveAndEnabled() || n.alpha <= 0) continue;
        const Matrix2D& m = n.rect->outputMatrix();
        // Length of the element's vertical axis in output units. With 108 pixels per output unit
        // and a scale of 0.01, a graphic is told 1.08 pixels per unit of its own. Collapsed
        // elements are skipped, and the negated test catches NaN too.
        float scale = std::sqrt(m.c * m.c + m.d * m.d);
        if (!(scale > 1e-6f) || !std::isfinite(scale)) continue;
        mesh.matrix = &m;
        mesh.clip = n.clip;
        mesh.pixelsPerUnit = ppo * scale;
        Color c = n.graphic->color * n.graphic->tint();
        // Group alpha is applied to this copy only, so the graphic's own colour stays as it was
        // set.
        c.a *= n.alpha;
        n.graphic->Paint(mesh, n.rect->rect(), c);
    }
}

void Canvas::DrawOverlay(OverlayBatch& batch) {
    if (renderMode != RenderMode::ScreenSpaceOverlay) return;
    // Laying out on each draw means that changes made since the last frame show without being
    // announced.
    Rebuild();
    CanvasMesh mesh;
    mesh.batch = &batch;
    Paint(mesh, &batch);
}

void Canvas::Submit(DrawSink& sink) {
    if (renderMode != RenderMode::WorldSpace) return;
    Rebuild();
    CanvasMesh mesh;
    mesh.sink = &sink;
    Paint(mesh, nullptr);
    // Resets the material so that whatever is drawn into the same sink next does not inherit the
    // last graphic's.
    sink.SetMaterial(nullptr);
}

// Odd settings, such as a reference size of zero or a screen without area, give 1 so that callers
// need not handle a failure.
float CanvasScaler::ScaleFor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return std::isfinite(scaleFactor) && scaleFactor > 0 ? scaleFactor : 1;
    Vector2 ref = referenceResolution;
    if (!ref.IsFinite() || ref.x <= 0 || ref.y <= 0 || !(screen.x > 0) || !(screen.y > 0)) return 1;
    float rw = screen.x / ref.x, rh = screen.y / ref.y;
    // With a 1920x1080 reference and a 3840x1080 screen the ratios are 2 and 1. Expand takes 1, so
    // the canvas is never smaller than the reference; Shrink takes 2, so it is never larger.
    if (screenMatchMode == ScreenMatchMode::Expand) return std::min(rw, rh);
    if (screenMatchMode == ScreenMatchMode::Shrink) return std::max(rw, rh);
    float match = Mathf::Clamp01(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.5f);
    // Blending the logarithms treats doubling and halving alike: ratios of 2 and 0.5 at a match of
    // 0.5 give 1, where a plain average would give 1.25.
    float logW = std::log2(rw), logH = std::log2(rh);
    return std::exp2(logW + (logH - logW) * match);
}

}  // namespace engine
