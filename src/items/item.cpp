#include "items/item.h"
#include "items/penetrative.h"
#include "core/grabber.h"
#include "core/input.h"
#include "core/options.h"
#include "creatures/arm.h"
#include "creatures/body_part.h"
#include "creatures/human.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sorting_group.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/random.h"
#include "platform/scene/time.h"
#include <cmath>

namespace Korvane {

namespace {

// From the item to the pointer at the view camera's depth: the farther the pointer, the more of the direction
// points into the screen and the gentler the lunge along the scene.
engine::Vector2 TowardPointer(const engine::Transform& from) {
    engine::Vector3 to = Input::WorldPosition() - from.position();
    float length = to.magnitude();
    if (!(length > 0)) return {};
    return {to.x / length, to.y / length};
}

}  // namespace

Human* Item::HumanOf(const engine::GameObject* object) {
    return object ? object->GetComponentInParent<Human>() : nullptr;
}

void Item::Awake() {
    RigidBody = GetComponentInChildren<engine::RigidBody>();
    _collider = GetComponentInChildren<engine::Collider>();
    if (Options::RandomFlipOnSpawn) {
        // -1 or 0, and 0 counts as keeping the side: half of all new items come out mirrored.
        int draw = engine::Random::Range(-1, 1);
        float sign = draw < 0 ? -1.0f : 1.0f;
        engine::Vector3 s = transform().localScale();
        transform().SetLocalScale({s.x * sign, s.y, s.z});
    }
}

void Item::Start() {
    _sortingGroup = GetComponentInChildren<engine::SortingGroup>();
    if (_sortingGroup) _initialSortingOrder = _sortingGroup->sortingOrder;
}

void Item::Take(Human* creature) {
    _isTaken = true;
    _creature = creature;
    _bodyPart = GetComponentInParent<BodyPart>();
    // Drawn just behind the hand that holds it.
    if (auto* group = GetComponentInChildren<engine::SortingGroup>()) {
        BodyPart* part = _bodyPart.get();
        auto* sprite = part ? part->GetComponentInChildren<engine::SpriteRenderer>() : nullptr;
        group->sortingOrder = (sprite ? sprite->sortingOrder : 0) - 10;
    }
}

void Item::Drop() {
    if (auto* group = _sortingGroup.get()) group->sortingOrder = _initialSortingOrder;
    _isTaken = false;
    _creature = nullptr;
    _bodyPart = nullptr;
}

void Item::Use() {
    // An item is not used while its holder is being dragged; a free item is not used while the player drags
    // something that belongs to no human (a plank).
    if (engine::GameObject* grabbed = Grabber::GrabbedObject(); grabbed && HumanOf(grabbed) == _creature.get()) return;

    // The holder turns toward a pointer well behind it; within 0.75 units on the far side it keeps its facing.
    if (Human* holder = _creature.get(); holder && engine::Time::deltaTime() > 0) {
        float pointerX = Input::WorldPosition().x, x = transform().position().x;
        if ((holder->IsTurnedToLeft && pointerX > x + 0.75f) || (!holder->IsTurnedToLeft && pointerX < x - 0.75f))
            holder->Flip();
    }

    if (!StabsWhenUsed()) return;
    // A use interrupts the lunge of the one before.
    StopAllRoutines();
    StartRoutine(Stab());
}

void Item::FaceTowards(float angle) {
    Human* holder = _creature.get();
    transform().SetRotation(holder && holder->IsTurnedToLeft ? angle + 180 : angle);
}

engine::Routine Item::Stab() {
    engine::EndOfFrame endOfFrame;
    co_await endOfFrame;
    engine::Vector3 pointer = Input::WorldPosition();
    engine::Vector3 at = transform().position();
    const float angle = std::atan2(pointer.y - at.y, pointer.x - at.x) * engine::kRad2Deg;
    if (BodyPart* part = _bodyPart.get()) part->PreventBreakingForASecond();

    FaceTowards(angle);
    if (engine::RigidBody* body = RigidBody.get()) body->SetVelocity(body->velocity() - TowardPointer(transform()) * _stabStartForce);
    engine::WaitForSeconds windUp{_timeToStab};
    co_await windUp;

    FaceTowards(angle);
    if (engine::RigidBody* body = RigidBody.get()) body->SetVelocity(body->velocity() + TowardPointer(transform()) * _stabForce);
    if (!_creature || !IsThrowable) co_return;

    engine::WaitForSeconds flight{ThrowDelay};
    co_await flight;
    // Let go while the thrust still carries the item, unless it has left the hand meanwhile. A pointed one leaves
    // without the spin the swinging arm gave it, so it flies on as it was aimed, point first.
    if (!_isTaken) co_return;
    if (engine::RigidBody* body = RigidBody.get(); body && GetComponent<Penetrative>()) body->SetAngularVelocity(0);
    LetGo();
}

void Item::LetGo() {
    Korvane::Hand* hand = Hand.get();
    Korvane::Arm* arm = hand ? hand->Arm.get() : nullptr;
    if (!_isTaken || !hand || hand->Item.get() != this || !arm) return;
    if (ThrowFromHand) ThrowFromHand(*arm);
    else hand->Drop();
}

void Item::OnCollisionEnter(const engine::Collision& collision) {
    if (!IsBlade || collision.ownCollider != _collider.get()) return;
    // Where a pointed blade's point goes in, the wound is the one sticking opens.
    if (const Penetrative* point = GetComponent<Penetrative>(); point && point->StrikesPointFirst(collision)) return;
    engine::RigidBody* other = collision.otherBody;
    if (!other || !other->gameObject().CompareTag("Creature") || !collision.otherCollider) return;
    if (!(collision.relativeVelocity.sqrMagnitude() > MagnitudeToCut)) return;
    BodyPart* part = collision.otherCollider->GetComponentInParent<BodyPart>();
    if (!part) return;
    engine::Vector2 contact =
        collision.contactCount > 0 ? collision.contacts[0].point : engine::Vector2(transform().position());
    part->AddOpenWound(&part->gameObject(), collision.otherCollider->ClosestPoint(contact));
}

}  // namespace Korvane
