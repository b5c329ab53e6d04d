#pragma once
// How struck objects feel a blow. When an object carrying an ImpactListener first touches another collider, the
// base class records where the impact happened and how hard it was; SoundOnCollision turns that into an impact
// sound whose loudness follows the blow, and LayerDisclosure (on the segments of a human) stamps a mark that
// uncovers the inner layer of the segment's drawing and reports a hit level from 0 to 3 to whoever listens.
#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <vector>

namespace engine {
class SpriteRenderer;
}

namespace Korvane {

class BodyPart;

class ImpactListener : public engine::Component {
public:
    // The last impact, for callers that look (tests, debugging tools).
    engine::Vector2 closestPoint() const { return _closestPoint; }
    float magnitude() const { return _magnitude; }

protected:
    // Records the impact; subclasses call this first, then act on the fresh record.
    void OnCollisionEnter(const engine::Collision& collision) override;

    engine::Vector2 _closestPoint;   // world position of the last impact
    float _magnitude = 0;            // strength of the last impact: a squared speed, not a speed
};

class SoundOnCollision : public ImpactListener {
public:
    std::vector<engine::AudioClip> _collisionSounds;   // one is picked at random per impact (template data)

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;
};

class LayerDisclosure : public ImpactListener {
public:
    // A blow landed: its level (0 to 3) and the world point it landed on. Raised for every impact while the
    // option Violence is on, even when no mark is stamped; the body part of the segment (if it has one) hears it
    // first (BodyPart::Hit).
    engine::Event<int, engine::Vector2> OnDisclose;

    engine::Ref<engine::GameObject> _discloseMask;   // what is stamped at the impact point (template data)
    bool IsFoot = false;                             // feet are ten times as tough (template data)

    // The level a blow of squared speed `magnitude` reaches against `toughness`: 3 above it, 2 above half of it,
    // 1 above a third of it, else 0 (all strict).
    static int LevelOf(float magnitude, float toughness);

    float toughness() const { return _toughness; }
    int stampsLeft() const { return _limit; }

protected:
    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Ref<engine::SpriteRenderer> _sprite;   // the segment's drawing
    engine::Ref<BodyPart> _bodyPart;               // the segment's body part, if it is one
    float _toughness = 100;
    int _limit = 0;                                // stamps this object may still receive
};

}  // namespace Korvane
