// What humans cost: 200 humans dropped into a pit pile up and bleed (stains up to the 2000 limit, about 500 blood
// drops alive), with every game component they carry, for 600 frames of a fixed 1/60 s, headless and without
// drawing. Every stage is timed in the same run; the last line is the ratio of the whole simulation to the time
// spent inside Box2D's own world step.
#include "human_bench.h"
#include "content/audio/game_sounds.h"
#include "content/human/human_template.h"
#include "creatures/body_part.h"
#include "creatures/human.h"
#include "damage/splatter.h"
#include "persistence/options_panel.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/templates.h"
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <vector>

using namespace engine;
using namespace Korvane;
using namespace human_bench;

namespace {

constexpr int kHumans = 200;
int kFrames = 600;
constexpr int kWounded = 20;   // each bleeding emitter keeps about 25 drops alive

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) kFrames = std::max(1, std::atoi(argv[1]));   // a shorter run while tuning
    human_bench::Scene bench;
    OptionsPanel::StainFromPerDropChance = 60;
    human_bench::Scene::Wall("Ground", {0, -1}, {40, 2});
    human_bench::Scene::Wall("Left Wall", {-7, 10}, {1, 22});
    human_bench::Scene::Wall("Right Wall", {7, 10}, {1, 22});

    GameObject* human = HumanTemplate::Register();
    // Sounds are made in the background; all of them now, so that neither the time nor the memory measured
    // below counts them.
    for (const std::string& name : GameSounds::EffectNames()) GameSounds::Get(name).samples();
    Stages stages;
    Stages::StartMark();
    size_t before = ResidentBytes();
    std::vector<Human*> humans;
    for (int i = 0; i < kHumans; ++i) {
        float x = -5.2f + 1.15f * static_cast<float>(i % 10);
        float y = 0.2f + 2.3f * static_cast<float>(i / 10);
        humans.push_back(Instantiate(*human, {x, y, 0}, 0)->GetComponent<Human>());
    }
    size_t after = ResidentBytes();
    Stages::EndMark();
    for (int i = 0; i < kWounded; ++i) {
        BodyPart* thigh = humans[static_cast<size_t>(i * (kHumans / kWounded))]->ConnectedBodyParts[10].get();
        thigh->AddOpenWound(&thigh->gameObject(), Vector2(thigh->transform().position()));
    }

    int peakStains = 0, peakDrops = 0, popped = 0;
    std::vector<Ref<ParticleEmitter>> emitters;
    for (int frame = 0; frame < kFrames; ++frame) {
        // Drops fly outside the components' per-frame pass, so they are timed as a stage of their own (with the
        // stains they leave).
        emitters.clear();
        for (ParticleEmitter* e : bench.scene().FindObjectsOfType<ParticleEmitter>()) {
            e->SetEnabled(false);
            emitters.emplace_back(e);
        }

        Stages::RunFrame();
        Clock::time_point simulated = Clock::now();
        for (const Ref<ParticleEmitter>& e : emitters)
            if (e) e->Simulate(static_cast<float>(kFrame));
        double particles = Ms(Clock::now() - simulated);
        totals.extra += particles;
        totals.frames += particles;

        int drops = 0;
        for (const Ref<ParticleEmitter>& e : emitters)
            if (e) drops += e->particleCount();
        peakDrops = std::max(peakDrops, drops);
        peakStains = std::max(peakStains, Splatter::LiveSplats());
    }
    for (BodyPart* p : bench.scene().FindObjectsOfType<BodyPart>(true)) popped += p->gameObject().activeSelf() ? 0 : 1;
    int dead = 0;
    for (Human* h : humans) dead += h->IsDead ? 1 : 0;
    const PileCount pile = CountPile();

    std::printf("%d humans, %d frames of %.4f s, %d physics steps, %d wounded\n", kHumans, kFrames, kFrame,
                totals.steps, kWounded);
    std::printf("peak live stains %d, peak live blood drops %d, crushed segments %d\n", peakStains, peakDrops, popped);
    std::printf("at the end: %d humans dead, %d of %d bodies awake, %d contacts of which %d touching\n", dead,
                pile.awake, pile.bodies, pile.contacts, pile.touching);
    Stages::Print("blood drops and the stains they leave");
    const double total = totals.frames;
    std::printf("milliseconds per frame: %.2f\n", total / kFrames);
    std::printf("time per human per physics step: %.2f us\n", 1000.0 * total / (kHumans * totals.steps));
    std::printf("memory per human: %.1f KiB\n", static_cast<double>(after - before) / kHumans / 1024.0);
    std::printf("human overhead ratio: %.2f\n", total / totals.box2d);
    std::fflush(stdout);
    return 0;
}
