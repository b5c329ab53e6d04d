// Streamed clips: made as they play, a second or so ahead of the mixer, they sound exactly as the same samples
// kept whole (across the ring's joins, loops, jumps, pitch, pauses and stops), hold only a bounded stretch, are
// primed ahead when asked, end when their maker fails, and stay fed by the feeder's own thread against a reader
// on another.
#include "audio_fixture.h"
#include "platform/audio/audio_core.h"
#include "platform/audio/audio_stream.h"
#include "platform/audio/stream_feeder.h"
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace audio_test;
using engine::detail::StreamBuffer;

namespace {

// Every frame of every channel its own value, so a frame out of place anywhere shows.
float Value(int64_t frame, int channel) {
    uint32_t h = static_cast<uint32_t>(frame) * 2654435761u ^ static_cast<uint32_t>(channel + 1) * 0x9E3779B9u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return (static_cast<float>(h & 0xFFFF) / 65535.0f - 0.5f) * 1.6f;
}

// What a counting maker has done, shared with the test; and how long it takes over each read.
struct Counts {
    std::atomic<int> open{0}, alive{0};
    std::atomic<int64_t> frames{0};
    std::chrono::microseconds slow{0};
};

class Counting final : public AudioStream {
public:
    Counting(int channels, int length, std::shared_ptr<Counts> counts)
        : _channels(channels), _length(length), _counts(std::move(counts)) {
        ++_counts->alive;
    }
    ~Counting() override { --_counts->alive; }
    void Read(std::span<float> out) override {
        for (size_t i = 0; i < out.size(); ++i) {
            int64_t frame = _at + static_cast<int64_t>(i) / _channels;
            out[i] = frame < _length ? Value(frame, static_cast<int>(i) % _channels) : 0.0f;
        }
        _at += static_cast<int64_t>(out.size()) / _channels;
        _counts->frames += static_cast<int64_t>(out.size()) / _channels;
        if (_counts->slow.count() > 0) std::this_thread::sleep_for(_counts->slow);
    }

private:
    int _channels, _length;
    int64_t _at = 0;
    std::shared_ptr<Counts> _counts;
};

AudioClip::StreamMaker CountingMaker(int channels, int frames, std::shared_ptr<Counts> counts) {
    return [=](const std::atomic<bool>&) -> std::unique_ptr<AudioStream> {
        ++counts->open;
        return std::make_unique<Counting>(channels, frames, counts);
    };
}

AudioClip Streamed(int channels, int frames, std::shared_ptr<Counts> counts = std::make_shared<Counts>()) {
    return AudioClip::Streamed("streamed", channels, kRate, frames, CountingMaker(channels, frames, counts));
}

// The same sound kept whole, as the 16-bit numbers the stream holds.
AudioClip Whole(int channels, int frames) {
    std::vector<float> s(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = Value(static_cast<int64_t>(i) / channels, static_cast<int>(i) % channels);
    return AudioClip::CreateCompact("whole", channels, kRate, std::span<const float>(s));
}

constexpr int kClipFrames = 3 * kRate;   // longer than the ring, so it wraps twice

}  // namespace

TEST(StreamedClip, SoundsExactlyAsTheSameSamplesKeptWhole) {
    // Each script plays a clip through the null device and returns what came out; a streamed clip and the same
    // samples kept whole must come out alike to the last bit.
    struct Case {
        const char* what;
        int channels;
        std::function<std::vector<float>(AudioFixture&, AudioSource&)> play;
    };
    auto through = [](int frames) {
        return [frames](AudioFixture& f, AudioSource& s) {
            s.Play();
            return f.Pull(frames);
        };
    };
    const std::vector<Case> cases = {
        {"stereo, start to end and past it", 2, through(kClipFrames + 5000)},
        {"mono", 1, through(kClipFrames + 100)},
        {"from a start point", 2,
         [](AudioFixture& f, AudioSource& s) {
             s.SetTime(1.25f);
             s.Play();
             return f.Pull(kClipFrames);
         }},
        {"looping three times round, in odd pulls", 2,
         [](AudioFixture& f, AudioSource& s) {
             s.SetLoop(true);
             s.Play();
             std::vector<float> out;
             for (int pulled = 0; pulled < 3 * kClipFrames; pulled += 12345) {
                 std::vector<float> part = f.Pull(12345);
                 out.insert(out.end(), part.begin(), part.end());
             }
             return out;
         }},
        {"bent pitch, slower then faster", 2,
         [](AudioFixture& f, AudioSource& s) {
             s.SetPitch(0.75f);
             s.Play();
             std::vector<float> out = f.Pull(kRate);
             s.SetPitch(1.6f);
             std::vector<float> rest = f.Pull(kClipFrames);
             out.insert(out.end(), rest.begin(), rest.end());
             return out;
         }},
        {"jumps as soon as it starts, before anything is mixed", 2,
         [](AudioFixture& f, AudioSource& s) {
             s.Play();
             s.SetTime(2.0f);
             return f.Pull(kRate);
         }},
        {"jumps forward, back and to the end", 2,
         [](AudioFixture& f, AudioSource& s) {
             s.Play();
             std::vector<float> out = f.Pull(20000);
             for (float to : {2.0f, 0.25f, 2.9375f}) {   // whole frames: a stream jumps to one
                 s.SetTime(to);
                 std::vector<float> part = f.Pull(30000);
                 out.insert(out.end(), part.begin(), part.end());
             }
             return out;
         }},
        {"paused, played again from the start, stopped", 2,
         [](AudioFixture& f, AudioSource& s) {
             s.Play();
             std::vector<float> out = f.Pull(30000);
             s.Pause();
             std::vector<float> part = f.Pull(5000);
             out.insert(out.end(), part.begin(), part.end());
             s.UnPause();
             part = f.Pull(70000);
             out.insert(out.end(), part.begin(), part.end());
             s.Play();   // again, from its start
             part = f.Pull(10000);
             out.insert(out.end(), part.begin(), part.end());
             s.Stop();
             part = f.Pull(1000);
             out.insert(out.end(), part.begin(), part.end());
             return out;
         }},
    };
    for (const Case& c : cases) {
        std::vector<float> heard[2];
        for (int streamed = 0; streamed < 2; ++streamed) {
            AudioFixture f;
            AudioClip clip = streamed ? Streamed(c.channels, kClipFrames) : Whole(c.channels, kClipFrames);
            AudioSource* s = f.Source(clip);
            s->SetVolume(0.5f);   // under the output's limiter, which would hide nothing but makes no sense here
            heard[streamed] = c.play(f, *s);
        }
        ASSERT_EQ(heard[0].size(), heard[1].size()) << c.what;
        size_t differ = 0;
        for (size_t i = 0; i < heard[0].size(); ++i)
            if (heard[0][i] != heard[1][i] && differ++ == 0)
                ADD_FAILURE() << c.what << ": first difference at frame " << i / 2 << ": " << heard[1][i]
                              << " streamed, " << heard[0][i] << " whole";
        EXPECT_EQ(differ, 0u) << c.what;
        EXPECT_GT(Peak(heard[1]), 0.3f) << c.what << ": something was heard";
    }
}

TEST(StreamedClip, IsMadeOnlyAsFarAheadAsItPlaysAndLetGoWhenOver) {
    AudioFixture f;
    auto counts = std::make_shared<Counts>();
    const int length = 60 * kRate;   // a minute: whole, 11 MB of 16-bit samples
    AudioClip clip = Streamed(2, length, counts);
    EXPECT_EQ(clip.samples(), length);
    EXPECT_FLOAT_EQ(clip.length(), 60.0f);
    EXPECT_TRUE(clip.streamed());
    EXPECT_EQ(counts->open, 0) << "nothing is made before it plays";
    AudioSource* s = f.Source(clip);
    s->Play();
    for (int second = 1; second <= 4; ++second) {
        f.Pull(kRate);
        // Made ahead of the mixer by about a second, never much more.
        EXPECT_GE(counts->frames, second * kRate + kRate / 2) << "after " << second << " s";
        EXPECT_LE(counts->frames, second * kRate + StreamBuffer::kAheadFrames + StreamBuffer::kBlockFrames)
            << "after " << second << " s";
    }
    EXPECT_EQ(counts->open, 1);
    EXPECT_EQ(counts->alive, 1);
    // A jump back opens the maker again and makes up to the new place; one forward goes on with it.
    s->SetTime(1);
    f.Pull(1000);
    EXPECT_EQ(counts->open, 2);
    s->SetTime(30);
    f.Pull(1000);
    EXPECT_EQ(counts->open, 2);
    EXPECT_NEAR(s->time(), 30.02f, 0.01f);
    // Stopped, the playing and its maker go once the mixer has let go.
    s->Stop();
    f.Pull(1000);
    EXPECT_EQ(counts->alive, 0);
    EXPECT_TRUE(AudioCore::Get().feeder.empty());
    // Two players of one clip each read a stream of their own.
    AudioSource* other = f.Source(clip);
    s->Play();
    f.Pull(kRate);
    other->Play();
    f.Pull(kRate);
    EXPECT_EQ(counts->alive, 2);
    EXPECT_NEAR(s->time(), 2.0f, 0.01f);
    EXPECT_NEAR(other->time(), 1.0f, 0.01f);
}

TEST(StreamedClip, IsReadyPrimesAStreamSoThePlayStartsAtOnce) {
    AudioFixture f;
    auto counts = std::make_shared<Counts>();
    AudioClip clip = Streamed(2, kClipFrames, counts);
    EXPECT_FALSE(clip.IsReady()) << "the first ask starts priming, and never waits for it";
    for (int i = 0; i < 2000 && !clip.IsReady(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(clip.IsReady());
    EXPECT_EQ(counts->open, 1);
    EXPECT_GE(counts->frames, StreamBuffer::kAheadFrames - StreamBuffer::kBlockFrames) << "its first second is made";
    EXPECT_LE(counts->frames, StreamBuffer::kAheadFrames);
    // The play takes the primed stream (no second maker) and the mixer finds its start waiting.
    AudioSource* s = f.Source(clip);
    s->Play();
    const int64_t before = counts->frames;
    std::vector<float> out = f.Pull(256);
    EXPECT_EQ(counts->open, 1);
    EXPECT_EQ(out[0], AudioClip::Data::FromCompact(AudioClip::Data::ToCompact(Value(0, 0))));
    EXPECT_EQ(counts->frames, before) << "the primed second covers the first block";
    // It is taken: the next ask primes another for the next play.
    EXPECT_FALSE(clip.IsReady());
    for (int i = 0; i < 2000 && !clip.IsReady(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(counts->open, 2);
}

TEST(StreamedClip, BadClipsAreRefusedAndAStreamThatCannotBeMadeEnds) {
    auto maker = CountingMaker(1, 100, std::make_shared<Counts>());
    struct Case { const char* what; int channels, rate, frames; bool hasMaker; const char* reason; };
    for (const Case& c : {Case{"three channels", 3, kRate, 100, true, "channels"},
                          Case{"rate too low", 1, 100, 100, true, "sample rate"},
                          Case{"negative length", 1, kRate, -1, true, "frames long"},
                          Case{"no maker", 1, kRate, 100, false, "maker"}}) {
        std::string error;
        EXPECT_FALSE(AudioClip::Streamed("bad", c.channels, c.rate, c.frames,
                                         c.hasMaker ? maker : AudioClip::StreamMaker(), &error))
            << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    AudioFixture f;
    AudioClip broken = AudioClip::Streamed("broken", 2, kRate, kRate,
                                           [](const std::atomic<bool>&) { return std::unique_ptr<AudioStream>(); });
    AudioSource* s = f.Source(broken);
    s->Play();
    EXPECT_EQ(Peak(f.Pull(4800)), 0.0f);
    EXPECT_FALSE(s->isPlaying()) << "it ends at once, silent";
    EXPECT_TRUE(broken.Samples().empty());
}

TEST(StreamedClip, TheFeederThreadKeepsAReaderOnAnotherThreadFed) {
    // The SDL arrangement without a device: the feeder on its own thread, a reader on another taking up runs,
    // reading and moving on as the mixer does, in uneven steps, while the main thread makes it jump. The maker is
    // slow and the reader quick, so the reader keeps catching up with what is made and has to wait.
    const int length = kRate;   // one second, read looping for five, so each pass starts the maker again
    auto counts = std::make_shared<Counts>();
    counts->slow = std::chrono::microseconds(300);
    auto stream = std::make_shared<StreamBuffer>(2, length, CountingMaker(2, length, counts));
    stream->loop = true;
    stream->Begin(0);
    engine::detail::StreamFeeder feeder;
    feeder.StartThread();
    feeder.Add(stream);

    std::atomic<int64_t> progress{0};
    std::atomic<bool> done{false};
    int wrong = 0, waits = 0;
    std::thread reader([&] {
        uint32_t run = 0;
        int64_t pos = 0, passStart = 0, read = 0;   // clip frame, and the play frame of the pass's start
        while (read < 5 * kRate) {
            if (int frame = 0; stream->Follow(run, frame)) {
                pos = frame;
                passStart = 0;
            }
            const int64_t n = 300 + (read % 7) * 100;
            if (!stream->Holds(run, passStart + pos, passStart + pos + n)) {
                ++waits;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            for (int64_t i = 0; i < n; ++i, ++pos) {
                if (pos == length) {
                    pos = 0;
                    passStart += length;
                }
                const engine::detail::RingView at{stream->ring(), stream->mask(), passStart * 2};
                for (int ch = 0; ch < 2; ++ch)
                    if (at[2 * pos + ch] != AudioClip::Data::ToCompact(Value(pos, ch))) ++wrong;
            }
            read += n;
            progress = read;
            stream->Passed(passStart + pos);
        }
        done = true;
    });
    while (progress < 3 * length / 2 && !done) std::this_thread::sleep_for(std::chrono::microseconds(100));
    stream->Jump(length / 2);
    reader.join();
    feeder.Stop();
    EXPECT_TRUE(done);
    EXPECT_EQ(wrong, 0) << "every frame read is the maker's frame for that place";
    EXPECT_GE(counts->open, 5) << "each pass (and the jump) started the maker again";
    EXPECT_GT(waits, 10) << "the reader caught up with the maker";
    EXPECT_TRUE(stream->dropped) << "a stopped feeder lets go of its streams";
}
