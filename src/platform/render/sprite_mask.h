#pragma once
// A mask outline: the opaque part of a sprite (traced from its alpha) or a polygon given in local units, placed by
// the object's transform. Several masks of one sorting group combine (their union). A mask acts only on renderers
// of its own sorting group (the nearest group at or above each; no group matches no group) whose maskInteraction is
// VisibleInsideMask or VisibleOutsideMask. A mask is never drawn itself.
#include "platform/render/sprite.h"
#include "platform/scene/component.h"
#include <cstdint>
#include <vector>

namespace engine {

class SortingGroup;

class SpriteMask : public Component {
public:
    SpriteMask();
    SpriteMask(const SpriteMask& other);
    ~SpriteMask() override;

    // The outline from a sprite (its alpha above alphaCutoff), or, if set, the polygon paths (local units; a path
    // inside another is a hole).
    void SetSprite(SpritePtr s);
    const SpritePtr& sprite() const { return _sprite; }
    void SetAlphaCutoff(float cutoff);
    float alphaCutoff() const { return _alphaCutoff; }
    void SetPolygon(std::vector<std::vector<Vector2>> paths);
    void ClearPolygon();

    // The outline paths in the mask's local space.
    const std::vector<std::vector<Vector2>>& LocalOutline() const;
    // Changes whenever the outline changes (sprite, cutoff, polygon).
    uint32_t outlineVersion() const { return _outlineVersion; }
    SortingGroup* sortingGroup() const;
    Bounds2 bounds() const;   // world box of the outline

    static const std::vector<SpriteMask*>& All();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    SpritePtr _sprite;
    float _alphaCutoff = 0.2f;
    std::vector<std::vector<Vector2>> _polygon;
    bool _usePolygon = false;
    uint32_t _outlineVersion = 1;
    uint32_t _registryIndex = 0;
};

}  // namespace engine
