/*
 * On first contact, looks for a Splatter on the other object and, if there is one, hands it a
 * randomly picked template and a point; the Splatter does the placing.
 */
#include "damage/spawn_on_collision.h"
#include "damage/splatter.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/random.h"

namespace Korvane {

void SpawnOnCollision::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.otherObject;
    if (!other || _templates.empty()) return;
    Splatter* splatter = other->GetComponentInChildren<Splatter>();
    if (!splatter) return;
    engine::Vector2 contact =
        collision.contactCount > 0 ? collision.contacts[0].point : engine::Vector2(transform().position());
    // The nearest point of the struck collider is used because the contact, above all the fallback
    // position, may lie off it.
    engine::Vector2 point = collision.otherCollider ? collision.otherCollider->ClosestPoint(contact) : contact;
    const engine::Ref<engine::GameObject>& stain =
        _templates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_templates.size())))];
    if (stain) splatter->AddSplat(stain.get(), point);
}

}  // namespace Korvane
