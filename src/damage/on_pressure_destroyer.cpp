/*
 * Turns contact pressure into the destruction of a segment. On each step of touching,
 * OnCollisionStay copies the normal impulses into a fixed buffer, takes the smallest, multiplies
 * it by PopForce and compares it with PopImpulse. Reaching that limit calls Pop, which ends by
 * deactivating the object. The references Pop works with are looked up once, in Awake.
 */
#include "damage/on_pressure_destroyer.h"
#include "core/audio.h"
#include "core/options.h"
#include "creatures/arm.h"
#include "creatures/body_part.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"
#include "platform/scene/random.h"
#include "platform/scene/templates.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace Korvane {

void OnPressureDestroyer::Awake() {
    _collider = GetComponentInChildren<engine::Collider>();
    _hingeJointBreaker = GetComponent<BodyPart>();
    _hand = GetComponentInChildren<Hand>();
}

float OnPressureDestroyer::GetMinImpulse(const engine::ContactPoint* points, int count) {
    float least = std::numeric_limits<float>::max();
    for (int i = 0; i < count; ++i) {
        float impulse = points[i].normalImpulse;
        if (std::isnan(impulse)) continue;
        least = std::min(least, impulse);
    }
    return least;
}

double OnPressureDestroyer::PopImpulse() const {
    // Worked out in double, so a squeeze of exactly 14.25 with the default threshold and three iterations pops
    // (in float the blend rounds up past it).
    double p = engine::Physics::positionIterations();
    // Three iterations give 3 * 0.425 + 0.15 = 1.425, so a threshold of 10 or less needs 14.25 and
    // a threshold of 20 needs 28.5.
    double f = p * 0.5 * 0.85 + 0.15;
    return std::max(10.0, static_cast<double>(PressureThreshold)) * f;
}

void OnPressureDestroyer::OnCollisionStay(const engine::Collision& collision) {
    // Contacts past the buffer's six places are ignored.
    int n = std::min(collision.contactCount, static_cast<int>(_contactPoints.size()));
    // Only the impulses count here: reading them alone spares working out where the points are.
    for (int i = 0; i < n; ++i)
        _contactPoints[static_cast<size_t>(i)].normalImpulse = collision.contacts.normalImpulse(i);
    float m = GetMinImpulse(_contactPoints.data(), n);
    if (static_cast<double>(m) * PopForce >= PopImpulse()) Pop();
}

void OnPressureDestroyer::Pop() {
    // The activity check stops a second pop if another collision reports after the first has
    // switched the object off.
    if (!Options::Violence || !gameObject().activeInHierarchy()) return;
    // The centre is taken before the segment is torn off and switched off, so blood, debris and
    // sound all appear where it was crushed.
    engine::Vector2 c = _collider ? _collider->bounds().center() : engine::Vector2(transform().position());
    if (Hand* hand = _hand.get(); hand && hand->Item) hand->Drop();
    if (BodyPart* part = _hingeJointBreaker.get()) {
        part->TearOff();
        part->MakeChildrenEscapeFromPressureDestroy();
    }
    if (_popBlood) Instantiate(*_popBlood, engine::Vector3(c, 0), 0, nullptr);
    if (!_possibleGibs.empty()) {
        const engine::Ref<engine::GameObject>& gib =
            _possibleGibs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_possibleGibs.size())))];
        if (gib) engine::Instantiate(*gib, engine::Vector3(c, 0), 0, nullptr);
    }
    if (_popSound)
        if (Audio* audio = Audio::Instance.get()) audio->MakeSound(_popSound, c, nullptr, 1, 128, false, 0);
    gameObject().SetActive(false);
}

}  // namespace Korvane
