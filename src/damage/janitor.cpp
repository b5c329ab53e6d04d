/*
 * Runs a removal countdown frame by frame. The Awake of each subclass loads the timers from the
 * options, the shared Update spends the delay and then the duration, and Clean draws the share
 * that is left. The object goes one update after the duration runs out.
 */
#include "damage/janitor.h"
#include "core/options.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

namespace Korvane {

void Janitor::ForceRemove() {
    // Both duration values must match so the share starts at 1, and without the flag Update
    // returns at once.
    _delayTimer = 0;
    _durationTime = _durationTimer = 0.5f;
    _removeAutomatically = true;
}

void Janitor::Update() {
    if (!_removeAutomatically) return;
    float dt = engine::Time::deltaTime();
    if (_delayTimer > 0) {
        _delayTimer -= dt;
    } else if (_durationTimer > 0) {
        _durationTimer -= dt;
        Clean();
    } else {
        Destroy(&gameObject());
    }
}

void FadeAndDestroy::Awake() {
    _spriteRenderer = GetComponent<engine::SpriteRenderer>();
    if (_spriteRenderer) _color = _spriteRenderer->color;
    _delayTimer = Options::StainRemovingDelay;
    _durationTime = _durationTimer = Options::StainRemovingDuration;
    _removeAutomatically = Options::RemoveStainsAutomatically;
}

void FadeAndDestroy::Clean() {
    // The colour shown carries the alpha worked out one step earlier.
    if (_spriteRenderer) _spriteRenderer->color = _color;
    // With 0.5 s and steps of 0.1 s, the first call stores 0.4 / 0.5 = 0.8.
    _color.a = _durationTime > 0 ? _durationTimer / _durationTime : 0.0f;
}

void ShrinkAndDestroy::Awake() {
    _initialScale = transform().localScale();
    _delayTimer = Options::GarbageRemovingDelay;
    _durationTime = _durationTimer = Options::GarbageRemovingDuration;
    _removeAutomatically = Options::RemoveGarbageAutomatically;
}

void ShrinkAndDestroy::Clean() {
    // The last step can leave the timer below zero; unclamped, the scale would turn negative.
    float k = _durationTime > 0 ? engine::Mathf::Clamp01(_durationTimer / _durationTime) : 0.0f;
    transform().SetLocalScale(_initialScale * k);
}

void RemoveOnJointBreak::OnJointBreak(engine::Joint&) {
    if (!gameObject().GetComponent<FadeAndDestroy>()) gameObject().AddComponent<FadeAndDestroy>();
}

}  // namespace Korvane
