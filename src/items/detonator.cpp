#include "items/detonator.h"
#include "damage/janitor.h"
#include "items/bomb.h"
#include "platform/physics/joint.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"

namespace Korvane {

void Detonator::Awake() {
    _shrinkAndDestroy = GetComponentInChildren<ShrinkAndDestroy>();
    if (!SliderJoint) engine::Log::Warning("{}: the template has no plunger joint; only a use sets its bomb off", gameObject().name());
    if (!_shrinkAndDestroy) engine::Log::Warning("{}: the template cannot shrink away; it stays when its bomb is gone", gameObject().name());
}

void Detonator::Start() {
    if (!Bomb) engine::Log::Warning("{}: its bomb is gone before the start; it will shrink away", gameObject().name());
}

namespace {
// The limit holds a plunger pushed against it at the limit give or take the solver's rounding (a hair short as
// often as a hair past), so home is within a tenth of a millimetre of it.
constexpr float kHomeTolerance = 1e-4f;
}  // namespace

bool Detonator::IsPushedHome() const {
    engine::SliderJoint* plunger = SliderJoint.get();
    return plunger && plunger->jointTranslation() >= plunger->limits().max - kHomeTolerance;
}

void Detonator::Update() {
    if (IsPushedHome()) Use();
    if (ShrinkAndDestroy* shrink = _shrinkAndDestroy.get()) shrink->SetEnabled(!Bomb);
}

void Detonator::Use() {
    if (Korvane::Bomb* bomb = Bomb.get()) bomb->Explode();
}

}  // namespace Korvane
