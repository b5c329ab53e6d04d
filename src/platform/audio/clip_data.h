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
    // The clip's own level along its length: the peak of each run of kLevelFrames frames (all channels). The voice
    // limit reads it to know how loud a sound is where it has got to, not only how loud it was asked to be.
    static constexpr int kLevelFrames = 256;
    std::vector<float> levels;

    // The level around clip frame `pos` (this run and the next, so an attack just ahead counts); 0 outside.
    float LevelAt(double pos) const {
        if (!(pos >= 0) || levels.empty()) return 0.0f;
        size_t run = static_cast<size_t>(pos) / kLevelFrames;
        if (run >= levels.size()) return 0.0f;
        float next = run + 1 < levels.size() ? levels[run + 1] : 0.0f;
        return levels[run] > next ? levels[run] : next;
    }
};

}  // namespace engine
