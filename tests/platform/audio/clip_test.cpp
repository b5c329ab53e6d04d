// Clips from samples and from WAVE bytes; what is refused and why.
#include "audio_fixture.h"
#include <cstdio>
#include <cstring>

using namespace audio_test;

TEST(AudioClipData, BadSamplesAreRefusedWithAReason) {
    struct Case { const char* what; int channels; int rate; std::vector<float> samples; const char* reason; };
    // Each row breaks one rule and keeps the rest: three samples make one whole frame of three
    // channels, so just the channel count is at fault, while three samples in stereo are a frame
    // and a half.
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
    // No samples at all is still a valid clip, of length 0; the handle tests true, unlike those
    // refused above.
    AudioClip empty = AudioClip::Create("silence", 1, 48000, {});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty.length(), 0.0f);
}

TEST(AudioClipData, WaveRoundTripKeepsTheSamples) {
    std::vector<float> stereo;
    // The channels carry different signals, so a swap would show, and both stay within -1..1,
    // where 16-bit samples can hold them.
    for (int i = 0; i < 500; ++i) {
        stereo.push_back(std::sin(i * 0.1f) * 0.8f);
        stereo.push_back(-0.3f + i * 0.001f);
    }
    AudioClip clip = AudioClip::Create("pair", 2, 22050, stereo);
    ASSERT_TRUE(clip);
    // samples() counts frames: 1000 floats in stereo are 500.
    EXPECT_EQ(clip.samples(), 500);
    EXPECT_NEAR(clip.length(), 500.0f / 22050, 1e-7f);
    struct Case { WavFormat format; float tolerance; };
    // Float values come back exactly, so their tolerance is 0; 16 bits round to steps of about
    // 1/32768, which 1/32000 just covers.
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
    // The cases below patch copies of this good file at fixed offsets of the WAVE header: the form
    // type at 8, the format code at 20, the channel count at 22.
    std::vector<uint8_t> good = clip.EncodeWav(WavFormat::Pcm16);
    struct Case { const char* what; std::vector<uint8_t> bytes; const char* reason; };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "RIFF"});
    auto notWave = good;
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    cases.push_back({"another RIFF kind", notWave, "RIFF"});
    auto cut = good;
    // Keeps the 44-byte header and 16 bytes of sound, though the header still announces 200 bytes
    // for 100 samples.
    cut.resize(60);
    cases.push_back({"truncated data", cut, "truncated"});
    auto codec = good;
    codec[20] = 2;  // ADPCM
    cases.push_back({"compressed", codec, "unsupported"});
    auto channels = good;
    channels[22] = 6;
    cases.push_back({"six channels", channels, "channel"});
    // Ends right after the format chunk. The RIFF size at offset 4 leaves out the first 8 bytes,
    // so 36 bytes need 28 there, or the size would be wrong too.
    auto noData = std::vector<uint8_t>(good.begin(), good.begin() + 36);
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
    // 6000 frames reach past the expected 4800, so the first zero sample marks the end of the
    // sound.
    auto l = Left(f.Pull(6000));
    int heard = 0;
    while (heard < static_cast<int>(l.size()) && l[heard] != 0.0f) ++heard;
    EXPECT_NEAR(heard, 4800, 2) << "0.1 s of a 24 kHz clip is 4 800 frames at 48 kHz";
}
