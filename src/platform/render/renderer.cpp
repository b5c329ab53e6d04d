/*
 * Registers every living renderer, turns the quads and meshes they submit into space reserved in
 * the batcher, and finds the sorting group each one belongs to. Group lookups are remembered in
 * both Renderer and SortingGroup, and the hooks for changed parents, changed components and groups
 * turned on or off clear them, so the next question searches again. Renderers and groups draw
 * their creation numbers from one counter, which makes the two comparable.
 */
#include "platform/render/renderer.h"
#include "platform/render/batcher.h"
#include "platform/render/sorting_group.h"
#include "platform/render/sorting_layers.h"
#include "platform/scene/game_object.h"
#include <cmath>

namespace engine {

namespace {
std::vector<Renderer*>& Registry() {
    // Never destroyed: objects still alive at exit (templates, kept objects) leave this list as they go.
    static auto* renderers = new std::vector<Renderer*>;
    return *renderers;
}
uint64_t g_creation = 0;

// Clamps to 0..1 and rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t Byte(float v) {
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}
}  // namespace

// Red sits in the lowest byte, which a little-endian machine stores first. Opaque red packs to
// 0xff0000ff.
uint32_t Vertex::Pack(Color c) {
    return static_cast<uint32_t>(Byte(c.r)) | (static_cast<uint32_t>(Byte(c.g)) << 8) |
           (static_cast<uint32_t>(Byte(c.b)) << 16) | (static_cast<uint32_t>(Byte(c.a)) << 24);
}

// ---- DrawSink ----

void DrawSink::AddQuad(const TexturePtr& texture, const Vector2 corners[4], Rect uv, Color color) {
    Vector2 uvs[4] = {{uv.x, uv.y}, {uv.x + uv.width, uv.y}, {uv.x + uv.width, uv.y + uv.height},
                      {uv.x, uv.y + uv.height}};
    AddQuad(texture, corners, uvs, color);
}

void DrawSink::AddQuad(const TexturePtr& texture, const Vector2 corners[4], const Vector2 uvs[4], Color color) {
    Mesh m = AddMesh(texture, 4, 6);
    uint32_t c = Vertex::Pack(color);
    for (int i = 0; i < 4; ++i) m.vertices[i] = {corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, c};
    // Two triangles sharing the diagonal from bottom-left to top-right; indices count from the
    // quad's own first vertex.
    static const uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) m.indices[i] = kQuad[i];
}

DrawSink::Mesh DrawSink::AddMesh(const TexturePtr& texture, int vertexCount, int indexCount) {
    // Static because the batcher receives the material by reference, which a local would not
    // outlast.
    static Material fallback;
    // A material given to SetMaterial wins over the renderer's own, and the default one serves
    // when neither is set.
    const Material* mat = _material ? _material : (_rendererMaterial ? _rendererMaterial : &fallback);
    Texture* tex = texture ? texture.get() : Texture::White().get();
    // Negative counts are taken as 0.
    return _batcher->Reserve(*mat, tex, vertexCount < 0 ? 0 : vertexCount, indexCount < 0 ? 0 : indexCount, _uvRect);
}

// Only the pointer is kept, so the material must stay alive while meshes are added with it.
void DrawSink::SetMaterial(const Material* material) { _material = material; }

bool DrawSink::clearStaysClear() const {
    const Material* mat = _material ? _material : _rendererMaterial;
    return mat ? mat->drawShader()->clearStaysClear() : Material::Sprite().drawShader()->clearStaysClear();
}
void DrawSink::SetUvRect(Rect uv) { _uvRect = uv; }

// ---- Renderer ----

Renderer::Renderer() { Register(); }

// The copy takes the settings but gets its own registry slot and a later creation number, and it
// looks up its group afresh, since it may sit under a different parent.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      sortingLayerID(other.sortingLayerID),
      sortingOrder(other.sortingOrder),
      maskInteraction(other.maskInteraction),
      material(other.material) {
    Register();
}

void Renderer::Register() {
    _creation = ++g_creation;
    // Taken before the push, so it is the slot this renderer is about to fill.
    _registryIndex = static_cast<uint32_t>(Registry().size());
    Registry().push_back(this);
}

// Removes in constant time by moving the last entry into the freed slot: of five entries, removing
// slot 1 puts entry 4 there. The moved renderer must learn its new index or its own removal would
// hit the wrong slot. Removing the last entry just assigns it to itself.
Renderer::~Renderer() {
    auto& r = Registry();
    Renderer* last = r.back();
    r[_registryIndex] = last;
    last->_registryIndex = _registryIndex;
    r.pop_back();
}

// Removals reorder this list, so it is not in creation order, and renderers must not be made or
// destroyed while walking it.
const std::vector<Renderer*>& Renderer::All() { return Registry(); }

const std::string& Renderer::sortingLayerName() const { return SortingLayers::IDToName(sortingLayerID); }

void Renderer::SetSortingLayerName(std::string_view name) {
    int id = SortingLayers::NameToID(name);
    // Id 0 is a real layer, so only negative ids are turned away.
    if (id >= 0) sortingLayerID = id;
}

SortingGroup* Renderer::sortingGroup() const {
    // A separate flag is needed because null is a valid answer, meaning no group.
    if (!_groupKnown) {
        _group = SortingGroup::NearestEnabled(&transform());
        _groupKnown = true;
    }
    return _group;
}

// Only forgets; several changes in a row cost a single search when the group is next asked for.
void Renderer::OnParentChanged() { _groupKnown = false; }
void Renderer::OnComponentsChanged() { _groupKnown = false; }

// ---- SortingGroup ----

SortingGroup::SortingGroup() : _creation(++g_creation) {}
SortingGroup::SortingGroup(const SortingGroup& other)
    : Component(other), sortingLayerID(other.sortingLayerID), sortingOrder(other.sortingOrder), _creation(++g_creation) {}
SortingGroup::~SortingGroup() = default;   // an enabled one was turned off first
void SortingGroup::OnEnable() { ForgetBelow(transform()); }
// Also keeps renderers and groups below from holding a pointer to a group that may be about to be
// destroyed.
void SortingGroup::OnDisable() { ForgetBelow(transform()); }
void SortingGroup::OnParentChanged() { _parentKnown = false; }

// Climbs from `from` to the root and returns the first enabled group met. A null `from` gives
// null, which parentGroup relies on for a root object.
SortingGroup* SortingGroup::NearestEnabled(const Transform* from) {
    for (const Transform* t = from; t; t = t->parent()) {
        std::vector<SortingGroup*>& here = Scratch();
        here.clear();
        t->gameObject().GetComponents(here);
        for (SortingGroup* g : here)
            if (g->isActiveAndEnabled()) return g;
    }
    return nullptr;
}

// One list shared by all searches, so its memory is reused; its contents last only until the next
// search.
std::vector<SortingGroup*>& SortingGroup::Scratch() {
    static std::vector<SortingGroup*> scratch;
    return scratch;
}

SortingGroup* SortingGroup::parentGroup() const {
    if (!_parentKnown) {
        // Starts at the parent, otherwise an enabled group would find itself.
        _parent = NearestEnabled(transform().parent());
        _parentKnown = true;
    }
    return _parent;
}

// The renderers and groups here and below find their group again when next asked.
void SortingGroup::ForgetBelow(const Transform& t) {
    std::vector<Renderer*> renderers;
    t.gameObject().GetComponentsInChildren(renderers, true);
    // Renderers that belong to a nearer nested group are reset too; that costs them one more
    // search and gives the same answer.
    for (Renderer* r : renderers) r->_groupKnown = false;
    std::vector<SortingGroup*> groups;
    t.gameObject().GetComponentsInChildren(groups, true);
    for (SortingGroup* g : groups) g->_parentKnown = false;
}

const std::string& SortingGroup::sortingLayerName() const { return SortingLayers::IDToName(sortingLayerID); }

void SortingGroup::SetSortingLayerName(std::string_view name) {
    int id = SortingLayers::NameToID(name);
    if (id >= 0) sortingLayerID = id;
}

}  // namespace engine
