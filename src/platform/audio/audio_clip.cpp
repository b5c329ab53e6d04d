/*
 * Builds sound clips, reads them back and converts them to and from WAVE bytes. The factories
 * check their input, fill a Data block and wrap it in a handle; refused input gives an empty
 * handle and a reason. Readers of the sound go through Made, which for an on-demand clip runs the
 * maker or waits for the thread already running it, using the lock and flags in Data. A streamed
 * clip keeps a factory instead of samples: StreamReady primes a buffer in advance and TakeStream
 * gives it to one playing. Worker threads point into Data without owning it, so its destructor
 * joins them.
 */
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_stream.h"
#include "platform/audio/clip_data.h"
#include "platform/audio/stream_buffer.h"
#include "platform/scene/log.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace engine {

namespace {
// Both bounds are allowed values. The refusal text in Refusal spells the numbers out again, so a
// change here needs one there.
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;

// Refusals go back to a caller that asks for the reason; otherwise they are logged, never lost silently.
void SetError(std::string* error, std::string text) {
    // `text` is moved only on this branch; the other one still needs it for the log.
    if (error)
        *error = std::move(text);
    else
        Log::Warning("audio clip refused: {}", text);
}

// The top byte is widened to unsigned before its shift, because a byte of 128 or more shifted by
// 24 would not fit a signed int. The bytes 44 AC 00 00 (hex) give 44100.
uint32_t ReadU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// A little-endian writer into a buffer sized up front.
struct Writer {
    // The next byte to write. Nothing here checks the end of the buffer, so the caller must have
    // counted every field beforehand.
    uint8_t* at;
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) *at++ = static_cast<uint8_t>(v >> (8 * i));
    }
    void U16(uint16_t v) {
        *at++ = static_cast<uint8_t>(v);
        *at++ = static_cast<uint8_t>(v >> 8);
    }
    // `tag` must have at least four characters; exactly four are copied, without the terminating
    // zero.
    void Tag(const char* tag) {
        std::memcpy(at, tag, 4);
        at += 4;
    }
};
}  // namespace

namespace {

// The reason a clip cannot be made of these samples, or empty when it can.
std::string Refusal(int channels, int sampleRate, std::span<const float> samples) {
    // This check comes first because the ones below divide by the channel count, which must not be
    // 0 there.
    if (channels != 1 && channels != 2) return "a clip has 1 or 2 channels, not " + std::to_string(channels);
    if (sampleRate < kMinRate || sampleRate > kMaxRate)
        return "sample rate " + std::to_string(sampleRate) + " is outside 8000..192000";
    // Five samples in stereo leave a remainder of 1 and are refused. An empty span passes this and
    // everything below, which lets other factories use Refusal for channels and rate alone.
    if (samples.size() % static_cast<size_t>(channels) != 0)
        return "sample count " + std::to_string(samples.size()) + " is not a whole number of frames";
    // The frame count is stored as an int, and this is the largest value it can hold.
    if (samples.size() / static_cast<size_t>(channels) > 0x7fffffffu) return "clip too long";
    for (size_t i = 0; i < samples.size(); ++i)
        if (!std::isfinite(samples[i])) return "sample " + std::to_string(i) + " is not a finite number";
    return {};
}

// The two overloads let Header measure float and 16-bit samples with the same code, both on the
// float scale.
float Value(float s) { return s; }
float Value(int16_t s) { return AudioClip::Data::FromCompact(s); }

// The data of a clip of these samples (already checked), without the samples themselves.
template <class T>
std::shared_ptr<AudioClip::Data> Header(std::string name, int channels, int sampleRate, std::span<const T> samples) {
    auto data = std::make_shared<AudioClip::Data>();
    data->name = std::move(name);
    data->channels = channels;
    data->rate = sampleRate;
    data->frames = static_cast<int>(samples.size() / static_cast<size_t>(channels));
    // A run is counted in samples, so a stereo run is twice as long as a mono one and its peak
    // covers both channels.
    const size_t runSamples = static_cast<size_t>(AudioClip::Data::kLevelFrames) * static_cast<size_t>(channels);
    // The extra one makes room for a last, shorter run: two and a half runs of samples give three
    // levels.
    data->levels.reserve(samples.size() / runSamples + 1);
    for (size_t at = 0; at < samples.size(); at += runSamples) {
        float peak = 0;
        for (size_t i = at; i < std::min(at + runSamples, samples.size()); ++i)
            peak = std::max(peak, std::fabs(Value(samples[i])));
        data->levels.push_back(peak);
    }
    return data;
}

}  // namespace

AudioClip AudioClip::Create(std::string name, int channels, int sampleRate, std::vector<float> samples,
                            std::string* error) {
    if (std::string why = Refusal(channels, sampleRate, samples); !why.empty()) {
        SetError(error, std::move(why));
        return {};
    }
    // Header must read the samples before the next line moves them away.
    auto data = Header(std::move(name), channels, sampleRate, std::span<const float>(samples));
    data->samples = std::move(samples);
    AudioClip clip;
    clip._data = std::move(data);
    return clip;
}

AudioClip AudioClip::CreateCompact(std::string name, int channels, int sampleRate, std::span<const float> samples,
                                   std::string* error) {
    if (std::string why = Refusal(channels, sampleRate, samples); !why.empty()) {
        SetError(error, std::move(why));
        return {};
    }
    // The levels are measured on the incoming floats, before they are rounded to 16 bits.
    auto data = Header(std::move(name), channels, sampleRate, samples);
    data->compact.resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) data->compact[i] = Data::ToCompact(samples[i]);
    AudioClip clip;
    clip._data = std::move(data);
    return clip;
}

AudioClip AudioClip::CreateCompact(std::string name, int channels, int sampleRate, std::vector<int16_t> samples,
                                   std::string* error) {
    // 16-bit numbers are finite by nature; the shape is checked as for floats.
    if (std::string why = Refusal(channels, sampleRate, std::span<const float>()); !why.empty()) {
        SetError(error, std::move(why));
        return {};
    }
    // Refusal was given an empty span above, so the two checks on the sample count are repeated
    // here with the real size.
    if (samples.size() % static_cast<size_t>(channels) != 0) {
        SetError(error, "sample count " + std::to_string(samples.size()) + " is not a whole number of frames");
        return {};
    }
    if (samples.size() / static_cast<size_t>(channels) > 0x7fffffffu) {
        SetError(error, "clip too long");
        return {};
    }
    auto data = Header(std::move(name), channels, sampleRate, std::span<const int16_t>(samples));
    data->compact = std::move(samples);
    AudioClip clip;
    clip._data = std::move(data);
    return clip;
}

AudioClip AudioClip::OnDemand(std::string name, Maker make) {
    // Channels, rate and frames are filled in by Run, which is why their accessors go through Made
    // first. The name is known now and can be read without making the sound.
    auto data = std::make_shared<Data>();
    data->name = std::move(name);
    data->maker = std::make_unique<Data::Maker>();
    data->maker->make = std::move(make);
    // Relaxed order is enough, as no other thread can have the handle yet.
    data->made.store(false, std::memory_order_relaxed);
    AudioClip clip;
    clip._data = std::move(data);
    return clip;
}

AudioClip AudioClip::Streamed(std::string name, int channels, int sampleRate, int frames, StreamMaker make,
                              std::string* error) {
    // The empty span limits this to channels and rate. The later checks run only while `why` is
    // empty, so the first problem found is the one reported.
    std::string why = Refusal(channels, sampleRate, std::span<const float>());
    if (why.empty() && frames < 0) why = "a clip cannot be " + std::to_string(frames) + " frames long";
    if (why.empty() && !make) why = "a streamed clip needs a maker";
    if (!why.empty()) {
        SetError(error, std::move(why));
        return {};
    }
    auto data = std::make_shared<Data>();
    data->name = std::move(name);
    data->channels = channels;
    data->rate = sampleRate;
    data->frames = frames;
    data->streamer = std::make_unique<Data::Streamer>();
    // The maker is only stored here; it is passed on when a stream is primed or taken, or called
    // when Samples wants the whole sound.
    data->streamer->make = std::move(make);
    AudioClip clip;
    clip._data = std::move(data);
    return clip;
}

// ---- making on demand ----

AudioClip::Data::~Data() {
    if (streamer) {
        {
            // The lock is released before the join below: the priming thread takes the same lock
            // in its last step, so joining while holding it would deadlock.
            std::lock_guard hold(streamer->lock);
            if (streamer->priming) streamer->priming->dropped.store(true, std::memory_order_relaxed);
        }
        if (streamer->worker.joinable()) streamer->worker.join();
    }
    if (!maker) return;
    // The flag is set before the join so that a maker that watches it can give up early; one that
    // ignores it holds up the destructor until it returns.
    maker->cancelled.store(true, std::memory_order_relaxed);
    if (maker->worker.joinable()) maker->worker.join();
}

// Runs once per on-demand clip, on the first caller's thread or on the worker, and without the
// lock, since making may take long. The caller must have set `started`.
void AudioClip::Data::Run() {
    AudioClip result = maker->make(maker->cancelled);
    // The maker may itself return an on-demand clip; this makes that one too, so its fields are
    // filled before they are taken over.
    result.Made();
    // The made clip's data is ours alone (nobody else holds its handle), so its samples move over.
    if (result._data && result._data.use_count() == 1) {
        auto& from = const_cast<Data&>(*result._data);
        channels = from.channels;
        rate = from.rate;
        frames = from.frames;
        samples = std::move(from.samples);
        compact = std::move(from.compact);
        levels = std::move(from.levels);
    } else if (result._data) {
        // Another handle shares this data, for example when the maker returns a clip it also
        // keeps, so it is copied and left as it is.
        channels = result._data->channels;
        rate = result._data->rate;
        frames = result._data->frames;
        samples = result._data->samples;
        compact = result._data->compact;
        levels = result._data->levels;
    }
    {
        std::lock_guard hold(maker->lock);
        // Set under the lock so that a waiter in Make cannot miss the notification between testing
        // the flag and going to sleep. The release store pairs with the acquire loads, so whoever
        // sees true also sees the samples. An empty result sets it too, so waiters still wake.
        made.store(true, std::memory_order_release);
    }
    maker->done.notify_all();
}

// Returns once the sound is made. The first caller to find it unstarted makes it on its own
// thread; later ones wait, including for a worker started by MakeInBackground.
void AudioClip::Data::Make() {
    if (made.load(std::memory_order_acquire)) return;
    std::unique_lock hold(maker->lock);
    if (!maker->started) {
        maker->started = true;
        // Run takes this lock itself at the end, so it has to be free by then.
        hold.unlock();
        Run();
        return;
    }
    maker->done.wait(hold, [this] { return made.load(std::memory_order_acquire); });
}

void AudioClip::Data::MakeInBackground() {
    if (made.load(std::memory_order_acquire)) return;
    std::lock_guard hold(maker->lock);
    if (maker->started) return;
    maker->started = true;
    // The thread uses a bare `this` rather than a handle, so it does not keep the clip alive; the
    // destructor cancels and joins it.
    maker->worker = std::thread([this] { Run(); });
}

// ---- streaming ----

bool AudioClip::Data::StreamReady() {
    std::lock_guard hold(streamer->lock);
    if (streamer->primed) return true;
    // One buffer is primed at a time; asking again meanwhile starts nothing new.
    if (streamer->priming) return false;
    // The thread that primed the last one is done with it (it let go of `priming` as its last step).
    if (streamer->worker.joinable()) streamer->worker.join();
    streamer->priming = std::make_shared<detail::StreamBuffer>(channels, frames, streamer->make);
    streamer->worker = std::thread([s = streamer.get(), buffer = streamer->priming] {
        // Priming runs outside the lock, so StreamReady and TakeStream do not wait for it.
        buffer->Prime();
        std::lock_guard done(s->lock);
        if (s->priming == buffer) {
            s->primed = buffer;
            s->priming = nullptr;
        }
    });
    return false;
}

std::shared_ptr<detail::StreamBuffer> AudioClip::Data::TakeStream() {
    std::lock_guard hold(streamer->lock);
    // The move empties `primed`, so this buffer goes to a single playing and the next StreamReady
    // call starts another.
    if (streamer->primed) return std::move(streamer->primed);
    // Nothing is primed, so the playing gets a new, unprimed buffer. One still being primed is
    // left for a later play.
    return std::make_shared<detail::StreamBuffer>(channels, frames, streamer->make);
}

std::shared_ptr<detail::StreamBuffer> AudioClip::TakeStream() const {
    if (!_data || !_data->streamer) return nullptr;
    return const_cast<Data&>(*_data).TakeStream();
}

// ---- reading ----

const AudioClip::Data* AudioClip::Made() const {
    if (!_data) return nullptr;
    // Casting const away is valid because the factories create every Data as a non-const object;
    // the handle merely points to it as const.
    if (!_data->made.load(std::memory_order_acquire)) const_cast<Data&>(*_data).Make();
    return _data.get();
}

bool AudioClip::IsReady() const {
    // An empty handle has nothing to wait for, so a caller polling it is not held up.
    if (!_data) return true;
    // Tested before `made`, because for a streamed clip readiness means a primed buffer, and it
    // turns false again after a play takes that buffer.
    if (_data->streamer) return const_cast<Data&>(*_data).StreamReady();
    if (_data->made.load(std::memory_order_acquire)) return true;
    const_cast<Data&>(*_data).MakeInBackground();
    return false;
}

const std::string& AudioClip::name() const {
    // The function returns a reference, so an empty handle needs a string that outlives the call.
    static const std::string none;
    return _data ? _data->name : none;
}
int AudioClip::channels() const { return _data ? Made()->channels : 0; }
int AudioClip::frequency() const { return _data ? Made()->rate : 0; }
int AudioClip::samples() const { return _data ? Made()->frames : 0; }
float AudioClip::length() const {
    const Data* d = Made();
    // 24000 frames at a rate of 48000 give 0.5 seconds.
    return d ? static_cast<float>(d->frames) / d->rate : 0.0f;
}
std::span<const float> AudioClip::data() const {
    const Data* d = Made();
    return d ? std::span<const float>(d->samples) : std::span<const float>();
}
bool AudioClip::compact() const {
    const Data* d = Made();
    // A compact clip with no samples answers false here, as it cannot be told from an empty float
    // clip.
    return d && !d->compact.empty();
}
bool AudioClip::streamed() const { return _data && _data->streamer; }

namespace {
// A streamed clip's sound start to end, as 16-bit numbers bring it to the mixer.
std::vector<float> StreamWhole(const AudioClip::Data& d) {
    // Nobody can cancel this read, so the maker gets a flag that stays false.
    const std::atomic<bool> never{false};
    std::unique_ptr<AudioStream> stream = d.streamer->make(never);
    if (!stream) return {};
    std::vector<float> out(static_cast<size_t>(d.frames) * static_cast<size_t>(d.channels));
    const size_t block = static_cast<size_t>(detail::StreamBuffer::kBlockFrames) * static_cast<size_t>(d.channels);
    // Reads in blocks of the size StreamBuffer uses; the last one is cut to what is left. Anything
    // a read does not write stays zero from the vector's construction.
    for (size_t at = 0; at < out.size(); at += block)
        stream->Read(std::span<float>(out).subspan(at, std::min(block, out.size() - at)));
    for (float& v : out) v = AudioClip::Data::FromCompact(AudioClip::Data::ToCompact(v));
    return out;
}
}  // namespace

std::vector<float> AudioClip::Samples() const {
    const Data* d = Made();
    if (!d) return {};
    // Streamed clips go first: they hold neither floats nor 16-bit samples, so the tests below
    // would return an empty list.
    if (d->streamer) return StreamWhole(*d);
    if (d->compact.empty()) return d->samples;
    std::vector<float> out(d->compact.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = Data::FromCompact(d->compact[i]);
    return out;
}

// ---- WAVE ----

AudioClip AudioClip::DecodeWav(std::span<const uint8_t> bytes, std::string name, std::string* error) {
    const uint8_t* p = bytes.data();
    size_t n = bytes.size();
    if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        SetError(error, "not a RIFF WAVE file");
        return {};
    }
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* pcm = nullptr;
    size_t pcmSize = 0;
    size_t at = 12;
    // Walks the chunks, each an 8-byte header (tag, then size) and its body. Conversion waits
    // until the loop ends, so the format and data chunks may come in either order, and chunks with
    // other tags are skipped.
    while (at + 8 <= n) {
        uint32_t size = ReadU32(p + at + 4);
        const uint8_t* body = p + at + 8;
        size_t avail = n - (at + 8);
        if (std::memcmp(p + at, "fmt ", 4) == 0) {
            if (size < 16 || avail < 16) {
                SetError(error, "the format chunk is truncated");
                return {};
            }
            format = ReadU16(body);
            channels = ReadU16(body + 2);
            rate = ReadU32(body + 4);
            bits = ReadU16(body + 14);
            // The extensible form keeps the real encoding in the first two bytes of its subformat
            // field, 24 bytes into the chunk.
            if (format == 0xFFFE && size >= 40 && avail >= 40) format = ReadU16(body + 24);  // extensible
        } else if (std::memcmp(p + at, "data", 4) == 0) {
            pcm = body;
            pcmSize = size < avail ? size : avail;
            if (size > avail) {
                SetError(error, "the data chunk is truncated");
                return {};
            }
        }
        at += 8 + size + (size & 1u);
    }
    if (format == 0) {
        SetError(error, "no format chunk");
        return {};
    }
    if (!pcm) {
        SetError(error, "no data chunk");
        return {};
    }
    if (channels != 1 && channels != 2) {
        SetError(error, "unsupported channel count " + std::to_string(channels));
        return {};
    }
    bool isFloat = format == 3;
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) &&
        !(isFloat && (bits == 32 || bits == 64))) {
        SetError(error, "unsupported encoding (format " + std::to_string(format) + ", " + std::to_string(bits) +
                            " bits)");
        return {};
    }
    size_t bytesPer = static_cast<size_t>(bits / 8);
    size_t count = pcmSize / bytesPer;
    // Drops an incomplete last frame so that Create accepts the count: 10 bytes of 16-bit stereo
    // hold 5 samples, and 4 are kept.
    count -= count % static_cast<size_t>(channels);
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = pcm + i * bytesPer;
        float v = 0;
        if (isFloat && bits == 32) {
            // Copied rather than read through a cast pointer, since a sample may lie at an
            // unaligned address.
            std::memcpy(&v, s, 4);
        } else if (isFloat) {
            double d;
            std::memcpy(&d, s, 8);
            v = static_cast<float>(d);
        } else if (bits == 8) {
            // 8-bit samples are unsigned with silence at 128: 0 becomes -1 and 255 becomes
            // 127/128.
            v = (static_cast<int>(s[0]) - 128) / 128.0f;
        } else if (bits == 16) {
            v = static_cast<int16_t>(ReadU16(s)) / 32768.0f;
        } else if (bits == 24) {
            // The three bytes go into the top of the word so that the shift back down carries the
            // sign: FF FF FF becomes -256, then -1.
            int32_t x = static_cast<int32_t>((uint32_t(s[0]) << 8) | (uint32_t(s[1]) << 16) | (uint32_t(s[2]) << 24));
            v = static_cast<float>(x >> 8) / 8388608.0f;
        } else {
            // Divided as a double, which holds each 32-bit integer exactly, so rounding happens
            // once, in the cast to float.
            v = static_cast<float>(static_cast<int32_t>(ReadU32(s)) / 2147483648.0);
        }
        samples[i] = v;
    }
    // Create applies its own rules to the decoded sound, so a rate out of range or a float sample
    // that is not finite is refused there. A rate too large for an int turns negative and fails
    // the lower bound.
    return Create(std::move(name), channels, static_cast<int>(rate), std::move(samples), error);
}

AudioClip AudioClip::LoadWav(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "cannot open " + path);
        return {};
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string name = path;
    // The folder is cut off before the dot is looked for, so a dot in a folder name does no harm:
    // "a.b/hit" gives "hit", and "sfx/door.old.wav" gives "door.old".
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    return DecodeWav(bytes, name, error);
}

std::vector<uint8_t> EncodeWavBytes(std::span<const float> samples, int channels, int sampleRate,
                                    WavFormat format) {
    const bool isFloat = format == WavFormat::Float32;
    const uint16_t bits = isFloat ? 32 : 16;
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * (bits / 8));
    // Float files carry the longer format chunk (with its empty extension size) and a fact chunk with the frame
    // count, as readers of IEEE float WAVE expect.
    const uint32_t fmtSize = isFloat ? 18 : 16;
    const uint32_t factSize = isFloat ? 12 : 0;
    // Everything before the samples: the RIFF header, the format chunk, the fact chunk if present
    // and the data chunk's own header. That is 58 bytes for float and 44 for 16-bit, and must
    // match the writes below exactly.
    const uint32_t header = 12 + 8 + fmtSize + factSize + 8;
    std::vector<uint8_t> out(header + static_cast<size_t>(dataSize));
    Writer w{out.data()};
    w.Tag("RIFF");
    // The RIFF size leaves out its own tag and size field: 100 samples of 16 bits make a 244-byte
    // file with 236 here.
    w.U32(header - 8 + dataSize);
    w.Tag("WAVE");
    w.Tag("fmt ");
    w.U32(fmtSize);
    w.U16(isFloat ? 3 : 1);
    w.U16(static_cast<uint16_t>(channels));
    w.U32(static_cast<uint32_t>(sampleRate));
    // Bytes per second, then bytes per frame: stereo float at 48000 gives 384000 and 8.
    w.U32(static_cast<uint32_t>(sampleRate * channels * (bits / 8)));
    w.U16(static_cast<uint16_t>(channels * (bits / 8)));
    w.U16(bits);
    if (isFloat) {
        w.U16(0);
        w.Tag("fact");
        w.U32(4);
        w.U32(static_cast<uint32_t>(samples.size() / static_cast<size_t>(channels > 0 ? channels : 1)));
    }
    w.Tag("data");
    w.U32(dataSize);
    for (float v : samples) {
        if (isFloat) {
            uint32_t u;
            // The float's bits are copied unchanged, so values beyond full scale survive.
            std::memcpy(&u, &v, 4);
            w.U32(u);
        } else {
            // Uses the same scale as DecodeWav, so 16-bit samples survive a round trip. 0.5
            // becomes 16384, while 1.0 becomes 32768 and is clamped to 32767.
            long q = std::lrint(static_cast<double>(v) * 32768.0);
            q = q < -32768 ? -32768 : (q > 32767 ? 32767 : q);
            w.U16(static_cast<uint16_t>(static_cast<int16_t>(q)));
        }
    }
    return out;
}

bool WriteWavFile(const std::string& path, std::span<const float> samples, int channels, int sampleRate,
                  WavFormat format, std::string* error) {
    std::vector<uint8_t> bytes = EncodeWavBytes(samples, channels, sampleRate, format);
    // Binary mode keeps the platform from translating bytes that look like line ends; an existing
    // file is replaced.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        SetError(error, "cannot write " + path);
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        SetError(error, "write failed for " + path);
        return false;
    }
    return true;
}

std::vector<uint8_t> AudioClip::EncodeWav(WavFormat format) const {
    // An empty handle reports 0 channels and rate, so 1 and 48000 stand in and the result is a
    // valid file without samples.
    return EncodeWavBytes(Samples(), channels() ? channels() : 1, frequency() ? frequency() : 48000, format);
}

bool AudioClip::WriteWav(const std::string& path, WavFormat format, std::string* error) const {
    // Unlike EncodeWav, this refuses an empty handle instead of writing a file without sound.
    if (!_data) {
        SetError(error, "no clip to write");
        return false;
    }
    return WriteWavFile(path, Samples(), channels(), frequency(), format, error);
}

}  // namespace engine
