/*
 * Lets a human's hands take, grip and drop things, and its arms swing a held item toward the
 * pointer and use it. A collision reaches Hand, which takes the touched item or hinges itself to
 * the other body. A taken item goes on to Arm, which hinges it to the hand and, on the aiming arm,
 * adds a target joint that pulls it. Arm::FixedUpdate then starts or advances a swing, and Aim
 * uses the item once on target. Hand and Arm keep separate references to the item, and Hand::Drop
 * clears both.
 */
#include "creatures/arm.h"
#include "core/input.h"
#include "core/options.h"
#include "creatures/body_part.h"
#include "creatures/handheld.h"
#include "creatures/human.h"
#include "creatures/rotate_to_surface.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sorting_group.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include <algorithm>
#include <cmath>
#include <utility>

namespace Korvane {

namespace {

bool Torn(const engine::Ref<Korvane::BodyPart>& p) { return p && p->IsTornOff; }

bool Touching(const engine::Ref<RotateToSurface>& s) { return s && s->IsTouchingSomething; }

engine::GameObject& ItemObject(Handheld& item) { return item.component().gameObject(); }

// Every collider of one item against every collider of the other, inactive ones included: two items in the two
// hands of one human never knock against each other.
void IgnoreBetween(Handheld& a, Handheld& b, bool ignore) {
    std::vector<engine::Collider*> mine = ItemObject(a).GetComponentsInChildren<engine::Collider>(true);
    std::vector<engine::Collider*> theirs = ItemObject(b).GetComponentsInChildren<engine::Collider>(true);
    for (engine::Collider* x : mine)
        for (engine::Collider* y : theirs) engine::Physics::IgnoreCollision(x, y, ignore);
}

void SetSortingLayer(Handheld& item, const char* layer) {
    if (auto* group = ItemObject(item).GetComponentInChildren<engine::SortingGroup>(true))
        group->SetSortingLayerName(layer);
}

// The angle to give an item's body so that its own x axis (the barrel, the blade) points along `degrees`. A
// mirrored item's x axis runs against its rotation's right, so it turns half a turn further.
float PointingRotation(const engine::Transform& item, float degrees) {
    // To point a mirrored item at 30 degrees its body is turned to 210, where the reversed right
    // is 30 again.
    return item.lossyScale().x < 0 ? degrees + 180 : degrees;
}

// The item's own x axis in the world (its right, reversed while it is mirrored).
engine::Vector2 PointingAxis(const engine::Transform& item) {
    engine::Vector2 right = item.right();
    return item.lossyScale().x < 0 ? engine::Vector2{-right.x, -right.y} : right;
}

}  // namespace

// ---- Hand ----

void Hand::Awake() {
    BodyPart = GetComponent<Korvane::BodyPart>();
    _creature = GetComponentInParent<Human>();
    Arm = GetComponentInParent<Korvane::Arm>();
    // Copied once, so a later change of the option does not reach a hand that is already awake.
    _grabJointBreakForce = Options::HumanHandGrabForceLimitWhileInTheAir;
}

// Death releases both the grip and the item. The handlers are removed again in OnDisable, so that
// a disabled hand is not called.
void Hand::OnEnable() {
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

Handheld* Hand::held() const { return Handheld::Of(Item.get()); }

// A hand that is broken or torn off, or whose arm is torn, does nothing here. The second after a
// drop is blocked too, or the hand could take the item straight back. Pickup goes first, because
// TryClutch gives up once an item is held.
void Hand::OnCollisionEnter(const engine::Collision& collision) {
    Human* owner = _creature.get();
    if (!owner || owner->IsDead || _isDroppingItem) return;
    if (Korvane::Arm* arm = Arm.get(); arm && (Torn(arm->BodyPart) || Torn(arm->ForeArmBodyPart))) return;
    if (BodyPart && (BodyPart->IsBroken || BodyPart->IsTornOff)) return;
    TryPickup(collision.otherBody);
    TryClutch(collision);
}

// An item offered to the controlled human goes into the first of its hands that touches it; the back hand cannot
// take a two-handed item (the front one takes it and both hold it).
void Hand::TryPickup(engine::RigidBody* other) {
    if (held() || !other || !other->IsAlive() || !other->gameObject().CompareTag("Item")) return;
    if (_creature.get() != CreatureControl::CreatureUnderControl.get() || !CreatureControl::IsReadyToTakeAnItem) return;
    Handheld* item = Handheld::InParents(other->gameObject());
    if (!item || item->IsTaken()) return;
    if (item->IsTwoHanded && Arm && Arm->IsBackArm) return;
    Pickup(item);
    // Pickup can refuse, for instance when the item has no hold point, so success is judged by
    // what the hand holds afterwards.
    if (held() && CreatureControl::OnItemTaken) CreatureControl::OnItemTaken();
}

// Hinges the hand to the body it touched. It does so only with an empty hand, and only while the
// owner is dragged by the tool, gripped by another human or has no foot down; a human standing
// freely grips nothing.
void Hand::TryClutch(const engine::Collision& collision) {
    Human* owner = _creature.get();
    engine::RigidBody* other = collision.otherBody;
    if (_grabJoint || held() || !other || !other->IsAlive()) return;
    bool noFootDown = !Touching(_frontFoot) && !Touching(_backFoot);
    if (!owner->IsGrabbedByTool && owner->CreaturesGrabbedBy.empty() && !noFootDown) return;

    engine::Vector2 contact =
        collision.contactCount > 0 ? collision.contacts[0].point : engine::Vector2(transform().position());
    // Moves the point onto the other collider. Both anchors below come from this one world point,
    // so the joint starts with its ends together and does not yank the bodies.
    engine::Vector2 point = collision.otherCollider ? collision.otherCollider->ClosestPoint(contact) : contact;
    auto* joint = gameObject().AddComponent<engine::HingeJoint>();
    joint->SetAutoConfigureConnectedAnchor(false);
    joint->SetAnchor(transform().InverseTransformPoint(engine::Vector3(point, 0)));
    joint->SetConnectedAnchor(other->transform().InverseTransformPoint(engine::Vector3(point, 0)));
    joint->SetConnectedBody(other);
    joint->SetBreakForce(_grabJointBreakForce);
    _grabJoint = joint;

    if (Korvane::BodyPart* heldPart = other->GetComponentInParent<Korvane::BodyPart>())
        if (Human* heldHuman = heldPart->Creature.get(); heldHuman && heldHuman != owner) {
            // The held human lists each gripping human once, even when two hands of the same one
            // hold on. Its own hands read this list to decide whether they may grip and when they
            // let go.
            auto& by = heldHuman->CreaturesGrabbedBy;
            if (std::none_of(by.begin(), by.end(), [owner](const engine::Ref<Human>& x) { return x.get() == owner; }))
                by.emplace_back(owner);
        }
}

// Lets go once nobody grips the owner, or once both its feet are down on something other than a
// human. While the tool drags the owner the grip is left alone.
void Hand::Update() {
    Human* owner = _creature.get();
    if (!_grabJoint || !owner || owner->IsGrabbedByTool) return;
    auto onHuman = [](const engine::Ref<RotateToSurface>& s) { return s && s->IsTouchingOtherHuman; };
    bool standing =
        Touching(_frontFoot) && Touching(_backFoot) && !onHuman(_frontFoot) && !onHuman(_backFoot);
    if (owner->CreaturesGrabbedBy.empty() || standing) DestroyGrabJoint();
}

void Hand::ForgetHeldHuman(engine::Joint& joint) {
    engine::RigidBody* other = joint.connectedBody().get();
    if (!other) return;
    if (Korvane::BodyPart* heldPart = other->GetComponentInParent<Korvane::BodyPart>())
        if (Human* heldHuman = heldPart->Creature.get()) {
            Human* owner = _creature.get();
            // Empty references are swept out along with the owner's entry.
            std::erase_if(heldHuman->CreaturesGrabbedBy,
                          [owner](const engine::Ref<Human>& x) { return !x || x.get() == owner; });
        }
}

void Hand::DestroyGrabJoint() {
    engine::HingeJoint* joint = _grabJoint.get();
    if (!joint) return;
    // Must come before the joint goes: the held human is found through the joint's connected body.
    ForgetHeldHuman(*joint);
    engine::Destroy(joint);
    _grabJoint = nullptr;
}

void Hand::OnJointBreak(engine::Joint& joint) {
    // Only the grip joint is handled here; the breaking of another joint must not clear the grip.
    if (&joint != static_cast<engine::Joint*>(_grabJoint.get())) return;
    // The joint is on its way out; let go of the held human's mark all the same.
    ForgetHeldHuman(joint);
    _grabJoint = nullptr;
}

// Takes an item into this hand: releases the grip, ends collisions between owner and item,
// attaches the item, and passes it to one or both arms. A cut-off hand, or an item that is no
// longer alive, changes nothing.
void Hand::Pickup(Handheld* item) {
    if (!item || CutOff()) return;
    engine::GameObject& object = ItemObject(*item);
    if (!object.IsAlive()) return;
    // A hand holds an item by its grip: an item made without one cannot be mounted.
    if (!item->HoldPoint) {
        engine::Log::Warning("A hand cannot take \"{}\": the item has no hold point", object.name());
        return;
    }
    DestroyGrabJoint();
    if (BodyPart) BodyPart->PreventBreakingForASecond();
    // Otherwise the held item would knock against the body that carries it. DropRoutine turns the
    // collisions on again.
    if (Human* owner = _creature.get()) owner->IgnoreCollisionWith(&object);

    if (engine::GameObject* holdPoint = _objectHoldPoint.get()) object.transform().SetParent(&holdPoint->transform(), true);
    item->Take(_creature.get());
    item->Hand = this;
    Item = &item->component();
    // FlipItem works on the held item, so Item has to be set first.
    FlipItem();

    Korvane::Arm* arm = Arm.get();
    if (!arm) return;
    Korvane::Arm* other = arm->OtherArm.get();
    if (item->IsTwoHanded && other && !other->held()) {
        arm->InstallHandheld(item);
        // The second arm gets the item only in Arm::Item; its own Hand stays empty. Its
        // FixedUpdate therefore returns early, and the first arm alone steers the item.
        other->InstallHandheld(item);
    } else {
        arm->InstallHandheld(item);
    }
}

void Hand::Drop() {
    Handheld* item = held();
    // A cut-off hand does not let go, so its item stays where it is mounted.
    if (CutOff() || !item) return;
    // The routine needs its own reference, because Item is cleared at the end of this method, long
    // before the wait is over.
    engine::Ref<engine::Component> dropped = Item;
    StartRoutine(DropRoutine(dropped));
    engine::GameObject& object = ItemObject(*item);
    if (engine::HingeJoint* itemHinge = object.GetComponent<engine::HingeJoint>()) engine::Destroy(itemHinge);
    object.transform().SetParent(nullptr, true);
    if (Korvane::Arm* arm = Arm.get()) {
        arm->DropHandheld();
        if (item->IsTwoHanded)
            if (Korvane::Arm* other = arm->OtherArm.get(); other && other->held() == item) other->DropHandheld();
    }
    item->Drop();
    Item = nullptr;
}

// Keeps the hand from taking anything for a second and lets the item get clear before it collides
// with the owner again. Item or human may be gone by then, so both are tested; the block is lifted
// either way.
engine::Routine Hand::DropRoutine(engine::Ref<engine::Component> item) {
    _isDroppingItem = true;
    engine::WaitForSeconds wait{1};
    co_await wait;
    if (item && _creature) _creature->UnIgnoreCollisionWith(&item->gameObject());
    _isDroppingItem = false;
}

void Hand::FlipItem() {
    Handheld* item = held();
    if (CutOff() || !item || !_creature) return;
    engine::Transform& t = ItemObject(*item).transform();
    engine::Vector3 s = t.localScale();
    // The sign is applied to absolute values, so repeated calls do not flip back and forth: a
    // scale of (2, 1) becomes (-2, -1) facing left however often this runs.
    float sign = _creature->IsTurnedToLeft ? -1.0f : 1.0f;
    t.SetLocalScale({std::fabs(s.x) * sign, std::fabs(s.y) * sign, s.z});
}

// ---- Arm ----

void Arm::Awake() {
    _rotationCopycats.clear();
    for (Korvane::BodyPart* p : gameObject().GetComponentsInChildren<Korvane::BodyPart>(true))
        _rotationCopycats.emplace_back(p);
    h = GetComponentInParent<Human>();
}

Handheld* Arm::held() const { return Handheld::Of(Item.get()); }

bool Arm::IsIntact() const {
    return !Torn(BodyPart) && !Torn(ForeArmBodyPart) && !Torn(HandBodyPart);
}

// Connects the item to this arm's hand and, on the aiming arm, prepares the joint that pulls it.
// For a two-handed item it runs once per arm when the other arm is free.
void Arm::InstallHandheld(Handheld* item) {
    if (!item) return;
    Item = &item->component();
    if (Arm* other = OtherArm.get())
        if (Handheld* theirs = other->held()) IgnoreBetween(*item, *theirs, true);
    // One arm alone aims: whichever holds a one-handed item, but the front arm for a two-handed
    // one. Two target joints would pull against each other.
    const bool aims = !item->IsTwoHanded || !IsBackArm;
    SetSortingLayer(*item, !item->IsTwoHanded && IsBackArm ? "BackWeapon" : "FrontWeapon");

    engine::GameObject& object = ItemObject(*item);
    engine::GameObject* handObject = HandBodyPart ? &HandBodyPart->gameObject() : nullptr;
    if (handObject && item->HoldPoint) {
        // The body under the hold point is preferred; the search covers the whole item only when
        // there is none.
        engine::RigidBody* body = item->HoldPoint->gameObject().GetComponentInChildren<engine::RigidBody>(true);
        if (!body) body = object.GetComponentInChildren<engine::RigidBody>(true);
        // The aiming arm takes BackHandPoint, the back arm of a two-handed item FrontHandPoint.
        // The local position serves directly as the anchor, so the point has to be a direct child
        // of the body's object.
        engine::Transform* grip = aims ? item->BackHandPoint.get() : item->FrontHandPoint.get();
        auto* joint = handObject->AddComponent<engine::HingeJoint>();
        joint->SetAutoConfigureConnectedAnchor(false);
        joint->SetAnchor({0, 0});
        joint->SetConnectedAnchor(grip ? engine::Vector2(grip->localPosition()) : engine::Vector2{});
        joint->SetConnectedBody(body);
        HandJoint = joint;
    }
    if (aims) {
        auto* aim = object.AddComponent<engine::TargetJoint>();
        aim->SetAutoConfigureTarget(false);
        aim->SetAnchor(item->TargetJointPoint ? engine::Vector2(item->TargetJointPoint->localPosition())
                                              : engine::Vector2{});
        aim->SetMaxForce(200);
        aim->SetFrequency(10);
        aim->SetDampingRatio(1);
        // Idle until StartUsing gives it a target; enabled now, it would pull the item toward a
        // target nobody has set.
        aim->SetEnabled(false);
        ItemJoint = aim;
    }
}

// During a swing the arm's parts stop copying the pose, which would work against the pull on the
// item. With a two-handed item both arms are switched, since both hang on it.
void Arm::FollowPose(bool follow, Handheld& item) {
    for (const engine::Ref<Korvane::BodyPart>& p : _rotationCopycats)
        if (p) p->CopyPoseReferenceRotation = follow;
    if (item.IsTwoHanded)
        if (Arm* other = OtherArm.get())
            for (const engine::Ref<Korvane::BodyPart>& p : other->_rotationCopycats)
                if (p) p->CopyPoseReferenceRotation = follow;
}

// Undoes InstallHandheld and ends a swing in progress. The pose, collision and layer steps still
// need the item, so Item is cleared last.
void Arm::DropHandheld() {
    Handheld* item = held();
    if (!item) return;
    FollowPose(true, *item);
    // With a two-handed item the other arm may hold this very item; only a different one has
    // collisions to restore.
    if (Arm* other = OtherArm.get())
        if (Handheld* theirs = other->held(); theirs && theirs != item) IgnoreBetween(*item, *theirs, false);
    IsUsing = false;
    if (ItemJoint) engine::Destroy(ItemJoint.get());
    if (HandJoint) engine::Destroy(HandJoint.get());
    ItemJoint = nullptr;
    HandJoint = nullptr;
    SetSortingLayer(*item, "Default");
    Item = nullptr;
}

void Arm::Update() {
    // A tap lasts one frame, in which the physics step may not run at all, so it is remembered
    // until the next FixedUpdate.
    if (Input::Down() && !Input::IsInputOverUI()) _tapped = true;
}

void Arm::FixedUpdate() {
    // Taking the tap clears it, so two steps in one frame do not both see it. A tap during a swing
    // is used up as well and starts nothing later.
    const bool tapped = std::exchange(_tapped, false);
    Human* owner = h.get();
    Korvane::Hand* hand = Hand.get();
    Handheld* item = hand ? hand->held() : nullptr;
    engine::TargetJoint* aim = ItemJoint.get();
    if (!owner || owner != CreatureControl::CreatureUnderControl.get() || !IsIntact() || !item || !aim) {
        // A swing cut short (the arm torn off, the human let go by the panel) would leave the item pulled at
        // the last aim for good.
        if (IsUsing) StopUsing();
        return;
    }
    if (IsUsing) {
        Aim(*item);
        return;
    }
    engine::GameObject* controls = CreatureControl::ItemControls.get();
    // An automatic item begins another swing after each use for as long as the press lasts; the
    // others need a new tap.
    bool pressed = item->IsAutomatic ? Input::Hold() : tapped;
    if (!Input::IsInputOverUI() && controls && controls->activeInHierarchy() && pressed) {
        StartUsing(*item);
    } else if (item->IsFirearm && !item->IsTwoHanded && HandBodyPart) {
        // A pistol held at rest points along the hand.
        if (engine::RigidBody* body = item->RigidBody.get()) {
            // The item points a quarter turn behind the hand's rotation: a hand at 90 degrees
            // holds it at 0.
            float handAngle = HandBodyPart->transform().rotation();
            body->SetRotation(PointingRotation(ItemObject(*item).transform(), handAngle - 90));
        }
    }
}

// Hands the arm over from the pose to the target joint. FixedUpdate has already checked that the
// joint exists.
void Arm::StartUsing(Handheld& item) {
    engine::TargetJoint* aim = ItemJoint.get();
    FollowPose(false, item);
    // The pull starts where the item is, so the swing begins without a jerk.
    aim->SetTarget(engine::Vector2(aim->transform().TransformPoint(engine::Vector3(aim->anchor(), 0))));
    aim->SetEnabled(true);
    IsUsing = true;
}

// One physics step of a swing: turn the human toward the pointer, move the joint's target toward
// the goal, rotate the item, and use it once both position and angle fit.
void Arm::Aim(Handheld& item) {
    Human* owner = h.get();
    engine::TargetJoint* aim = ItemJoint.get();
    engine::GameObject* shoulderObject = ShoulderPoint.get();
    if (!shoulderObject) return;
    const float dt = engine::Time::deltaTime();
    const engine::Vector3 pointer = Input::WorldPosition();

    // Pointing behind the human turns it around first.
    engine::Vector3 shoulder = shoulderObject->transform().position();
    // With time stopped the human does not turn.
    if (dt > 0 && ((pointer.x > shoulder.x && owner->IsTurnedToLeft) || (pointer.x < shoulder.x && !owner->IsTurnedToLeft)))
        owner->Flip();
    // Read again, because the turn may have moved the shoulder.
    shoulder = shoulderObject->transform().position();

    // The direction is taken from the shoulder to the pointer at the view camera's depth, so the farther the
    // pointer, the closer to the shoulder the item is held.
    engine::Vector3 toPointer = pointer - shoulder;
    // The depth difference counts in the length. With a reach of 1 and a depth difference of 4, a
    // pointer 3 to the side puts the goal 3/5 = 0.6 from the shoulder. A pointer exactly at the
    // shoulder gives a zero direction instead of a division by zero.
    float length = toPointer.magnitude();
    engine::Vector3 d = length > 0 ? toPointer / length : engine::Vector3{};
    float reach = item.IsTwoHanded ? owner->TwoHandedDistanceFromShoulder : owner->OneHandedDistanceFromShoulder;
    engine::Vector2 goal = engine::Vector2(shoulder) + engine::Vector2{d.x, d.y} * reach;

    engine::Vector2 target = aim->target();
    engine::Vector2 step = goal - target;
    // At a speed of 10 and a step of 0.02 s the target moves 0.2 at most. A remaining 0.15 is
    // covered by taking the goal itself, so the target lands on it exactly and the check below can
    // succeed.
    float maxStep = owner->AimingSpeed * dt;
    target = step.magnitude() <= maxStep ? goal : target + step.normalized() * maxStep;
    aim->SetTarget(target);

    engine::Transform& itemTransform = ItemObject(item).transform();
    float angle = std::atan2(pointer.y - shoulder.y, pointer.x - shoulder.x) * engine::kRad2Deg;
    if (engine::RigidBody* body = item.RigidBody.get())
        body->SetRotation(PointingRotation(itemTransform, angle + owner->RotationSpeed * dt));

    engine::Vector2 axis = PointingAxis(itemTransform);
    // Compares squared distance, so the limit is 0.00001 units. What must arrive is the joint's
    // target, not the item, which may still lag behind; the angle test looks at the item itself.
    bool onTarget = (target - goal).sqrMagnitude() < 1e-10f;
    if (onTarget && engine::Vector2::Angle(axis, {d.x, d.y}) < owner->AimAngleError) {
        // The item is not touched after this call, since the use may have dropped it.
        item.Use();
        StopUsing();
    }
}

void Arm::StopUsing() {
    // A use may have dropped the item (a throw) and taken the joint with it.
    if (engine::TargetJoint* aim = ItemJoint.get()) aim->SetEnabled(false);
    IsUsing = false;
    // With nothing held, DropHandheld has already given the arm back to the pose.
    if (Handheld* item = held()) FollowPose(true, *item);
}

}  // namespace Korvane
