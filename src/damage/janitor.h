#pragma once
// Stains and debris that remove themselves: a countdown of a delay, then a removal animation for a set duration,
// then the object goes. FadeAndDestroy fades a sprite out (stains), ShrinkAndDestroy shrinks the object to nothing
// (debris). Timings come from the options, read once at creation; ForceRemove starts a short fade at once.
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"

namespace engine {
class SpriteRenderer;
}

namespace Korvane {

class Janitor : public engine::Component {
public:
    // Half a second of removal animation, starting now.
    void ForceRemove();

    float delayTimer() const { return _delayTimer; }
    float durationTimer() const { return _durationTimer; }
    bool removesAutomatically() const { return _removeAutomatically; }

protected:
    void Update() override;
    virtual void Clean() {}

    float _delayTimer = 0;
    float _durationTime = 0;
    float _durationTimer = 0;
    bool _removeAutomatically = false;
};

class FadeAndDestroy : public Janitor {
public:
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    engine::Color _color;

protected:
    void Awake() override;
    void Clean() override;
};

class ShrinkAndDestroy : public Janitor {
public:
    engine::Vector3 _initialScale{1, 1, 1};

protected:
    void Awake() override;
    void Clean() override;
};

// Fades its object away once one of the object's joints breaks under load.
class RemoveOnJointBreak : public engine::Component {
protected:
    void OnJointBreak(engine::Joint& joint) override;
};

}  // namespace Korvane
