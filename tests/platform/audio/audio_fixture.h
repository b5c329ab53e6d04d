/*
 * Resets the engine's shared time, routines, active scene and mixers around a test, and turns what
 * was mixed into plain sample vectors to check. A test declares an AudioFixture, gives a clip to
 * Source(), calls Play() on what it returns and then Pull()s a number of frames. Left() and
 * Right() split that interleaved output and Peak() measures it. The state is global, so two
 * fixtures must not be alive at once.
 */
#pragma once
// A running scene with the null audio device: each test pulls the samples it wants and reads them back.
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace audio_test {

using namespace engine;

constexpr int kRate = 48000;

struct AudioFixture {
    explicit AudioFixture(bool autoMix = false) {
        // The member scene is constructed before this body runs, so its address can be made active
        // here. Close() comes before Open() so that a device left open earlier is not carried
        // over, and capture starts once the device is open.
        Time::Reset();
        Routines::Clear();
        Scene::SetActive(&scene);
        AudioSystem::Close();
        AudioMixer::effects().Reset();
        AudioMixer::ambient().Reset();
        AudioMixer::ui().Reset();
        AudioSystem::Open(true);
        AudioSystem::SetAutoMix(autoMix);
        AudioSystem::StartCapture();
    }
    ~AudioFixture() {
        // The scene is emptied while the audio system is still open. SetActive(nullptr) has to run
        // before the member scene is destroyed, or the engine would keep a dangling pointer.
        scene.Clear();
        AudioSystem::Close();
        AudioMixer::effects().Reset();
        AudioMixer::ambient().Reset();
        AudioMixer::ui().Reset();
        Routines::Clear();
        Scene::SetActive(nullptr);
        Time::Reset();
    }
    void Frame(double dt = 1.0 / 64) { FrameLoop::RunFrame(dt); }
    // Mixes `frames` frames and returns just those (interleaved stereo).
    std::vector<float> Pull(int frames) {
        // The capture keeps growing, so its old size marks where this call's samples begin: after
        // Pull(50), Pull(100) skips 100 floats and returns the next 200.
        size_t before = AudioSystem::captured().size();
        EXPECT_TRUE(AudioSystem::Render(frames));
        const auto& all = AudioSystem::captured();
        return std::vector<float>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    }
    // The source is returned without being started, so a test can still set its pitch before
    // calling Play().
    AudioSource* Source(const AudioClip& clip, Vector2 at = {}, float volume = 1, int priority = 128) {
        GameObject* go = GameObject::Create(clip.name());
        go->transform().SetPosition(Vector3(at, 0));
        auto* s = go->AddComponent<AudioSource>();
        s->SetClip(clip);
        s->SetVolume(volume);
        s->SetPriority(priority);
        return s;
    }
    Scene scene{"audio"};
};

inline std::vector<float> Left(const std::vector<float>& stereo) {
    std::vector<float> out(stereo.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i];
    return out;
}
inline std::vector<float> Right(const std::vector<float>& stereo) {
    std::vector<float> out(stereo.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[2 * i + 1];
    return out;
}
// Looks at samples from `from` up to but not including `to`, held to the vector's size; an empty
// range gives 0.
inline float Peak(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0;
    for (size_t i = from; i < std::min(to, v.size()); ++i) p = std::max(p, std::fabs(v[i]));
    return p;
}

// Mono test clips at the device rate.
inline AudioClip Ramp(int frames, std::string name = "ramp") {
    std::vector<float> s(static_cast<size_t>(frames));
    // Starts at i + 1 so that no sample is zero and the last is 0.5: four frames give 0.125, 0.25,
    // 0.375, 0.5.
    for (int i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = 0.5f * static_cast<float>(i + 1) / frames;
    return AudioClip::Create(std::move(name), 1, kRate, std::move(s));
}
inline AudioClip Constant(float value, int frames, std::string name = "dc") {
    return AudioClip::Create(std::move(name), 1, kRate, std::vector<float>(static_cast<size_t>(frames), value));
}
inline AudioClip Sine(float hz, float amplitude, float seconds, std::string name = "sine") {
    int n = static_cast<int>(seconds * kRate);
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) s[static_cast<size_t>(i)] = amplitude * std::sin(2 * kPi * hz * i / kRate);
    return AudioClip::Create(std::move(name), 1, kRate, std::move(s));
}

}  // namespace audio_test
