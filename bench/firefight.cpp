// What gunfire costs: ten humans on a staircase, each holding an automatic rifle aimed at a pit, fire without pause
// into a pile of fifty humans for 600 frames of a fixed 1/60 s, headless and without drawing: bullets, wounds, blood,
// stains, spent shells and shot sounds, with every game component the humans carry. The same scene with nobody
// firing (the rifles held and aimed all the same) is run beside it, twice each in the order quiet, firing, firing,
// quiet, so a steady drift of the machine falls on both alike.
// It prints milliseconds per frame for both, the cost of one shot, and last the ratio of the firing frame time to
// the quiet one.
#include "bench_clock.h"
#include "content/audio/game_sounds.h"
#include "content/blood/blood_templates.h"
#include "content/human/human_template.h"
#include "content/weapons/weapons.h"
#include "core/audio.h"
#include "core/grabber.h"
#include "core/input.h"
#include "creatures/arm.h"
#include "creatures/body_part.h"
#include "creatures/human.h"
#include "damage/splatter.h"
#include "items/weapon.h"
#include "persistence/options_panel.h"
#include "platform/audio/audio_mixer.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/application.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/scene/random.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include <box2d/box2d.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;
using namespace Korvane;

namespace {

constexpr int kShooters = 10;
constexpr int kPile = 50;
int kFrames = 600;
constexpr double kFrame = 1.0 / 60;
const Vector2 kPit{6, 0};   // the middle of the pile's foot

GameObject* Wall(const char* name, Vector2 at, Vector2 size) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(Layers::Add("Environment"));
    go->transform().SetPosition(Vector3(at, 0));
    go->AddComponent<BoxCollider>()->SetSize(size);
    go->AddComponent<Splatter>();
    return go;
}

// One firefight in a fresh scene and physics world, the same every time for a given kind.
class Firefight {
public:
    explicit Firefight(bool firing) : _firing(firing), _scene(firing ? "Firing" : "Quiet") {}
    ~Firefight() {
        _scene.Clear();
        Scene::SetActive(nullptr);
        Physics::ResetWorld();
    }

    void Build() {
        Random::InitState(1);
        Time::Reset();
        Scene::SetActive(&_scene);
        Physics::ResetWorld();
        Physics::SetGravity({0, -9.81f});
        GameObject::Create("Input")->AddComponent<Input>();
        GameObject::Create("Grabber")->AddComponent<Grabber>();
        Audio::CreateService();
        Wall("Ground", {0, -1}, {60, 2});
        // The pile leans on a wall on its far side; its near side lies open to the shooters.
        Wall("Pit Wall", {kPit.x + 3.2f, 6}, {0.6f, 12});
        GameObject* human = HumanTemplate::Register();
        for (int i = 0; i < kPile; ++i) {
            float x = kPit.x - 2.3f + 1.15f * static_cast<float>(i % 5);
            float y = 0.2f + 2.3f * static_cast<float>(i / 5);
            Instantiate(*human, {x, y, 0}, 0);
        }
        // The shooters stand on a staircase left of the pit, each step higher than the one in front by more than a
        // head, so every line of fire clears the shooters below it; spent shells land on the shooters' own steps.
        GameObject* rifle = Weapons::Template("Rifle");
        for (int i = 0; i < kShooters; ++i) {
            const float x = -8 - 1.1f * static_cast<float>(i), y = 2.0f * static_cast<float>(i);
            if (i > 0) Wall("Step", {x, y / 2}, {1.1f, y});
            Human* h = Instantiate(*human, {x, y, 0}, 0)->GetComponent<Human>();
            Weapon* gun = Instantiate(*rifle, {x + 0.4f, y + 1.1f, 0}, 0)->GetComponent<Weapon>();
            for (const Ref<Arm>& arm : h->Arms)
                if (arm && !arm->IsBackArm) arm->Hand->Pickup(gun);
            _guns.emplace_back(gun);
        }
    }

    // Runs `frames` frames; returns the milliseconds they took.
    double Run(int frames) {
        double ms = 0;
        int h1 = FrameLoop::AddHook(Stage::BeforePhysics, [this] { _mark = Clock::now(); });
        int h2 = FrameLoop::AddHook(Stage::AfterPhysics, [this] { physics += Since(_mark); });
        int h3 = FrameLoop::AddHook(Stage::BeforeUpdate, [this] { _mark = Clock::now(); });
        int h4 = FrameLoop::AddHook(Stage::AfterLateUpdate, [this] { update += Since(_mark); });
        int hook = FrameLoop::AddHook(Stage::AfterPhysicsStep, [this] {
            box2d += static_cast<double>(physics_detail::World::Get().b2()->GetProfile().step);
            bodies += physics_detail::World::Get().b2()->GetBodyCount();
            ++steps;
        });
        for (int f = 0; f < frames; ++f) {
            Clock::time_point start = Clock::now();
            Aim();
            FrameLoop::RunFrame(kFrame);
            ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        FrameLoop::RemoveHook(hook);
        for (int h : {h1, h2, h3, h4}) FrameLoop::RemoveHook(h);
        return ms;
    }

    // What the run spent: inside Box2D's step, in the physics stage as a whole, in the components' per-frame
    // passes; and the bodies in the world on average.
    double box2d = 0, physics = 0, update = 0;
    long bodies = 0;
    int steps = 0;
    int shots() const {
        int n = 0;
        for (const Ref<Weapon>& g : _guns)
            if (g) n += g->shotsFired();
        return n;
    }
    int wounds() const {
        int n = 0;
        for (BodyPart* p : _scene.FindObjectsOfType<BodyPart>(true)) n += p->_openWoundsCount;
        return n;
    }

private:
    static double Since(Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    }
    // Every rifle held level toward the pile, and used every frame (its cool-down paces the shots) when firing.
    void Aim() {
        for (const Ref<Weapon>& g : _guns) {
            Weapon* gun = g.get();
            if (!gun || !gun->RigidBody) continue;
            Vector2 at = Vector2(gun->transform().position());
            Vector2 to = kPit + Vector2{0, 1.5f} - at;
            float angle = std::atan2(to.y, to.x) * kRad2Deg;
            gun->RigidBody->SetRotation(gun->transform().lossyScale().x < 0 ? angle + 180 : angle);
            if (_firing) gun->Use();
        }
    }
    bool _firing;
    Scene _scene;
    Clock::time_point _mark;
    std::vector<Ref<Weapon>> _guns;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) kFrames = std::max(1, std::atoi(argv[1]));   // a shorter run while tuning
    // One kind alone, once, for a profiler: "quiet" or "firing" (no ratio then).
    const std::string only = argc > 2 ? argv[2] : "";
    Log::SetQuiet(true);
    Time::Reset();
    Random::InitState(1);
    Application::SetHeadless(true);
    FrameLoop::SetDrawEnabled(false);
    OptionsPanel::RestoreDefaultValues();
    GameSounds::MusicTracks();   // the music is made on other threads; let it finish before anything is timed
    Weapons::Register();

    struct Result {
        double ms = 0;
        int frames = 0, shots = 0, wounds = 0;
        double box2d = 0, physics = 0, update = 0;
        long bodies = 0;
    } quiet, firing;
    for (bool fire : {false, true, true, false}) {
        if (!only.empty() && (fire != (only == "firing") || (fire ? firing : quiet).frames > 0)) continue;
        Firefight f(fire);
        f.Build();
        Result& r = fire ? firing : quiet;
        r.ms += f.Run(kFrames);
        r.frames += kFrames;
        r.shots += f.shots();
        r.wounds += f.wounds();
        r.box2d += f.box2d;
        r.physics += f.physics;
        r.update += f.update;
        r.bodies += f.bodies / std::max(1, f.steps);
    }
    if (!only.empty()) {
        const Result& r = only == "firing" ? firing : quiet;
        std::printf("milliseconds per frame, %s alone: %.2f (%d shots)\n", only.c_str(), r.ms / r.frames, r.shots);
        Templates::Clear();
        return 0;
    }
    const double quietFrame = quiet.ms / quiet.frames, firingFrame = firing.ms / firing.frames;
    std::printf("%d shooters with automatic rifles, a pile of %d humans, %d frames of %.4f s (each run twice)\n",
                kShooters, kPile, kFrames, kFrame);
    std::printf("shots fired per run %d, open wounds at the end of a run %d\n", firing.shots / 2, firing.wounds / 2);
    auto stages = [](const char* what, const Result& r) {
        std::printf("  %-14s physics stage %.2f ms (inside Box2D %.2f), per-frame passes %.2f ms, %ld bodies\n", what,
                    r.physics / r.frames, r.box2d / r.frames, r.update / r.frames, r.bodies / 2);
    };
    std::printf("per frame:\n");
    stages("nobody firing", quiet);
    stages("firing", firing);
    std::printf("milliseconds per frame, nobody firing: %.2f\n", quietFrame);
    std::printf("milliseconds per frame, firing: %.2f\n", firingFrame);
    std::printf("cost per shot: %.3f ms\n", firing.shots > 0 ? (firing.ms - quiet.ms) / firing.shots : 0.0);
    std::printf("firefight ratio: %.3f\n", quietFrame > 0 ? firingFrame / quietFrame : 0.0);
    std::fflush(stdout);
    Templates::Clear();
    return 0;
}
