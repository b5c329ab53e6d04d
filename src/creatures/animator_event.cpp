/*
 * Carries out pose clip events on the human that owns the skeleton, and blanks the skeleton's
 * sprites. OnAnimationEvent looks the name up and calls the matching method, which finds the human
 * among its parents and does nothing without one. The pushes also need a foot touching something,
 * so in the air they add no impulse.
 */
#include "creatures/animator_event.h"
#include "creatures/body_part.h"
#include "creatures/human.h"
#include "creatures/rotate_to_surface.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include <charconv>
#include <string_view>

namespace Korvane {

namespace {

bool FootDown(const Human& h) {
    return (h._frontFoot && h._frontFoot->IsTouchingSomething) || (h._backFoot && h._backFoot->IsTouchingSomething);
}

// Each part gets the whole impulse, not a share: 10 connected parts pushed with 3 receive 30 in
// total.
void PushAll(Human& h, engine::Vector2 impulse) {
    for (const engine::Ref<BodyPart>& p : h.ConnectedBodyParts)
        if (p && p->RigidBody) p->RigidBody->AddForce(impulse, engine::ForceMode::Impulse);
}

// A decimal number with a point, whatever the device's language; 0 when the text holds none.
float ParseDecimal(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '+')) text.remove_prefix(1);
    // from_chars accepts no leading space or plus, hence the trimming above, and leaves value
    // untouched on failure, which yields the 0.
    float value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    return value;
}

}  // namespace

Human* AnimatorEvent::Owner() const { return GetComponentInParent<Human>(); }

void AnimatorEvent::PushX(float x) {
    Human* h = Owner();
    if (!h || !FootDown(*h)) return;
    // x is meant for a human facing right: 5 becomes -5 when it is turned to the left.
    PushAll(*h, {h->IsTurnedToLeft ? -x : x, 0});
}

void AnimatorEvent::PushY(float y) {
    Human* h = Owner();
    if (!h || !FootDown(*h)) return;
    PushAll(*h, {0, y});
}

void AnimatorEvent::Knockout(float seconds) {
    if (Human* h = Owner()) h->Knockout(seconds);
}

void AnimatorEvent::FreezeBodyPartsInfluence(const std::string& text) {
    Human* h = Owner();
    if (!h) return;
    std::string_view all(text);
    // "0.5-0.2" splits at index 3 into 0.5 and 0.2. Without a dash the whole text is the time and
    // the influence stays 0; a second dash ends the influence.
    size_t dash = all.find('-');
    float time = ParseDecimal(all.substr(0, dash));
    float influence = 0;
    if (dash != std::string_view::npos) {
        std::string_view rest = all.substr(dash + 1);
        influence = ParseDecimal(rest.substr(0, rest.find('-')));
    }
    h->TemporaryForceInfluence(time, influence);
}

void AnimatorEvent::StopRotatingPoseToSurface() {
    if (Human* h = Owner()) h->RotatePoseToSurface = false;
}

void AnimatorEvent::StopRotatingPoseToHips() {
    if (Human* h = Owner()) h->RotatePoseToHipsOrNonTornOffPart = false;
}

bool AnimatorEvent::OnAnimationEvent(std::string_view name, const engine::AnimationEventArg& arg) {
    // Built on the first call and shared by all instances; the receiver is passed separately to
    // Dispatch.
    static const auto methods = engine::AnimationEventMethods<AnimatorEvent>()
                                    .On("PushX", &AnimatorEvent::PushX)
                                    .On("PushY", &AnimatorEvent::PushY)
                                    .On("Knockout", &AnimatorEvent::Knockout)
                                    .On("FreezeBodyPartsInfluence", &AnimatorEvent::FreezeBodyPartsInfluence)
                                    .On("StopRotatingPoseToSurface", &AnimatorEvent::StopRotatingPoseToSurface)
                                    .On("StopRotatingPoseToHips", &AnimatorEvent::StopRotatingPoseToHips);
    return methods.Dispatch(*this, name, arg);
}

void PoseGhost::Awake() {
    // Only the alpha of _color is cleared, and the result replaces each sprite's own colour,
    // inactive children included.
    _color.a = 0;
    _spriteRenderers.clear();
    for (engine::SpriteRenderer* s : gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        _spriteRenderers.emplace_back(s);
        s->color = _color;
    }
}

}  // namespace Korvane
