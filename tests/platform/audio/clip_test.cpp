// Clips from samples and from WAVE bytes; what is refused and why; compact clips and clips made on demand.
#include "audio_fixture.h"
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

using namespace audio_test;

TEST(AudioClipData, BadSamplesAreRefusedWithAReason) {
    struct Case { const char* what; int channels; int rate; std::vector<float> samples; const char* reason; };
    // Each case breaks one rule and keeps to the others where it can: three channels come with
    // three samples, which is one whole frame, so the channel count alone is at fault. The NAN
    // stands second, so a check of the first sample only would miss it.
    std::vector<Case> cases = {
        {"three channels", 3, 48000, {0, 0, 0}, "channels"},
        {"no channels", 0, 48000, {}, "channels"},
        {"rate too low", 1, 100, {0}, "sample rate"},
        {"rate too high", 2, 400000, {0, 0}, "sample rate"},
        {"half a frame", 2, 48000, {0, 0, 0}, "whole number"},
        {"not a number", 1, 48000, {0, NAN}, "finite"},
        {"infinite", 1, 48000, {INFINITY}, "finite"},
    };
    for (auto& c : cases) {
        std::string error;
        AudioClip clip = AudioClip::Create("bad", c.channels, c.rate, c.samples, &error);
        EXPECT_FALSE(clip) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    // No samples at all is still a valid clip: the handle tests true and the length is 0, unlike
    // the refused clips above, whose handles test false.
    AudioClip empty = AudioClip::Create("silence", 1, 48000, {});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty.length(), 0.0f);
}

TEST(AudioClipData, WaveRoundTripKeepsTheSamples) {
    std::vector<float> stereo;
    // Left is a sine and right a slow ramp from -0.3 to about 0.2, so swapped channels would show.
    // Both stay within full scale, so the 16-bit form has nothing to clip.
    for (int i = 0; i < 500; ++i) {
        stereo.push_back(std::sin(i * 0.1f) * 0.8f);
        stereo.push_back(-0.3f + i * 0.001f);
    }
    AudioClip clip = AudioClip::Create("pair", 2, 22050, stereo);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip.samples(), 500);
    EXPECT_NEAR(clip.length(), 500.0f / 22050, 1e-7f);
    // Floats must come back bit for bit, hence tolerance 0. A 16-bit sample may be off by about
    // one step, and 1/32000 is just above 1/32767.
    struct Case { WavFormat format; float tolerance; };
    for (auto c : {Case{WavFormat::Float32, 0}, Case{WavFormat::Pcm16, 1.0f / 32000}}) {
        std::string error;
        auto bytes = clip.EncodeWav(c.format);
        AudioClip back = AudioClip::DecodeWav(bytes, "back", &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back.channels(), 2);
        EXPECT_EQ(back.frequency(), 22050);
        ASSERT_EQ(back.samples(), 500);
        for (size_t i = 0; i < stereo.size(); ++i)
            ASSERT_NEAR(back.data()[i], stereo[i], c.tolerance) << "sample " << i;
    }
    // LoadWav is given only a path, and the name expected back is the file name without its folder
    // and extension.
    std::string path = ::testing::TempDir() + "/pair.wav";
    ASSERT_TRUE(clip.WriteWav(path));
    AudioClip loaded = AudioClip::LoadWav(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.name(), "pair");
    EXPECT_EQ(loaded.samples(), 500);
    std::remove(path.c_str());
}

TEST(AudioClipData, BrokenWaveFilesAreRefusedWithAReason) {
    AudioClip clip = AudioClip::Create("x", 1, 48000, std::vector<float>(100, 0.25f));
    // A hundred 16-bit mono samples make 200 bytes of sound after a 44-byte header. The cases
    // below change one thing each at fixed offsets in that header: the kind at 8, the format code
    // at 20, the channel count at 22 and the data chunk at 36.
    std::vector<uint8_t> good = clip.EncodeWav(WavFormat::Pcm16);
    struct Case { const char* what; std::vector<uint8_t> bytes; const char* reason; };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "RIFF"});
    auto notWave = good;
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    cases.push_back({"another RIFF kind", notWave, "RIFF"});
    auto cut = good;
    // Keeps the whole header but only 16 of the 200 bytes of sound it announces.
    cut.resize(60);
    cases.push_back({"truncated data", cut, "truncated"});
    auto codec = good;
    codec[20] = 2;  // ADPCM
    cases.push_back({"compressed", codec, "unsupported"});
    auto channels = good;
    channels[22] = 6;
    cases.push_back({"six channels", channels, "channel"});
    auto noData = std::vector<uint8_t>(good.begin(), good.begin() + 36);
    // The RIFF size counts what follows its own eight bytes, so 36 - 8 = 28. With the size put
    // right, the missing data chunk is the only fault left to report.
    noData[4] = 28;
    cases.push_back({"no data chunk", noData, "data"});
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::DecodeWav(c.bytes, "x", &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(AudioClip::LoadWav("/nonexistent/dir/none.wav", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(AudioClipData, ClipsAtOtherRatesPlayAtTheirOwnSpeed) {
    AudioFixture f;
    AudioClip slow = AudioClip::Create("low", 1, 24000, std::vector<float>(2400, 0.3f));  // 0.1 s
    AudioSource* s = f.Source(slow);
    s->Play();
    auto l = Left(f.Pull(6000));
    // The clip is a constant 0.3, so the first exact zero marks its end. The 6000 frames pulled
    // run past the expected 4800, and the tolerance of 2 leaves room for how the last sample is
    // blended.
    int heard = 0;
    while (heard < static_cast<int>(l.size()) && l[heard] != 0.0f) ++heard;
    EXPECT_NEAR(heard, 4800, 2) << "0.1 s of a 24 kHz clip is 4 800 frames at 48 kHz";
}

TEST(AudioClipData, ACompactClipKeepsItsSoundAndPlaysAsItsSamplesSay) {
    std::vector<float> stereo;
    for (int i = 0; i < 3000; ++i) {
        stereo.push_back(0.9f * std::sin(i * 0.05f));
        stereo.push_back(i < 100 ? 1.5f : -0.4f + i * 1e-4f);   // beyond full scale at first: held at 1
    }
    std::string error;
    AudioClip clip = AudioClip::CreateCompact("compact", 2, 48000, stereo, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_TRUE(clip.compact());
    EXPECT_TRUE(clip.data().empty()) << "no float copy is kept";
    EXPECT_EQ(clip.samples(), 3000);
    const std::vector<float> kept = clip.Samples();
    ASSERT_EQ(kept.size(), stereo.size());
    // Half of one 16-bit step is the most that rounding to the nearest step can lose. The first
    // 100 right samples went in as 1.5 and are expected back as 1.
    for (size_t i = 0; i < stereo.size(); ++i)
        ASSERT_NEAR(kept[i], std::clamp(stereo[i], -1.0f, 1.0f), 0.5f / 32767) << "sample " << i;
    EXPECT_FALSE(AudioClip::CreateCompact("bad", 2, 48000, std::vector<float>{0, NAN}, &error));
    EXPECT_NE(error.find("finite"), std::string::npos) << error;
    // Made of 16-bit numbers already: 32767 is full scale, and the shape is checked as for floats.
    AudioClip made = AudioClip::CreateCompact("numbers", 1, 48000, std::vector<int16_t>{0, 32767, -32767, 16384});
    ASSERT_TRUE(made);
    // Compared exactly, so the last value is written as a multiplication by 1/32767; a direct
    // division could round differently in the last bit.
    EXPECT_EQ(made.Samples(), (std::vector<float>{0, 1, -1, 16384 * (1.0f / 32767)}));
    EXPECT_FALSE(AudioClip::CreateCompact("odd", 2, 48000, std::vector<int16_t>{1, 2, 3}, &error));
    EXPECT_NE(error.find("whole number"), std::string::npos) << error;
    EXPECT_FALSE(AudioClip::CreateCompact("slow", 1, 100, std::vector<int16_t>{1}, &error));
    EXPECT_NE(error.find("sample rate"), std::string::npos) << error;

    // Played forward, at half speed (blending neighbours) and backward, it sounds exactly as a float clip of the
    // samples it keeps.
    AudioClip same = AudioClip::Create("floats", 2, 48000, kept);
    // At half speed 3000 frames last 6000, so the 7000 pulled below hold the whole clip at each
    // pitch.
    for (float pitch : {1.0f, 0.5f, -1.0f}) {
        std::vector<float> heard[2];
        int k = 0;
        for (const AudioClip& c : {clip, same}) {
            // A new fixture for each clip gives both playbacks the same starting state and a
            // capture of their own.
            AudioFixture f;
            AudioSource* s = f.Source(c);
            s->SetPitch(pitch);
            s->Play();
            heard[k++] = f.Pull(7000);
        }
        // Two silent outputs would also be equal, so this makes sure that something was heard.
        EXPECT_GT(Peak(heard[0]), 0.5f) << "pitch " << pitch;
        EXPECT_EQ(heard[0], heard[1]) << "pitch " << pitch;
    }
}

TEST(AudioClipData, AClipMadeOnDemandIsMadeOnceWhenFirstNeeded) {
    // Counts the makings across all three blocks below, so the expected totals run 1, 2, 3.
    std::atomic<int> made{0};
    auto maker = [&made](const std::atomic<bool>&) {
        ++made;
        return AudioClip::Create("whatever it was called", 1, 48000, std::vector<float>(4800, 0.25f));
    };
    {
        // Asked for its sound, it is made there and then; its name is its own from the start.
        AudioClip clip = AudioClip::OnDemand("later", maker);
        EXPECT_EQ(clip.name(), "later");
        EXPECT_EQ(made, 0) << "nothing is made before it is needed";
        // Asking for the length forces the making: 4800 samples at 48000 Hz are 0.1 s. The
        // questions after it must not make the clip again.
        EXPECT_FLOAT_EQ(clip.length(), 0.1f);
        EXPECT_TRUE(clip.IsReady());
        EXPECT_EQ(clip.samples(), 4800);
        EXPECT_EQ(made, 1);
        EXPECT_EQ(clip.name(), "later");
    }
    {
        // Asked whether it is ready, it is made on a thread of its own, and the answer never waits.
        AudioClip clip = AudioClip::OnDemand("background", maker);
        EXPECT_FALSE(clip.IsReady());
        // Polls for up to 2000 sleeps of at least 1 ms, so a maker that never finishes fails the
        // test instead of hanging it. The repeated questions must start one making only, which the
        // count of 2 confirms.
        for (int i = 0; i < 2000 && !clip.IsReady(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(clip.IsReady());
        EXPECT_EQ(made, 2);
    }
    {
        // Played before it is made, it is made first and plays whole.
        AudioFixture f;
        AudioClip clip = AudioClip::OnDemand("played", maker);
        AudioSource* s = f.Source(clip);
        s->Play();
        std::vector<float> out = Left(f.Pull(6000));
        EXPECT_EQ(made, 3);
        // The very first frame already carries sound, so making the clip late cost no silence at
        // the start. Frame 4799 is the clip's last and 4800 the first one after it.
        EXPECT_FLOAT_EQ(out[0], 0.25f);
        EXPECT_FLOAT_EQ(out[4799], 0.25f);
        EXPECT_EQ(out[4800], 0.0f);
    }
}

TEST(AudioClipData, AClipStillBeingMadeGivesUpWhenItsLastHandleGoes) {
    // Declared outside the block because the maker writes to it through a reference while the clip
    // is being destroyed.
    std::atomic<bool> gaveUp{false};
    {
        AudioClip clip = AudioClip::OnDemand("endless", [&gaveUp](const std::atomic<bool>& cancelled) {
            while (!cancelled) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            gaveUp = true;
            return AudioClip{};
        });
        // This question is what starts the maker on its thread; without it nothing would be
        // running to cancel when the block ends.
        EXPECT_FALSE(clip.IsReady());
    }
    EXPECT_TRUE(gaveUp) << "the handle's end waited for the maker to stop";
    // A maker that gives nothing makes a silent clip of length 0.
    AudioClip none = AudioClip::OnDemand("none", [](const std::atomic<bool>&) { return AudioClip{}; });
    EXPECT_EQ(none.length(), 0.0f);
    // The handle stays valid although its maker returned an empty one, so a failed making is told
    // by the length and not by testing the handle.
    EXPECT_TRUE(none);
}
