/*
 * When a contact begins, picks a random stain template and hands it to the Splatter found through
 * the other object; objects without one are left alone.
 */
#include "damage/spawn_on_collision.h"
#include "damage/splatter.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/random.h"

namespace Korvane {

using namespace engine;

void SpawnOnCollision::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.otherObject;
    if (!other || _templates.empty()) return;
    Splatter* splatter = other->GetComponentInChildren<Splatter>();
    if (!splatter) return;
    // With no contact points reported, this object's own position stands in, and ClosestPoint then
    // moves it onto the other collider if there is one.
    Vector2 contact = collision.contactCount > 0 ? collision.contacts[0].point : Vector2(transform().position());
    Vector2 point = collision.otherCollider ? collision.otherCollider->ClosestPoint(contact) : contact;
    const Ref<GameObject>& stain = _templates[static_cast<size_t>(Random::Range(0, static_cast<int>(_templates.size())))];
    if (stain) splatter->AddSplat(stain.get(), point);
}

}  // namespace Korvane
