// The game's music as a player hears it: streamed through the mixer sample for sample as its stream makes it,
// silenced and restored by the music volume, played track after track in order by the playlist, and never holding
// more than a bounded stretch of itself, however many tracks have played.
#include "content/audio/game_sounds.h"
#include "content/audio/sound_design.h"
#include "core/playlist.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_stream.h"
#include "platform/audio/audio_system.h"
#include "support/heap.h"
#include "support/scene_fixture.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

using namespace Korvane;
using engine::AudioClip;

namespace {

constexpr int kRate = 48000;

// The first `frames` frames of a track's stream, as the 16-bit numbers the mixer plays.
std::vector<float> StreamStart(int number, int frames) {
    std::unique_ptr<engine::AudioStream> stream = sound_design::OpenMusicTrack(number);
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    stream->Read(out);
    for (float& v : out) v = static_cast<float>(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f)) * (1.0f / 32767.0f);
    return out;
}

float PeakOf(const std::vector<float>& v, size_t from, size_t to) {
    float p = 0;
    for (size_t i = from; i < std::min(to, v.size()); ++i) p = std::max(p, std::fabs(v[i]));
    return p;
}

struct MusicScene : Korvane::testing::SceneFixture {
    MusicScene() {
        engine::AudioSystem::Close();
        engine::AudioSystem::Open(true);
        engine::AudioMixer::ambient().Reset();
    }
    ~MusicScene() {
        engine::AudioSystem::StopCapture();
        engine::AudioSystem::SetAutoMix(true);
        engine::AudioMixer::ambient().Reset();
        scene().Clear();
        engine::AudioSystem::Close();
    }
    // A music player as the play scene makes one.
    engine::AudioSource* Player() {
        engine::GameObject* go = engine::GameObject::Create("Music");
        auto* source = go->AddComponent<engine::AudioSource>();
        source->SetOutputAudioMixerGroup(&engine::AudioMixer::ambient());
        return source;
    }
    std::vector<float> Pull(int frames) {
        size_t before = engine::AudioSystem::captured().size();
        EXPECT_TRUE(engine::AudioSystem::Render(frames));
        const auto& all = engine::AudioSystem::captured();
        return std::vector<float>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    }
};

}  // namespace

TEST(Music, PlaysThroughTheMixerAsItsStreamMakesItAndTheVolumeSilencesIt) {
    MusicScene s;
    engine::AudioSystem::SetAutoMix(false);
    engine::AudioSystem::StartCapture();
    engine::AudioSource* player = s.Player();
    player->SetClip(GameSounds::Get("music_2"));
    player->Play();
    // Four seconds: the tail folded on the start, and the stream's ring gone round three times.
    const int frames = 4 * kRate;
    std::vector<float> heard = s.Pull(frames);
    std::vector<float> made = StreamStart(2, frames);
    ASSERT_EQ(heard.size(), made.size());
    size_t differ = 0;
    for (size_t i = 0; i < heard.size(); ++i) differ += heard[i] != made[i];
    EXPECT_EQ(differ, 0u) << "samples heard that differ from the track's own";
    EXPECT_GT(PeakOf(heard, 0, heard.size()), 0.3f);
    // The music volume at its bottom silences it, and it plays on meanwhile; back up, it is heard again.
    engine::AudioMixer::ambient().SetFloat("Volume", -80);
    std::vector<float> silenced = s.Pull(kRate / 2);
    EXPECT_EQ(PeakOf(silenced, 2 * 512, silenced.size()), 0.0f) << "after the volume's short ramp";
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->time(), 4.5f, 0.01f);
    engine::AudioMixer::ambient().SetFloat("Volume", 0);
    EXPECT_GT(PeakOf(s.Pull(kRate), 0, 2 * kRate), 0.2f);
}

TEST(Music, TracksFollowInOrderAndWhatTheyHoldStaysBounded) {
    // The playlist through three tracks, each skipped to its last second: whatever has played, the music holds a
    // stream's ring and a score or two at a time, never a track whole (7 to 9 MB each), and a track that has
    // ended leaves nothing behind.
    MusicScene s;
    // The effects are made by a thread of their own from the first ask: made first, so only music changes here.
    for (const std::string& name : GameSounds::EffectNames()) GameSounds::Get(name).samples();
    engine::AudioSource* player = s.Player();
    player->SetVolume(0.35f);
    const size_t before = Korvane::testing::HeapInUse();
    auto held = [&] {
        const size_t now = Korvane::testing::HeapInUse();
        return now > before ? now - before : 0;
    };
    player->gameObject().AddComponent<Playlist>()->_audioClips = GameSounds::MusicTracks();
    size_t most = 0;
    auto frame = [&] {
        s.Frames();
        most = std::max(most, held());
    };
    // Frame by frame until `done`, letting the threads that open tracks work between frames.
    auto until = [&](auto done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return done();
    };
    ASSERT_TRUE(until([&] { return player->isPlaying(); })) << "the first track starts once its start is made";
    std::vector<size_t> afterChange;
    for (int change = 1; change <= 2; ++change) {
        const std::string playing = player->clip().name();
        const int number = playing.back() - '0';
        const std::string next = "music_" + std::to_string(number % sound_design::kMusicTracks + 1);
        player->SetTime(player->clip().length() - 1.0f);
        ASSERT_TRUE(until([&] { return player->clip().name() != playing && player->isPlaying(); }))
            << "change " << change << " from " << playing;
        EXPECT_EQ(player->clip().name(), next) << "change " << change;
        EXPECT_LT(player->time(), 0.5f) << "the next track starts at its start";
        afterChange.push_back(held());
    }
    constexpr size_t kMiB = 1024 * 1024;
    EXPECT_LT(most, 4 * kMiB) << "at most " << most / 1024 << " KiB held by the music at any frame";
    EXPECT_LT(afterChange.back(), afterChange.front() + kMiB / 2)
        << afterChange.front() / 1024 << " KiB after the first change, " << afterChange.back() / 1024
        << " KiB after the second";
}
