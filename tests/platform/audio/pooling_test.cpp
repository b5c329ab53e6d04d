// Short-lived one-shot players by the thousand: every slot comes back and nothing is kept.
#include "audio_fixture.h"
#include "platform/scene/game_object.h"

using namespace audio_test;

namespace {
// What the game's sound service does: one object per sound, removed once it has stopped playing.
struct OneShots : Component {
    AudioClip clip;
    int perFrame = 0;
    int started = 0;
    // An entry tests false once its source is gone, which LateUpdate checks before using it.
    std::vector<Ref<AudioSource>> sources;
    void Update() override {
        for (int i = 0; i < perFrame; ++i) {
            // Each sound gets its own child object, so removing that object removes the source
            // with it.
            GameObject* go = GameObject::Create(clip.name(), &transform());
            auto* s = go->AddComponent<AudioSource>();
            s->SetClip(clip);
            s->SetPriority(255);
            s->SetSpatialBlend(1);
            s->SetOutputAudioMixerGroup(&AudioMixer::effects());
            s->Play();
            sources.emplace_back(s);
            ++started;
        }
    }
    void LateUpdate() override {
        // The predicate also does the removal: a playing sound is kept, a finished one has its
        // object destroyed, and an entry whose source has already gone is just dropped.
        std::erase_if(sources, [](const Ref<AudioSource>& s) {
            if (s && s->isPlaying()) return false;
            if (s) Destroy(&s->gameObject());
            return true;
        });
    }
};

// Every sound slot taken by a playing sound of `priority`.
std::vector<AudioSource*> FillEverySlot(AudioFixture& f, const AudioClip& clip, int priority) {
    // In starting order, so front() is the oldest sound and back() the newest.
    std::vector<AudioSource*> playing;
    for (int i = 0; i < AudioSystem::kMaxSounds; ++i) {
        playing.push_back(f.Source(clip, {}, 1, priority));
        playing.back()->Play();
    }
    return playing;
}
}  // namespace

TEST(AudioPooling, ThousandsOfOneShotsLeaveNothingBehind) {
    AudioFixture f(/*autoMix=*/true);
    AudioClip clip = Sine(300, 0.1f, 0.08f, "thud");
    GameObject* group = GameObject::Create("Sounds");
    auto* shots = group->AddComponent<OneShots>();
    shots->clip = clip;
    shots->perFrame = 40;  // 2 500 sounds a second at 64 frames a second
    f.Frame();
    size_t liveBefore = detail::SlotTable::LiveCount();
    int mostAtOnce = 0;
    for (int i = 0; i < 100; ++i) {
        f.Frame();
        mostAtOnce = std::max(mostAtOnce, AudioSystem::stats().sounds);
        EXPECT_LE(AudioSystem::stats().audible, AudioSystem::kVoiceLimit);
    }
    EXPECT_GE(shots->started, 4000);
    // A sound lasts 0.08 s, a little over five frames of 1/64 s, so about six batches of 40
    // overlap: some 240, well under 400 even if collection lags a frame.
    EXPECT_LT(mostAtOnce, 400) << "finished sounds are collected every frame";
    shots->perFrame = 0;
    // Ten frames are 0.156 s, nearly twice a sound's length, so the last batch ends and is
    // collected.
    for (int i = 0; i < 10; ++i) f.Frame();
    EXPECT_EQ(AudioSystem::stats().sounds, 0);
    EXPECT_EQ(AudioSystem::stats().slotsInUse, 0);
    EXPECT_EQ(AudioSystem::stats().refused, 0u);
    EXPECT_EQ(clip.useCount(), 2) << "only the test and the spawner still hold the clip";
    EXPECT_LE(detail::SlotTable::LiveCount(), liveBefore) << "every sound object is gone";
    EXPECT_LE(f.scene.ObjectCount(), 2u);
}

TEST(AudioPooling, WhenEverySlotIsTakenOnlyAMoreImportantSoundGetsIn) {
    AudioFixture f;
    AudioClip clip = Constant(0.0001f, 48000);
    // A lower number is more important: 128 beats 200, and 255 loses to it. Slots are dealt out
    // inside Play(), so this test needs no mixing.
    std::vector<AudioSource*> lesser = FillEverySlot(f, clip, 200);
    EXPECT_EQ(AudioSystem::stats().sounds, AudioSystem::kMaxSounds);
    AudioSource* equal = f.Source(clip, {}, 1, 200);
    equal->Play();
    EXPECT_FALSE(equal->isPlaying()) << "an equally important sound is refused";
    AudioSource* impact = f.Source(clip, {}, 1, 255);
    impact->Play();
    EXPECT_FALSE(impact->isPlaying()) << "a less important one too";
    AudioSource* bone = f.Source(clip, {}, 1, 128);
    bone->Play();
    EXPECT_TRUE(bone->isPlaying()) << "a more important one takes the place of the newest lesser sound";
    EXPECT_FALSE(lesser.back()->isPlaying());
    EXPECT_TRUE(lesser.front()->isPlaying());
    // The equal and the less important one. The sound pushed out by bone isn't counted.
    EXPECT_EQ(AudioSystem::stats().refused, 2u);
    // One out, one in: the total stays at the limit.
    EXPECT_EQ(AudioSystem::stats().sounds, AudioSystem::kMaxSounds);
}

TEST(AudioPooling, APlayingSoundThatChangesPriorityGivesWayAtItsNewPriority) {
    AudioFixture f;
    AudioClip clip = Constant(0.0001f, 48000);
    std::vector<AudioSource*> lesser = FillEverySlot(f, clip, 200);
    lesser[5]->SetPriority(250);   // now the only sound less important than 220
    uint64_t refusedBefore = AudioSystem::stats().refused;
    AudioSource* first = f.Source(clip, {}, 1, 220);
    first->Play();
    EXPECT_TRUE(first->isPlaying());
    EXPECT_FALSE(lesser[5]->isPlaying()) << "the demoted sound gives way, not the newest";
    EXPECT_TRUE(lesser.back()->isPlaying());
    AudioSource* second = f.Source(clip, {}, 1, 220);
    second->Play();
    EXPECT_FALSE(second->isPlaying()) << "nothing less important is left";

    first->SetPriority(10);
    // Makes one free slot and, next, one sound at 240. The third sound must take the free slot:
    // had it pushed out the 240 one, the fourth at 230 would find nothing less important and be
    // refused.
    lesser[7]->Stop();
    lesser[8]->SetPriority(240);
    AudioSource* third = f.Source(clip, {}, 1, 230);
    third->Play();
    EXPECT_TRUE(third->isPlaying()) << "the freed slot";
    AudioSource* fourth = f.Source(clip, {}, 1, 230);
    fourth->Play();
    EXPECT_TRUE(fourth->isPlaying());
    EXPECT_FALSE(lesser[8]->isPlaying());
    EXPECT_TRUE(first->isPlaying());
    // Just the second sound was turned away; taking a free slot or replacing another sound isn't a
    // refusal.
    EXPECT_EQ(AudioSystem::stats().refused - refusedBefore, 1u);
}
