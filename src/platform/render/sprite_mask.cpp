/*
 * Keeps a list of the living masks and gives each one an outline in local space, a world box and
 * the sorting group it belongs to. Constructors add the mask to the list and the destructor takes
 * it out, so the list holds disabled masks too. Setters and enabling or disabling raise a version
 * number, which SpriteRenderer compares to learn that a clipped shape is out of date.
 */
#include "platform/render/sprite_mask.h"
#include "platform/render/sorting_group.h"
#include "platform/scene/game_object.h"
#include <limits>

namespace engine {

namespace {
std::vector<SpriteMask*>& Registry() {
    // Never destroyed: objects still alive at exit (templates, kept objects) leave this list as they go.
    static auto* masks = new std::vector<SpriteMask*>;
    return *masks;
}
}  // namespace

SpriteMask::SpriteMask() {
    _registryIndex = static_cast<uint32_t>(Registry().size());
    Registry().push_back(this);
}

// The copy takes its own place in the list, and its outline version starts again at 1.
SpriteMask::SpriteMask(const SpriteMask& other)
    : Component(other),
      _sprite(other._sprite),
      _alphaCutoff(other._alphaCutoff),
      _polygon(other._polygon),
      _usePolygon(other._usePolygon) {
    _registryIndex = static_cast<uint32_t>(Registry().size());
    Registry().push_back(this);
}

SpriteMask::~SpriteMask() {
    // Removal in constant time: the last mask moves into the freed place and learns its new index.
    // The list order therefore changes as masks die.
    auto& r = Registry();
    SpriteMask* last = r.back();
    r[_registryIndex] = last;
    last->_registryIndex = _registryIndex;
    r.pop_back();
}

const std::vector<SpriteMask*>& SpriteMask::All() { return Registry(); }

void SpriteMask::OnEnable() { ++_outlineVersion; }
void SpriteMask::OnDisable() { ++_outlineVersion; }

void SpriteMask::SetSprite(SpritePtr s) {
    _sprite = std::move(s);
    ++_outlineVersion;
}

void SpriteMask::SetAlphaCutoff(float cutoff) {
    _alphaCutoff = Mathf::Clamp01(cutoff);
    ++_outlineVersion;
}

void SpriteMask::SetPolygon(std::vector<std::vector<Vector2>> paths) {
    _polygon = std::move(paths);
    _usePolygon = true;
    ++_outlineVersion;
}

void SpriteMask::ClearPolygon() {
    _polygon.clear();
    _usePolygon = false;
    ++_outlineVersion;
}

const std::vector<std::vector<Vector2>>& SpriteMask::LocalOutline() const {
    static const std::vector<std::vector<Vector2>> none;
    // A set polygon wins over the sprite, even when it has no paths.
    if (_usePolygon) return _polygon;
    if (_sprite) return _sprite->AlphaOutline(_alphaCutoff);
    return none;
}

SortingGroup* SpriteMask::sortingGroup() const {
    SortingGroup* nearest = gameObject().GetComponentInParent<SortingGroup>();
    // A disabled group does not count, so the search goes on upwards for an enabled one.
    if (!nearest || nearest->isActiveAndEnabled()) return nearest;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        std::vector<SortingGroup*> gs;
        t->gameObject().GetComponents(gs);
        for (SortingGroup* g : gs)
            if (g->isActiveAndEnabled()) return g;
    }
    return nullptr;
}

Bounds2 SpriteMask::bounds() const {
    const Matrix2D& m = transform().localToWorldMatrix();
    float inf = std::numeric_limits<float>::infinity();
    Bounds2 b{{inf, inf}, {-inf, -inf}};
    for (auto& path : LocalOutline())
        for (Vector2 p : path) b.Encapsulate(m.MultiplyPoint(p));
    // Still inside out means the outline had no points: give an empty box at the mask's position.
    if (b.min.x > b.max.x) {
        Vector2 c = m.Translation();
        return {c, c};
    }
    return b;
}

}  // namespace engine
