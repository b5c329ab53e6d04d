#pragma once
// Engine-internal: the mixer that runs on the audio thread (or, with the null device, on the main thread inside
// the frame). The main thread and the mixer share a fixed table of playback slots made of atomics only: the main
// thread writes what a sound should do (clip, start point, gains, pitch, priority, play / pause / stop) and the
// mixer writes back where it is and when it has let go of the clip. Nothing locks and nothing allocates once the
// mixer is made, so a pile of humans starting hundreds of impacts a second costs the audio thread nothing extra.
#include "platform/audio/clip_data.h"
#include "platform/audio/stream_buffer.h"
#include <atomic>
#include <cstdint>
#include <memory>

namespace engine::detail {

constexpr int kMaxSlots = 2048;     // playback slots: sounds playing, and stopped ones the mixer still fades out
constexpr int kVoiceLimit = 32;     // of those, how many are heard
constexpr int kGroupSlots = 4;      // 0: no group (straight to the output), 1: "effects", 2: "ambient", 3: "interface"
constexpr int kFadeFrames = 240;    // 5 ms at 48 kHz: starts mid-clip, stops, pauses and voice changes ramp

enum SlotWant : uint8_t { kWantStop = 0, kWantPlay = 1, kWantPause = 2 };

struct alignas(64) SharedSlot {
    // Written by the main thread. A new serial (release) publishes the clip, its stream (for a streamed clip)
    // and the start frame written before it.
    std::atomic<const AudioClip::Data*> clip{nullptr};
    std::atomic<StreamBuffer*> stream{nullptr};
    std::atomic<double> startFrame{0};
    std::atomic<uint32_t> serial{0};
    std::atomic<double> seekFrame{0};
    std::atomic<uint32_t> seekSerial{0};
    std::atomic<uint8_t> want{kWantStop};
    std::atomic<float> gainL{1}, gainR{1};   // volume × distance roll-off × pan
    std::atomic<float> pitch{1};
    std::atomic<uint8_t> priority{128};
    std::atomic<uint8_t> group{0};
    std::atomic<bool> loop{false};
    std::atomic<uint64_t> order{0};          // start order: among equals the older sound keeps its voice
    // Written by the mixer.
    std::atomic<double> position{0};         // clip frame reached
    std::atomic<uint32_t> doneSerial{0};     // the serial it has let go of: finished, or stopped and faded out
    std::atomic<bool> audible{false};        // holds one of the voices
};

struct SharedGroup {
    std::atomic<float> gain{1};
    std::atomic<float> pitch{1};
};

class VoiceMixer {
public:
    explicit VoiceMixer(int outputRate);
    // Mixes `frames` stereo frames (interleaved, overwriting `out`).
    void Mix(float* out, int frames);
    // Runs `frames` frames of the mix without summing any samples, for an output nobody keeps: every voice moves,
    // fades, finishes and wins or loses its voice exactly as in Mix, block for block.
    void KeepTime(int frames);
    // Takes up the runs the streams of the sounds playing or starting have been asked for (a jump, a start
    // again), as a block does first. Only on the thread that mixes: the null device does it before feeding the
    // streams, so a jump is heard at once, as with a clip of samples.
    void TakeUpStreams();
    int outputRate() const { return _rate; }

    // Where the mixer's own copy of a slot stands (for checks that two ways of mixing agree).
    struct VoiceState {
        bool active;
        double pos;
        float env, envTarget;
        float gainL, gainR;
        bool heard;
        bool operator==(const VoiceState&) const = default;
    };
    VoiceState voiceState(int slot) const;

    SharedSlot slots[kMaxSlots];
    std::atomic<int> slotCount{0};           // slots in use lie below this mark
    SharedGroup groups[kGroupSlots];
    std::atomic<int> lastAudible{0}, lastActive{0};
    std::atomic<uint64_t> framesMixed{0};

    struct Candidate {
        int slot;
        uint64_t rank;   // priority and loudness: larger is more important
        uint64_t order;
    };

private:
    struct Voice {
        const AudioClip::Data* clip = nullptr;
        uint32_t serial = 0, seekSerial = 0;
        double pos = 0;
        bool active = false;
        bool freshAtEdge = false;  // just started at the clip's own edge: no fade-in
        bool finished = false;
        float env = 0, envTarget = 0;
        float gainL = 0, gainR = 0;  // applied at the end of the last block (group gain included)
        bool gainKnown = false;
        bool heard = false;  // held a voice in the last block
        // The playback rate worked out for this pitch and group pitch (bit for bit), kept until either changes.
        bool rateKnown = false;
        uint32_t ratePitch = 0, rateGroupPitch = 0;
        double rate = 0;
        // A streamed clip's samples come from its stream: the run the voice reads, and the passes it has looped
        // through within that run (so clip frame i of this pass is play frame passes × length + i).
        StreamBuffer* stream = nullptr;
        uint32_t streamRun = 0;
        int64_t passes = 0;
    };
    void MixBlock(float* out, int frames);
    // The block's steps: pick up the slots' starts, stops and seeks, listing the voices that play and those that
    // want to be heard (returns how many want to); let only the most important of those be heard (returns how many
    // are); play one voice; bound the sum.
    int GatherVoices(const float* groupGain, int& active);
    int LimitVoices(int wanting);
    void PlayVoice(int slot, float* out, int frames, const float* groupGain, const float* groupPitch);
    void TakeUpRun(Voice& v);   // a streamed voice takes up its stream's latest run
    // The same for a streamed clip, when its samples for the block wait in its stream.
    void PlayStream(Voice& v, float* out, int frames, double rate, float gl1, float gr1, bool loop, bool keepTime);
    void LimitPeaks(float* out, int frames);
    // Plays `frames` frames of the voice's clip, whose samples are `d` (floats, or 16-bit numbers of a compact
    // clip, or a stream's ring); without kSum nothing is added up (`d` is not read).
    template <bool kSum, class Samples>
    void Render(Voice& v, Samples d, float* out, int frames, double rate, float gl0, float gr0, float gl1,
                float gr1, bool loop, bool keepTime);
    void Advance(Voice& v, int frames, double rate, bool loop);

    int _rate;
    std::unique_ptr<Voice[]> _voices;
    std::unique_ptr<int[]> _active;
    std::unique_ptr<Candidate[]> _candidates;
    float _limiterGain = 1;
    float _limiterRelease;
};

}  // namespace engine::detail
