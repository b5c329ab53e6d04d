// Headless, nobody listens unless a capture is on, so the null device only sums samples for a capture. Without
// one every sound must still move on exactly as if it had been mixed: the same positions, fades, finishing sample
// and voice choice, block for block, so the game reads the same isPlaying and time on every frame.
#include "audio_fixture.h"
#include "platform/audio/audio_core.h"
#include <sstream>

using namespace audio_test;

namespace {

// An impact-like clip: a loud attack that rings down, so the loudness ranking at the voice limit keeps changing.
AudioClip Impact(int frames, float peak, std::string name) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[static_cast<size_t>(i)] = peak * std::exp(-6.0f * static_cast<float>(i) / frames) * ((i % 7) - 3) / 3.0f;
    return AudioClip::Create(std::move(name), 1, kRate, std::move(s));
}

// Everything a caller or the mixer can tell about the sounds after one frame's mix.
struct Snapshot {
    std::vector<int> playing, virtualNow;
    std::vector<float> times;
    std::vector<detail::VoiceMixer::VoiceState> voices;
    std::vector<double> positions;
    std::vector<int> letGo;   // the mixer has let go of the slot's current sound
    std::vector<int> audible;
    AudioSystem::Stats stats;
};

Snapshot Take(const std::vector<AudioSource*>& sources) {
    Snapshot s;
    for (AudioSource* src : sources) {
        s.playing.push_back(src->isPlaying());
        s.virtualNow.push_back(src->isVirtual());
        s.times.push_back(src->time());
    }
    const detail::VoiceMixer& mixer = *AudioCore::Get().mixer;
    for (int slot = 0; slot < mixer.slotCount.load(); ++slot) {
        s.voices.push_back(mixer.voiceState(slot));
        s.positions.push_back(mixer.slots[slot].position.load());
        s.letGo.push_back(mixer.slots[slot].doneSerial.load() == mixer.slots[slot].serial.load());
        s.audible.push_back(mixer.slots[slot].audible.load());
    }
    s.stats = AudioSystem::stats();
    return s;
}

struct Trace {
    std::vector<Snapshot> frames;
    std::vector<float> samples;  // what was captured
    size_t capturedFrom = 0;     // the frame the capture started on
};

constexpr int kFrames = 90;

// One scripted stretch of play: more sounds than voices, starting mid-clip, looping, bent and changing pitch,
// backwards, stalled, paused, seeking, stopped with a fade, restarted, moving past a listener, a group slowed
// down. The capture is on from `captureFrom` (never when past the last frame).
Trace Play(int captureFrom) {
    AudioFixture f;
    AudioSystem::StopCapture();
    GameObject::Create("ears")->AddComponent<AudioListener>();
    std::vector<AudioSource*> all;
    auto add = [&](AudioSource* s) {
        all.push_back(s);
        return s;
    };
    // 48 ringing impacts at staggered loudness and pitch, half of them looping, some from inside the clip.
    for (int i = 0; i < 48; ++i) {
        AudioClip clip = Impact(6000 + 137 * i, 0.012f, "impact");
        AudioSource* s = add(f.Source(clip, {static_cast<float>(i % 9) - 4, 0}, 0.3f + 0.7f * ((i * 5) % 11) / 10.0f,
                                      i % 3 == 0 ? 128 : 255));
        s->SetSpatialBlend(i % 2 ? 1.0f : 0.5f);
        s->SetLoop(i % 2 == 0);
        s->SetPitch(0.8f + 0.45f * ((i * 7) % 13) / 12.0f);
        if (i % 4 == 1) s->SetTime(clip.length() * 0.3f);
        if (i % 5 == 4) s->SetOutputAudioMixerGroup(&AudioMixer::effects());
        s->Play();
    }
    AudioSource* backwards = add(f.Source(Ramp(20000, "backwards"), {3, 0}, 0.5f));
    backwards->SetPitch(-1.3f);
    backwards->Play();
    AudioSource* stalled = add(f.Source(Sine(440, 0.01f, 0.5f, "stalled"), {}, 1, 0));
    stalled->SetLoop(true);
    stalled->Play();
    AudioSource* paused = add(f.Source(Sine(330, 0.01f, 0.6f, "paused"), {}, 1, 0));
    paused->Play();
    AudioSource* stopped = add(f.Source(Sine(220, 0.01f, 1.0f, "stopped"), {}, 1, 0));
    stopped->Play();
    AudioSource* late = add(f.Source(Impact(9000, 0.012f, "late"), {-2, 0}, 1, 200));
    AudioSource* moving = add(f.Source(Sine(550, 0.01f, 2.0f, "moving"), {-30, 0}, 1, 100));
    moving->SetSpatialBlend(1);
    moving->SetLoop(true);
    moving->Play();

    Trace run;
    for (int frame = 0; frame < kFrames; ++frame) {
        if (frame == captureFrom) {
            AudioSystem::StartCapture();
            run.capturedFrom = static_cast<size_t>(frame);
        }
        switch (frame) {
            case 5: stalled->SetPitch(0); break;
            case 9: paused->Pause(); break;
            case 12: stopped->Stop(); break;
            case 14: stalled->SetPitch(1.7f); break;
            case 17: paused->UnPause(); break;
            case 20: late->SetTime(0.05f); late->Play(); break;
            case 24: all[3]->SetTime(0.02f); break;   // a jump while playing
            case 27: all[8]->Play(); break;           // a restart from the top
            case 30: AudioMixer::effects().SetFloat("Pitch", 0.5f); break;
            case 33: all[10]->Stop(); all[11]->Stop(); break;
            case 41: AudioMixer::effects().SetFloat("Pitch", 0); break;
            case 50:
                AudioMixer::effects().SetFloat("Pitch", 1.25f);
                AudioMixer::effects().SetFloat("Volume", -6);
                break;
            case 60: backwards->SetPitch(2.5f); break;
            default: break;
        }
        moving->transform().SetPosition({-30.0f + frame * 0.7f, 0, 0});
        // Frame lengths that do not line up with the mixer's blocks.
        EXPECT_TRUE(AudioSystem::Render(700 + (frame * 97) % 211));
        AudioSystem::Update();
        run.frames.push_back(Take(all));
    }
    run.samples = AudioSystem::captured();
    return run;
}

void ExpectSameFrame(const Snapshot& a, const Snapshot& b, int frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    ASSERT_EQ(a.playing, b.playing);
    ASSERT_EQ(a.virtualNow, b.virtualNow);
    ASSERT_EQ(a.times, b.times);
    ASSERT_EQ(a.voices.size(), b.voices.size());
    for (size_t v = 0; v < a.voices.size(); ++v) {
        const auto &x = a.voices[v], &y = b.voices[v];
        ASSERT_EQ(x, y) << "slot " << v << ": active " << x.active << "/" << y.active << " pos " << x.pos << "/"
                        << y.pos << " env " << x.env << "/" << y.env << " heard " << x.heard << "/" << y.heard;
    }
    ASSERT_EQ(a.positions, b.positions);
    ASSERT_EQ(a.letGo, b.letGo);
    ASSERT_EQ(a.audible, b.audible);
    ASSERT_EQ(a.stats.sounds, b.stats.sounds);
    ASSERT_EQ(a.stats.audible, b.stats.audible);
    ASSERT_EQ(a.stats.slotsInUse, b.stats.slotsInUse);
    ASSERT_EQ(a.stats.refused, b.stats.refused);
    ASSERT_EQ(a.stats.framesMixed, b.stats.framesMixed);
}

}  // namespace

TEST(AudioUncapturedMix, SoundsMoveOnExactlyAsWhenMixedAndAreHeardTheSameOnceCaptured) {
    Trace heard = Play(0);
    ASSERT_FALSE(heard.samples.empty());
    // The limiter acts on the sum alone, so the comparison of samples below holds only while it never acts.
    ASSERT_LT(Peak(heard.samples), 0.95f);
    // The script has to reach the cases it is about.
    const Snapshot& last = heard.frames.back();
    EXPECT_GT(heard.frames[0].stats.sounds, detail::kVoiceLimit) << "more sounds than voices";
    int finished = 0;
    for (size_t i = 0; i < last.playing.size(); ++i) finished += heard.frames[0].playing[i] && !last.playing[i];
    EXPECT_GT(finished, 10) << "sounds finish along the way";

    for (int captureFrom : {kFrames, 40}) {
        SCOPED_TRACE("capture from frame " + std::to_string(captureFrom));
        Trace silent = Play(captureFrom);
        ASSERT_EQ(silent.frames.size(), heard.frames.size());
        for (size_t frame = 0; frame < heard.frames.size(); ++frame) {
            int at = static_cast<int>(frame);
            ASSERT_NO_FATAL_FAILURE(ExpectSameFrame(heard.frames[frame], silent.frames[frame], at));
        }
        if (captureFrom >= kFrames) {
            EXPECT_TRUE(silent.samples.empty());
            continue;
        }
        // From the frame the capture starts on, the output is what the capture-all-along run heard there.
        size_t offset = static_cast<size_t>(heard.frames[static_cast<size_t>(captureFrom) - 1].stats.framesMixed) * 2;
        ASSERT_EQ(silent.samples.size(), heard.samples.size() - offset);
        for (size_t i = 0; i < silent.samples.size(); ++i)
            ASSERT_EQ(silent.samples[i], heard.samples[offset + i]) << "sample " << i;
    }
}
