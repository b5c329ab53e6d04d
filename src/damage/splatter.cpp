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

using namespace engine;

std::unique_ptr<std::vector<Ref<GameObject>>> Splatter::SplatsTotal;

int Splatter::LiveSplats() {
    if (!SplatsTotal) return 0;
    int n = 0;
    for (const Ref<GameObject>& s : *SplatsTotal) n += s ? 1 : 0;
    return n;
}

void Splatter::Awake() {
    if (!SplatsTotal) SplatsTotal = std::make_unique<std::vector<Ref<GameObject>>>();

    // The drawings, the outline mask and the stains sort and mask as one unit.
    SortingGroup* group = GetComponent<SortingGroup>();
    if (!group) group = gameObject().AddComponent<SortingGroup>();
    group->sortingOrder = _sortingOrder;
    _sortingGroup = group;

    // A template may bring the outline mask of its own (a plank's, sized with the plank): stains keep to that one.
    if (_spriteMask) return;
    SpriteRenderer* sprite = GetComponentInChildren<SpriteRenderer>(true);
    Transform& holder = sprite ? sprite->transform() : transform();
    GameObject* mask = GameObject::Create("Mask", &holder);
    SpriteMask* spriteMask = mask->AddComponent<SpriteMask>();
    spriteMask->SetSprite(sprite && sprite->sprite ? sprite->sprite : Sprite::Square());
    mask->transform().SetLocalScale(_customScale == Vector3(0, 0, 0) ? Vector3(1, 1, 1) : _customScale);
    mask->transform().SetLocalPosition({0, 0, 0});
    mask->transform().SetRotation(holder.rotation());
    mask->transform().Translate({_positionOffset.x, _positionOffset.y, 0});
    _spriteMask = spriteMask;
}

void Splatter::AddSplat(const GameObject* stainTemplate, Vector2 point) {
    if (!stainTemplate || !stainTemplate->IsAlive() || !point.IsFinite()) return;
    float angle = Random::Range(0.0f, 360.0f);
    GameObject* stain = Instantiate(*stainTemplate, Vector3(point, zOffset), angle, nullptr);
    if (!stain) return;
    Vector3 s = stain->transform().localScale();
    stain->transform().SetParent(&transform(), true);
    // The stain keeps its template's size in the world, whatever this object's scale.
    Vector3 ps = transform().lossyScale();
    stain->transform().SetLocalScale({ps.x != 0 ? s.x / ps.x : 0.0f, ps.y != 0 ? s.y / ps.y : 0.0f, 0});
    if (SpriteRenderer* sprite = stain->GetComponent<SpriteRenderer>())
        sprite->maskInteraction =
            _visibleInside ? SpriteMaskInteraction::VisibleInsideMask : SpriteMaskInteraction::VisibleOutsideMask;

    if (!SplatsTotal) SplatsTotal = std::make_unique<std::vector<Ref<GameObject>>>();
    auto& all = *SplatsTotal;
    all.emplace_back(stain);
    if (all.size() > kMaxSplats) {
        if (GameObject* oldest = all.front().get())
            if (FadeAndDestroy* fade = oldest->GetComponent<FadeAndDestroy>()) fade->ForceRemove();
        all.erase(all.begin());
    }
}

}  // namespace Korvane
