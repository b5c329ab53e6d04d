#pragma once
// The shared sample data behind an AudioClip (engine-internal: the mixer reads it on the audio thread, so it never
// changes once made).
#include "platform/audio/audio_clip.h"
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace engine {

struct AudioClip::Data {
    std::string name;
    int channels = 1;
    int rate = 48000;
    int frames = 0;
    std::vector<float> samples;     // interleaved; empty for a compact clip
    std::vector<int16_t> compact;   // interleaved, for a compact clip: FromCompact gives the value
    static constexpr float kCompactScale = 32767.0f;
    static float FromCompact(int16_t s) { return static_cast<float>(s) * (1.0f / kCompactScale); }
    // Values beyond ±1 are clamped.
    static int16_t ToCompact(float v) {
        return static_cast<int16_t>(std::lrint(std::clamp(v, -1.0f, 1.0f) * kCompactScale));
    }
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

    // A clip made on demand carries its maker; the fields above (but the name) are written once, by whichever
    // thread makes it, before `made` is set, and read only after.
    struct Maker {
        AudioClip::Maker make;
        std::mutex lock;
        std::condition_variable done;
        bool started = false;
        std::thread worker;
        std::atomic<bool> cancelled{false};
    };
    std::unique_ptr<Maker> maker;
    std::atomic<bool> made{true};

    // A streamed clip carries its maker instead of samples (its channels, rate and frames are known from the
    // start). Each playing has a stream of its own; one may be made ahead (primed) for the next play.
    struct Streamer {
        AudioClip::StreamMaker make;
        std::mutex lock;
        std::shared_ptr<detail::StreamBuffer> primed;    // ready for the next play
        std::shared_ptr<detail::StreamBuffer> priming;   // being primed on `worker`
        std::thread worker;
    };
    std::unique_ptr<Streamer> streamer;

    Data() = default;
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    ~Data();

    // Makes the clip on this thread if nobody has started, or waits for the thread that has.
    void Make();
    // Starts making it on a thread of its own, unless it is made or being made.
    void MakeInBackground();
    // A streamed clip: whether a stream is primed for the next play (if not, one starts priming on a thread of
    // its own); and the stream a new play takes, the primed one or a fresh one that its feeder opens.
    bool StreamReady();
    std::shared_ptr<detail::StreamBuffer> TakeStream();

private:
    void Run();   // makes it and publishes the result
};

}  // namespace engine
