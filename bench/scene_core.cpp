// Scene-core costs: copying a 30-object template, and one frame over idle components. Prints the figures per
// object; run with --benchmark_min_time=... for steadier numbers.
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace engine;

namespace {
struct Part : Component {
    Ref<Part> neighbour;
    Ref<GameObject> root;
    float blood = 100, influence = 1;
};
struct Idle : Component {
    float value = 0;
};

// Builds a root with 29 segments in short chains: every third segment hangs from the root and the
// others from the one before, so segments 3, 4 and 5 form one chain and 6 starts the next. The
// root itself gets no Part or Idle.
GameObject* MakeTemplate() {
    GameObject* root = Templates::Create("Thirty");
    GameObject* previous = root;
    for (int i = 1; i < 30; ++i) {
        GameObject* go = GameObject::Create("Segment", &(i % 3 == 0 ? root : previous)->transform());
        auto* p = go->AddComponent<Part>();
        p->root = root;
        // For the first segment, previous is still the root, which has no Part, so its neighbour
        // stays unset.
        if (Part* prev = previous->GetComponent<Part>()) p->neighbour = prev;
        go->AddComponent<Idle>();
        previous = go;
    }
    return root;
}

void BM_CopyThirtyObjectTemplate(benchmark::State& state) {
    Scene scene("bench");
    Scene::SetActive(&scene);
    GameObject* tpl = MakeTemplate();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(Instantiate(*tpl, Vector3{float(i), 0, 0}, 0));
        // Clearing is kept off the clock; without it each iteration would start with 30,000 more
        // objects in the scene than the last.
        state.PauseTiming();
        scene.Clear();
        state.ResumeTiming();
    }
    // The counter holds the objects copied, 30,000 per iteration; kIsRate divides by time and
    // kInvert turns that into seconds per object.
    state.counters["ns_per_object"] =
        benchmark::Counter(30.0 * 1000 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Templates::Clear();
    // The scene is a local, so it must stop being the active one before it is destroyed.
    Scene::SetActive(nullptr);
}
BENCHMARK(BM_CopyThirtyObjectTemplate)->Unit(benchmark::kMillisecond);

void BM_FrameOverIdleComponents(benchmark::State& state) {
    Scene scene("bench");
    Scene::SetActive(&scene);
    Time::Reset();
    for (int i = 0; i < 10000; ++i) GameObject::Create("Idle")->AddComponent<Idle>();
    FrameLoop::RunFrame(1.0 / 60);  // the first frame learns that nobody needs per-frame calls
    for (auto _ : state) FrameLoop::RunFrame(1.0 / 60);
    state.counters["ns_per_component"] =
        benchmark::Counter(10000.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    scene.Clear();
    Scene::SetActive(nullptr);
}
BENCHMARK(BM_FrameOverIdleComponents)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
