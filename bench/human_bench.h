#pragma once
// What the benches of humans share (humans.cpp: a bleeding pile; crowd.cpp: a standing crowd): a headless scene with
// the game's services and no drawing, walls that blood stains, and the time of every stage of a frame, measured in
// the same run as a share of the whole.
#include "bench_clock.h"
#include "core/audio.h"
#include "core/grabber.h"
#include "core/input.h"
#include "damage/splatter.h"
#include "persistence/options_panel.h"
#include "platform/audio/audio_mixer.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/world.h"
#include "platform/scene/application.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/game_object.h"
#include "platform/scene/random.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include <box2d/box2d.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace human_bench {

constexpr double kFrame = 1.0 / 60;


inline size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Milliseconds spent in each stage, over every frame run while a Stages is alive.
struct Totals {
    double fixedUpdate = 0, sync = 0, worldStep = 0, box2d = 0, perFrame = 0, extra = 0, frames = 0;
    // Box2D's own stages: contacts brought up to date, the solver (set-up, velocities, positions), pair finding.
    double collide = 0, solveInit = 0, solveVelocity = 0, solvePosition = 0, broadphase = 0;
    int steps = 0;
};
inline Totals totals;
inline Clock::time_point fixedStart, fixedEnd, updateStart;

// Marks the start and the end of the components' physics-step pass: the first is made before every human, the
// last after them, and each pass runs components in the order they joined.
struct FixedStartMark : engine::Component {
    void FixedUpdate() override { fixedStart = Clock::now(); }
};
struct FixedEndMark : engine::Component {
    void FixedUpdate() override {
        fixedEnd = Clock::now();
        totals.fixedUpdate += Ms(fixedEnd - fixedStart);
        // The transform changes made by the components reach the physics world here, timed on their own; the
        // world's step then finds nothing left to apply.
        engine::physics_detail::World::Get().Sync();
        Clock::time_point synced = Clock::now();
        totals.sync += Ms(synced - fixedEnd);
        fixedEnd = synced;
    }
};

// The state of the physics world: dynamic bodies (awake ones), and the contacts Box2D keeps (touching ones).
struct PileCount {
    int bodies = 0, awake = 0, contacts = 0, touching = 0;
};
inline PileCount CountPile() {
    PileCount c;
    b2World* world = engine::physics_detail::World::Get().b2();
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() != b2_dynamicBody) continue;
        ++c.bodies;
        c.awake += b->IsAwake() ? 1 : 0;
    }
    for (b2Contact* k = world->GetContactList(); k; k = k->GetNext()) {
        ++c.contacts;
        c.touching += k->IsTouching() ? 1 : 0;
    }
    return c;
}

// The scene: the game's input, grabbing and sound services, headless and without drawing, with a fixed seed and
// the default options.
class Scene {
public:
    Scene() {
        engine::Physics::ResetWorld();
        engine::Time::Reset();
        engine::Random::InitState(1);
        engine::Application::SetHeadless(true);
        engine::FrameLoop::SetDrawEnabled(false);
        Korvane::OptionsPanel::RestoreDefaultValues();
        engine::Scene::SetActive(&_scene);
        engine::Physics::SetGravity({0, -9.81f});   // the world and its hooks exist before ours
        engine::GameObject::Create("Input")->AddComponent<Korvane::Input>();
        engine::GameObject::Create("Grabber")->AddComponent<Korvane::Grabber>();
        Korvane::Audio::CreateService();
    }
    ~Scene() {
        _scene.Clear();
        engine::Scene::SetActive(nullptr);
        engine::Templates::Clear();
    }
    engine::Scene& scene() { return _scene; }

    // A piece of scenery that blood stains.
    static engine::GameObject* Wall(const char* name, engine::Vector2 at, engine::Vector2 size) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetLayer(engine::Layers::Add("Environment"));
        go->transform().SetPosition(engine::Vector3(at, 0));
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        go->AddComponent<Korvane::Splatter>();
        return go;
    }

private:
    engine::Scene _scene{"Humans bench"};
};

// Times the stages of every frame from its making to its end: put the start mark before the humans are made and
// the end mark after them.
class Stages {
public:
    Stages() {
        totals = {};
        _step = engine::FrameLoop::AddHook(engine::Stage::AfterPhysicsStep, [] {
            Clock::time_point now = Clock::now();
            totals.worldStep += Ms(now - fixedEnd);
            const b2Profile& p = engine::physics_detail::World::Get().b2()->GetProfile();
            totals.box2d += static_cast<double>(p.step);
            totals.collide += static_cast<double>(p.collide);
            totals.solveInit += static_cast<double>(p.solveInit);
            totals.solveVelocity += static_cast<double>(p.solveVelocity);
            totals.solvePosition += static_cast<double>(p.solvePosition);
            totals.broadphase += static_cast<double>(p.broadphase);
            ++totals.steps;
        });
        _update = engine::FrameLoop::AddHook(engine::Stage::BeforeUpdate, [] { updateStart = Clock::now(); });
        _late = engine::FrameLoop::AddHook(engine::Stage::AfterLateUpdate,
                                           [] { totals.perFrame += Ms(Clock::now() - updateStart); });
    }
    ~Stages() {
        engine::FrameLoop::RemoveHook(_step);
        engine::FrameLoop::RemoveHook(_update);
        engine::FrameLoop::RemoveHook(_late);
    }
    static void StartMark() { engine::GameObject::Create("Fixed Start")->AddComponent<FixedStartMark>(); }
    static void EndMark() { engine::GameObject::Create("Fixed End")->AddComponent<FixedEndMark>(); }

    // One frame of the scene, timed whole.
    static void RunFrame() {
        Clock::time_point start = Clock::now();
        engine::FrameLoop::RunFrame(kFrame);
        totals.frames += Ms(Clock::now() - start);
    }

    // The table of stages; `extra` names what the caller timed in totals.extra (or nothing).
    static void Print(const char* extra) {
        const double total = totals.frames;
        const double rest =
            total - totals.fixedUpdate - totals.sync - totals.worldStep - totals.perFrame - totals.extra;
        auto row = [&](const char* what, double ms) {
            std::printf("  %-58s %9.1f ms  %5.1f %%\n", what, ms, 100.0 * ms / total);
        };
        row("inside Box2D's world step", totals.box2d);
        std::printf("    of which contacts updated %.1f, solver set-up %.1f, velocities %.1f, positions %.1f, pairs found "
                    "%.1f ms\n",
                    totals.collide, totals.solveInit, totals.solveVelocity, totals.solvePosition, totals.broadphase);
        row("world step outside Box2D (driven turns, write-back, contacts)", totals.worldStep - totals.box2d);
        row("transform sync before the step", totals.sync);
        row("components' physics step (pose following, sensors)", totals.fixedUpdate);
        row("components' per-frame work (bleeding, bones, pose, hands)", totals.perFrame);
        if (extra) row(extra, totals.extra);
        row("frame bookkeeping (input, removals, routines)", rest);
        std::printf("total simulation %.1f ms\n", total);
    }

private:
    int _step = 0, _update = 0, _late = 0;
};

}  // namespace human_bench
