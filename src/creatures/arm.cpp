/*
 * Lets a hand clutch a body it touches with a breakable hinge, and lets hand and arm drop a held
 * item. OnCollisionEnter makes the hinge and enters the owner in the held human's
 * CreaturesGrabbedBy; Update, a joint break or the owner's death ends the clutch and removes that
 * entry. Being listed there is itself a reason for a human to clutch, so hinge and entry have to
 * go together. Drop detaches the item from the hand and then has the arm clear its own hold.
 */
#include "creatures/arm.h"
#include "creatures/body_part.h"
#include "creatures/human.h"
#include "creatures/rotate_to_surface.h"
#include "persistence/options_panel.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include <algorithm>
#include <cmath>

namespace Korvane {

using namespace engine;

namespace {
// A missing part counts as not torn off.
bool Torn(const Ref<Korvane::BodyPart>& p) { return p && p->IsTornOff; }
}  // namespace

// ---- Hand ----

void Hand::Awake() {
    BodyPart = GetComponent<Korvane::BodyPart>();
    _creature = GetComponentInParent<Human>();
    Arm = GetComponentInParent<Korvane::Arm>();
    // Copied once on waking; a new clutch uses this copy and does not read the option again.
    _grabJointBreakForce = OptionsPanel::HumanHandGrabForceLimitWhileInTheAir;
}

void Hand::OnEnable() {
    // Both handlers are removed again in OnDisable, so a disabled hand does not react to the
    // death.
    if (Human* h = _creature.get()) {
        h->HasDied.Add(this, &Hand::DestroyGrabJoint);
        h->HasDied.Add(this, &Hand::Drop);
    }
}

void Hand::OnDisable() {
    if (Human* h = _creature.get()) {
        h->HasDied.Remove(this, &Hand::DestroyGrabJoint);
        h->HasDied.Remove(this, &Hand::Drop);
    }
}

bool Hand::CutOff() const { return BodyPart && (BodyPart->DisconnectedFromHead || BodyPart->IsTornOff); }

void Hand::OnCollisionEnter(const Collision& collision) {
    Human* owner = _creature.get();
    // The dropping flag stays set for a second after a drop, which keeps the hand from clutching
    // during that time.
    if (!owner || owner->IsDead || _isDroppingItem) return;
    if (Korvane::Arm* arm = Arm.get(); arm && (Torn(arm->BodyPart) || Torn(arm->ForeArmBodyPart))) return;
    if (BodyPart && (BodyPart->IsBroken || BodyPart->IsTornOff)) return;

    // Picking up an offered item comes with the items; the reflex clutch needs none.
    engine::RigidBody* other = collision.otherBody;
    if (_grabJoint || Item || !other || !other->IsAlive()) return;
    auto touching = [](const Ref<RotateToSurface>& s) { return s && s->IsTouchingSomething; };
    bool noFootDown = !touching(_frontFoot) && !touching(_backFoot);
    // A clutch needs a cause: the grab tool or another creature holds the owner, or neither foot
    // touches anything. With one foot down and nobody holding, the hand stays open.
    if (!owner->IsGrabbedByTool && owner->CreaturesGrabbedBy.empty() && !noFootDown) return;

    // Without contact data the hand's own position stands in, and the next step moves the point
    // onto the other collider.
    Vector2 contact = collision.contactCount > 0 ? collision.contacts[0].point : Vector2(transform().position());
    Vector2 point = collision.otherCollider ? collision.otherCollider->ClosestPoint(contact) : contact;
    HingeJoint* joint = gameObject().AddComponent<HingeJoint>();
    joint->SetAutoConfigureConnectedAnchor(false);
    // Both anchors are the same world point, each in its own object's space, so the hinge starts
    // without a gap to close. Automatic configuration is off so that it cannot replace the
    // connected anchor.
    joint->SetAnchor(transform().InverseTransformPoint(Vector3(point, 0)));
    joint->SetConnectedAnchor(other->transform().InverseTransformPoint(Vector3(point, 0)));
    joint->SetConnectedBody(other);
    joint->SetBreakForce(_grabJointBreakForce);
    _grabJoint = joint;

    if (Korvane::BodyPart* held = other->GetComponentInParent<Korvane::BodyPart>())
        if (Human* heldHuman = held->Creature.get(); heldHuman && heldHuman != owner) {
            auto& by = heldHuman->CreaturesGrabbedBy;
            // An owner holding the same human with both hands is entered once.
            if (std::none_of(by.begin(), by.end(), [owner](const Ref<Human>& x) { return x.get() == owner; }))
                by.emplace_back(owner);
        }
}

void Hand::Update() {
    Human* owner = _creature.get();
    if (!_grabJoint || !owner || owner->IsGrabbedByTool) return;
    auto touching = [](const Ref<RotateToSurface>& s) { return s && s->IsTouchingSomething; };
    auto onHuman = [](const Ref<RotateToSurface>& s) { return s && s->IsTouchingOtherHuman; };
    // Standing takes both feet down with neither on another human; one foot on the ground and one
    // on a body does not count.
    bool standing = touching(_frontFoot) && touching(_backFoot) && !onHuman(_frontFoot) && !onHuman(_backFoot);
    // The clutch ends once no creature holds the owner, or when the owner stands even though one
    // does. While the grab tool holds the owner, the early return above keeps it.
    if (owner->CreaturesGrabbedBy.empty() || standing) DestroyGrabJoint();
}

void Hand::DestroyGrabJoint() {
    HingeJoint* joint = _grabJoint.get();
    if (!joint) return;
    // A clutched body that has gone would leave the hand pinned to the empty air: let go of that too.
    if (engine::RigidBody* other = joint->connectedBody().get())
        if (Korvane::BodyPart* held = other->GetComponentInParent<Korvane::BodyPart>())
            if (Human* heldHuman = held->Creature.get()) {
                Human* owner = _creature.get();
                // The held human is reached through the joint, so its entry goes before the joint
                // does. Entries whose human no longer exists are swept out as well.
                std::erase_if(heldHuman->CreaturesGrabbedBy,
                              [owner](const Ref<Human>& x) { return !x || x.get() == owner; });
            }
    Destroy(joint);
    _grabJoint = nullptr;
}

void Hand::OnJointBreak(Joint& joint) {
    // Breaks of other joints are reported here too and must not end the clutch.
    if (&joint != static_cast<Joint*>(_grabJoint.get())) return;
    // The joint is on its way out; let go of the held human's mark all the same.
    if (engine::RigidBody* other = joint.connectedBody().get())
        if (Korvane::BodyPart* held = other->GetComponentInParent<Korvane::BodyPart>())
            if (Human* heldHuman = held->Creature.get()) {
                Human* owner = _creature.get();
                std::erase_if(heldHuman->CreaturesGrabbedBy,
                              [owner](const Ref<Human>& x) { return !x || x.get() == owner; });
            }
    _grabJoint = nullptr;
}

void Hand::Drop() {
    if (CutOff() || !Item) return;
    // A separate reference for the routine, because Item is cleared at the end of this method
    // while the routine still needs the object a second later.
    Ref<Component> item = Item;
    StartRoutine(DropRoutine(item));
    if (Item->gameObject().IsAlive()) {
        if (HingeJoint* itemHinge = Item->gameObject().GetComponent<HingeJoint>()) Destroy(itemHinge);
        Item->transform().SetParent(nullptr, true);
    }
    if (Arm) Arm->DropHandheld();
    Item = nullptr;
}

// The item is taken by value so that the coroutine owns its reference across the wait.
Routine Hand::DropRoutine(Ref<Component> item) {
    _isDroppingItem = true;
    WaitForSeconds wait{1};
    co_await wait;
    // Collisions between the creature and the item come back only after the wait, giving the item
    // time to fall clear. Either may have been destroyed meanwhile, so both are checked.
    if (item && _creature) _creature->UnIgnoreCollisionWith(&item->gameObject());
    _isDroppingItem = false;
}

void Hand::FlipItem() {
    if (CutOff() || !Item || !_creature) return;
    Transform& t = Item->transform();
    Vector3 s = t.localScale();
    float sign = _creature->IsTurnedToLeft ? -1.0f : 1.0f;
    // The sign is put on absolute values, so repeated calls do not flip back and forth. A scale of
    // (-2, 1) becomes (-2, -1) facing left and (2, 1) facing right.
    t.SetLocalScale({std::fabs(s.x) * sign, std::fabs(s.y) * sign, s.z});
}

// ---- Arm ----

void Arm::Awake() {
    // Cleared first so that waking again rebuilds the list instead of adding duplicates.
    _rotationCopycats.clear();
    for (Korvane::BodyPart* p : gameObject().GetComponentsInChildren<Korvane::BodyPart>(true))
        _rotationCopycats.emplace_back(p);
    h = GetComponentInParent<Human>();
}

void Arm::DropHandheld() {
    if (!Item) return;
    // Every part of the arm goes back to copying the pose's rotation once the item is gone.
    for (const Ref<Korvane::BodyPart>& p : _rotationCopycats)
        if (p) p->CopyPoseReferenceRotation = true;
    IsUsing = false;
    // Either joint may be absent, so each is checked before it is destroyed.
    if (ItemJoint) Destroy(ItemJoint.get());
    if (HandJoint) Destroy(HandJoint.get());
    Item = nullptr;
}

}  // namespace Korvane
