/*
 * Polls the pressure plate each frame and, like a use or an explode request, ends in Explode,
 * which leaves the blast to Blow.
 */
#include "items/mine.h"
#include "core/audio.h"
#include "platform/physics/joint.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"

namespace Korvane {

void Mine::Awake() {
    ExplodeRequest::Mark(gameObject());
    TakeOptions(*this);
    CheckTemplate(*this);
    if (!SliderJoint)
        engine::Log::Warning("{}: the template has no pressure plate joint; only a use or a blast sets it off",
                             gameObject().name());
}

void Mine::OnDestroy() { ExplodeRequest::Unmark(gameObject()); }

void Mine::Update() {
    engine::SliderJoint* plate = SliderJoint.get();
    if (!plate) return;
    const float travel = plate->jointTranslation();
    if (!IsPressed && travel < 0) {
        IsPressed = true;
        if (Audio* audio = Audio::Instance.get())
            audio->MakeSound(ClickSound, engine::Vector2(transform().position()), nullptr, 1, 128, false, 0);
    }
    // IsPressed stays set once the plate has dipped below 0, so the mine clicks once and then
    // waits for the plate to rise. With an upper limit of 0.1 and a threshold of 0.02, it goes off
    // above 0.08.
    if (IsPressed && travel > plate->limits().max - PressThreshold) Explode();
}

void Mine::Explode() { Blow(*this, engine::Vector2(transform().position()), Order::RequestLast); }

}  // namespace Korvane
