#pragma once
// A plank of the player's constructions. It is drawn by the build tool (or made by a blueprint) as a still ghost
// from its start end along its own x axis; Build finishes it: it welds itself to every body it lies across, joins
// the construction group of the planks it lies on, and falls as a solid board. A weld loaded past the plank's
// break force tears with a crack; once the plank holds no weld of its own it leaves its group.
#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"

namespace engine {
class BoxCollider;
class GameObject;
class RigidBody;
class SpriteMask;
class SpriteRenderer;
}  // namespace engine

namespace Korvane {

class Plank : public engine::Component {
public:
    // Planks are at least this long and at most this long (world units): a shorter drag makes no plank, and a
    // longer one, or a blueprint plank of absurd length, is cut to the longest plank.
    static constexpr float kMinLength = 0.1f;
    static constexpr float kMaxLength = 40;

    float ForceToBreakJoint = 10000;   // break force of every weld the plank makes
    engine::AudioClip JointBreakSound; // played when a weld of this plank tears
    float GhostAlpha = 0.5f;           // how solid the plank looks while it is still being drawn
    // The two ends in the plank's own coordinates (set by Build), so they follow the plank wherever it goes.
    engine::Vector2 From;
    engine::Vector2 To;
    // When the plank was built: milliseconds since 1970-01-01 00:00:00 UTC. Blueprints rebuild planks in this
    // order so later planks weld to earlier ones as they did when drawn. 0 until built.
    double Timestamp = 0;

    // Finishes a plank that stands with its origin at `from` and its x axis toward `to` (world points): sizes it
    // when no build tool is drawing it, welds it to what it lies across, makes it solid and dynamic. Ends that
    // are not finite leave the plank out (it is removed, with a log line).
    void Build(engine::Vector2 from, engine::Vector2 to);
    bool IsBuilt() const { return Timestamp != 0; }

    // The ends in the world, where the plank is now.
    engine::Vector2 WorldFrom() const;
    engine::Vector2 WorldTo() const;
    // The welds this plank holds now.
    int WeldCount() const;

    // Sizes the drawing, both colliders and the stain mask to a plank of `length` (cut to the allowed lengths).
    void SetLength(float length);
    float Length() const;

    // The build tool marks the plank it is drawing, so the plank does not finish itself before its first frame.
    void MarkAsDrawn() { _isDrawn = true; }

    engine::RigidBody* rigidBody() const;
    engine::BoxCollider* collisionCollider() const;
    engine::BoxCollider* triggerCollider() const;

protected:
    void Awake() override;
    // A plank placed as it is (a tap of the spawn tool) nobody draws or builds: it finishes itself at its
    // template length before its first frame.
    void Start() override;
    void OnJointBreak(engine::Joint& joint) override;

private:
    void Weld(engine::Vector2 from, engine::Vector2 to);
    void JoinGroupOf(engine::GameObject& plankObject);
    engine::Routine LeaveGroupIfLoose();

    engine::Ref<engine::RigidBody> _rigidBody;
    engine::Ref<engine::BoxCollider> _collisionCollider;
    engine::Ref<engine::BoxCollider> _triggerCollider;
    engine::Ref<engine::SpriteRenderer> _renderer;
    engine::Ref<engine::SpriteMask> _spriteMask;
    bool _isDrawn = false;
};

}  // namespace Korvane
