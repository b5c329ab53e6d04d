/*
 * Turns one drag of the finger into bandages on the wounds it crosses. Update takes the stroke
 * through its stages: a press records the start, holding moves the end and the line, and the
 * release casts the ray and treats each segment hit. Two flags carry the state: the tool being
 * chosen, and a stroke being under way, which can only begin while the tool is chosen.
 */
#include "control/medkit_panel.h"
#include "core/audio.h"
#include "core/camera.h"
#include "platform/render/camera.h"
#include "core/grabber.h"
#include "core/input.h"
#include "creatures/body_part.h"
#include "damage/blood.h"
#include "platform/physics/collider.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/random.h"
#include "platform/scene/templates.h"

namespace Korvane {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// A wound bleeds while its emitter still sprays; one that was bandaged, or whose body ran dry, has stopped.
bool Bleeding(const Blood& blood) {
    const engine::ParticleEmitter* emitter = blood._particleSystem.get();
    // A wound without an emitter counts as not bleeding.
    return emitter && emitter->isEmitting();
}

}  // namespace

void MedkitPanel::Awake() { Camera::AddBusyFlag(IsApplyingBandage); }

void MedkitPanel::OnDisable() { PutAway(); }

void MedkitPanel::ChooseBandage() {
    if (IsUsingBandage) {
        PutAway();
        return;
    }
    IsUsingBandage = true;
    if (GameObject* tip = BandageMessageTip.get()) tip->SetActive(!_bandageMessageShown);
}

// Closing the panel, or pressing the bandage button again, puts the bandage away and abandons a stroke.
void MedkitPanel::PutAway() {
    if (GameObject* tip = BandageMessageTip.get()) tip->SetActive(false);
    IsUsingBandage = false;
    // This flag is static and keeps the camera busy, so a stroke cut off by closing the panel must
    // clear it here.
    IsApplyingBandage = false;
    ShowLine(false);
}

void MedkitPanel::ShowLine(bool on) {
    if (engine::LineRenderer* line = _bandageLine.get()) line->SetEnabled(on);
}

void MedkitPanel::Update() {
    if (!IsUsingBandage) return;
    // A stroke never starts on the interface, nor while a finger drags something.
    if (Input::Down() && !Input::IsInputOverUI() && !Grabber::HasGrabbedSomething()) {
        if (GameObject* tip = BandageMessageTip.get()) tip->SetActive(false);
        _bandageMessageShown = true;
        IsApplyingBandage = true;
        BandageStartPoint = Input::WorldPosition();
    }
    // A press that began on the interface or on a dragged object never set the flag, so its hold
    // and release are ignored.
    if (!IsApplyingBandage) return;
    // The press frame counts too, which gives a quick tap its own end point and not the one left
    // by the previous stroke.
    if (Input::Down() || Input::Hold()) {
        BandageEndPoint = Input::WorldPosition();
        if (engine::LineRenderer* line = _bandageLine.get()) {
            line->SetPositions({{BandageStartPoint.x, BandageStartPoint.y, 0}, {BandageEndPoint.x, BandageEndPoint.y, 0}});
            line->SetEnabled(true);
        }
    }
    if (Input::Up()) Finish();
}

void MedkitPanel::Finish() {
    ShowLine(false);
    const Vector2 start = BandageStartPoint;
    const Vector2 direction = Vector2(BandageEndPoint) - start;
    // The ray gets its reach separately: from (1, 2) to (4, 6) at equal depth the direction is (3,
    // 4) and the length 5.
    const float length = Vector3::Distance(BandageStartPoint, BandageEndPoint);
    BandageRaycastHits = engine::Physics::RaycastAll(start, direction, length);
    for (const engine::RaycastHit& hit : BandageRaycastHits) {
        engine::Collider* collider = hit.collider;
        if (!collider || !collider->IsAlive()) continue;
        BodyPart* part = collider->gameObject().GetComponentInParent<BodyPart>();
        if (!part) continue;
        // Must come before the wound is closed, because Bandage looks for emitters that still
        // spray.
        Bandage(*part);
        part->CloseOpenWound();
    }
    IsApplyingBandage = false;
}

// A bandage on every spot where the segment bleeds: its own wounds, not those of the segments hanging on it.
void MedkitPanel::Bandage(BodyPart& part) {
    GameObject* bandageTemplate = BandageSpriteTemplate.get();
    auto* sprite = part.gameObject().GetComponentInChildren<engine::SpriteRenderer>();
    // Without a template or a sprite no bandage is laid, but Finish still closes the wound.
    if (!bandageTemplate || !sprite) return;
    for (Blood* blood : part.gameObject().GetComponentsInChildren<Blood>()) {
        // The search also returns wounds of segments parented below this one; the owner check
        // leaves those for their own hit.
        if (blood->_hingeJointBreaker.get() != &part || !Bleeding(*blood)) continue;
        const Vector3 at = blood->transform().position();
        GameObject* bandage = engine::Instantiate(*bandageTemplate, at, 0);
        // Created at the wound in world space, then attached with its place kept, so it moves with
        // the segment's sprite.
        bandage->transform().SetParent(&sprite->transform(), true);
        bandage->transform().SetLocalRotation(bandage->transform().localRotation() + engine::Random::Range(-45.0f, 45.0f));
        // Half a second of the clip, without a leader, so the sound stays where the bandage was
        // laid.
        if (Audio* audio = Audio::Instance.get()) audio->MakeSound(_tearingSound, at, nullptr, 1, 128, false, 0.5f);
        ++_bandagesPlaced;
        _lastBandage = bandage;
    }
}

}  // namespace Korvane
