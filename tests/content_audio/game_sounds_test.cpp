// The game's sound library: every effect the game asks for by name exists, is clean (no clipping, no offset, no
// click at either end), differs from every other, and has the character of what it stands for; the music loops
// without a seam, at -3 dB, streamed as it would be made whole; names, families and bad names answer as
// documented.
#include "content/audio/game_sounds.h"
#include "content/audio/sound_design.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_stream.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/synth.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace Korvane;
using engine::AudioClip;

namespace {

constexpr int kRate = 48000;

float PeakOf(std::span<const float> s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
}

double Energy(std::span<const float> s) {
    double e = 0;
    for (float x : s) e += static_cast<double>(x) * x;
    return e;
}

// Share of a mono clip's energy below `lowHz` and above `highHz` (second-order filters, so the split is soft).
struct Balance {
    double low, high;
};
Balance BalanceOf(std::span<const float> s, float lowHz = 400, float highHz = 2500) {
    engine::synth::Biquad lp, hp;
    lp.Set(engine::synth::Biquad::Type::LowPass, lowHz, 0.707f);
    hp.Set(engine::synth::Biquad::Type::HighPass, highHz, 0.707f);
    double lo = 0, hi = 0, all = 0;
    for (float x : s) {
        float l = lp.Process(x), h = hp.Process(x);
        lo += static_cast<double>(l) * l;
        hi += static_cast<double>(h) * h;
        all += static_cast<double>(x) * x;
    }
    return {lo / all, hi / all};
}

// The largest jump between neighbouring samples, and the jump across the loop point.
float LargestStep(std::span<const float> s, int channels, int channel) {
    float step = 0;
    for (size_t i = static_cast<size_t>(channels + channel); i < s.size(); i += static_cast<size_t>(channels))
        step = std::max(step, std::fabs(s[i] - s[i - static_cast<size_t>(channels)]));
    return step;
}
float SeamStep(std::span<const float> s, int channels, int channel) {
    return std::fabs(s[static_cast<size_t>(channel)] - s[s.size() - static_cast<size_t>(channels - channel)]);
}

bool StartsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

// A music track's stream read start to end in pieces of uneven lengths, each value rounded to 16 bits as it is
// kept for the mixer.
std::vector<float> ReadUnevenly(int number) {
    std::unique_ptr<engine::AudioStream> stream = sound_design::OpenMusicTrack(number);
    if (!stream) return {};
    std::vector<float> out(static_cast<size_t>(sound_design::MusicTrackFrames(number)) * 2);
    const size_t pieces[] = {1, 4095, 4097, 333, 8192, 12000, 2};
    for (size_t at = 0, i = 0; at < out.size(); ++i) {
        size_t n = std::min(2 * pieces[i % std::size(pieces)], out.size() - at);
        stream->Read(std::span<float>(out).subspan(at, n));
        at += n;
    }
    for (float& v : out) v = static_cast<float>(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f)) * (1.0f / 32767.0f);
    return out;
}

}  // namespace

TEST(GameSounds, TheListedEffectsAreExactlyTheOnesMade) {
    std::vector<sound_design::Effect> made = sound_design::MakeEffects();
    const std::vector<std::string>& listed = GameSounds::EffectNames();
    ASSERT_EQ(made.size(), listed.size());
    std::set<std::string> unique;
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i].name, listed[i]) << "position " << i;
        EXPECT_TRUE(unique.insert(listed[i]).second) << listed[i] << " is listed twice";
    }
    // Made again, on however many threads, the samples are the same: each recipe owns its randomness.
    std::vector<sound_design::Effect> again = sound_design::MakeEffects();
    for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i].samples, again[i].samples) << made[i].name;
}

TEST(GameSounds, EveryEffectIsCleanAndAudible) {
    for (const std::string& name : GameSounds::EffectNames()) {
        AudioClip clip = GameSounds::Get(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip.name(), name);
        EXPECT_EQ(clip.channels(), 1) << name;
        EXPECT_EQ(clip.frequency(), kRate) << name;
        EXPECT_GE(clip.length(), 0.05f) << name;
        EXPECT_LE(clip.length(), 6.0f) << name;
        const std::vector<float> samples = clip.Samples();
        std::span<const float> s = samples;
        float peak = PeakOf(s);
        EXPECT_LT(peak, 0.95f) << name << " leaves headroom, so it never clips";
        EXPECT_GT(peak, 0.5f) << name << " is loud enough to hear";
        double mean = 0;
        for (float x : s) mean += x;
        mean /= static_cast<double>(s.size());
        EXPECT_LT(std::fabs(mean), 1e-3 * peak) << name << " has no offset";
        if (name == "engine_loop") continue;  // a loop has no ends; its seam is checked on its own
        // A one-shot starts and ends at rest: the first and last millisecond are faded, nothing jumps.
        EXPECT_LT(std::fabs(s.front()), 0.01f * peak) << name;
        EXPECT_LT(PeakOf(s.last(kRate / 1000)), 0.02f * peak) << name << " ends in silence";
        // Nor does it trail on in silence, holding one of the few voices for nothing: something above -66 dB
        // (of its peak) still sounds in its last 50 ms.
        EXPECT_GT(PeakOf(s.last(kRate / 20)), 5e-4f * peak) << name << " ends in a silent tail";
    }
}

TEST(GameSounds, NoTwoEffectsAreAlike) {
    // Variants of one family are new takes, not copies: no two effects follow each other sample by sample.
    const std::vector<std::string>& names = GameSounds::EffectNames();
    std::vector<std::vector<float>> clips;
    for (const std::string& n : names) clips.push_back(GameSounds::Get(n).Samples());
    for (size_t a = 0; a < clips.size(); ++a) {
        for (size_t b = a + 1; b < clips.size(); ++b) {
            const std::vector<float>&x = clips[a], &y = clips[b];
            size_t n = std::min({x.size(), y.size(), static_cast<size_t>(kRate / 2)});
            double xy = 0, xx = 0, yy = 0;
            for (size_t i = 0; i < n; ++i) {
                xy += static_cast<double>(x[i]) * y[i];
                xx += static_cast<double>(x[i]) * x[i];
                yy += static_cast<double>(y[i]) * y[i];
            }
            double r = xy / std::sqrt(xx * yy);
            EXPECT_LT(std::fabs(r), 0.9) << names[a] << " and " << names[b] << " are nearly the same sound";
        }
    }
}

TEST(GameSounds, EachEffectHasTheCharacterOfWhatItIs) {
    // Coarse physics every listener hears: booms and thuds live in the bass, clicks, casings and blades ring
    // high, explosions and gunshots of long guns have tails, clicks are over in a moment.
    struct Case {
        const char* prefix;
        float minLength, maxLength;
        double minLow, maxLow;    // share of energy below 400 Hz
        double minHigh, maxHigh;  // share of energy above 2.5 kHz
    };
    const Case cases[] = {
        {"explosion_", 2.5f, 6.0f, 0.6, 1.0, 0.0, 0.05},
        {"impact_heavy_", 0.2f, 1.0f, 0.5, 1.0, 0.0, 0.1},
        {"impact_soft_", 0.1f, 0.5f, 0.5, 1.0, 0.0, 0.1},
        {"impact_metal_", 0.3f, 1.5f, 0.0, 0.5, 0.0, 1.0},
        {"impact_wood_", 0.05f, 0.4f, 0.0, 0.8, 0.0, 0.3},
        {"impact_light_", 0.03f, 0.3f, 0.0, 0.2, 0.0, 1.0},
        {"shell_tink", 0.2f, 1.0f, 0.0, 0.05, 0.5, 1.0},
        {"blade_hit_", 0.3f, 1.2f, 0.0, 0.1, 0.0, 1.0},
        {"ui_click", 0.03f, 0.15f, 0.0, 0.1, 0.0, 1.0},
        {"grenade_click", 0.1f, 0.6f, 0.0, 0.1, 0.0, 1.0},
        {"gun_cock", 0.05f, 0.4f, 0.0, 0.2, 0.2, 1.0},
        {"gun_smg_", 0.2f, 0.8f, 0.0, 1.0, 0.0, 1.0},
        {"gun_pistol_", 0.4f, 1.2f, 0.0, 1.0, 0.0, 1.0},
        {"gun_rifle_", 0.8f, 2.0f, 0.0, 1.0, 0.0, 1.0},
        {"gun_sniper_", 1.2f, 2.5f, 0.0, 1.0, 0.0, 1.0},
        {"gun_shotgun_", 1.2f, 2.5f, 0.0, 1.0, 0.0, 1.0},
        {"blood_drip_", 0.03f, 0.3f, 0.0, 0.2, 0.0, 0.3},
        {"bandage_tear", 1.0f, 3.0f, 0.0, 0.05, 0.3, 1.0},
        {"engine_loop", 1.0f, 1.0f, 0.5, 1.0, 0.0, 0.1},
    };
    for (const Case& c : cases) {
        int matched = 0;
        for (const std::string& name : GameSounds::EffectNames()) {
            if (!StartsWith(name, c.prefix)) continue;
            ++matched;
            AudioClip clip = GameSounds::Get(name);
            EXPECT_GE(clip.length(), c.minLength) << name;
            EXPECT_LE(clip.length(), c.maxLength + 1e-4f) << name;
            Balance bal = BalanceOf(clip.Samples());
            EXPECT_GE(bal.low, c.minLow) << name << " bass share";
            EXPECT_LE(bal.low, c.maxLow) << name << " bass share";
            EXPECT_GE(bal.high, c.minHigh) << name << " treble share";
            EXPECT_LE(bal.high, c.maxHigh) << name << " treble share";
        }
        EXPECT_GT(matched, 0) << c.prefix;
    }
    // Heavier guns carry longer reports: each family is longer than the one before it.
    float previous = 0;
    for (const char* family : {"gun_smg", "gun_pistol", "gun_revolver", "gun_rifle", "gun_sniper"}) {
        float length = GameSounds::Get(std::string(family) + "_1").length();
        EXPECT_GT(length, previous) << family;
        previous = length;
    }
}

TEST(GameSounds, AnyHalfSecondOfTheBandageIsATear) {
    // The bandage is played as a random half-second excerpt, so no half second of it may be quiet.
    AudioClip clip = GameSounds::Get("bandage_tear");
    const std::vector<float> samples = clip.Samples();
    std::span<const float> s = samples;
    const size_t window = kRate / 2, edge = kRate / 25;
    double whole = std::sqrt(Energy(s) / static_cast<double>(s.size()));
    for (size_t at = edge; at + window + edge <= s.size(); at += kRate / 20) {
        double rms = std::sqrt(Energy(s.subspan(at, window)) / static_cast<double>(window));
        EXPECT_GT(rms, 0.4 * whole) << "excerpt at " << static_cast<double>(at) / kRate << " s";
    }
}

TEST(GameSounds, TheEngineLoopHasNoSeam) {
    const std::vector<float> samples = GameSounds::Get("engine_loop").Samples();
    std::span<const float> s = samples;
    ASSERT_FALSE(s.empty());
    EXPECT_LE(SeamStep(s, 1, 0), LargestStep(s, 1, 0));
    // Nor does it dip around the loop point: the fifth of a second across the seam holds as much as the other
    // fifths do (each holds six of the motor's strokes).
    const size_t n = s.size(), window = n / 5;
    auto energyFrom = [&](size_t start) {
        double e = 0;
        for (size_t i = 0; i < window; ++i) e += static_cast<double>(s[(start + i) % n]) * s[(start + i) % n];
        return e;
    };
    std::vector<double> others;
    for (size_t k = 0; k + 1 < 5; ++k) others.push_back(energyFrom(k * window + window / 2));
    double seam = energyFrom(n - window / 2);
    EXPECT_GT(seam, 0.7 * *std::min_element(others.begin(), others.end()));
    EXPECT_LT(seam, 1.4 * *std::max_element(others.begin(), others.end()));
}

TEST(GameSounds, NamesFamiliesAndBadNames) {
    // A numbered family answers its variants in order; a single sound answers itself.
    std::vector<AudioClip> hard = GameSounds::Family("impact_hard");
    ASSERT_EQ(hard.size(), 3u);
    for (int v = 0; v < 3; ++v) EXPECT_EQ(hard[v], GameSounds::Get("impact_hard_" + std::to_string(v + 1)));
    std::vector<AudioClip> tear = GameSounds::Family("limb_tear");
    ASSERT_EQ(tear.size(), 1u);
    EXPECT_EQ(tear[0], GameSounds::Get("limb_tear"));
    EXPECT_EQ(GameSounds::Family("gun_shotgun").size(), 3u);
    // A family's own name stands for its first variant.
    EXPECT_TRUE(GameSounds::Has("gun_pistol"));
    EXPECT_EQ(GameSounds::Get("gun_pistol"), GameSounds::Get("gun_pistol_1"));
    // The same clip every time, sharing one buffer.
    EXPECT_EQ(GameSounds::Get("ui_click"), GameSounds::Get("ui_click"));
    // Unknown names answer nothing, and nothing is made up for them.
    for (const char* bad : {"", "nope", "impact_hard_0", "impact_hard_4", "impact_", "music_0", "music_4",
                            "music_12", "Impact_hard_1"}) {
        EXPECT_FALSE(GameSounds::Has(bad)) << '"' << bad << '"';
        EXPECT_FALSE(GameSounds::Get(bad)) << '"' << bad << '"';
    }
    EXPECT_TRUE(GameSounds::Family("nope").empty());
    EXPECT_TRUE(GameSounds::Has("music_1"));
}

TEST(GameSounds, MusicTracksAreStereoAndLoopWithoutASeam) {
    std::vector<AudioClip> tracks = GameSounds::MusicTracks();
    ASSERT_EQ(tracks.size(), static_cast<size_t>(sound_design::kMusicTracks));
    // Music is made when wanted: a track streams as it plays, its start opened once asked whether it is ready.
    for (const AudioClip& clip : tracks) EXPECT_FALSE(clip.IsReady()) << clip.name() << " was made before it was wanted";
    for (size_t t = 0; t < tracks.size(); ++t) {
        const AudioClip& clip = tracks[t];
        const int number = static_cast<int>(t) + 1;
        ASSERT_TRUE(clip) << "track " << number;
        EXPECT_EQ(clip, GameSounds::Get("music_" + std::to_string(number)));
        EXPECT_TRUE(clip.streamed());
        EXPECT_EQ(clip.channels(), 2);
        EXPECT_EQ(clip.samples(), sound_design::MusicTrackFrames(number));
        EXPECT_GE(clip.length(), 30.0f);
        EXPECT_LE(clip.length(), 60.0f);
        // The track as a player hears it: its stream read in uneven pieces, as 16-bit numbers. It is the track
        // made whole, block joins and all, but for the last bit where the tail lands on the start (checked on the
        // last track, whose room is the largest and so the slowest to forget).
        const std::vector<float> samples = ReadUnevenly(number);
        std::span<const float> s = samples;
        if (number == sound_design::kMusicTracks) {
            const std::vector<float> whole = sound_design::MakeMusicTrack(number).Samples();
            ASSERT_EQ(samples.size(), whole.size()) << "track " << number;
            const size_t head = static_cast<size_t>(3 * kRate * 2);
            float headOff = 0;
            size_t restOff = 0;
            for (size_t i = 0; i < s.size(); ++i) {
                if (i < head)
                    headOff = std::max(headOff, std::fabs(s[i] - whole[i]));
                else
                    restOff += s[i] != whole[i];
            }
            EXPECT_LE(headOff, 1.5f / 32767) << "track " << number << ": the start, with the tail folded on";
            EXPECT_EQ(restOff, 0u) << "track " << number << ": samples after the start that differ";
        }
        // Levelled to -3 dB at its peak by the level its recipe carries.
        float peak = PeakOf(s);
        EXPECT_NEAR(20 * std::log10(peak), -3.0f, 0.1f)
            << "track " << number << ": its level should be " << std::pow(10.0f, -3.0f / 20) / peak << " times its own";
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LE(SeamStep(s, 2, ch), LargestStep(s, 2, ch)) << "track " << t + 1 << " channel " << ch;
        // Music, not a drone: over the track the level moves, and no ten seconds of it are silent.
        const size_t tenSeconds = static_cast<size_t>(10 * kRate * 2);
        for (size_t at = 0; at + tenSeconds <= s.size(); at += tenSeconds / 2)
            EXPECT_GT(PeakOf(s.subspan(at, tenSeconds)), 0.05f) << "track " << t + 1 << " at " << at / (2 * kRate);
        // The two channels differ: the pieces are spread across the stereo field.
        double diff = 0;
        for (size_t i = 0; i + 1 < s.size(); i += 2) diff += std::fabs(s[i] - s[i + 1]);
        EXPECT_GT(diff, 0.0) << "track " << number;
    }
}

TEST(GameSounds, MusicGivesUpWhenToldAndRefusesUnknownTracks) {
    std::atomic<bool> cancel{true};
    EXPECT_FALSE(sound_design::MakeMusicTrack(1, &cancel));
    EXPECT_FALSE(sound_design::MakeMusicTrack(0));
    EXPECT_FALSE(sound_design::MakeMusicTrack(sound_design::kMusicTracks + 1));
    EXPECT_FALSE(sound_design::OpenMusicTrack(1, &cancel));
    EXPECT_FALSE(sound_design::OpenMusicTrack(0));
    EXPECT_FALSE(sound_design::OpenMusicTrack(sound_design::kMusicTracks + 1));
    EXPECT_EQ(sound_design::MusicTrackFrames(0), 0);
    EXPECT_EQ(sound_design::MusicTrackFrames(sound_design::kMusicTracks + 1), 0);
}

TEST(GameSounds, TheEffectsInARowPlayCleanlyThroughTheMixer) {
    // The whole library through a sound player each, one after another on the null device: every effect comes
    // out at its own length and level, nothing overlaps, and the mix never clips.
    using namespace engine;
    Time::Reset();
    Scene scene{"sounds"};
    Scene::SetActive(&scene);
    AudioSystem::Close();
    AudioSystem::Open(true);
    AudioSystem::SetAutoMix(false);
    AudioSystem::StartCapture();
    const int gap = kRate / 10;
    size_t expected = 0;
    for (const std::string& name : GameSounds::EffectNames()) {
        AudioClip clip = GameSounds::Get(name);
        GameObject* go = GameObject::Create(name);
        auto* player = go->AddComponent<AudioSource>();
        player->SetClip(clip);
        player->Play();
        size_t before = AudioSystem::captured().size();
        ASSERT_TRUE(AudioSystem::Render(clip.samples() + gap));
        AudioSystem::Update();
        EXPECT_FALSE(player->isPlaying()) << name << " finished inside its own length";
        std::span<const float> out(AudioSystem::captured().data() + before, AudioSystem::captured().size() - before);
        // Mono clips come out equal in both ears, sample for sample, at unit volume with no listener.
        const std::vector<float> in = clip.Samples();
        float worst = 0;
        for (size_t i = 0; i < in.size(); ++i) {
            worst = std::max(worst, std::fabs(out[2 * i] - in[i]));
            worst = std::max(worst, std::fabs(out[2 * i + 1] - in[i]));
        }
        EXPECT_LT(worst, 1e-4f) << name;
        EXPECT_EQ(PeakOf(out.subspan(2 * in.size())), 0.0f) << name << " leaves silence behind it";
        expected += 2 * static_cast<size_t>(clip.samples() + gap);
        engine::Destroy(go);
        FrameLoop::RunFrame(0);
    }
    EXPECT_EQ(AudioSystem::captured().size(), expected);
    EXPECT_LT(PeakOf(AudioSystem::captured()), 1.0f);
    std::string error;
    std::string path = ::testing::TempDir() + "korvane_effects_in_a_row.wav";
    EXPECT_TRUE(AudioSystem::WriteCapture(path, &error)) << error;
    AudioClip back = AudioClip::LoadWav(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back.samples() * 2, static_cast<int>(expected));
    AudioSystem::StopCapture();
    scene.Clear();
    AudioSystem::Close();
    Scene::SetActive(nullptr);
    Time::Reset();
}
