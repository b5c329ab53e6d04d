// What humans cost: 200 humans dropped into a pit pile up and bleed (stains up to the 2000 limit, about 500 blood
// drops alive), with every game component they carry, for 600 frames of a fixed 1/60 s, headless and without
// drawing. Every stage is timed in the same run; the last line is the ratio of the whole simulation to the time
// spent inside Box2D's own world step.
#include "content/audio/game_sounds.h"
#include "content/blood/blood_templates.h"
#include "content/human/human_template.h"
#include "core/audio.h"
#include "core/grabber.h"
#include "core/input.h"
#include "creatures/body_part.h"
#include "creatures/human.h"
#include "damage/splatter.h"
#include "persistence/options_panel.h"
#include "platform/audio/audio_mixer.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/world.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/application.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/game_object.h"
#include "platform/scene/random.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include <box2d/box2d.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace engine;
using namespace Korvane;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kHumans = 200;
int kFrames = 600;
constexpr int kWounded = 20;   // each bleeding emitter keeps about 25 drops alive
constexpr double kFrame = 1.0 / 60;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Totals {
    double fixedUpdate = 0, sync = 0, worldStep = 0, box2d = 0, perFrame = 0, particles = 0, frames = 0;
    int steps = 0;
} totals;

Clock::time_point fixedStart, fixedEnd, updateStart;

// Marks the start and the end of the components' physics-step pass: the first is made before every human, the
// last after them, and each pass runs components in the order they joined.
struct FixedStartMark : Component {
    void FixedUpdate() override { fixedStart = Clock::now(); }
};
struct FixedEndMark : Component {
    void FixedUpdate() override {
        fixedEnd = Clock::now();
        totals.fixedUpdate += Ms(fixedEnd - fixedStart);
        // The transform changes made by the components reach the physics world here, timed on their own; the
        // world's step then finds nothing left to apply.
        physics_detail::World::Get().Sync();
        Clock::time_point synced = Clock::now();
        totals.sync += Ms(synced - fixedEnd);
        fixedEnd = synced;
    }
};

size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

GameObject* Wall(const char* name, Vector2 at, Vector2 size) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(Layers::Add("Environment"));
    go->transform().SetPosition(Vector3(at, 0));
    go->AddComponent<BoxCollider>()->SetSize(size);
    go->AddComponent<Splatter>();
    return go;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) kFrames = std::max(1, std::atoi(argv[1]));   // a shorter run while tuning
    Physics::ResetWorld();
    Time::Reset();
    Random::InitState(1);
    Application::SetHeadless(true);
    FrameLoop::SetDrawEnabled(false);
    OptionsPanel::RestoreDefaultValues();
    OptionsPanel::StainFromPerDropChance = 60;
    Scene scene("Humans bench");
    Scene::SetActive(&scene);
    Physics::SetGravity({0, -9.81f});   // the world and its hooks exist before ours

    GameObject::Create("Input")->AddComponent<Input>();
    GameObject::Create("Grabber")->AddComponent<Grabber>();
    auto* audio = GameObject::Create("Audio")->AddComponent<Audio>();
    audio->_soundsMixer = &AudioMixer::effects();
    audio->_ambientMixer = &AudioMixer::ambient();
    audio->_group = GameObject::Create("Sounds");
    Wall("Ground", {0, -1}, {40, 2});
    Wall("Left Wall", {-7, 10}, {1, 22});
    Wall("Right Wall", {7, 10}, {1, 22});

    GameObject* human = HumanTemplate::Register();
    GameSounds::MusicTracks();   // the music is made on other threads; let it finish before anything is timed
    GameObject::Create("Fixed Start")->AddComponent<FixedStartMark>();
    size_t before = ResidentBytes();
    std::vector<Human*> humans;
    for (int i = 0; i < kHumans; ++i) {
        float x = -5.2f + 1.15f * static_cast<float>(i % 10);
        float y = 0.2f + 2.3f * static_cast<float>(i / 10);
        humans.push_back(Instantiate(*human, {x, y, 0}, 0)->GetComponent<Human>());
    }
    size_t after = ResidentBytes();
    GameObject::Create("Fixed End")->AddComponent<FixedEndMark>();
    for (int i = 0; i < kWounded; ++i) {
        BodyPart* thigh = humans[static_cast<size_t>(i * (kHumans / kWounded))]->ConnectedBodyParts[10].get();
        thigh->AddOpenWound(&thigh->gameObject(), Vector2(thigh->transform().position()));
    }

    int stepHook = FrameLoop::AddHook(Stage::AfterPhysicsStep, [] {
        Clock::time_point now = Clock::now();
        totals.worldStep += Ms(now - fixedEnd);
        totals.box2d += static_cast<double>(physics_detail::World::Get().b2()->GetProfile().step);
        ++totals.steps;
    });
    int updateHook = FrameLoop::AddHook(Stage::BeforeUpdate, [] { updateStart = Clock::now(); });
    int lateHook = FrameLoop::AddHook(Stage::AfterLateUpdate, [] { totals.perFrame += Ms(Clock::now() - updateStart); });

    int peakStains = 0, peakDrops = 0, popped = 0;
    std::vector<Ref<ParticleEmitter>> emitters;
    for (int frame = 0; frame < kFrames; ++frame) {
        // Drops fly outside the components' per-frame pass, so they are timed as a stage of their own (with the
        // stains they leave).
        emitters.clear();
        for (ParticleEmitter* e : scene.FindObjectsOfType<ParticleEmitter>()) {
            e->SetEnabled(false);
            emitters.emplace_back(e);
        }

        Clock::time_point start = Clock::now();
        FrameLoop::RunFrame(kFrame);
        Clock::time_point simulated = Clock::now();
        for (const Ref<ParticleEmitter>& e : emitters)
            if (e) e->Simulate(static_cast<float>(kFrame));
        Clock::time_point end = Clock::now();
        totals.particles += Ms(end - simulated);
        totals.frames += Ms(end - start);

        int drops = 0;
        for (const Ref<ParticleEmitter>& e : emitters)
            if (e) drops += e->particleCount();
        peakDrops = std::max(peakDrops, drops);
        peakStains = std::max(peakStains, Splatter::LiveSplats());
    }
    for (BodyPart* p : scene.FindObjectsOfType<BodyPart>(true)) popped += p->gameObject().activeSelf() ? 0 : 1;
    FrameLoop::RemoveHook(stepHook);
    FrameLoop::RemoveHook(updateHook);
    FrameLoop::RemoveHook(lateHook);

    const double total = totals.frames;
    const double rest = total - totals.fixedUpdate - totals.sync - totals.worldStep - totals.perFrame - totals.particles;
    auto row = [&](const char* what, double ms) {
        std::printf("  %-58s %9.1f ms  %5.1f %%\n", what, ms, 100.0 * ms / total);
    };
    std::printf("%d humans, %d frames of %.4f s, %d physics steps, %d wounded\n", kHumans, kFrames, kFrame,
                totals.steps, kWounded);
    std::printf("peak live stains %d, peak live blood drops %d, crushed segments %d\n", peakStains, peakDrops, popped);
    row("inside Box2D's world step", totals.box2d);
    row("world step outside Box2D (driven turns, write-back, contacts)", totals.worldStep - totals.box2d);
    row("transform sync before the step", totals.sync);
    row("components' physics step (pose following, sensors)", totals.fixedUpdate);
    row("components' per-frame work (bleeding, bones, pose, hands)", totals.perFrame);
    row("blood drops and the stains they leave", totals.particles);
    row("frame bookkeeping (input, removals, routines)", rest);
    std::printf("total simulation %.1f ms\n", total);
    std::printf("milliseconds per frame: %.2f\n", total / kFrames);
    std::printf("time per human per physics step: %.2f us\n", 1000.0 * total / (kHumans * totals.steps));
    std::printf("memory per human: %.1f KiB\n", static_cast<double>(after - before) / kHumans / 1024.0);
    std::printf("human overhead ratio: %.2f\n", total / totals.box2d);
    std::fflush(stdout);
    scene.Clear();
    Scene::SetActive(nullptr);
    Templates::Clear();
    return 0;
}
