// The "effects", "ambient" and "interface" groups: "Volume" in decibels and "Pitch", applied to sounds already
// playing.
#include "audio_fixture.h"

using namespace audio_test;

// Each level gets its own fixture and a fresh sine, and is judged by the peak of the left channel.
// The expected factor is 10^(dB/20), so -6.0206 dB halves 0.25 to 0.125 and +6.0206 dB doubles it
// to 0.5.
TEST(AudioMixerGroups, VolumeInDecibelsScalesTheAmplitude) {
    struct Case { float db; float factor; };
    for (auto c : {Case{0, 1}, Case{-6.0206f, 0.5f}, Case{-20, 0.1f}, Case{6.0206f, 2.0f}, Case{-80, 0}, Case{-200, 0}}) {
        AudioFixture f;
        AudioSource* s = f.Source(Sine(500, 0.25f, 1.0f));
        s->SetOutputAudioMixerGroup(&AudioMixer::effects());
        s->Play();
        // Mixing a stretch first makes the change land on a sound already playing, not on one
        // about to start.
        f.Pull(4800);
        ASSERT_TRUE(AudioMixer::SetFloat("effects", "Volume", c.db)) << c.db << " dB";
        f.Pull(4800);  // the change reaches the playing sound, ramped over one block
        float peak = Peak(Left(f.Pull(4800)));
        EXPECT_NEAR(peak, 0.25f * c.factor, 0.002f) << c.db << " dB";
        // Starts at 1, a value no case expects, so a read that stored nothing would fail the
        // check.
        float stored = 1;
        AudioMixer::GetFloat("effects", "Volume", stored);
        EXPECT_FLOAT_EQ(stored, std::max(c.db, -80.0f)) << c.db << " dB is kept within -80..20";
    }
}

// The four levels are distinct and each doubles the last (0.05, 0.1, 0.2, 0.4), so every sum tells
// which sounds are in it. Together they reach 0.75.
TEST(AudioMixerGroups, EachGroupOnlyTouchesItsOwnSounds) {
    AudioFixture f;
    AudioSource* effect = f.Source(Constant(0.2f, 48000, "effect"));
    effect->SetOutputAudioMixerGroup(AudioMixer::FindGroup("effects"));
    AudioSource* music = f.Source(Constant(0.1f, 48000, "music"));
    music->SetOutputAudioMixerGroup(AudioMixer::FindGroup("ambient"));
    // Given no group, so its 0.05 stays in every expected sum.
    AudioSource* plain = f.Source(Constant(0.05f, 48000, "plain"));
    AudioSource* click = f.Source(Constant(0.4f, 48000, "click"));
    click->SetOutputAudioMixerGroup(AudioMixer::FindGroup("interface"));
    effect->Play();
    music->Play();
    plain->Play();
    click->Play();
    struct Case { const char* group; float db; float expect; };
    // The cases build on one another, so their order matters: 0.75 loses 0.1, then 0.2, then 0.4,
    // leaving 0.05; ambient returns for 0.15, effects at half adds 0.1 for 0.25, and interface
    // brings it to 0.65.
    for (auto c : {Case{"ambient", -80, 0.65f}, Case{"effects", -80, 0.45f}, Case{"interface", -80, 0.05f},
                   Case{"ambient", 0, 0.15f}, Case{"effects", -6.0206f, 0.25f}, Case{"interface", 0, 0.65f}}) {
        AudioMixer::SetFloat(c.group, "Volume", c.db);
        // Lets the volume ramp finish before the block that is measured.
        f.Pull(512);
        auto l = Left(f.Pull(256));
        EXPECT_NEAR(l[100], c.expect, 1e-4f) << c.group << " at " << c.db << " dB";
    }
}

TEST(AudioMixerGroups, UnknownNamesAndBadValuesAreRefused) {
    AudioFixture f;
    float v = 7;
    EXPECT_FALSE(AudioMixer::SetFloat("music", "Volume", -10));
    EXPECT_FALSE(AudioMixer::SetFloat("effects", "volume", -10)) << "parameter names are exact";
    EXPECT_FALSE(AudioMixer::SetFloat("effects", "Volume", NAN));
    EXPECT_FALSE(AudioMixer::SetFloat("effects", "Pitch", INFINITY));
    EXPECT_FALSE(AudioMixer::GetFloat("effects", "Reverb", v));
    EXPECT_TRUE(AudioMixer::GetFloat("effects", "Volume", v));
    EXPECT_EQ(v, 0.0f) << "refused values leave the level alone";
    // A finite value out of range is accepted and clamped, unlike NaN or infinity, which are
    // refused.
    EXPECT_TRUE(AudioMixer::SetFloat("effects", "Pitch", -1));
    AudioMixer::GetFloat("effects", "Pitch", v);
    EXPECT_EQ(v, 0.0f) << "a negative group pitch is held at 0";
    EXPECT_EQ(AudioMixer::FindGroup("ambient"), &AudioMixer::ambient());
    EXPECT_EQ(AudioMixer::ambient().name(), "ambient");
    EXPECT_EQ(AudioMixer::FindGroup("interface"), &AudioMixer::ui());
}

TEST(AudioMixerGroups, GroupPitchFollowsTheTimeScale) {
    AudioFixture f;
    AudioSource* s = f.Source(Ramp(48000));
    s->SetOutputAudioMixerGroup(&AudioMixer::effects());
    s->Play();
    struct Case { float pitch; float seconds; };
    // Clip time adds up as pitch times seconds pulled: 0.1, then 0.15, then 0.25.
    float expected = 0;
    for (auto c : {Case{1, 0.1f}, Case{0.25f, 0.2f}, Case{2, 0.05f}}) {
        AudioMixer::effects().SetFloat("Pitch", c.pitch);
        f.Pull(static_cast<int>(c.seconds * kRate));
        expected += c.pitch * c.seconds;
        EXPECT_NEAR(s->time(), expected, 1e-4f) << "pitch " << c.pitch;
    }
}
