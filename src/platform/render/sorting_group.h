#pragma once
// Sorts every renderer at or below its object together, as one unit with the group's own layer and order; groups
// nest. Sprite masks act only on the renderers of their own (nearest) group.
#include "platform/scene/component.h"
#include <string>
#include <string_view>
#include <vector>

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

    // The nearest enabled group above it (null when none); found again when it or an object above it gets another
    // parent or a group above it is turned on or off.
    SortingGroup* parentGroup() const;
    // Engine side: the nearest enabled group on `from` or above it.
    static SortingGroup* NearestEnabled(const Transform* from);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnParentChanged() override;

private:
    friend class RenderSystem;
    friend struct RenderAccess;
    static void ForgetBelow(const Transform& t);
    static std::vector<SortingGroup*>& Scratch();
    uint64_t _creation = 0;
    mutable SortingGroup* _parent = nullptr;
    mutable bool _parentKnown = false;
    // Per-frame bookkeeping of the render system's sort.
    uint64_t _frameStamp = 0;
    int _node = 0;
};

}  // namespace engine
