// At most 32 sounds are heard; the least important give way first and never a more important one.
#include "audio_fixture.h"

using namespace audio_test;

namespace {
float Level(AudioFixture& f) {
    f.Pull(1024);  // voice changes fade over 5 ms
    return Left(f.Pull(256))[128];
}
int Virtual(const std::vector<AudioSource*>& sources) {
    int n = 0;
    for (auto* s : sources) n += s->isVirtual();
    return n;
}
}  // namespace

TEST(AudioVoiceLimit, ImportantSoundsAreNeverSilencedByAFloodOfLesserOnes) {
    AudioFixture f;
    // 32 normal sounds (a bone break's priority) already fill the voices; 20 impacts arrive later.
    AudioClip important = Constant(0.01f, 48000, "bone");
    AudioClip impact = Constant(0.001f, 48000, "impact");
    std::vector<AudioSource*> bones, impacts;
    for (int i = 0; i < 32; ++i) bones.push_back(f.Source(important, {}, 1, 128));
    for (auto* s : bones) s->Play();
    Level(f);
    for (int i = 0; i < 20; ++i) impacts.push_back(f.Source(impact, {}, 1, 255));
    for (auto* s : impacts) s->Play();
    EXPECT_NEAR(Level(f), 32 * 0.01f, 1e-5f) << "only the 32 important sounds are heard";
    EXPECT_EQ(Virtual(bones), 0);
    EXPECT_EQ(Virtual(impacts), 20);
    for (auto* s : impacts) EXPECT_TRUE(s->isPlaying()) << "silenced sounds still play, unheard";
    EXPECT_EQ(AudioSystem::stats().audible, 32);
    EXPECT_EQ(AudioSystem::stats().sounds, 52);

    // Important sounds arriving into a full mixer of impacts take voices from impacts only.
    for (int i = 0; i < 8; ++i) bones[static_cast<size_t>(i)]->Stop();
    EXPECT_NEAR(Level(f), 24 * 0.01f + 8 * 0.001f, 1e-5f) << "freed voices go to waiting impacts";
    for (int i = 0; i < 8; ++i) bones[static_cast<size_t>(i)]->Play();
    EXPECT_NEAR(Level(f), 32 * 0.01f, 1e-5f) << "the bones come back, pushing the impacts out";
    EXPECT_EQ(Virtual(impacts), 20);
}

TEST(AudioVoiceLimit, AmongEqualsTheQuieterThenTheNewerGivesWay) {
    AudioFixture f;
    std::vector<AudioSource*> first, quiet, later;
    AudioClip clip = Constant(0.01f, 48000);
    for (int i = 0; i < 30; ++i) first.push_back(f.Source(clip, {}, 1, 255));
    for (auto* s : first) s->Play();
    for (int i = 0; i < 4; ++i) quiet.push_back(f.Source(clip, {}, 0.5f, 255));
    for (auto* s : quiet) s->Play();
    Level(f);
    EXPECT_EQ(Virtual(quiet), 2) << "two of the half-volume sounds fit, two do not";
    for (int i = 0; i < 4; ++i) later.push_back(f.Source(clip, {}, 1, 255));
    for (auto* s : later) s->Play();
    float level = Level(f);
    // 34 sounds at full volume compete for 32 voices: the two newest give way, and every quiet one.
    EXPECT_EQ(Virtual(first), 0);
    EXPECT_EQ(Virtual(quiet), 4);
    EXPECT_EQ(Virtual({later[0], later[1]}), 0);
    EXPECT_EQ(Virtual({later[2], later[3]}), 2);
    EXPECT_NEAR(level, 32 * 0.01f, 1e-5f);
}

TEST(AudioVoiceLimit, AFreshHitTakesTheVoiceOfOneThatHasDiedAwayAndVoicesDoNotFlicker) {
    AudioFixture f;
    // An impact: loud for 50 ms, then a long faint ring (32 at once stay under the output limiter).
    std::vector<float> shape(48000, 0.0002f);
    std::fill(shape.begin(), shape.begin() + 2400, 0.02f);
    AudioClip impact = AudioClip::Create("impact", 1, kRate, shape);
    std::vector<AudioSource*> old;
    for (int i = 0; i < 32; ++i) old.push_back(f.Source(impact, {}, 1, 255));
    for (auto* s : old) s->Play();
    f.Pull(9600);  // 0.2 s: every one of them has died down to its ring
    AudioSource* fresh = f.Source(impact, {}, 1, 255);
    fresh->Play();
    float level = Level(f);
    EXPECT_FALSE(fresh->isVirtual()) << "the new hit is heard at its attack";
    EXPECT_EQ(Virtual(old), 1) << "one faded sound gives way for it";
    EXPECT_NEAR(level, 0.02f + 31 * 0.0002f, 1e-6f);
    // Once the new hit has rung down too, all 33 are equally faint: the ones heard keep their voices instead of
    // trading them block after block.
    f.Pull(4800);
    std::vector<bool> before;
    for (auto* s : old) before.push_back(s->isVirtual());
    for (int block = 0; block < 20; ++block) {
        f.Pull(256);
        for (size_t i = 0; i < old.size(); ++i) ASSERT_EQ(old[i]->isVirtual(), before[i]) << "block " << block;
        ASSERT_FALSE(fresh->isVirtual()) << "block " << block;
    }
}

TEST(AudioVoiceLimit, SilencedSoundsKeepTimeAndEndOnSchedule) {
    AudioFixture f;
    AudioClip filler = Constant(0.01f, 48000, "filler");
    for (int i = 0; i < 32; ++i) f.Source(filler, {}, 1, 0)->Play();
    AudioSource* waiting = f.Source(Ramp(9600), {}, 1, 200);
    waiting->Play();
    f.Pull(4800);
    EXPECT_TRUE(waiting->isVirtual());
    EXPECT_NEAR(waiting->time(), 0.1f, 1e-3f) << "an unheard sound moves on in time";
    f.Pull(4900);
    EXPECT_FALSE(waiting->isPlaying()) << "and finishes when its clip would have ended";
}
