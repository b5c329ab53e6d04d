#pragma once
// An object that can be stained. A stain is placed at a random angle, keeps its template's size in the world, is
// clipped to the object's outline by a mask made from the object's drawing, and counts against a limit of 2000
// stains across the whole game: the oldest fades out when a new one passes it.
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class SortingGroup;
class SpriteMask;
}  // namespace engine

namespace Korvane {

class Splatter : public engine::Component {
public:
    static constexpr size_t kMaxSplats = 2000;
    // Every stain placed through any Splatter, oldest first; made by the first Splatter and never cleared.
    static std::unique_ptr<std::vector<engine::Ref<engine::GameObject>>> SplatsTotal;

    bool _visibleInside = true;
    int _sortingOrder = 0;
    engine::Vector2 _positionOffset;
    engine::Vector3 _customScale{0, 0, 0};
    float zOffset = -5;
    engine::Ref<engine::SortingGroup> _sortingGroup;
    engine::Ref<engine::SpriteMask> _spriteMask;

    // Places one copy of `stainTemplate` at `point`.
    void AddSplat(const engine::GameObject* stainTemplate, engine::Vector2 point);

    // Live stains in SplatsTotal.
    static int LiveSplats();

protected:
    void Awake() override;
};

}  // namespace Korvane
