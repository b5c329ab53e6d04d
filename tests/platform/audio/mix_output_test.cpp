// What reaches the speakers when many sounds add up, and how stereo clips come out.
#include "audio_fixture.h"

using namespace audio_test;

TEST(AudioMixOutput, ManyLoudSoundsAreHeldUnderFullScaleAndTheLevelComesBack) {
    AudioFixture f;
    // Thirty-two loud sounds at once add up to sixteen times full scale; the output is held just under it, without
    // wrapping, and once they have ended a single quiet sound is heard at its own level again.
    for (int i = 0; i < 32; ++i) f.Source(Sine(200.0f + 37.0f * i, 0.5f, 0.25f, "loud"))->Play();
    auto flood = f.Pull(kRate / 4);
    EXPECT_LE(Peak(flood), 0.95f + 1e-6f);
    EXPECT_GT(Peak(flood), 0.5f) << "held down, not silenced";
    f.Frame();
    f.Pull(kRate);  // the limiter lets go within a second
    AudioClip quiet = Constant(0.25f, kRate / 2, "quiet");
    f.Source(quiet)->Play();
    auto after = f.Pull(kRate / 4);
    EXPECT_NEAR(after[2 * 2000], 0.25f, 1e-3f);
    EXPECT_NEAR(after[2 * 2000 + 1], 0.25f, 1e-3f);
}

TEST(AudioMixOutput, StereoClipsKeepTheirChannelsAndPanStillApplies) {
    AudioFixture f;
    std::vector<float> lr;
    for (int i = 0; i < kRate / 10; ++i) {
        lr.push_back(0.4f);
        lr.push_back(-0.2f);
    }
    AudioClip stereo = AudioClip::Create("stereo", 2, kRate, lr);
    ASSERT_TRUE(stereo);
    AudioSource* s = f.Source(stereo);
    s->Play();
    auto out = f.Pull(1000);
    EXPECT_FLOAT_EQ(out[2 * 500], 0.4f);
    EXPECT_FLOAT_EQ(out[2 * 500 + 1], -0.2f);
    EXPECT_EQ(s->clip().length(), 0.1f);
    s->Stop();
    f.Pull(512);
    // Positioned to the right of a listener, the left channel is turned down and the right one kept.
    GameObject::Create("Camera")->AddComponent<AudioListener>();
    AudioSource* placed = f.Source(stereo, {10, 0});
    placed->SetSpatialBlend(1);
    placed->Play();
    f.Frame();
    auto panned = f.Pull(1000);
    EXPECT_NEAR(panned[2 * 800], 0.4f * std::cos(kPi / 4), 1e-4f);
    EXPECT_NEAR(panned[2 * 800 + 1], -0.2f, 1e-4f);
}
