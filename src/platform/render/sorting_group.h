#pragma once
// Sorts every renderer at or below its object together, as one unit with the group's own layer and order; groups
// nest. Sprite masks act only on the renderers of their own (nearest) group.
#include "platform/scene/component.h"
#include <string>
#include <string_view>

namespace engine {

class SortingGroup : public Component {
public:
    SortingGroup();
    SortingGroup(const SortingGroup& other);
    ~SortingGroup() override;

    int sortingLayerID = 0;
    int sortingOrder = 0;
    const std::string& sortingLayerName() const;
    void SetSortingLayerName(std::string_view name);   // unknown names leave the layer unchanged

    // Engine side: changes whenever a group is created, removed, enabled or disabled anywhere.
    static uint64_t version() { return _version; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    friend struct RenderAccess;
    static inline uint64_t _version = 1;
    uint64_t _creation = 0;
    // Per-frame bookkeeping of the render system's sort.
    uint64_t _frameStamp = 0;
    int _node = 0;
};

}  // namespace engine
