// Mixer costs, as ratios measured in one run:
// - BM_Mix/N: N sounds playing at once (only 32 are heard), mixed in 10 ms blocks as the device asks;
//   "x_realtime" is seconds of sound mixed per second of work (above 1 keeps up; a pile of silenced impacts
//   should cost little more than the 32 heard ones).
// - BM_Mix with bent pitch: the same with every sound at a random pitch, as the game plays them.
// - BM_OneShots: a frame that starts `N` impact sounds the way the game does (a scene object with a sound player,
//   played once and removed when done, with that frame's sound mixed); "frame_share_at_60Hz" is the share of a
//   60 Hz frame they take (printed with SI prefixes: "11m" is 0.011 of a frame).
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/synth.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include <benchmark/benchmark.h>
#include <vector>

using namespace engine;

namespace {

AudioClip ImpactLikeClip() {
    // Half a second of decaying noise: the shape and length of a typical impact.
    synth::Noise noise(3);
    synth::Buffer b(static_cast<size_t>(synth::kRate / 2));
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = noise.White() * 0.5f * synth::env::AttackDecay(static_cast<float>(i) / synth::kRate, 0.001f, 0.08f);
    return synth::ToClip("impact", std::move(b));
}

struct AudioScene {
    AudioScene() {
        Time::Reset();
        Scene::SetActive(&scene);
        AudioSystem::Close();
        AudioSystem::Open(true);
        AudioSystem::SetAutoMix(false);
    }
    ~AudioScene() {
        scene.Clear();
        AudioSystem::Close();
        Scene::SetActive(nullptr);
        Time::Reset();
    }
    Scene scene{"bench"};
};

void Mix(benchmark::State& state, bool bentPitch) {
    AudioScene audio;
    const int sounds = static_cast<int>(state.range(0));
    AudioClip clip = ImpactLikeClip();
    synth::Rng rng(9);
    for (int i = 0; i < sounds; ++i) {
        GameObject* go = GameObject::Create("impact");
        go->transform().SetPosition(Vector3{rng.Range(-20, 20), rng.Range(-5, 5), 0});
        auto* s = go->AddComponent<AudioSource>();
        s->SetClip(clip);
        s->SetLoop(true);  // every sound keeps playing for the whole measurement
        s->SetSpatialBlend(1);
        s->SetVolume(rng.Range(0.1f, 1.0f));
        s->SetPriority(rng.Int(128, 256));
        s->SetPitch(bentPitch ? rng.Range(0.9f, 1.1f) : 1.0f);
        s->Play();
    }
    AudioSystem::Update();
    const int block = AudioSystem::sampleRate() / 100;
    for (auto _ : state) AudioSystem::Render(block);
    state.counters["x_realtime"] = benchmark::Counter(0.01 * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
    state.counters["heard"] = AudioSystem::stats().audible;
}

void BM_Mix(benchmark::State& state) { Mix(state, false); }
void BM_MixBentPitch(benchmark::State& state) { Mix(state, true); }
BENCHMARK(BM_Mix)->Arg(1)->Arg(8)->Arg(32)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixBentPitch)->Arg(32)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_OneShots(benchmark::State& state) {
    AudioScene audio;
    const int perFrame = static_cast<int>(state.range(0));
    AudioClip clip = ImpactLikeClip();
    synth::Rng rng(4);
    std::vector<Ref<GameObject>> live;
    const double dt = 1.0 / 60;
    const int framesPerFrame = AudioSystem::sampleRate() / 60;
    for (auto _ : state) {
        for (int i = 0; i < perFrame; ++i) {
            GameObject* go = GameObject::Create("impact");
            go->transform().SetPosition(Vector3{rng.Range(-20, 20), rng.Range(-5, 5), 0});
            auto* s = go->AddComponent<AudioSource>();
            s->SetClip(clip);
            s->SetSpatialBlend(1);
            s->SetPriority(255);
            s->SetVolume(rng.Range(0.1f, 1.0f));
            s->SetPitch(rng.Range(0.9f, 1.1f));
            s->Play();
            live.push_back(go);
        }
        // The clean-up the game runs each frame: finished sounds lose their objects.
        for (size_t k = 0; k < live.size();) {
            GameObject* go = live[k].get();
            AudioSource* s = go ? go->GetComponent<AudioSource>() : nullptr;
            if (!s || !s->isPlaying()) {
                if (go) Destroy(go);
                live[k] = live.back();
                live.pop_back();
            } else {
                ++k;
            }
        }
        FrameLoop::RunFrame(dt);
        AudioSystem::Render(framesPerFrame);
    }
    state.counters["frame_share_at_60Hz"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * dt,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["sounds_alive"] = static_cast<double>(live.size());
}
BENCHMARK(BM_OneShots)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
