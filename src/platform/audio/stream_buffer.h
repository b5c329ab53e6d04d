#pragma once
// Engine-internal: one playing of a streamed clip. Its maker's samples wait in a ring of kRingFrames frames, as
// 16-bit numbers, which the feeding side (StreamFeeder: a thread of its own with the SDL device, the thread that
// mixes with the null device) keeps about a second ahead of the mixer; the mixer reads them on the audio thread
// without locking and without waiting. So a playing costs the ring and what its maker keeps, whatever its length.
//
// Frames are counted along the playing ("play frames"). A start or a jump begins a run, whose play frames are
// numbered from the clip frame it starts at; a loop goes on counting past the clip's end, so the frames of the
// next pass follow in the ring without a break. The hand-over is made of atomics: the main thread asks for a run
// (Begin, before the mixer knows the buffer; Jump, while it plays), the run and its first frame in one word;
// before each block the mixer takes up the latest ask (Follow), moves there and from then reads only that run; the
// feeder starts a run only once the mixer has taken it up, and writes only over frames the mixer has passed.
#include "platform/audio/audio_clip.h"
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::detail {

class StreamBuffer {
public:
    static constexpr int kRingFrames = 1 << 16;    // about 1.4 s at 48 kHz
    static constexpr int kAheadFrames = 48000;     // how far the feeder keeps ahead of the mixer
    static constexpr int kBlockFrames = 4096;      // the most a maker is asked for at once
    static constexpr int kLevelFrames = 256;       // as a clip's level runs (AudioClip::Data::kLevelFrames)
    static_assert(kAheadFrames + kBlockFrames <= kRingFrames);

    StreamBuffer(int channels, int clipFrames, AudioClip::StreamMaker make);
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    // ---- the main thread ----
    // Play from clip frame `frame`: Begin for a buffer the mixer has not been given yet, Jump for one it plays.
    void Begin(int frame);
    void Jump(int frame);
    std::atomic<bool> loop{false};      // after the clip's end, its start follows
    std::atomic<bool> dropped{false};   // nobody plays it any more: the feeder stops, a maker at work gives up

    // ---- the feeding side (one thread at a time) ----
    // Opens the maker and fills the first stretch from frame 0, before the buffer is played, so it starts at once.
    void Prime();
    // Starts the run asked for once the mixer has taken it up, and fills the ring up to kAheadFrames ahead of it.
    void Feed();
    // How many times a maker was opened (a start, a loop, a jump back) and frames it was asked for: for checks.
    int opened() const { return _opened.load(std::memory_order_relaxed); }
    int64_t made() const { return _made.load(std::memory_order_relaxed); }

    // ---- the mixer ----
    // Takes up the latest run asked for; true when it is a new one, with the clip frame it starts at in `frame`
    // (play frames count from there again). A voice's place changes only so, never apart from its run.
    bool Follow(uint32_t& run, int& frame);
    // Whether play frames [from, to) of `run` wait in the ring.
    bool Holds(uint32_t run, int64_t from, int64_t to) const;
    // The maker could not be opened (or gave up): no frame after those in the ring will come.
    bool ended() const { return _ended.load(std::memory_order_acquire); }
    // The mixer has moved on to play frame `frame`: the ring may take new frames over those before it.
    void Passed(int64_t frame) { _readFrame.store(frame, std::memory_order_release); }
    // The peak level around play frame `frame` (its run of kLevelFrames and the next), 0 when not in the ring.
    float LevelAt(uint32_t run, int64_t frame) const;
    // The ring: interleaved samples, play frame p's first at (p × channels) & mask().
    const int16_t* ring() const { return _ring.get(); }
    size_t mask() const { return _mask; }
    int channels() const { return _channels; }

private:
    static uint64_t Pack(uint32_t run, int frame) { return uint64_t{run} << 32 | static_cast<uint32_t>(frame); }
    bool Open();
    bool MoveTo(int frame);   // brings the maker to clip frame `frame`
    void Fill();
    void Store(int frames);   // the scratch's frames into the ring at _written, with their levels

    const int _channels, _clipFrames;
    const size_t _mask;
    const AudioClip::StreamMaker _make;
    std::unique_ptr<int16_t[]> _ring;
    std::unique_ptr<std::atomic<float>[]> _levels;   // one per kLevelFrames of the ring

    // Written by the main thread (the run asked for, and the clip frame it starts at) and by the mixer.
    std::atomic<uint64_t> _request{0};
    std::atomic<uint32_t> _taken{0};         // the run the mixer reads
    std::atomic<int64_t> _readFrame{0};      // the play frame the mixer has got to
    // Written by the feeder: the run in the ring (and its first play frame), and the play frames made so far.
    std::atomic<uint64_t> _served{0};
    std::atomic<int64_t> _writtenFrame{0};
    std::atomic<bool> _ended{false};
    std::atomic<int> _opened{0};
    std::atomic<int64_t> _made{0};

    // The feeder's own.
    std::unique_ptr<AudioStream> _maker;
    int _makerAt = 0;           // the clip frame the maker gives next
    uint32_t _run = 0;
    int64_t _runStart = 0, _written = 0;
    std::vector<float> _scratch;
};

// The ring seen from the first frame of a pass, for the mixer: clip frame i of the pass is at [i × channels],
// and frame i ≥ the clip's length is the next pass's frame i − length.
struct RingView {
    const int16_t* samples;
    size_t mask;
    int64_t base;   // the interleaved index of the pass's first frame
    int16_t operator[](int64_t i) const { return samples[static_cast<size_t>(base + i) & mask]; }
};

}  // namespace engine::detail
