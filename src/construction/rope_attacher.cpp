#include "construction/rope_attacher.h"
#include "core/audio.h"
#include "core/input.h"
#include "persistence/options_panel.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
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
    BreakForce = OptionsPanel::RopeToughness;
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
    Integrate();
    Constrain(start, end);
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
    for (int pass = 0; pass < constraints; ++pass) {
        RopeSegment first = ropeSegments.front(), last = ropeSegments.back();
        for (size_t i = 0; i + 1 < ropeSegments.size(); ++i) {
            RopeSegment& a = ropeSegments[i];
            RopeSegment& b = ropeSegments[i + 1];
            float dist = Vector2::Distance(a.Position, b.Position);
            float error = std::fabs(dist - segmentLength);
            Vector2 direction = dist > segmentLength   ? (a.Position - b.Position).normalized()
                                : dist < segmentLength ? (b.Position - a.Position).normalized()
                                                       : Vector2{};
            Vector2 change = direction * error;
            // The first point is held by its body; further in, both points of a link give way.
            if (i == 0) {
                b.Position += change;
            } else {
                a.Position -= change * 0.5f;
                b.Position += change * 0.5f;
            }
        }
        first.Position = start;
        last.Position = end;
        ropeSegments.front() = first;
        ropeSegments.back() = last;
    }
}

void RopeAttacher::LateUpdate() {
    engine::LineRenderer* line = _line.get();
    if (!springJoint || !line) return;
    line->SetWidth(lineWidth, lineWidth);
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
