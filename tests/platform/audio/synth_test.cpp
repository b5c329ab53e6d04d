// The synthesiser toolkit the game's sounds are made with: sources at their pitch, envelopes that match their
// closed forms, filters and resonators where they should ring and fall, and the buffer helpers.
#include "platform/audio/synth.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace engine::synth;

namespace {
// Upward zero crossings per second: the pitch of a clean tone.
float PitchOf(const Buffer& b) {
    // A sample of exactly zero counts as upper side, so a wave that touches zero on its way up is
    // counted once.
    int ups = 0;
    for (size_t i = 1; i < b.size(); ++i) ups += b[i - 1] < 0 && b[i] >= 0;
    return static_cast<float>(ups) * kRate / static_cast<float>(b.size());
}
// Covers from up to but not including to. The range must not be empty, since its length is the
// divisor.
float Rms(const Buffer& b, size_t from, size_t to) {
    double e = 0;
    for (size_t i = from; i < to; ++i) e += static_cast<double>(b[i]) * b[i];
    return static_cast<float>(std::sqrt(e / static_cast<double>(to - from)));
}
}  // namespace

TEST(Synth, OscillatorsPlayAtTheirPitchAndStayInRange) {
    for (Wave wave : {Wave::Sine, Wave::Triangle, Wave::Saw, Wave::Square}) {
        for (float hz : {110.0f, 440.0f, 3000.0f}) {
            Osc osc;
            // One second of sound, so the number of crossings is the pitch in hertz. The tolerance
            // below is one percent plus one crossing, which is 2.1 at 110 Hz and 31 at 3000 Hz.
            Buffer b(kRate);
            for (float& x : b) x = osc.Next(hz, wave);
            EXPECT_NEAR(PitchOf(b), hz, hz * 0.01f + 1) << "wave " << static_cast<int>(wave) << " at " << hz;
            EXPECT_LE(PeakOf(b), 1.25f) << "wave " << static_cast<int>(wave) << " at " << hz;
        }
    }
}

TEST(Synth, NoiseIsSeededBoundedAndCentred) {
    // a and b share a seed and must be drawn in step to stay equal. The coloured noise has its own
    // generator, so its draws do not shift theirs.
    Noise a(5), b(5), c(6), coloured(5);
    double sum = 0;
    bool differs = false;
    for (int i = 0; i < kRate; ++i) {
        float x = a.White();
        ASSERT_EQ(x, b.White()) << "same seed, same noise";
        differs |= x != c.White();
        ASSERT_GE(x, -1.0f);
        ASSERT_LT(x, 1.0f);
        sum += x;
        float p = coloured.Pink(), br = coloured.Brown();
        ASSERT_TRUE(std::isfinite(p) && std::isfinite(br));
        ASSERT_LE(std::fabs(br), 1.5f);
    }
    EXPECT_TRUE(differs);
    EXPECT_LT(std::fabs(sum / kRate), 0.02);
    Rng r(3);
    for (int i = 0; i < 1000; ++i) {
        int k = r.Int(2, 5);
        ASSERT_GE(k, 2);
        ASSERT_LT(k, 5) << "the upper end is never drawn";
    }
    // An empty range gives back its lower end.
    EXPECT_EQ(r.Int(4, 4), 4);
}

TEST(Synth, SampleByStepEnvelopesFollowTheirClosedForms) {
    struct Case { float attack, tau; };
    for (auto c : {Case{0, 0.05f}, Case{0.002f, 0.01f}, Case{0.05f, 0.3f}}) {
        env::AttackDecayEnv e(c.attack, c.tau);
        for (int i = 0; i < kRate; ++i) {
            float t = static_cast<float>(i) / kRate;
            // The first Next stands for time zero. Running for a full second lets any error that
            // builds up from step to step show against the closed form.
            ASSERT_NEAR(e.Next(), env::AttackDecay(t, c.attack, c.tau), 2e-3f)
                << "attack " << c.attack << " tau " << c.tau << " at " << t;
        }
    }
    env::GlideEnv g(400, 100, 0.25f);
    // Runs for half a second, twice the 0.25 given to the glide, so the values beyond that time
    // are compared too.
    for (int i = 0; i < kRate / 2; ++i) {
        float t = static_cast<float>(i) / kRate;
        ASSERT_NEAR(g.Next(), env::Glide(400, 100, t, 0.25f), 0.5f) << "at " << t;
    }
    EXPECT_FLOAT_EQ(env::Window(0, 1, 0.1f), 0);
    EXPECT_FLOAT_EQ(env::Window(0.5f, 1, 0.1f), 1);
    EXPECT_NEAR(env::Window(1, 1, 0.1f), 0, 1e-6f);
}

TEST(Synth, ResonatorRingsAtItsPitchAndFallsSixtyDecibelsInItsTime) {
    Resonator r;
    r.Set(1000, 0.2f);
    Buffer b(kRate / 2);
    // A single sample of 1 followed by silence, so what is measured is the resonator's own
    // ringing.
    for (size_t i = 0; i < b.size(); ++i) b[i] = r.Process(i == 0 ? 1.0f : 0.0f);
    // A tenth of a second holds about 100 cycles, and one crossing more or less shifts the result
    // by 10 Hz, which the tolerance of 15 allows.
    EXPECT_NEAR(PitchOf(Buffer(b.begin(), b.begin() + kRate / 10)), 1000, 15);
    // Ten milliseconds is ten cycles at 1000 Hz, long enough for the level not to depend on where
    // in a cycle the window starts.
    const size_t win = kRate / 100;
    float start = Rms(b, 0, win), at = Rms(b, static_cast<size_t>(0.2f * kRate), static_cast<size_t>(0.2f * kRate) + win);
    // A fall of 60 dB is an amplitude ratio of 0.001; the 3 dB allowed either way accepts about
    // 0.0007 to 0.0014.
    EXPECT_NEAR(20 * std::log10(at / start), -60, 3);
}

TEST(Synth, FiltersPassWhatTheyShouldAndStopTheRest) {
    // Measures the second half alone, after the filter has settled. A full-scale sine has an RMS
    // of the square root of 0.5, so dividing by that makes an unchanged tone read 1.
    auto gainAt = [](auto process, float hz) {
        Osc osc;
        Buffer b(kRate / 2);
        for (float& x : b) x = process(osc.Next(hz));
        return Rms(b, b.size() / 2, b.size()) / std::sqrt(0.5f);
    };
    Biquad lp;
    lp.Set(Biquad::Type::LowPass, 1000, 0.707f);
    EXPECT_NEAR(gainAt([&](float x) { return lp.Process(x); }, 100), 1, 0.02f);
    lp.Set(Biquad::Type::LowPass, 1000, 0.707f);
    // 8000 Hz is three octaves above the cutoff, where a second-order low-pass leaves roughly
    // 1/64, or 0.016.
    EXPECT_LT(gainAt([&](float x) { return lp.Process(x); }, 8000), 0.03f);
    Svf svf;
    svf.Set(2000, 2);
    EXPECT_GT(gainAt([&](float x) { return svf.Band(x); }, 2000), 0.9f);
    svf.Set(2000, 2);
    EXPECT_LT(gainAt([&](float x) { return svf.Band(x); }, 150), 0.1f);
    OnePole hp;
    hp.SetCutoff(500);
    // 20 Hz lies 25 times below the cutoff, so a one-pole high-pass leaves about 0.04.
    EXPECT_LT(gainAt([&](float x) { return hp.HighPass(x); }, 20), 0.1f);
    // The offset blocker takes a constant away and leaves sound alone.
    DcBlocker dc;
    float last = 0;
    for (int i = 0; i < kRate; ++i) last = dc.Process(0.5f);
    EXPECT_LT(std::fabs(last), 1e-3f);
}

TEST(Synth, ReverbTailsDieAwayAndBufferHelpersDoTheirJob) {
    DenormalGuard guard;
    Reverb reverb(0.9f, 0.5f);
    Buffer tail(6 * kRate);
    for (size_t i = 0; i < tail.size(); ++i) tail[i] = reverb.Process(i < 100 ? 1.0f : 0.0f);
    EXPECT_GT(Rms(tail, kRate / 10, kRate / 5), 1e-3f) << "it rings";
    // The last tenth of a second must be below a hundredth of the early level, a fall of more than
    // 40 dB.
    EXPECT_LT(Rms(tail, tail.size() - kRate / 10, tail.size()), 1e-2f * Rms(tail, kRate / 10, kRate / 5))
        << "and falls away";

    Buffer b(kRate, 0.5f);
    FadeIn(b, 0.01f);
    FadeOut(b, 0.01f);
    EXPECT_EQ(b.front(), 0.0f);
    EXPECT_NEAR(b.back(), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(b[kRate / 2], 0.5f);
    Normalize(b, -6);
    EXPECT_NEAR(PeakOf(b), std::pow(10.0f, -6 / 20.0f), 1e-6f);
    Buffer silent(100, 0.0f);
    // Silence has a peak of zero, so no gain could bring it to the target level.
    Normalize(silent, 0);
    EXPECT_EQ(PeakOf(silent), 0.0f) << "silence stays silent";
    // A loud second, then a long near-silence: the near-silence goes, with a short fade kept.
    Buffer trimmed(kRate, 0.5f);
    // resize fills just the added two seconds, so the first second stays loud. 1e-6 is -120 dB,
    // well below the -60 dB threshold.
    trimmed.resize(3 * kRate, 1e-6f);
    TrimTail(trimmed, -60);
    EXPECT_LT(trimmed.size(), static_cast<size_t>(kRate + kRate / 50));
    EXPECT_GE(trimmed.size(), static_cast<size_t>(kRate));
    // The second argument is the step through the input: at 2 each output sample uses up two input
    // samples, at 0.5 half of one.
    EXPECT_EQ(Resample(Buffer(1000, 0.1f), 2.0f).size(), 500u);
    EXPECT_EQ(Resample(Buffer(1000, 0.1f), 0.5f).size(), 2000u);
    engine::AudioClip clip = ToClip("made", Buffer(480, 0.25f));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip.frequency(), kRate);
    EXPECT_EQ(clip.samples(), 480);
    EXPECT_EQ(ToClip("pair", Buffer(10, 0.1f), Buffer(10, -0.1f)).channels(), 2);
}
