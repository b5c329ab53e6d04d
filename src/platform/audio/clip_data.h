#pragma once
// The shared sample data behind an AudioClip (engine-internal: the mixer reads it on the audio thread, so it never
// changes once made).
#include "platform/audio/audio_clip.h"

namespace engine {

struct AudioClip::Data {
    std::string name;
    int channels = 1;
    int rate = 48000;
    int frames = 0;
    std::vector<float> samples;  // interleaved
};

}  // namespace engine
