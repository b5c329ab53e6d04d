/*
 * Keeps one streamed playing supplied with samples through a ring that the feeding side writes and
 * the mixer reads. Begin or Jump asks for a numbered run, Follow lets the mixer take it up, and
 * Feed then brings the maker to the run's first frame and fills the ring. Samples pass as floats
 * through _scratch, and Store turns them into 16-bit values and peak levels before publishing how
 * far it has written. The mixer checks Holds before relying on a stretch, and reports its progress
 * so that old frames can be overwritten.
 */
#include "platform/audio/stream_buffer.h"
#include "platform/audio/audio_stream.h"
#include "platform/audio/clip_data.h"
#include "platform/scene/log.h"
#include <algorithm>
#include <cstdlib>

namespace engine::detail {

namespace {
constexpr int kLevelCells = StreamBuffer::kRingFrames / StreamBuffer::kLevelFrames;
// The mask wraps the cell number because the count, 65536 / 256 = 256, is a power of two: frame
// 70000 lies in run 273, which is cell 17.
size_t LevelCell(int64_t frame) {
    return static_cast<size_t>(frame / StreamBuffer::kLevelFrames) & (kLevelCells - 1);
}
}  // namespace

// The mask works only if ring frames times channels is a power of two, as with one or two
// channels; stereo gives 131072 - 1.
StreamBuffer::StreamBuffer(int channels, int clipFrames, AudioClip::StreamMaker make)
    : _channels(channels),
      _clipFrames(clipFrames),
      _mask(static_cast<size_t>(kRingFrames) * static_cast<size_t>(channels) - 1),
      _make(std::move(make)),
      _ring(new int16_t[static_cast<size_t>(kRingFrames) * static_cast<size_t>(channels)]),
      _levels(new std::atomic<float>[kLevelCells]) {
    for (int i = 0; i < kLevelCells; ++i) _levels[i].store(0.0f, std::memory_order_relaxed);
}

// ---- the main thread ----

void StreamBuffer::Begin(int frame) {
    const uint64_t asked = _request.load(std::memory_order_relaxed);
    // Primed from this very frame: it plays as it is.
    if (asked != 0 && asked == _served.load(std::memory_order_relaxed) &&
        static_cast<uint32_t>(asked) == static_cast<uint32_t>(frame))
        return;
    // Run numbers start at 1, since 0 stands for no run asked for yet.
    const uint32_t run = static_cast<uint32_t>(asked >> 32) + 1;
    // Nobody reads it yet, so the mixer's part is taken as done.
    _readFrame.store(frame, std::memory_order_relaxed);
    // Without this, Feed would wait for a mixer that does not know the buffer, and Prime could
    // fill nothing.
    _taken.store(run, std::memory_order_relaxed);
    _request.store(Pack(run, frame), std::memory_order_release);
}

// Leaves _readFrame and _taken to the mixer, which is now using them. If two jumps come before its
// next Follow, it takes up only the later one.
void StreamBuffer::Jump(int frame) {
    const uint32_t run = static_cast<uint32_t>(_request.load(std::memory_order_relaxed) >> 32) + 1;
    _request.store(Pack(run, frame), std::memory_order_release);
}

// ---- the feeding side ----

bool StreamBuffer::Open() {
    _maker.reset();
    _maker = _make(dropped);
    _makerAt = 0;
    _opened.fetch_add(1, std::memory_order_relaxed);
    if (!_maker) {
        if (!dropped.load(std::memory_order_relaxed)) Log::Warning("a streamed sound could not be made");
        // Feed returns at once from here on, so a failed maker is not tried again.
        _ended.store(true, std::memory_order_release);
        return false;
    }
    return true;
}

// Gets forward by reading samples and throwing them away: from 10000 to 20000 it reads 4096, 4096
// and 1808 frames. Going back to 2000 means a new maker and 2000 frames read from the start. False
// means the maker could not be opened or the stream was dropped.
bool StreamBuffer::MoveTo(int frame) {
    // A maker only goes forward: a jump back starts it again.
    if ((!_maker || _makerAt > frame) && !Open()) return false;
    _scratch.resize(static_cast<size_t>(kBlockFrames) * static_cast<size_t>(_channels));
    while (_makerAt < frame) {
        if (dropped.load(std::memory_order_relaxed)) return false;
        const int n = std::min(kBlockFrames, frame - _makerAt);
        _maker->Read(std::span<float>(_scratch.data(), static_cast<size_t>(n) * static_cast<size_t>(_channels)));
        _makerAt += n;
        _made.fetch_add(n, std::memory_order_relaxed);
    }
    return true;
}

void StreamBuffer::Prime() {
    Begin(0);
    Feed();
}

void StreamBuffer::Feed() {
    if (dropped.load(std::memory_order_relaxed) || _ended.load(std::memory_order_relaxed)) return;
    const uint64_t asked = _request.load(std::memory_order_acquire);
    const uint32_t run = static_cast<uint32_t>(asked >> 32);
    if (run == 0) return;
    if (run != _run) {
        // The mixer may still read the run before until it has taken this one up.
        if (_taken.load(std::memory_order_acquire) != run) return;
        const int frame = std::clamp(static_cast<int>(static_cast<uint32_t>(asked)), 0, _clipFrames);
        if (!MoveTo(frame)) return;
        _run = run;
        _runStart = _written = frame;
        // Stored before _served is released, so a mixer that sees the new run in Holds cannot pair
        // it with the written count of the run before.
        _writtenFrame.store(frame, std::memory_order_relaxed);
        _served.store(Pack(run, frame), std::memory_order_release);
    }
    Fill();
}

void StreamBuffer::Fill() {
    const int64_t limit = _readFrame.load(std::memory_order_acquire) + kAheadFrames;
    _scratch.resize(static_cast<size_t>(kBlockFrames) * static_cast<size_t>(_channels));
    while (!dropped.load(std::memory_order_relaxed)) {
        // An empty clip must leave here even when looping: it would yield blocks of 0 frames and
        // the loop would not end. Otherwise Open sets _makerAt back to 0 while _written counts on.
        if (_makerAt >= _clipFrames) {
            // The clip's end: a loop goes on from its start, with the maker started again.
            if (!loop.load(std::memory_order_relaxed) || _clipFrames == 0 || !Open()) return;
        }
        // Whole blocks, each worth a call, unless the clip's end is nearer.
        const int n = std::min(kBlockFrames, _clipFrames - _makerAt);
        // With the mixer at frame 0 the limit is 48000, so a long clip gets 11 blocks (45056
        // frames); a twelfth would end at 49152. The ring's other 17536 frames keep what lies just
        // behind the mixer's place from being overwritten.
        if (_written + n > limit) return;
        _maker->Read(std::span<float>(_scratch.data(), static_cast<size_t>(n) * static_cast<size_t>(_channels)));
        _makerAt += n;
        _made.fetch_add(n, std::memory_order_relaxed);
        Store(n);
    }
}

void StreamBuffer::Store(int frames) {
    const size_t ch = static_cast<size_t>(_channels);
    for (int i = 0; i < frames;) {
        // A run of the level table at a time: its samples into the ring, its peak into its cell.
        const int64_t p = _written + i;
        // Stops at the next level boundary: from play frame 300 at most 212 frames go in, up to
        // 512.
        const int m = static_cast<int>(std::min<int64_t>(frames - i, (p / kLevelFrames + 1) * kLevelFrames - p));
        int peak = 0;
        for (size_t k = static_cast<size_t>(i) * ch; k < static_cast<size_t>(i + m) * ch; ++k) {
            const int16_t s = AudioClip::Data::ToCompact(_scratch[k]);
            _ring[(static_cast<size_t>(_written) * ch + k) & _mask] = s;
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        std::atomic<float>& cell = _levels[LevelCell(p)];
        const float level = AudioClip::Data::FromCompact(static_cast<int16_t>(std::min(peak, 32767)));
        // At a cell's start, or the run's start, the old level belongs to frames being replaced
        // and is overwritten. Otherwise an earlier Store began this cell, as after a short block
        // at the clip's end, and the larger peak stays.
        const bool fresh = p % kLevelFrames == 0 || p == _runStart;
        cell.store(fresh ? level : std::max(level, cell.load(std::memory_order_relaxed)), std::memory_order_relaxed);
        i += m;
    }
    _written += frames;
    // Released last, so whoever acquires this count also sees the samples and levels behind it.
    _writtenFrame.store(_written, std::memory_order_release);
}

// ---- the mixer ----

bool StreamBuffer::Follow(uint32_t& run, int& frame) {
    const uint64_t asked = _request.load(std::memory_order_acquire);
    const uint32_t latest = static_cast<uint32_t>(asked >> 32);
    if (latest == run) return false;
    run = latest;
    frame = static_cast<int>(static_cast<uint32_t>(asked));
    // Stored before _taken is released: once Feed sees the run taken up, Fill measures its limit
    // from the new place and not from the old run's.
    _readFrame.store(frame, std::memory_order_relaxed);
    _taken.store(latest, std::memory_order_release);
    return true;
}

// Frames count only if the run is the one served, they are not before its start, and the ring has
// not wrapped over them. For a run from 0 with 70000 frames written, 4464 up to 70000 are held.
bool StreamBuffer::Holds(uint32_t run, int64_t from, int64_t to) const {
    const uint64_t served = _served.load(std::memory_order_acquire);
    if (run == 0 || static_cast<uint32_t>(served >> 32) != run) return false;
    const int64_t start = static_cast<uint32_t>(served);
    const int64_t end = _writtenFrame.load(std::memory_order_acquire);
    return from >= start && from >= end - kRingFrames && to <= end;
}

float StreamBuffer::LevelAt(uint32_t run, int64_t frame) const {
    if (!Holds(run, frame, frame + 1)) return 0.0f;
    const int64_t next = (frame / kLevelFrames + 1) * kLevelFrames;
    float level = _levels[LevelCell(frame)].load(std::memory_order_relaxed);
    // The next cell counts only once frames have been written into it; until then it may hold the
    // level of much older frames. For frame 300 that means more than 512 written.
    if (next < _writtenFrame.load(std::memory_order_acquire))
        level = std::max(level, _levels[LevelCell(next)].load(std::memory_order_relaxed));
    return level;
}

}  // namespace engine::detail
