#include "construction/plank.h"
#include "construction/build_panel.h"
#include "core/audio.h"
#include "creatures/ignore_collision_between_children.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include <algorithm>
#include <chrono>
#include <vector>

namespace Korvane {

using engine::BoxCollider;
using engine::FixedJoint;
using engine::GameObject;
using engine::RaycastHit;
using engine::RigidBody;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

double MillisecondsSinceEpoch() {
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

void SetAlpha(engine::SpriteRenderer* renderer, float alpha) {
    if (renderer) renderer->color.a = alpha;
}

}  // namespace

void Plank::Awake() {
    _rigidBody = GetComponent<RigidBody>();
    std::vector<BoxCollider*> boxes = gameObject().GetComponentsInChildren<BoxCollider>(true);
    if (!boxes.empty()) _collisionCollider = boxes[0];
    if (boxes.size() > 1) _triggerCollider = boxes[1];
    _renderer = GetComponentInChildren<engine::SpriteRenderer>(true);
    _spriteMask = GetComponentInChildren<engine::SpriteMask>(true);
    // A plank still being drawn is a see-through ghost of the plank it will be.
    if (!IsBuilt()) SetAlpha(_renderer.get(), GhostAlpha);
}

void Plank::Start() {
    if (IsBuilt() || _isDrawn) return;
    Vector2 from = transform().position();
    Build(from, from + transform().right() * Length());
}

RigidBody* Plank::rigidBody() const { return _rigidBody.get(); }
BoxCollider* Plank::collisionCollider() const { return _collisionCollider.get(); }
BoxCollider* Plank::triggerCollider() const { return _triggerCollider.get(); }

Vector2 Plank::WorldFrom() const { return transform().TransformPoint(Vector3(From, 0)); }
Vector2 Plank::WorldTo() const { return transform().TransformPoint(Vector3(To, 0)); }

int Plank::WeldCount() const { return static_cast<int>(gameObject().GetComponents<FixedJoint>().size()); }

float Plank::Length() const {
    if (engine::SpriteRenderer* r = _renderer.get()) return r->size().x;
    if (BoxCollider* c = _collisionCollider.get()) return c->size().x;
    return 0;
}

void Plank::SetLength(float length) {
    if (!std::isfinite(length)) return;
    length = std::clamp(length, 0.0f, kMaxLength);
    engine::SpriteRenderer* renderer = _renderer.get();
    // The board's thickness is the template's; only its length follows the drag.
    float height = renderer ? renderer->size().y : (_collisionCollider ? _collisionCollider->size().y : 0.2f);
    Vector2 size{length, height};
    if (renderer) renderer->SetSize(size);
    // Both colliders cover the drawing, which runs from the plank's origin (its start end) along its x axis.
    for (BoxCollider* box : gameObject().GetComponentsInChildren<BoxCollider>(true)) {
        box->SetSize(size);
        box->SetOffset({size.x / 2, 0});
    }
    if (engine::SpriteMask* mask = _spriteMask.get()) mask->transform().SetLocalScale({size.x, size.y, 1});
}

void Plank::Build(Vector2 from, Vector2 to) {
    if (!from.IsFinite() || !to.IsFinite()) {
        engine::Log::Error("Plank: cannot build a plank from ({}, {}) to ({}, {}): the ends must be finite points; "
                           "the plank is left out", from.x, from.y, to.x, to.y);
        engine::Destroy(&gameObject());
        return;
    }
    // The plank lies from `from` toward `to`, no shorter and no longer than a plank may be.
    Vector2 along = to - from;
    float length = along.magnitude();
    Vector2 direction = length > 1e-6f ? along / length : transform().right();
    if (length > kMaxLength)
        engine::Log::Warning("Plank: a plank {:.1f} long is cut to the longest plank, {:.0f}", length, kMaxLength);
    length = std::clamp(length, kMinLength, kMaxLength);
    to = from + direction * length;

    From = transform().InverseTransformPoint(Vector3(from, 0));
    To = transform().InverseTransformPoint(Vector3(to, 0));

    // A drawn plank was sized while it was drawn; one made by a blueprint is sized here.
    BuildPanel* panel = BuildPanel::Instance.get();
    if (!panel || !panel->gameObject().activeInHierarchy()) SetLength(length);

    Weld(from, to);

    if (BoxCollider* trigger = _triggerCollider.get()) trigger->SetEnabled(false);
    if (RigidBody* body = _rigidBody.get()) body->SetBodyType(engine::BodyType::Dynamic);
    if (BoxCollider* solid = _collisionCollider.get()) solid->SetEnabled(true);
    Timestamp = MillisecondsSinceEpoch();
    SetAlpha(_renderer.get(), 1);
}

void Plank::Weld(Vector2 from, Vector2 to) {
    BoxCollider* solid = _collisionCollider.get();
    float reach = solid ? solid->size().x : Vector2::Distance(from, to);
    Vector2 direction = (to - from).normalized();
    // Everything the plank lies across, nearest first: what its start end lies inside, then what the board
    // crosses on its way to the other end. One weld per crossed collider of a body (a human's limbs each get
    // one); scenery without a body holds nothing, and the plank never welds to itself.
    std::vector<RaycastHit> hits = engine::Physics::RaycastAll(from, {0, 0});
    for (const RaycastHit& hit : engine::Physics::RaycastAll(from, direction, reach))
        if (std::none_of(hits.begin(), hits.end(), [&](const RaycastHit& h) { return h.collider == hit.collider; }))
            hits.push_back(hit);

    std::vector<engine::Ref<engine::Collider>> crossed;
    for (const RaycastHit& hit : hits) crossed.emplace_back(hit.collider);
    RigidBody* own = _rigidBody.get();
    for (const engine::Ref<engine::Collider>& ref : crossed) {
        engine::Collider* collider = ref.get();
        RigidBody* body = collider ? collider->attachedRigidbody() : nullptr;
        if (!body || body == own) continue;
        if (collider->gameObject().CompareTag("Plank")) JoinGroupOf(collider->gameObject());

        auto* weld = gameObject().AddComponent<FixedJoint>();
        weld->SetAutoConfigureConnectedAnchor(false);
        weld->SetConnectedBody(body);
        weld->SetAnchor({0, 0});
        weld->SetConnectedAnchor(body->transform().InverseTransformPoint(transform().position()));
        weld->SetBreakForce(ForceToBreakJoint);
    }
}

void Plank::JoinGroupOf(GameObject& plankObject) {
    Transform* group = plankObject.transform().parent();
    if (!group) {
        group = &GameObject::Create("Construction")->transform();
        plankObject.transform().SetParent(group, true);
    }
    transform().SetParent(group, true);
    // The planks of a group are one construction: none of their colliders touch another.
    auto* ignore = group->gameObject().GetComponent<IgnoreCollisionBetweenChildren>();
    if (!ignore) ignore = group->gameObject().AddComponent<IgnoreCollisionBetweenChildren>();
    ignore->IgnoreAllChildrenBetweenEachOther();
}

void Plank::OnJointBreak(engine::Joint& joint) {
    if (!dynamic_cast<FixedJoint*>(&joint)) return;
    // The crack comes from the plank whose weld tore, so it is heard where it happens.
    if (Audio* audio = Audio::Instance.get())
        audio->MakeSound(JointBreakSound, transform().position(), nullptr, 1, 128, false, 0);
    StartRoutine(LeaveGroupIfLoose());
}

engine::Routine Plank::LeaveGroupIfLoose() {
    // By the end of the frame the torn weld is gone from the plank.
    engine::EndOfFrame endOfFrame;
    co_await endOfFrame;
    Transform* group = transform().parent();
    if (!group) co_return;
    // Only the plank's own welds keep it in the group; another plank welded onto this one does not.
    if (!gameObject().GetComponentsInChildren<FixedJoint>(true).empty()) co_return;
    auto* ignore = group->gameObject().GetComponent<IgnoreCollisionBetweenChildren>();
    if (group->childCount() >= 3) {
        if (ignore) ignore->UnIgnoreObject(&gameObject());
        transform().SetParent(nullptr, true);
        co_return;
    }
    // A group of two would be left with one member: it is no group any more.
    if (ignore) ignore->UnIgnoreAllChildrenBetweenEachOther();
    std::vector<Transform*> members(group->children().begin(), group->children().end());
    for (Transform* member : members) member->SetParent(nullptr, true);
    engine::Destroy(&group->gameObject());
}

}  // namespace Korvane
