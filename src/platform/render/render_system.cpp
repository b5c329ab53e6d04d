/*
 * Turns the active scene's renderers into one draw list and draws it through the cameras, then
 * lays the overlays on top. RenderFrame resets the stats, takes the screen size from the device,
 * builds the draw list and mask table, sorts the cameras, clears the screen and ends with the
 * overlays. Cameras and overlays use one batcher in turn, filled between Begin and Flush. The
 * shared State holds raw pointers collected anew for each drawing, so BuildDrawList has to run
 * before DrawCamera. Install hooks RenderFrame into the frame loop; RenderCamera draws a single
 * camera outside it.
 */
#include "platform/render/render_system.h"
#include "platform/scene/scene.h"
#include "platform/render/atlas.h"
#include "platform/render/batcher.h"
#include "platform/render/camera.h"
#include "platform/render/gl_internal.h"
#include "platform/render/render_device.h"
#include "platform/render/render_internal.h"
#include "platform/render/renderer.h"
#include "platform/render/sorting_group.h"
#include "platform/render/sorting_layers.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/game_object.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

// Reaches the engine-side fields of sinks, overlay batches and groups for the functions of this file.
struct RenderAccess {
    static uint64_t& stamp(SortingGroup& g) { return g._frameStamp; }
    static int& node(SortingGroup& g) { return g._node; }
    static uint64_t creation(const SortingGroup& g) { return g._creation; }
    static DrawSink Sink(Batcher* b, const Camera* cam, Bounds2 view) {
        DrawSink s;
        s._batcher = b;
        s._camera = cam;
        s._view = view;
        return s;
    }
    // Resets the material and UV rectangle, so what one renderer set on the shared sink does not
    // carry over to the next.
    static void ForRenderer(DrawSink& s, const Material* m) {
        s._rendererMaterial = m;
        s._material = nullptr;
        s._uvRect = {0, 0, 1, 1};
    }
    static OverlayBatch Overlay(void* impl, int w, int h) {
        OverlayBatch b;
        b._impl = impl;
        b._width = w;
        b._height = h;
        return b;
    }
};

namespace {

// A renderer or a sorting group in the sort: groups sort among their siblings by their own key, and their members
// are drawn in their place.
struct Node {
    uint64_t key;
    uint64_t tie;     // creation order
    int32_t parent;   // 0: top level; g + 1: inside group g
    int32_t item;     // >= 0: renderer; < 0: group -(item + 1)
};

struct Overlay {
    int id;
    int order;
    OverlayDrawer* drawer;
};

struct OverlayImpl {
    Batcher* batcher;
    // Each entry is already cut to the one beneath it, so the last is the clip in force.
    std::vector<Rect> clips;
};

constexpr double kPaintSeconds = 0.002;   // of a frame's time for pictures waiting for their first use

struct State {
    RenderDevice* device = nullptr;
    int hook = -1, paintHook = -1;
    int framesRun = 0;
    uint64_t frameStamp = 0;
    std::vector<Renderer*> live;
    std::vector<SortingGroup*> groups;
    std::vector<Node> nodes;
    std::vector<int> ranges;
    std::vector<Renderer*> drawList;
    std::vector<std::pair<int, int>> stack;
    std::vector<MaskEntry> masks;
    std::vector<Camera*> cameras;
    std::vector<Overlay> overlays, overlayScratch;
    int nextOverlay = 0;
    Batcher batcher;
    RenderStats stats;
    Color screenClear{0, 0, 0, 1};
    OverlayImpl overlayImpl;
};

// Never destroyed: components in other modules' static state may still remove their overlays or renderers while
// the program exits.
State& S() {
    static State* s = new State;
    return *s;
}

// Larger z is farther from the camera, so it must come first: the depth field grows as z shrinks.
uint32_t DepthBits(float z) {
    if (z == 0 || z != z) z = 0;  // -0 and NaN sort as 0
    uint32_t u;
    std::memcpy(&u, &z, 4);
    // Negative floats have bits that grow as the value falls, so they are flipped whole; others
    // just gain the top bit. With the final inversion z = 1 gives 0x407FFFFF, 0 gives 0x7FFFFFFF
    // and -1 gives 0xBF800000, so the farthest is drawn first.
    u = (u & 0x80000000u) ? ~u : (u | 0x80000000u);  // ascending with z
    return ~u;
}

// Layer outranks order and order outranks depth, since each sits in higher bits. Adding 32768
// keeps negative orders below positive ones: layer value 2 with order -1 gives 0x00027FFF in the
// upper half, and order 0 gives 0x00028000. Orders beyond the clamp sort like the limit itself.
uint64_t MakeKey(int layerId, int order, float z) {
    uint64_t layer = static_cast<uint64_t>(std::clamp(SortingLayers::GetLayerValue(layerId), 0, 255));
    uint64_t ord = static_cast<uint64_t>(std::clamp(order, -32768, 32767) + 32768);
    return (layer << 48) | (ord << 32) | DepthBits(z);
}

// Only the running scene draws (the template store and any scene being built aside never do).
bool Drawable(const Component& c) { return c.isActiveAndEnabled() && c.gameObject().scene() == Scene::Active(); }

}  // namespace

// ---- masks ----

void RefreshMaskTable() {
    auto& masks = S().masks;
    masks.clear();
    for (SpriteMask* m : SpriteMask::All()) {
        if (!Drawable(*m)) continue;
        masks.push_back({m->sortingGroup(), m, m->bounds()});
    }
    std::sort(masks.begin(), masks.end(), [](const MaskEntry& a, const MaskEntry& b) {
        // std::less gives a total order over unrelated pointers, which a plain < does not promise.
        // The order among groups has no meaning; it just puts the masks of one group side by side.
        if (a.group != b.group) return std::less<const SortingGroup*>()(a.group, b.group);
        return a.mask->slot() < b.mask->slot();
    });
}

// Needs the table as RefreshMaskTable sorted it, and searches with the same comparison. With no
// masks in the group count is 0 and first must not be read; the pointer is good until the table is
// next rebuilt.
void MasksOfGroup(const SortingGroup* group, const MaskEntry*& first, int& count) {
    auto& masks = S().masks;
    auto lo = std::lower_bound(masks.begin(), masks.end(), group, [](const MaskEntry& e, const SortingGroup* g) {
        return std::less<const SortingGroup*>()(e.group, g);
    });
    auto hi = lo;
    while (hi != masks.end() && hi->group == group) ++hi;
    first = masks.data() + (lo - masks.begin());
    count = static_cast<int>(hi - lo);
}

void CountMaskClip() { ++S().stats.maskClips; }

// ---- overlay ----

OverlayDrawer::~OverlayDrawer() { RenderSystem::RemoveOverlay(this); }

void OverlayBatch::AddQuad(const TexturePtr& texture, Rect r, Rect uv, Color color, const Material* material) {
    // Corners and UVs go round in the same order. A rectangle at 100, 50 of size 20 by 10 gives
    // (100,50), (120,50), (120,60), (100,60).
    Vector2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    Vector2 uvs[4] = {{uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height},
                      {uv.x, uv.y + uv.height}};
    AddQuad(texture, corners, uvs, color, material);
}

void OverlayBatch::AddSprite(const Sprite& sprite, Rect screenRect, Color color, const Material* material) {
    auto* impl = static_cast<OverlayImpl*>(_impl);
    (void)impl;
    Vector2 corners[4] = {{screenRect.x, screenRect.y},
                          {screenRect.x + screenRect.width, screenRect.y},
                          {screenRect.x + screenRect.width, screenRect.y + screenRect.height},
                          {screenRect.x, screenRect.y + screenRect.height}};
    Rect uv = sprite.uvRect();
    Vector2 uvs[4] = {{uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height},
                      {uv.x, uv.y + uv.height}};
    static Material fallback;
    const Material& mat = material ? *material : fallback;
    auto m = impl->batcher->Reserve(mat, sprite.texture().get(), 4, 6, uv);
    uint32_t c = Vertex::Pack(color);
    for (int i = 0; i < 4; ++i) m.vertices[i] = {corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, c};
    static const uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(m.indices, kQuad, sizeof kQuad);
}

void OverlayBatch::AddQuad(const TexturePtr& texture, const Vector2 corners[4], const Vector2 uvs[4], Color color,
                           const Material* material) {
    auto* impl = static_cast<OverlayImpl*>(_impl);
    static Material fallback;
    const Material& mat = material ? *material : fallback;
    Texture* tex = texture ? texture.get() : Texture::White().get();
    // Taken from corners 0 and 2, so these have to be opposite corners of the UV area.
    Rect uv{uvs[0].x, uvs[0].y, uvs[2].x - uvs[0].x, uvs[2].y - uvs[0].y};
    auto m = impl->batcher->Reserve(mat, tex, 4, 6, uv);
    uint32_t c = Vertex::Pack(color);
    for (int i = 0; i < 4; ++i) m.vertices[i] = {corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, c};
    static const uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(m.indices, kQuad, sizeof kQuad);
}

// Cuts the new rectangle to the current clip, so a nested clip can shrink the area but not widen
// it. With 0, 0, 800, 600 in force, pushing 700, 500, 200, 200 leaves 700, 500, 100, 100.
// Rectangles that do not meet give a size of 0, and such a push still needs its pop.
void OverlayBatch::PushClipRect(Rect r) {
    auto* impl = static_cast<OverlayImpl*>(_impl);
    Rect cur = currentClip();
    float x0 = std::max(cur.x, r.x), y0 = std::max(cur.y, r.y);
    float x1 = std::min(cur.xMax(), r.xMax()), y1 = std::min(cur.yMax(), r.yMax());
    Rect c{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    impl->clips.push_back(c);
    impl->batcher->SetClip(static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)),
                           static_cast<int>(std::ceil(c.width)), static_cast<int>(std::ceil(c.height)));
}

void OverlayBatch::PopClipRect() {
    auto* impl = static_cast<OverlayImpl*>(_impl);
    if (impl->clips.empty()) return;
    impl->clips.pop_back();
    if (impl->clips.empty()) {
        impl->batcher->ClearClip();
    } else {
        Rect c = impl->clips.back();
        impl->batcher->SetClip(static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)),
                               static_cast<int>(std::ceil(c.width)), static_cast<int>(std::ceil(c.height)));
    }
}

Rect OverlayBatch::currentClip() const {
    auto* impl = static_cast<OverlayImpl*>(_impl);
    if (!impl || impl->clips.empty()) return {0, 0, static_cast<float>(_width), static_cast<float>(_height)};
    return impl->clips.back();
}

int RenderSystem::AddOverlay(OverlayDrawer* drawer, int order) {
    if (!drawer) return -1;
    auto& s = S();
    int id = ++s.nextOverlay;
    // upper_bound puts a new overlay behind those of equal order, so equals draw in the order they
    // were added, the later on top.
    auto it = std::upper_bound(s.overlays.begin(), s.overlays.end(), order,
                               [](int o, const Overlay& e) { return o < e.order; });
    s.overlays.insert(it, {id, order, drawer});
    return id;
}

void RenderSystem::RemoveOverlay(int id) {
    std::erase_if(S().overlays, [id](const Overlay& o) { return o.id == id; });
}

// Drops every registration of this drawer. The OverlayDrawer destructor calls it, so the list
// keeps no pointer to a destroyed drawer.
void RenderSystem::RemoveOverlay(OverlayDrawer* drawer) {
    std::erase_if(S().overlays, [drawer](const Overlay& o) { return o.drawer == drawer; });
}

void RenderSystem::SetScreenClearColor(Color c) { S().screenClear = c; }

// ---- sorting ----

namespace {
int GroupNode(SortingGroup* g);

int GroupNode(SortingGroup* g) {
    State& s = S();
    if (RenderAccess::stamp(*g) == s.frameStamp) return RenderAccess::node(*g);
    // Stamped and numbered before the parent is visited, since that call may append to s.groups.
    // Later members of this group then find the stamp and reuse the number.
    RenderAccess::stamp(*g) = s.frameStamp;
    int index = static_cast<int>(s.groups.size());
    RenderAccess::node(*g) = index;
    s.groups.push_back(g);
    SortingGroup* pg = g->parentGroup();
    int parent = pg ? GroupNode(pg) + 1 : 0;
    // Group index 2 is stored as item -3; the shift by one keeps group 0 apart from renderer 0.
    s.nodes.push_back({MakeKey(g->sortingLayerID, g->sortingOrder, g->transform().position().z), RenderAccess::creation(*g), parent,
                       -(index + 1)});
    return index;
}
}  // namespace

namespace {
// Flattens renderers and nested groups into drawList. Nodes are sorted by parent, so siblings lie
// together, then by key and creation order; a walk with an explicit stack then replaces each group
// by its members. A group gets a node when a drawable renderer inside it is met, so one without
// such members does not appear.
void BuildDrawList() {
    State& s = S();
    ++s.frameStamp;
    s.live.clear();
    s.groups.clear();
    s.nodes.clear();
    s.drawList.clear();
    for (Renderer* r : Renderer::All()) {
        if (!Drawable(*r)) continue;
        int idx = static_cast<int>(s.live.size());
        s.live.push_back(r);
        SortingGroup* g = r->sortingGroup();
        int parent = g ? GroupNode(g) + 1 : 0;
        s.nodes.push_back({MakeKey(r->sortingLayerID, r->sortingOrder, r->transform().position().z),
                           r->creationIndex(), parent, idx});
    }
    std::sort(s.nodes.begin(), s.nodes.end(), [](const Node& a, const Node& b) {
        if (a.parent != b.parent) return a.parent < b.parent;
        if (a.key != b.key) return a.key < b.key;
        return a.tie < b.tie;
    });
    // ranges[p], ranges[p + 1]: the members of parent p in draw order.
    size_t parents = s.groups.size() + 1;
    // Counts are stored one place up and then summed. With three top-level nodes and two members
    // in group 0 the counts 0, 3, 2 become 0, 3, 5: the top level is 0 to 3, group 0 is 3 to 5.
    s.ranges.assign(parents + 1, 0);
    for (const Node& n : s.nodes) ++s.ranges[static_cast<size_t>(n.parent) + 1];
    for (size_t i = 1; i <= parents; ++i) s.ranges[i] += s.ranges[i - 1];
    s.stack.clear();
    s.stack.push_back({s.ranges[0], s.ranges[1]});
    while (!s.stack.empty()) {
        auto& top = s.stack.back();
        if (top.first >= top.second) {
            s.stack.pop_back();
            continue;
        }
        // The index moves on before a group is pushed, so the walk resumes behind the group; top
        // is not used after the push, which may move the stack's storage.
        const Node& n = s.nodes[static_cast<size_t>(top.first++)];
        if (n.item >= 0) {
            s.drawList.push_back(s.live[static_cast<size_t>(n.item)]);
        } else {
            size_t g = static_cast<size_t>(-(n.item + 1)) + 1;
            s.stack.push_back({s.ranges[g], s.ranges[g + 1]});
        }
    }
    RefreshMaskTable();
}

// Also matters for clears: glClear obeys the scissor test and the colour mask, so leftovers from
// other code would limit it.
void CommonGlState() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Draws drawList as seen by one camera and adds to the stats. If the target texture cannot be
// bound it returns false with nothing drawn; RenderFrame ignores that and goes on with the next
// camera.
bool DrawCamera(Camera& cam) {
    State& s = S();
    int tw, th;
    if (cam.targetTexture) {
        if (!cam.targetTexture->Bind()) return false;
        tw = cam.targetTexture->width();
        th = cam.targetTexture->height();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        tw = Camera::screenWidth();
        th = Camera::screenHeight();
    }
    CommonGlState();
    int vx = static_cast<int>(std::lround(cam.rect.x * tw)), vy = static_cast<int>(std::lround(cam.rect.y * th));
    int vw = cam.pixelWidth(), vh = cam.pixelHeight();
    glViewport(vx, vy, vw, vh);
    // glClear ignores the viewport, so a camera that covers part of its target needs the scissor
    // to keep its clear inside its own area.
    bool partial = vx != 0 || vy != 0 || vw != tw || vh != th;
    if (cam.clearFlags == CameraClearFlags::SolidColor) {
        if (partial) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(vx, vy, vw, vh);
        }
        Color c = cam.backgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT);
        if (partial) glDisable(GL_SCISSOR_TEST);
    }
    Bounds2 view = cam.viewBounds();
    Vector2 viewSize = view.size();
    // Gives the batcher pixels per world unit: 800 pixels across a view 16 wide make 50. A view of
    // zero size uses 1 to avoid a division by zero.
    s.batcher.Begin({viewSize.x != 0 ? static_cast<float>(vw) / std::fabs(viewSize.x) : 1,
                     viewSize.y != 0 ? static_cast<float>(vh) / std::fabs(viewSize.y) : 1});
    DrawSink sink = RenderAccess::Sink(&s.batcher, &cam, view);
    uint32_t mask = cam.cullingMask;
    for (Renderer* r : s.drawList) {
        int layer = r->gameObject().layer();
        if (!(mask & (1u << (layer & 31)))) continue;
        if (!r->bounds().Overlaps(view)) continue;
        RenderAccess::ForRenderer(sink, &r->material);
        if (r->maskInteraction != SpriteMaskInteraction::None) ++s.stats.maskedRenderers;
        r->Submit(sink);
        ++s.stats.renderers;
    }
    s.stats.vertices += static_cast<int>(s.batcher.vertexCount());
    s.stats.drawCalls += s.batcher.Flush(view, &s.stats.batchesBrokenByMaterial);
    ++s.stats.cameras;
    // Leaves the screen bound, so drawing after a camera with a target texture does not land in
    // that texture.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void DrawOverlays() {
    State& s = S();
    if (s.overlays.empty()) return;
    int w = Camera::screenWidth(), h = Camera::screenHeight();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    CommonGlState();
    glViewport(0, 0, w, h);
    s.batcher.Begin();
    s.overlayImpl.batcher = &s.batcher;
    s.overlayImpl.clips.clear();
    OverlayBatch batch = RenderAccess::Overlay(&s.overlayImpl, w, h);
    // A drawer may remove itself or others while drawing: walk a copy and skip the ones gone meanwhile.
    s.overlayScratch.assign(s.overlays.begin(), s.overlays.end());
    for (const Overlay& o : s.overlayScratch) {
        // Looked up by id before the drawer is touched, since its pointer may be dangling by now.
        // An overlay added during the walk is not in the copy and waits for the next frame.
        bool present = std::any_of(s.overlays.begin(), s.overlays.end(), [&](const Overlay& x) { return x.id == o.id; });
        if (!present) continue;
        o.drawer->DrawOverlay(batch);
        while (!s.overlayImpl.clips.empty()) batch.PopClipRect();  // an unbalanced push ends with its drawer
    }
    s.stats.vertices += static_cast<int>(s.batcher.vertexCount());
    s.stats.drawCalls += s.batcher.Flush({{0, 0}, {static_cast<float>(w), static_cast<float>(h)}});
}

void CollectCameras() {
    auto& cams = S().cameras;
    cams.clear();
    for (Camera* c : Camera::allCameras())
        if (Drawable(*c)) cams.push_back(c);
    // Target cameras first, then the screen; ascending depth; insertion sort keeps equal depths in creation order.
    auto before = [](const Camera* a, const Camera* b) {
        // Targets come first so that a screen camera can show a texture drawn in the same frame. A
        // screen camera of depth 0, a target camera of depth 5 and a screen camera of depth -1 end
        // up as target, -1, 0.
        bool at = a->targetTexture != nullptr, bt = b->targetTexture != nullptr;
        if (at != bt) return at;
        return a->depth < b->depth;
    };
    for (size_t i = 1; i < cams.size(); ++i)
        for (size_t j = i; j > 0 && before(cams[j], cams[j - 1]); --j) std::swap(cams[j], cams[j - 1]);
}
}  // namespace

void RenderSystem::Install(RenderDevice& device) {
    State& s = S();
    s.device = &device;
    if (s.hook >= 0) return;
    s.hook = FrameLoop::AddHook(Stage::Draw, [] {
        State& st = S();
        // The stored pointer is compared before it is used, so the hook does nothing while the
        // device is gone or another one is current.
        if (!st.device || RenderDevice::Current() != st.device) return;
        RenderFrame();
        if (!st.device->headless()) st.device->Present();
    });
    // Pictures made for their first use are painted in the frames after the first, a little at a time, so none
    // holds up the frame that first shows it (opening the spawn panel would paint them all at once).
    s.framesRun = 0;
    s.paintHook = FrameLoop::AddHook(Stage::PaintPictures, [] {
        if (S().framesRun++ > 0) Atlas::Shared().PaintWaiting(kPaintSeconds);
    });
}

void RenderSystem::Uninstall() {
    State& s = S();
    if (s.hook >= 0) FrameLoop::RemoveHook(s.hook);
    if (s.paintHook >= 0) FrameLoop::RemoveHook(s.paintHook);
    s.hook = s.paintHook = -1;
    s.device = nullptr;
}

bool RenderSystem::installed() { return S().hook >= 0; }

bool RenderSystem::RenderFrame() {
    RenderDevice* dev = RenderDevice::Current();
    if (!dev) return false;
    State& s = S();
    s.stats = {};
    Camera::SetScreenSize(dev->drawableWidth(), dev->drawableHeight());
    BuildDrawList();
    CollectCameras();
    bool screenCleared = false;
    for (Camera* c : s.cameras) {
        // The whole screen is cleared once, before the first screen camera, so areas that no
        // camera covers show screenClear and later cameras keep what is already drawn.
        if (!c->targetTexture && !screenCleared) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            CommonGlState();
            glViewport(0, 0, Camera::screenWidth(), Camera::screenHeight());
            glClearColor(s.screenClear.r, s.screenClear.g, s.screenClear.b, s.screenClear.a);
            glClear(GL_COLOR_BUFFER_BIT);
            screenCleared = true;
        }
        DrawCamera(*c);
    }
    // With no screen camera the clear still happens, so overlays do not draw over the previous
    // frame.
    if (!screenCleared) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        CommonGlState();
        glViewport(0, 0, Camera::screenWidth(), Camera::screenHeight());
        glClearColor(s.screenClear.r, s.screenClear.g, s.screenClear.b, s.screenClear.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    DrawOverlays();
    return true;
}

// Draws one camera at once, without checking that it is enabled, clearing the whole screen or
// drawing overlays. It rebuilds the draw list and resets the stats, so stats() then describes this
// camera alone.
bool RenderSystem::RenderCamera(Camera& camera) {
    RenderDevice* dev = RenderDevice::Current();
    if (!dev) return false;
    State& s = S();
    s.stats = {};
    Camera::SetScreenSize(dev->drawableWidth(), dev->drawableHeight());
    BuildDrawList();
    return DrawCamera(camera);
}

const RenderStats& RenderSystem::stats() { return S().stats; }

}  // namespace engine
