#pragma once
// A rope between two bodies. Physically it is one distance joint on the first body that only limits how far a
// point of it may get from a point of the second: the bodies can come closer, never farther apart than the rope is
// long, and the rope snaps when the pull passes the rope toughness option. On screen it is a chain of points moved
// by position-based (Verlet) steps with distance constraints, drawn as a line between the two attachment points
// that sags the more, the slacker the rope. The rope goes away, with a snap, when its joint or either body is gone,
// and takes its joint with it.
#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <vector>

namespace engine {
class Collider;
class DistanceJoint;
class LineRenderer;
class RigidBody;
}  // namespace engine

namespace Korvane {

class RopeAttacher : public engine::Component {
public:
    // One point of the drawn chain.
    struct RopeSegment {
        engine::Vector2 PreviousPosition;
        engine::Vector2 Position;
        explicit RopeSegment(engine::Vector2 position) : PreviousPosition(position), Position(position) {}
    };

    engine::AudioClip RopeDetachSound;   // played when the rope goes away
    float BreakForce = 50;               // the joint's break force; the rope toughness option when created
    float lineWidth = 0.05f;             // the drawn line's width at both ends
    int segmentsQuantity = 10;           // chain points
    int constraints = 20;                // constraint passes per frame
    float LengthFix = 3;                 // divides the slack into the chain's link length
    std::vector<RopeSegment> ropeSegments;   // index 0 at the first body, the last at the second
    float segmentLength = 0;             // the links' length this frame
    engine::Ref<engine::DistanceJoint> springJoint;   // lives on the first body; missing once it broke

    // The rope tool's attach: `startOffset` is the pressed point in the start body's own coordinates; the rope
    // ends at the collider point nearest the pointer and is as long as from the start point to the pointer.
    // Refused (no joint; the rope goes in its next frame) when a body is missing or both are the same body.
    void Attach(engine::RigidBody* startRigidBody, engine::Vector2 startOffset, engine::RigidBody* endRigidBody,
                engine::Collider* startCollider, engine::Collider* endCollider);
    // A stored rope (blueprints): joins the bodies nearest the two world points (within reach of 0.25) with a rope
    // of `distance`. When a point finds no body the rope has no joint and goes in its next frame.
    void Attach(engine::Vector2 from, engine::Vector2 to, float distance);
    // Plays the snap and removes the rope, with its joint.
    void Remove();

    // The chain has settled and its ends have not moved since: it is neither stepped nor drawn again.
    bool isResting() const { return _resting; }
    // The rope's two ends in the world now (its joint's anchors), false when it has no joint.
    bool Ends(engine::Vector2& start, engine::Vector2& end) const;

    static constexpr float kReach = 0.25f;   // how far from a body a rope end may be

protected:
    void Awake() override;
    void Update() override;       // the chain's step
    void LateUpdate() override;   // drawing
    void OnDestroy() override;    // a rope removed by any tool unties its bodies

private:
    void MakeJoint(engine::RigidBody& start, engine::Vector2 anchor, engine::RigidBody& end,
                   engine::Vector2 connectedAnchor, float distance);
    void FillChain();
    void Integrate();
    void Constrain(engine::Vector2 start, engine::Vector2 end);

    // A chain whose points all moved less than this in a frame has settled (a thousandth of a pixel at the usual
    // zoom); ends that moved less than this from where it settled leave it resting.
    static constexpr float kRestingMove = 1e-4f;

    engine::Ref<engine::LineRenderer> _line;
    std::vector<engine::Vector3> _points;   // the drawn line, reused every frame
    bool _resting = false;                  // settled between the two ends below, which have not moved since
    engine::Vector2 _restingStart, _restingEnd;
};

}  // namespace Korvane
