#pragma once
// How each of the game's sounds is made (effects.cpp, music.cpp); GameSounds keeps the results by name.
#include "platform/audio/audio_clip.h"
#include "platform/audio/synth.h"
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Korvane::sound_design {

struct Effect {
    std::string name;
    engine::synth::Buffer samples;  // mono, 48 kHz
};

// How one effect is made (on any thread; a thread making sounds keeps denormals flushed, see DenormalGuard), and
// roughly what it costs: the explosions most.
struct EffectRecipe {
    std::function<Effect()> make;
    int cost = 0;
};
// Every effect's recipe, in the order GameSounds lists them.
std::vector<EffectRecipe> EffectRecipes();
// Every effect, made now over a few threads, in the order GameSounds lists them.
std::vector<Effect> MakeEffects();

constexpr int kMusicTracks = 3;
// Track 1..kMusicTracks ("music_1".."music_3"), stereo, 48 kHz, 30 to 60 seconds; each ends where it began, so
// it loops without a seam, and peaks at -3 dB. Its length in frames, known without making any of it (0 for a
// number out of range).
int MusicTrackFrames(int number);
// The track opened to be made as it plays (a streamed clip's maker): its notes are written and the start of its
// tail prepared here, a few hundredths of a second; then each Read makes the next frames, a few milliseconds for
// a second of music. Null for a number out of range, or once `cancel` is set (by another thread).
std::unique_ptr<engine::AudioStream> OpenMusicTrack(int number, const std::atomic<bool>* cancel = nullptr);
// The same track made whole at once (for checks, and to write it out): what the stream plays, to within the last
// bit of sixteen where the tail lands on the start. Tens of megabytes while made; empty when cancelled or out of
// range.
engine::AudioClip MakeMusicTrack(int number, const std::atomic<bool>* cancel = nullptr);

}  // namespace Korvane::sound_design
