#include "construction/rope_attacher.h"
#include "core/audio.h"
#include "core/input.h"
#include "core/options.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include <algorithm>
#include <cmath>

namespace Korvane {

using engine::Collider;
using engine::DistanceJoint;
using engine::RigidBody;
using engine::Vector2;
using engine::Vector3;

namespace {

Vector2 LocalPoint(const RigidBody& body, Vector2 world) {
    return body.transform().InverseTransformPoint(Vector3(world, 0));
}

}  // namespace

void RopeAttacher::Awake() {
    ropeSegments.clear();
    _line = GetComponent<engine::LineRenderer>();
    BreakForce = Options::RopeToughness;
}

void RopeAttacher::Attach(RigidBody* startRigidBody, Vector2 startOffset, RigidBody* endRigidBody,
                          Collider* startCollider, Collider* endCollider) {
    if (!startRigidBody || !endRigidBody || !startCollider || !endCollider) return;
    if (startRigidBody == endRigidBody) {
        engine::Log::Warning("Rope: a rope from '{}' to itself is refused", startRigidBody->gameObject().name());
        return;
    }
    Vector2 startPoint = startRigidBody->transform().TransformPoint(Vector3(startOffset, 0));
    Vector2 pointer = Input::WorldPosition();
    MakeJoint(*startRigidBody, LocalPoint(*startRigidBody, startCollider->ClosestPoint(startPoint)), *endRigidBody,
              LocalPoint(*endRigidBody, endCollider->ClosestPoint(pointer)), Vector2::Distance(startPoint, pointer));
}

void RopeAttacher::Attach(Vector2 from, Vector2 to, float distance) {
    if (!from.IsFinite() || !to.IsFinite() || !std::isfinite(distance) || distance < 0) {
        engine::Log::Warning("Rope: a rope from ({}, {}) to ({}, {}) of length {} is refused: the points and the "
                             "length must be finite, the length not negative", from.x, from.y, to.x, to.y, distance);
        return;
    }
    Collider* first = Input::GetClosestCollider(from, kReach);
    Collider* second = Input::GetClosestCollider(to, kReach);
    RigidBody* start = first ? first->attachedRigidbody() : nullptr;
    RigidBody* end = second ? second->attachedRigidbody() : nullptr;
    if (!start || !end) return;
    if (start == end) {
        engine::Log::Warning("Rope: a rope from '{}' to itself is refused", start->gameObject().name());
        return;
    }
    MakeJoint(*start, LocalPoint(*start, first->ClosestPoint(from)), *end, LocalPoint(*end, second->ClosestPoint(to)),
              distance);
}

void RopeAttacher::MakeJoint(RigidBody& start, Vector2 anchor, RigidBody& end, Vector2 connectedAnchor,
                             float distance) {
    auto* joint = start.gameObject().AddComponent<DistanceJoint>();
    joint->SetAutoConfigureConnectedAnchor(false);
    joint->SetAutoConfigureDistance(false);
    // The two tied bodies still knock against each other.
    joint->SetEnableCollision(true);
    joint->SetConnectedBody(&end);
    joint->SetAnchor(anchor);
    joint->SetConnectedAnchor(connectedAnchor);
    joint->SetDistance(distance);
    joint->SetMaxDistanceOnly(true);
    joint->SetBreakForce(BreakForce);
    springJoint = joint;
    // The chain is thrown from the rope's start: the rope object stands there, so its first frames unroll the
    // chain from the first body toward the second.
    transform().SetPosition(Vector3(start.transform().TransformPoint(Vector3(anchor, 0)), transform().position().z));
    FillChain();
}

void RopeAttacher::FillChain() {
    _resting = false;
    ropeSegments.clear();
    Vector2 at = transform().position();
    for (int i = 0; i < segmentsQuantity; ++i) ropeSegments.emplace_back(at);
}

bool RopeAttacher::Ends(Vector2& start, Vector2& end) const {
    DistanceJoint* joint = springJoint.get();
    RigidBody* other = joint ? joint->connectedBody().get() : nullptr;
    if (!joint || !other || !joint->attachedRigidbody()) return false;
    start = joint->transform().TransformPoint(Vector3(joint->anchor(), 0));
    end = other->transform().TransformPoint(Vector3(joint->connectedAnchor(), 0));
    return true;
}

void RopeAttacher::Update() {
    DistanceJoint* joint = springJoint.get();
    Vector2 start, end;
    if (!Ends(start, end)) {
        Remove();
        return;
    }
    // Taut, the links have no length and the chain is drawn straight; the slacker the rope, the longer the links
    // and the deeper the sag.
    float length = joint->distance();
    segmentLength = length > 0 ? (1 - Vector2::Distance(start, end) / length) / LengthFix : 0;
    if (!(segmentLength > 0)) segmentLength = 0;
    if (ropeSegments.empty()) return;
    // A chain that has settled between ends that stay put would only repeat itself: it rests until an end moves
    // off the place where it settled (by more than the eye could see).
    if (_resting && (start - _restingStart).sqrMagnitude() < kRestingMove * kRestingMove &&
        (end - _restingEnd).sqrMagnitude() < kRestingMove * kRestingMove)
        return;
    Integrate();
    Constrain(start, end);
    // How far the chain moved this frame (the last point is never stepped: it only follows its end).
    float moved = 0;
    for (size_t i = 0; i + 1 < ropeSegments.size(); ++i)
        moved = std::max(moved, (ropeSegments[i].Position - ropeSegments[i].PreviousPosition).sqrMagnitude());
    _resting = moved < kRestingMove * kRestingMove;
    _restingStart = start;
    _restingEnd = end;
}

void RopeAttacher::Integrate() {
    // One step of gravity per frame, with no damping: the chain settles through its constraints alone.
    Vector2 pull = engine::Physics::gravity() * engine::Time::fixedDeltaTime();
    for (size_t i = 0; i + 1 < ropeSegments.size(); ++i) {
        RopeSegment& s = ropeSegments[i];
        Vector2 now = s.Position;
        s.Position = now + (now - s.PreviousPosition) + pull;
        s.PreviousPosition = now;
    }
}

void RopeAttacher::Constrain(Vector2 start, Vector2 end) {
    RopeSegment* chain = ropeSegments.data();
    const size_t links = ropeSegments.size() - 1;
    for (int pass = 0; pass < constraints; ++pass) {
        RopeSegment first = chain[0], last = chain[links];
        for (size_t i = 0; i < links; ++i) {
            Vector2& a = chain[i].Position;
            Vector2& b = chain[i + 1].Position;
            // Each link is pulled to its length along the line between its points: toward each other when too
            // long, apart when too short (no direction at all when the two points coincide).
            Vector2 apart = a - b;
            float dist = apart.magnitude();
            Vector2 change = dist > 1e-5f ? apart * ((dist - segmentLength) / dist) : Vector2{};
            // The first point is held by its body; further in, both points of a link give way.
            if (i == 0) {
                b += change;
            } else {
                a -= change * 0.5f;
                b += change * 0.5f;
            }
        }
        first.Position = start;
        last.Position = end;
        chain[0] = first;
        chain[links] = last;
    }
}

void RopeAttacher::LateUpdate() {
    engine::LineRenderer* line = _line.get();
    if (!springJoint || !line) return;
    if (line->startWidth() != lineWidth || line->endWidth() != lineWidth) line->SetWidth(lineWidth, lineWidth);
    // A resting chain is drawn where it was.
    if (_resting && line->positionCount() == static_cast<int>(ropeSegments.size())) return;
    _points.clear();
    for (const RopeSegment& s : ropeSegments) _points.emplace_back(s.Position, 0);
    line->SetPositions(_points);
}

void RopeAttacher::Remove() {
    Vector2 at = ropeSegments.empty() ? Vector2(transform().position()) : ropeSegments.front().Position;
    if (Audio* audio = Audio::Instance.get()) audio->MakeSound(RopeDetachSound, at, nullptr, 1, 128, false, 0);
    // When only the far body went, the joint would go on tying the first body to the empty air.
    if (DistanceJoint* joint = springJoint.get()) engine::Destroy(joint);
    springJoint = nullptr;
    engine::Destroy(&gameObject());
}

void RopeAttacher::OnDestroy() {
    if (DistanceJoint* joint = springJoint.get()) engine::Destroy(joint);
}

}  // namespace Korvane
