/*
 * Spans a band between the touch-down point and the pointer, and turns two such corners into a
 * physics query. A RubberBand goes through Begin, then Follow once a frame, then End; when Follow
 * returns true the caller runs its query before calling End. The tool's busy flag goes up in Begin
 * and down in End.
 */
#include "tools/area_selector.h"
#include "core/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include <cmath>

namespace Korvane {

using engine::Collider;
using engine::GameObject;
using engine::Physics;
using engine::Vector2;
using engine::Vector3;

GameObject* AreaSelector::Create(const GameObject& selectorTemplate, Vector3 start) {
    GameObject* band = Instantiate(selectorTemplate, Vector3(start.x, start.y, kDepth), 0);
    if (Collider* collider = band->GetComponentInChildren<Collider>(true)) collider->SetTrigger(true);
    return band;
}

void AreaSelector::Stretch(GameObject& band, Vector3 start, Vector3 pointer) {
    // The pivot is the top-left corner: x grows to the right, the negated y downward.
    band.transform().SetLocalScale({pointer.x - start.x, -(pointer.y - start.y), 0});
}

bool AreaSelector::HasArea(Vector2 cornerA, Vector2 cornerB) {
    Vector2 size = cornerB - cornerA;
    // Both sides must reach 0.01, so a drag of 3 by 0.005 holds no area. Signs are dropped, so the
    // corners may come in either order.
    return std::abs(size.x) >= kMinSide && std::abs(size.y) >= kMinSide;
}

std::vector<Collider*> AreaSelector::BodyColliders(Vector2 cornerA, Vector2 cornerB) {
    std::vector<Collider*> out;
    if (!cornerA.IsFinite() || !cornerB.IsFinite() || !HasArea(cornerA, cornerB)) return out;
    for (Collider* c : Physics::OverlapAreaAll(cornerA, cornerB))
        if (c->attachedRigidbody()) out.push_back(c);
    return out;
}

void RubberBand::Begin(const GameObject& selectorTemplate) {
    *_inUse = true;
    _start = Input::WorldPosition();
    _band = AreaSelector::Create(selectorTemplate, _start);
}

bool RubberBand::Follow() {
    GameObject* band = _band.get();
    // Without a band a lift reads as false, so a press that started no band ends no selection.
    if (!band) return false;
    if (Input::Hold()) AreaSelector::Stretch(*band, _start, Input::WorldPosition());
    return Input::Up();
}

void RubberBand::End() {
    if (GameObject* band = _band.get()) engine::Destroy(band);
    _band = nullptr;
    *_inUse = false;
}

}  // namespace Korvane
