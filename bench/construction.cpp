// What constructions cost: 20 scaffold bridges of 15 welded planks each (300 planks, each bridge one construction
// group) between frozen posts, 100 ropes (a human hanging by the hand under every bridge, four slack rope rails along
// every deck) and 30 humans (20 hanging, 10 standing on the decks), for 600 frames of a fixed 1/60 s, headless and
// without drawing. Every stage is timed in the same run; the last line is the ratio of the whole simulation to the
// time spent inside Box2D's own world step.
#include "bench_clock.h"
#include "construction/plank.h"
#include "construction/rope_attacher.h"
#include "content/audio/game_sounds.h"
#include "content/construction/construction_templates.h"
#include "content/human/human_template.h"
#include "core/audio.h"
#include "core/grabber.h"
#include "core/input.h"
#include "creatures/human.h"
#include "persistence/options_panel.h"
#include "platform/audio/audio_mixer.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/world.h"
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
#include <cstdio>
#include <cstdlib>

using namespace engine;
using namespace Korvane;

namespace {

constexpr int kBridges = 20;
constexpr int kStanding = 10;
constexpr float kSpacing = 10;   // between bridges
constexpr float kSpan = 8;       // between a bridge's posts
constexpr float kDeck = 3.9f;    // the deck's height
int kFrames = 600;
constexpr double kFrame = 1.0 / 60;


struct Totals {
    double fixedUpdate = 0, sync = 0, worldStep = 0, box2d = 0, perFrame = 0, ropes = 0, lateUpdate = 0, frames = 0;
    int steps = 0;
} totals;

Clock::time_point fixedStart, fixedEnd, updateStart, lateStart;

// Marks around the components' physics-step pass (made before and after everything else, as the passes run
// components in the order they joined).
struct FixedStartMark : Component {
    void FixedUpdate() override { fixedStart = Clock::now(); }
};
struct FixedEndMark : Component {
    void FixedUpdate() override {
        fixedEnd = Clock::now();
        totals.fixedUpdate += Ms(fixedEnd - fixedStart);
        physics_detail::World::Get().Sync();
        Clock::time_point synced = Clock::now();
        totals.sync += Ms(synced - fixedEnd);
        fixedEnd = synced;
    }
};
// Marks the start of the after-update pass (the ropes' drawing), made before every rope.
struct LateStartMark : Component {
    void LateUpdate() override { lateStart = Clock::now(); }
};
// Marks the end of the humans' part of the per-frame pass: made after the humans, before every rope.
Clock::time_point ropesStart;
struct RopesStartMark : Component {
    void Update() override { ropesStart = Clock::now(); }
};

GameObject* Static(const char* name, Vector2 at, Vector2 size) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(Layers::Add("Environment"));
    go->transform().SetPosition(Vector3(at, 0));
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
}

GameObject* Post(Vector2 at) {
    GameObject* go = Static("Post", at, {0.6f, 2 * at.y});
    auto* body = go->AddComponent<RigidBody>();
    body->SetConstraints(RigidbodyConstraints::FreezeAll);
    return go;
}

Plank* Draw(Vector2 from, Vector2 to) {
    float angle = Vector2::SignedAngle({1, 0}, to - from);
    GameObject* copy = Instantiate(*ConstructionTemplates::PlankTemplate(), Vector3(from, 0), angle);
    Plank* plank = copy->GetComponent<Plank>();
    plank->Build(from, to);
    return plank;
}

RopeAttacher* Rope(Vector2 from, Vector2 to, float length) {
    auto* rope = Instantiate(*ConstructionTemplates::RopeTemplate())->GetComponent<RopeAttacher>();
    rope->Attach(from, to, length);
    return rope;
}

// One bridge: two frozen posts, a deck of four planks end to end, eight railing posts standing on it and three
// struts under it: fifteen planks in one group. Returns the railing posts' tops, where the rope rails are tied.
std::vector<Vector2> Bridge(float x0, std::vector<Plank*>& planks) {
    Post({x0, kDeck / 2 + 0.05f});
    Post({x0 + kSpan, kDeck / 2 + 0.05f});
    planks.push_back(Draw({x0, kDeck}, {x0 + 2.6f, kDeck}));
    planks.push_back(Draw({x0 + 2.3f, kDeck}, {x0 + 4.9f, kDeck}));
    planks.push_back(Draw({x0 + 4.6f, kDeck}, {x0 + 7.2f, kDeck}));
    planks.push_back(Draw({x0 + kSpan, kDeck}, {x0 + 6.9f, kDeck}));
    std::vector<Vector2> tops;
    for (int k = 1; k <= 8; ++k) {
        float x = x0 + 0.9f * static_cast<float>(k) - 0.05f;
        planks.push_back(Draw({x, kDeck - 0.05f}, {x, kDeck + 1.2f}));
        tops.push_back({x, kDeck + 1.1f});
    }
    planks.push_back(Draw({x0, 1.5f}, {x0 + 2.2f, kDeck}));
    planks.push_back(Draw({x0 + kSpan, 1.5f}, {x0 + kSpan - 2.2f, kDeck}));
    planks.push_back(Draw({x0 + 3, kDeck}, {x0 + 5, 2.6f}));
    return tops;
}

Vector2 HandOf(Human& human) {
    Transform* hand = human.transform().Find("Body/Hips/Navel/Chest/ArmFront/UpperArmFront/ForearmFront/HandFront");
    return hand ? Vector2(hand->position()) : Vector2(human.transform().position()) + Vector2{0, 1.1f};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) kFrames = std::max(1, std::atoi(argv[1]));   // a shorter run while tuning
    Log::SetQuiet(true);
    Physics::ResetWorld();
    Time::Reset();
    Random::InitState(1);
    Application::SetHeadless(true);
    FrameLoop::SetDrawEnabled(false);
    OptionsPanel::RestoreDefaultValues();
    Scene scene("Construction bench");
    Scene::SetActive(&scene);
    Physics::SetGravity({0, -9.81f});

    GameObject::Create("Input")->AddComponent<Input>();
    GameObject::Create("Grabber")->AddComponent<Grabber>();
    Audio::CreateService();
    const float width = kBridges * kSpacing + 20;
    Static("Ground", {0, -1}, {width, 2});

    GameObject* humanTemplate = HumanTemplate::Register();
    ConstructionTemplates::RegisterAll();
    GameSounds::MusicTracks();   // the music is made on other threads; let it finish before anything is timed
    GameObject::Create("Fixed Start")->AddComponent<FixedStartMark>();
    GameObject::Create("Late Start")->AddComponent<LateStartMark>();

    // The bridges, then the humans under and on them, then the ropes (each pass runs components in the order
    // they joined, so the ropes' share of the per-frame pass is timed on its own).
    std::vector<Plank*> planks;
    std::vector<std::vector<Vector2>> rails;
    std::vector<Human*> below;
    int ropes = 0, standing = 0;
    const float first = -(kBridges - 1) * kSpacing / 2 - kSpan / 2;
    for (int b = 0; b < kBridges; ++b) rails.push_back(Bridge(first + kSpacing * static_cast<float>(b), planks));
    for (int b = 0; b < kBridges; ++b) {
        float x0 = first + kSpacing * static_cast<float>(b);
        below.push_back(Instantiate(*humanTemplate, {x0 + 4.2f, 1.4f, 0}, 0)->GetComponent<Human>());
        if (b < kStanding) {
            Instantiate(*humanTemplate, {x0 + 5.6f, kDeck + 0.15f, 0}, 0);
            ++standing;
        }
    }
    GameObject::Create("Ropes Start")->AddComponent<RopesStartMark>();
    for (int b = 0; b < kBridges; ++b) {
        float x0 = first + kSpacing * static_cast<float>(b);
        // A human tied by the hand to the deck above it, and four slack rope rails along the railing.
        Vector2 knot{x0 + 3.4f, kDeck - 0.08f}, hand = HandOf(*below[static_cast<size_t>(b)]);
        Rope(knot, hand, Vector2::Distance(knot, hand));
        const std::vector<Vector2>& tops = rails[static_cast<size_t>(b)];
        for (int r = 0; r < 4; ++r) Rope(tops[static_cast<size_t>(2 * r)], tops[static_cast<size_t>(2 * r + 1)], 1.4f);
        ropes += 5;
    }
    const int hanging = kBridges;
    GameObject::Create("Fixed End")->AddComponent<FixedEndMark>();

    int stepHook = FrameLoop::AddHook(Stage::AfterPhysicsStep, [] {
        Clock::time_point now = Clock::now();
        totals.worldStep += Ms(now - fixedEnd);
        totals.box2d += static_cast<double>(physics_detail::World::Get().b2()->GetProfile().step);
        ++totals.steps;
    });
    int updateHook = FrameLoop::AddHook(Stage::BeforeUpdate, [] { updateStart = Clock::now(); });
    int lateHook = FrameLoop::AddHook(Stage::AfterLateUpdate, [] {
        Clock::time_point now = Clock::now();
        totals.perFrame += Ms(now - updateStart);
        totals.lateUpdate += Ms(now - lateStart);
        totals.ropes += Ms(lateStart - ropesStart);
    });

    // The second half is timed on its own too: by then the ropes' chains have unrolled and mostly settled.
    Totals firstHalf;
    for (int frame = 0; frame < kFrames; ++frame) {
        if (frame == kFrames / 2) firstHalf = totals;
        Clock::time_point start = Clock::now();
        FrameLoop::RunFrame(kFrame);
        totals.frames += Ms(Clock::now() - start);
    }
    FrameLoop::RemoveHook(stepHook);
    FrameLoop::RemoveHook(updateHook);
    FrameLoop::RemoveHook(lateHook);

    int welds = 0, groups = 0, intact = 0, resting = 0;
    for (Plank* p : scene.FindObjectsOfType<Plank>()) welds += p->WeldCount();
    for (GameObject* go : scene.RootObjects()) groups += go->name() == "Construction" ? 1 : 0;
    for (RopeAttacher* r : scene.FindObjectsOfType<RopeAttacher>()) {
        intact += r->springJoint ? 1 : 0;
        resting += r->isResting() ? 1 : 0;
    }

    const double total = totals.frames;
    const double rest = total - totals.fixedUpdate - totals.sync - totals.worldStep - totals.perFrame;
    auto row = [&](const char* what, double ms) {
        std::printf("  %-58s %9.1f ms  %5.1f %%\n", what, ms, 100.0 * ms / total);
    };
    std::printf("%zu planks (%d welds, %d groups), %d ropes (%d intact, %d at rest at the end), %d humans (%d hanging, "
                "%d standing)\n", planks.size(), welds, groups, ropes, intact, resting, hanging + standing, hanging,
                standing);
    std::printf("%d frames of %.4f s, %d physics steps\n", kFrames, kFrame, totals.steps);
    row("inside Box2D's world step", totals.box2d);
    row("world step outside Box2D (write-back, contacts, breaks)", totals.worldStep - totals.box2d);
    row("transform sync before the step", totals.sync);
    row("components' physics step (pose following, sensors)", totals.fixedUpdate);
    row("components' per-frame work (humans, the core services)", totals.perFrame - totals.lateUpdate - totals.ropes);
    row("ropes' chains (every rope's step, and the routines)", totals.ropes);
    row("after-update pass (ropes drawn, sounds)", totals.lateUpdate);
    row("frame bookkeeping (input, removals, routines)", rest);
    std::printf("total simulation %.1f ms\n", total);
    std::printf("milliseconds per frame: %.2f\n", total / kFrames);
    const double secondHalf = total - firstHalf.frames, secondBox2d = totals.box2d - firstHalf.box2d;
    std::printf("second half: %.2f ms per frame, ratio %.2f\n", secondHalf / (kFrames - kFrames / 2),
                secondBox2d > 0 ? secondHalf / secondBox2d : 0.0);
    std::printf("construction overhead ratio: %.2f\n", total / totals.box2d);
    std::fflush(stdout);
    scene.Clear();
    Scene::SetActive(nullptr);
    Templates::Clear();
    return 0;
}
