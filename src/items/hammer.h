#pragma once
// Two tools that hurt by their own speed, not by how fast a human meets them: a sledgehammer breaks the bone of a
// segment its head strikes fast enough, a circular saw tears off the segment its blade bites into fast enough. A
// resting tool that a falling human drops onto does nothing. Both act when a collider enters their trigger.
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

namespace Korvane {

class BodyPart;

class Hammer : public engine::Component {
public:
    float VelocitySqrMagnitudeToBreak = 10;       // squared speed the hammer must reach (or pass)
    engine::Ref<engine::RigidBody> _rigidBody;    // the first body on the hammer or below it

protected:
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

class Saw : public engine::Component {
public:
    float VelocitySqrMagnitudeToTearOff = 10;     // squared speed the saw must reach (or pass)
    engine::Ref<engine::RigidBody> _rigidBody;    // the first body on the saw or below it

protected:
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

// The segment of a human that `other` belongs to, when `tool` moves at a squared speed of at least `threshold`.
BodyPart* StruckSegment(const engine::RigidBody* tool, float threshold, engine::Collider& other);

}  // namespace Korvane
