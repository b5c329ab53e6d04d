#pragma once
// How each of the game's sounds is made (effects.cpp, music.cpp); GameSounds keeps the results by name.
#include "platform/audio/audio_clip.h"
#include "platform/audio/synth.h"
#include <atomic>
#include <functional>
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
// it loops without a seam. Takes a fraction of a second to a second, so it is made away from the main thread;
// `cancel` set (by another thread) makes it give up early and return an empty clip, as does a number out of range.
engine::AudioClip MakeMusicTrack(int number, const std::atomic<bool>* cancel = nullptr);

}  // namespace Korvane::sound_design
