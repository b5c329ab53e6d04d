#include "construction/glue.h"
#include "core/options.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include <cmath>
#include <vector>

namespace Korvane {

using engine::Collider;
using engine::Vector2;

engine::Collider* Glue::triggerCollider() const { return _triggerCollider.get(); }

void Glue::Awake() {
    std::vector<Collider*> colliders = gameObject().GetComponents<Collider>();
    if (colliders.size() > 1) {
        _triggerCollider = colliders[1];
        // The sticky side is part of the object: it never touches the object's own body.
        engine::Physics::IgnoreCollision(colliders[0], colliders[1]);
    }
    DetachForce = Options::GlueStickiness;
    if (!std::isfinite(DetachForce) || DetachForce < 0) {
        engine::Log::Warning("Glue on '{}': the glue strength {} is no break force; the welds hold at the usual {}",
                             gameObject().name(), DetachForce, 2000);
        DetachForce = 2000;
    }
    if (MaxConnections < 0)
        engine::Log::Warning("Glue on '{}': a connection limit of {} means no limit", gameObject().name(),
                             MaxConnections);
}

void Glue::OnCollisionEnter(const engine::Collision& collision) {
    if (MaxConnections > 0 && _connections >= MaxConnections) return;
    if (Collider* trigger = _triggerCollider.get()) {
        const engine::ContactPoint* onStickySide = nullptr;
        for (int i = 0; i < collision.contactCount && !onStickySide; ++i)
            if (trigger->OverlapPoint(collision.contacts[i].point)) onStickySide = &collision.contacts[i];
        if (!onStickySide) return;
        // Lay the sticky side flat against the surface: the object's up axis along the surface's normal.
        Vector2 n = onStickySide->normal;
        transform().SetRotation(std::atan2(-n.x, n.y) * engine::kRad2Deg);
    }
    auto* weld = gameObject().AddComponent<engine::FixedJoint>();
    weld->SetDampingRatio(kWeldDampingRatio);
    weld->SetFrequency(kWeldFrequency);
    weld->SetBreakForce(DetachForce);
    // The weld holds the two where they met; without a body on the other side it holds this object in the world.
    weld->SetConnectedBody(collision.otherBody);
    weld->SetAutoConfigureConnectedAnchor(false);
    ++_connections;
}

void Glue::OnJointBreak(engine::Joint& joint) { --_connections; }

}  // namespace Korvane
