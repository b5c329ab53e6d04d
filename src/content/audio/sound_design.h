#pragma once
// How each of the game's sounds is made (effects.cpp, music.cpp); GameSounds keeps the results by name.
#include "platform/audio/audio_clip.h"
#include "platform/audio/synth.h"
#include <string>
#include <vector>

namespace Korvane::sound_design {

struct Effect {
    std::string name;
    engine::synth::Buffer samples;  // mono, 48 kHz
};

// Every effect, in the order GameSounds lists them.
std::vector<Effect> MakeEffects();

constexpr int kMusicTracks = 3;
// Track 1..kMusicTracks, stereo.
engine::AudioClip MakeMusicTrack(int number);

}  // namespace Korvane::sound_design
