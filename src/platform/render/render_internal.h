#pragma once
// Internal to the drawing module: the per-frame table of sprite masks by sorting group, filled by the render system
// before renderers are submitted.
#include "platform/render/sprite_mask.h"
#include "platform/scene/math.h"

namespace engine {

class SortingGroup;

struct MaskEntry {
    const SortingGroup* group;
    SpriteMask* mask;
    Bounds2 bounds;
};

// The active masks of `group` (null: masks in no group) found for the current drawing.
void MasksOfGroup(const SortingGroup* group, const MaskEntry*& first, int& count);
// Rebuilds the table from every active, enabled mask (the render system calls it once per frame).
void RefreshMaskTable();
void CountMaskClip();

}  // namespace engine
