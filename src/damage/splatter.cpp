/*
 * Places stains on an object and bounds how many are on record. Awake gives the object a sorting
 * group and an outline mask; AddSplat instantiates a stain, makes it a child, corrects its scale,
 * ties it to the mask and appends it to SplatsTotal. All Splatters share that list, so a stain on
 * one object can push out the oldest one on another.
 */
#include "damage/splatter.h"
#include "damage/janitor.h"
#include "platform/render/sorting_group.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/random.h"
#include "platform/scene/templates.h"

namespace Korvane {

std::unique_ptr<std::vector<engine::Ref<engine::GameObject>>> Splatter::SplatsTotal;

int Splatter::LiveSplats() {
    if (!SplatsTotal) return 0;
    int n = 0;
    // A stain that has been destroyed leaves an empty reference in the list, which is not counted.
    for (const engine::Ref<engine::GameObject>& s : *SplatsTotal) n += s ? 1 : 0;
    return n;
}

void Splatter::Awake() {
    if (!SplatsTotal) SplatsTotal = std::make_unique<std::vector<engine::Ref<engine::GameObject>>>();

    // The drawings, the outline mask and the stains sort and mask as one unit.
    engine::SortingGroup* group = GetComponent<engine::SortingGroup>();
    if (!group) group = gameObject().AddComponent<engine::SortingGroup>();
    group->sortingOrder = _sortingOrder;
    _sortingGroup = group;

    // A template may bring the outline mask of its own (a plank's, sized with the plank): stains keep to that one.
    if (_spriteMask) return;
    engine::SpriteRenderer* sprite = GetComponentInChildren<engine::SpriteRenderer>(true);
    // The mask hangs under the drawing's own transform, so it moves with the drawing.
    engine::Transform& holder = sprite ? sprite->transform() : transform();
    engine::GameObject* mask = engine::GameObject::Create("Mask", &holder);
    engine::SpriteMask* spriteMask = mask->AddComponent<engine::SpriteMask>();
    spriteMask->SetSprite(sprite && sprite->sprite ? sprite->sprite : engine::Sprite::Square());
    // A custom scale of all zeros means unset and becomes 1.
    mask->transform().SetLocalScale(_customScale == engine::Vector3(0, 0, 0) ? engine::Vector3(1, 1, 1) : _customScale);
    mask->transform().SetLocalPosition({0, 0, 0});
    mask->transform().SetRotation(holder.rotation());
    mask->transform().Translate({_positionOffset.x, _positionOffset.y, 0});
    _spriteMask = spriteMask;
}

void Splatter::AddSplat(const engine::GameObject* stainTemplate, engine::Vector2 point) {
    if (!stainTemplate || !stainTemplate->IsAlive() || !point.IsFinite()) return;
    float angle = engine::Random::Range(0.0f, 360.0f);
    engine::GameObject* stain = Instantiate(*stainTemplate, engine::Vector3(point, zOffset), angle, nullptr);
    if (!stain) return;
    // Read before SetParent, which rewrites the local scale to keep the world size.
    engine::Vector3 s = stain->transform().localScale();
    stain->transform().SetParent(&transform(), true);
    // The stain keeps its template's size in the world, whatever this object's scale.
    engine::Vector3 ps = transform().lossyScale();
    // A template scale of 1 under a parent scaled 2 becomes 1 / 2 = 0.5; a parent scale of 0 gives
    // 0 instead of a division by zero.
    stain->transform().SetLocalScale({ps.x != 0 ? s.x / ps.x : 0.0f, ps.y != 0 ? s.y / ps.y : 0.0f, 0});
    if (engine::SpriteRenderer* sprite = stain->GetComponent<engine::SpriteRenderer>())
        sprite->maskInteraction = _visibleInside ? engine::SpriteMaskInteraction::VisibleInsideMask
                                                 : engine::SpriteMaskInteraction::VisibleOutsideMask;

    if (!SplatsTotal) SplatsTotal = std::make_unique<std::vector<engine::Ref<engine::GameObject>>>();
    auto& all = *SplatsTotal;
    all.emplace_back(stain);
    if (all.size() > kMaxSplats) {
        // The 2001st entry pushes out the first. The list drops it at once, while its object lives
        // on for the half-second fade; an entry whose stain is already gone is just erased.
        if (engine::GameObject* oldest = all.front().get())
            if (FadeAndDestroy* fade = oldest->GetComponent<FadeAndDestroy>()) fade->ForceRemove();
        all.erase(all.begin());
    }
}

}  // namespace Korvane
