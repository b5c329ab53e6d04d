#pragma once
// A sound clip: PCM, mono or stereo, at its own sample rate, with a name. A clip is a small value handle to
// immutable sample data shared by every copy of the handle and by the voices that play it, so template copies and
// a hundred impact sounds per second share one buffer. An empty handle is "no clip".
//
// Samples are kept as floats, or as 16-bit numbers for a compact clip (half the memory; its rounding lies 96 dB
// under full scale, far below hearing). A clip may also be made on demand: the handle exists at once with its
// name, and its sound is made the first time something needs it, or on a thread of its own once IsReady has been
// asked, so sounds cost nothing until they are wanted and never hold up a frame. Or it may be streamed: made as it
// plays, a second or so ahead of what is heard, so a long sound (music) never lies whole in memory.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioStream;
namespace detail {
class StreamBuffer;
}

enum class WavFormat { Float32, Pcm16 };

class AudioClip {
public:
    AudioClip() = default;

    // A clip from interleaved samples (frames × channels). Refused, with the reason in `error` and an empty handle
    // returned, when channels is not 1 or 2, the rate is outside 8 000 .. 192 000, the sample count is not a whole
    // number of frames, or a sample is not finite. An empty sample list makes a valid clip of length 0.
    static AudioClip Create(std::string name, int channels, int sampleRate, std::vector<float> samples,
                            std::string* error = nullptr);
    // The same, kept as 16-bit samples (values beyond ±1 are clamped).
    static AudioClip CreateCompact(std::string name, int channels, int sampleRate, std::span<const float> samples,
                                   std::string* error = nullptr);
    // A compact clip of 16-bit samples already made (32767 is full scale).
    static AudioClip CreateCompact(std::string name, int channels, int sampleRate, std::vector<int16_t> samples,
                                   std::string* error = nullptr);
    // A clip made by `make` when first needed. Asking for its length, its samples or playing it makes it there and
    // then (or waits for the thread already making it); IsReady starts making it on a thread of its own. `make`
    // should give up early, returning an empty clip, once `cancelled` is set: that happens when the last handle
    // goes while it works. The clip takes the channels, rate and samples `make` returns, and keeps its own name.
    using Maker = std::function<AudioClip(const std::atomic<bool>& cancelled)>;
    static AudioClip OnDemand(std::string name, Maker make);
    // A clip made as it plays, `frames` long: each playing opens a stream of its own with `make` (see AudioStream)
    // and reads it in order, a second or so ahead of the mixer, away from the audio thread. `make` returns null,
    // and the playing ends, once `cancelled` is set (nobody plays it any more) or when it cannot make the sound.
    // Playing from a point, or jumping, reads a stream up to there (back means from the start): a jump costs the
    // making of what it skips, heard after a short wait; it lands on a whole frame. A streamed clip plays
    // forwards only: a negative pitch holds it in silence, as 0 does. IsReady primes a stream on a thread of its
    // own, so the next play starts at once; a play that finds none primed starts as soon as its stream is opened.
    // Refused (an empty handle, the reason in `error`) as Create refuses channels, rate or a negative length.
    using StreamMaker = std::function<std::unique_ptr<AudioStream>(const std::atomic<bool>& cancelled)>;
    static AudioClip Streamed(std::string name, int channels, int sampleRate, int frames, StreamMaker make,
                              std::string* error = nullptr);
    // Decodes a RIFF WAVE file held in memory: PCM 8, 16, 24 or 32 bit, or IEEE float 32 / 64, mono or stereo.
    // Anything else (truncated data, another codec, more channels) is refused with the reason in `error`.
    static AudioClip DecodeWav(std::span<const uint8_t> bytes, std::string name, std::string* error = nullptr);
    static AudioClip LoadWav(const std::string& path, std::string* error = nullptr);

    explicit operator bool() const { return _data != nullptr; }
    bool operator==(const AudioClip& o) const { return _data == o._data; }

    const std::string& name() const;
    // Whether the sound is made (always, except for a clip made on demand). Never waits: asked of a clip made on
    // demand that is not made yet, it starts making it on a thread of its own and answers false until done. Of a
    // streamed clip: whether a stream is primed for its next play (if not, one starts priming); each play takes
    // the one primed, so the next ask primes another.
    bool IsReady() const;
    int channels() const;
    int frequency() const;        // samples per second
    int samples() const;          // frames (one sample per channel each)
    float length() const;         // seconds
    // Interleaved float samples, frames × channels; empty for an empty handle and for a compact or streamed clip.
    std::span<const float> data() const;
    // A copy of the interleaved samples as floats, whichever way they are kept; a streamed clip's are made here,
    // start to end, as a playing would hear them (for checks and for writing it out: it costs the whole sound).
    std::vector<float> Samples() const;
    bool compact() const;
    bool streamed() const;
    // Handles sharing this clip's data, the mixer's own included while a voice plays it.
    long useCount() const { return _data.use_count(); }

    // RIFF WAVE bytes of the clip. Float32 keeps every value as it is (a check for clipping sees the truth);
    // Pcm16 clamps to [-1, 1].
    std::vector<uint8_t> EncodeWav(WavFormat format = WavFormat::Float32) const;
    bool WriteWav(const std::string& path, WavFormat format = WavFormat::Float32, std::string* error = nullptr) const;

    struct Data;

private:
    // The data, made first if the clip is made on demand; null for an empty handle.
    const Data* Made() const;
    // The stream a new playing of a streamed clip reads.
    std::shared_ptr<detail::StreamBuffer> TakeStream() const;
    std::shared_ptr<const Data> _data;
    friend class AudioSource;
    friend class AudioSystem;
};

// Writes interleaved float samples as a WAVE file (used for the headless device's capture and for clips).
std::vector<uint8_t> EncodeWavBytes(std::span<const float> samples, int channels, int sampleRate, WavFormat format);
bool WriteWavFile(const std::string& path, std::span<const float> samples, int channels, int sampleRate,
                  WavFormat format = WavFormat::Float32, std::string* error = nullptr);

}  // namespace engine
