// What a chain of blasts costs: 100 mines laid in a row among 50 standing humans, the first set off by a use, so
// the whole row goes off in one frame (each blast setting off the mines in its reach). Headless, frames of a fixed
// 1/60 s, each timed as the game runs it: the simulation (physics, every component, the blasts) and then the drawing
// of the play view at 1280 x 720 (sky, ground, the row's near end where the chain starts, with a one-pixel read-back
// so the drawing has finished when the clock stops). The quiet frame is the median of 60 frames of the same scene
// before the chain; then the frame the chain goes off in and the 60 after it, in milliseconds, simulation and
// drawing apart and together. The last line is the worst whole frame over the quiet whole frame.
//
//   explosions [--shots DIR]   (DIR: pictures of the quiet view, the chain's frame and the aftermath)
#include "bench_clock.h"
#include "content/art/art.h"
#include "content/audio/game_sounds.h"
#include "content/explosives/explosive_templates.h"
#include "content/human/human_template.h"
#include "core/audio.h"
#include "core/grabber.h"
#include "core/input.h"
#include "creatures/body_part.h"
#include "creatures/human.h"
#include "damage/splatter.h"
#include "items/blast.h"
#include "items/blast_effect.h"
#include "items/mine.h"
#include "persistence/options_panel.h"
#include "platform/audio/audio_mixer.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/render_device.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/application.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/scene/random.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace engine;
using namespace Korvane;

namespace {

constexpr int kMines = 100, kHumans = 50, kQuietFrames = 60, kAfterFrames = 60;
constexpr float kMineSpacing = 1.4f;
constexpr double kFrame = 1.0 / 60;
constexpr int kWidth = 1280, kHeight = 720;


GameObject* Ground(float halfWidth) {
    GameObject* go = GameObject::Create("Ground");
    go->SetLayer(Layers::Add("Environment"));
    go->transform().SetPosition({0, -1, 0});
    go->AddComponent<BoxCollider>()->SetSize({2 * halfWidth, 2});
    auto* drawing = go->AddComponent<SpriteRenderer>();
    drawing->sprite = Art::Ground(2);
    drawing->drawMode = SpriteDrawMode::Tiled;
    drawing->SetSize({2 * halfWidth, 2});
    HumanTemplate::MakeStainable(*go);
    return go;
}

GameObject* Wall(const char* name, Vector2 at, Vector2 size) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(Layers::Add("Environment"));
    go->transform().SetPosition(Vector3(at, 0));
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
}

struct Times {
    double simulation = 0, drawing = 0;
    double whole() const { return simulation + drawing; }
};

struct Bench {
    RenderDevice* device = nullptr;
    Image pixel;
    Times Frame(double extraSimulation = 0) {
        Times t;
        Clock::time_point start = Clock::now();
        FrameLoop::RunFrame(kFrame);
        Clock::time_point simulated = Clock::now();
        t.simulation = Ms(simulated - start) + extraSimulation;
        if (device) {
            device->MakeCurrent();
            RenderSystem::RenderFrame();
            device->ReadPixels(0, 0, 1, 1, pixel);
            t.drawing = Ms(Clock::now() - simulated);
        }
        return t;
    }
    void Shot(const std::string& dir, const char* name) {
        Image img;
        if (dir.empty() || !device || !device->ReadPixels(img)) return;
        WritePngFile(dir + "/" + name + ".png", img);
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::string shots;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--shots" && i + 1 < argc) shots = argv[++i];
    Log::SetQuiet(true);
    std::string error;
    auto device = RenderDevice::CreateHeadless(kWidth, kHeight, &error);
    if (!device) std::printf("no headless drawing (%s): simulation only\n", error.c_str());
    // As in the game, the pictures made for their first use (the blast's glow, fire and smoke, debris, scorch marks,
    // blood) are painted a little every frame from the second on, so the chain does not paint them all at once.
    // The bench still draws each frame itself, timed apart.
    if (device) RenderSystem::Install(*device);
    Physics::ResetWorld();
    Time::Reset();
    Random::InitState(1);
    Application::SetHeadless(true);
    FrameLoop::SetDrawEnabled(false);   // the bench draws each frame itself, timed apart
    OptionsPanel::RestoreDefaultValues();
    Scene scene("Explosions bench");
    Scene::SetActive(&scene);
    Physics::SetGravity({0, -9.81f});

    GameObject::Create("Input")->AddComponent<Input>();
    GameObject::Create("Grabber")->AddComponent<Grabber>();
    Audio::CreateService();
    const float half = kMines * kMineSpacing / 2 + 10;
    Ground(half);
    Wall("Left Wall", {-half, 20}, {1, 44});
    Wall("Right Wall", {half, 20}, {1, 44});
    const float first = -(kMines - 1) * kMineSpacing / 2;
    // The play view, on the end of the row where the chain starts.
    GameObject* eye = GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->transform().SetPosition({first + 10, 4.5f, -10});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->orthographicSize = 7;
    camera->backgroundColor = Art::BackdropArt().skyTop;
    Art::BuildBackdrop({{first - 10, -4}, {-first + 10, 40}}, 0);

    GameObject* human = HumanTemplate::Register();
    ExplosiveTemplates::Register();
    GameSounds::MusicTracks();   // made on other threads; let them finish before anything is timed
    // The mines in a row on the ground; a human standing between every other pair of them.
    std::vector<Ref<Mine>> mines;
    for (int i = 0; i < kMines; ++i) {
        GameObject* go = Instantiate(*ExplosiveTemplates::Template("Mine"), {first + kMineSpacing * static_cast<float>(i), 0.12f, 0}, 0);
        mines.emplace_back(go->GetComponent<Mine>());
    }
    for (int i = 0; i < kHumans; ++i) Instantiate(*human, {first + kMineSpacing * (2 * static_cast<float>(i) + 0.5f), 0, 0}, 0);

    Bench bench;
    bench.device = device.get();
    for (int i = 0; i < 120; ++i) bench.Frame();   // everyone settles and stands; the drawing warms up
    bench.Shot(shots, "quiet");
    std::vector<double> quietSimulation, quietDrawing, quietWhole;
    for (int i = 0; i < kQuietFrames; ++i) {
        Times t = bench.Frame();
        quietSimulation.push_back(t.simulation);
        quietDrawing.push_back(t.drawing);
        quietWhole.push_back(t.whole());
    }
    const double quiet = Median(quietWhole);

    Mine* trigger = mines.front().get();
    if (!trigger || trigger->IsPressed) {
        std::printf("the first mine was stepped on or went off before the chain was started\n");
        return 1;
    }
    const int blastsBefore = ExplosiveCharge::ExplodedCount();
    Clock::time_point start = Clock::now();
    trigger->Use();
    const double chainCall = Ms(Clock::now() - start);
    const int blasts = ExplosiveCharge::ExplodedCount() - blastsBefore;
    std::vector<Times> after{bench.Frame(chainCall)};   // the frame the chain goes off in
    bench.Shot(shots, "chain");
    int peakChunks = 0, peakParticles = 0;
    for (int i = 0; i < kAfterFrames; ++i) {
        after.push_back(bench.Frame());
        if (i == 20) bench.Shot(shots, "aftermath");
        peakChunks = std::max(peakChunks, BlastDebris::LiveChunks());
        int particles = 0;
        for (ParticleEmitter* e : scene.FindObjectsOfType<ParticleEmitter>()) particles += e->particleCount();
        peakParticles = std::max(peakParticles, particles);
    }
    int torn = 0;
    for (BodyPart* p : scene.FindObjectsOfType<BodyPart>(true)) torn += p->IsTornOff;

    auto worst = std::max_element(after.begin(), after.end(), [](const Times& a, const Times& b) { return a.whole() < b.whole(); });
    std::printf("%d mines %.1f apart among %d humans: %d blasts in one frame, %d segments torn off, %d stains, "
                "at most %d debris chunks and %d fire and smoke particles at once\n",
                kMines, kMineSpacing, kHumans, blasts, torn, Splatter::LiveSplats(), peakChunks, peakParticles);
    std::printf("quiet frame (median of %d): %.2f ms (simulation %.2f, drawing %.2f)\n", kQuietFrames, quiet,
                Median(quietSimulation), Median(quietDrawing));
    std::printf("the chain's frame: %.2f ms (simulation %.2f of which the blasts %.2f, drawing %.2f)\n",
                after.front().whole(), after.front().simulation, chainCall, after.front().drawing);
    std::printf("the %d frames after it, whole:", kAfterFrames);
    for (size_t i = 1; i < after.size(); ++i) std::printf("%s%.1f", i % 20 == 1 ? "\n  " : " ", after[i].whole());
    std::printf("\nworst frame: %.2f ms (simulation %.2f, drawing %.2f)\n", worst->whole(), worst->simulation, worst->drawing);
    std::printf("simulation alone: worst %.2f ms over a quiet %.2f ms\n",
                std::max_element(after.begin(), after.end(), [](const Times& a, const Times& b) { return a.simulation < b.simulation; })->simulation,
                Median(quietSimulation));
    std::printf("blast ratio: %.2f\n", worst->whole() / quiet);
    std::fflush(stdout);
    scene.Clear();
    Scene::SetActive(nullptr);
    Templates::Clear();
    RenderSystem::Uninstall();
    return 0;
}
