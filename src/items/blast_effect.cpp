/*
 * Plays out the look of a blast through components that never call one another but share tallies
 * kept in function-local statics. One counts the effects shown in a frame and decides which are
 * trimmed on waking, one lists the debris still in the scene and caps new throws, and one holds
 * the scorch marks left for the frame. The two per-frame tallies start afresh by themselves when
 * the frame count changes, and the debris list is pruned whenever it is counted, so nothing has to
 * reset them.
 */
#include "items/blast_effect.h"
#include "damage/splatter.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/random.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include <algorithm>
#include <cmath>

namespace Korvane {

void BlastFlash::Awake() {
    _sprite = GetComponent<engine::SpriteRenderer>();
    // The sprite's own alpha is kept as the peak, so each frame fades from it and not from an
    // alpha already faded.
    if (engine::SpriteRenderer* sprite = _sprite.get()) _alpha = sprite->color.a;
    transform().SetLocalScale({startScale, startScale, 1});
}

void BlastFlash::Update() {
    engine::SpriteRenderer* sprite = _sprite.get();
    if (!sprite || !sprite->enabled()) return;
    _time += engine::Time::deltaTime();
    // A duration of 0 or less counts as finished at once, which also avoids dividing by zero.
    const float t = duration > 0 ? std::clamp(_time / duration, 0.0f, 1.0f) : 1.0f;
    // With scales 1 to 2, half the time gives t = 0.5 and a scale of 1.75, while a fadePower of
    // 1.5 leaves about 35% of the alpha.
    const float grown = startScale + (endScale - startScale) * (1 - (1 - t) * (1 - t));   // fast, then easing
    transform().SetLocalScale({grown, grown, 1});
    sprite->color.a = _alpha * std::pow(1 - t, fadePower);
    if (t >= 1) sprite->SetEnabled(false);
}

namespace {

// Blasts shown in the running frame.
int BlastsThisFrame() {
    static int count = 0;
    static int64_t frame = -1;
    if (frame != engine::Time::frameCount()) {
        frame = engine::Time::frameCount();
        count = 0;
    }
    // Returns the number before this blast, so the first gets 0 and the first six pass the limit
    // of 6 whole.
    return count++;
}

}  // namespace

void BlastEffect::Awake() {
    transform().SetRotation(0);
    if (BlastsThisFrame() < kWholeBlastsPerFrame) return;
    for (engine::ParticleEmitter* e : gameObject().GetComponentsInChildren<engine::ParticleEmitter>()) {
        // Whole-number division with a floor of 2: a burst of 40 becomes 10, one of 5 becomes 2.
        for (engine::ParticleBurst& b : e->bursts) b.count = std::max(2, b.count / 4);
        e->maxParticles = std::max(2, e->maxParticles / 4);
    }
    for (BlastFlash* flash : gameObject().GetComponentsInChildren<BlastFlash>())
        if (flash->spared) flash->gameObject().SetActive(false);
}

namespace {

std::vector<engine::Ref<engine::GameObject>>& Thrown() {
    static std::vector<engine::Ref<engine::GameObject>> thrown;
    return thrown;
}

}  // namespace

int BlastDebris::LiveChunks() {
    std::vector<engine::Ref<engine::GameObject>>& thrown = Thrown();
    std::erase_if(thrown, [](const engine::Ref<engine::GameObject>& g) { return !g; });
    return static_cast<int>(thrown.size());
}

void BlastDebris::Start() {
    if (_chunks.empty()) return;
    // With 45 chunks live and a count of 6 only 3 are thrown; at 48 room is 0 and the loop does
    // not run.
    const int room = std::min(count, kMaxLiveChunks - LiveChunks());
    const engine::Vector2 centre(transform().position());
    for (int i = 0; i < room; ++i) {
        const engine::GameObject* chunk = _chunks[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_chunks.size())))].get();
        if (!chunk) continue;
        // Out and up, within 70 degrees either side of straight up: the ground takes the rest of the blast.
        const float angle = 90 + engine::Random::Range(-70.0f, 70.0f);
        const engine::Vector2 way = engine::Vector2::FromAngle(angle);
        engine::GameObject* copy = engine::Instantiate(*chunk, engine::Vector3(centre + way * 0.15f, 0),
                                                       engine::Random::Range(0.0f, 360.0f));
        if (auto* body = copy->GetComponent<engine::RigidBody>()) {
            body->SetVelocity(way * engine::Random::Range(minSpeed, maxSpeed));
            body->SetAngularVelocity(engine::Random::Range(-spin, spin));
        }
        // Listed at once, so another blast starting in the same frame already finds less room.
        Thrown().emplace_back(copy);
    }
}

namespace {

// Marks left to place in the running frame.
int& ScorchRoom() {
    static int room = 0;
    static int64_t frame = -1;
    if (frame != engine::Time::frameCount()) {
        frame = engine::Time::frameCount();
        room = ScorchMarks::kMarksPerFrame;
    }
    return room;
}

}  // namespace

void ScorchMarks::Update() {
    if (_done) {
        Component::Update();   // no more turns
        return;
    }
    // A reference, so the countdown in the loop below draws on the allowance shared by all blasts.
    int& room = ScorchRoom();
    if (room <= 0) return;   // next frame
    // Set before the checks, so an effect without templates or with an unusable radius, NaN
    // included, also finishes and takes nothing from the allowance.
    _done = true;
    if (_scorches.empty() || !(radius > 0)) return;
    const engine::Vector2 centre(transform().position());
    std::vector<engine::Collider*> near;
    engine::Physics::OverlapCircleAll(centre, radius, engine::Physics::kDefaultRaycastLayers, near);
    // The stain goes on the struck object itself, as blood does; one mark on each, the nearest first.
    struct Target {
        Splatter* splatter;
        engine::Vector2 point;
        float distance;
    };
    std::vector<Target> targets;
    for (engine::Collider* collider : near) {
        if (collider->isTrigger()) continue;
        Splatter* splatter = collider->GetComponent<Splatter>();
        if (!splatter) continue;
        engine::Vector2 point = collider->ClosestPoint(centre);
        // Squared distance, enough here because it is only compared with others of its kind.
        float distance = (point - centre).sqrMagnitude();
        // Several colliders can lead to the same Splatter; only its nearest point is kept.
        auto same = std::find_if(targets.begin(), targets.end(), [&](const Target& t) { return t.splatter == splatter; });
        if (same == targets.end()) targets.push_back({splatter, point, distance});
        else if (distance < same->distance) *same = {splatter, point, distance};
    }
    std::sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) { return a.distance < b.distance; });
    // With 2 marks left and 3 wanted, two are placed and the third is dropped, since this blast is
    // already done. A turn that picks an empty template still uses up a mark.
    for (size_t i = 0; i < targets.size() && static_cast<int>(i) < maxMarks && room > 0; ++i, --room) {
        const engine::GameObject* scorch =
            _scorches[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_scorches.size())))].get();
        if (scorch) targets[i].splatter->AddSplat(scorch, targets[i].point);
    }
}

}  // namespace Korvane
