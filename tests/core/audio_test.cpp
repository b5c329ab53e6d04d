// Sound requests: pitch, excerpts, volume, leaders, the mixer levels and the clean-up of finished sounds.
#include "core/audio.h"
#include "persistence/options_panel.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include "support/scene_fixture.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using Korvane::Audio;
using Korvane::OptionsPanel;
using Korvane::testing::SceneFixture;

namespace {

// Makes a mono clip of constant samples; the tests care about its name and length, not its sound.
// The frame count is cut to a whole number: 0.05 seconds at 8000 a second gives 400 frames.
AudioClip Tone(const char* name, float seconds) {
    int frames = static_cast<int>(seconds * 8000);
    std::vector<float> samples(static_cast<size_t>(frames), 0.25f);
    return AudioClip::Create(name, 1, 8000, std::move(samples));
}

// Sets up a sound service with its three mixers and the object under which its sounds are placed.
// The fields are filled in by hand here, before any test asks for a sound.
struct AudioScene : SceneFixture {
    AudioScene() {
        GameObject* go = GameObject::Create("Audio");
        group = GameObject::Create("Sounds");
        audio = go->AddComponent<Audio>();
        audio->_soundsMixer = &AudioMixer::effects();
        audio->_ambientMixer = &AudioMixer::ambient();
        audio->_interfaceMixer = &AudioMixer::ui();
        audio->_group = group;
    }
    // The mixers are shared and outlive the scene, so levels and pitches set by one test would
    // otherwise reach the next.
    ~AudioScene() {
        AudioMixer::effects().Reset();
        AudioMixer::ambient().Reset();
        AudioMixer::ui().Reset();
    }
    Audio* audio = nullptr;
    GameObject* group = nullptr;
};

}  // namespace

TEST(Audio, TheLastCreatedServiceIsTheInstance) {
    AudioScene s;
    EXPECT_EQ(Audio::Instance.get(), s.audio);
}

TEST(Audio, PitchIsRandomWithinTheBoundsAndNegatedWhenReversed) {
    AudioScene s;
    AudioClip clip = Tone("tone", 1);
    for (bool reverse : {false, true}) {
        // The start values lie outside anything expected, so the first pitch replaces both of
        // them.
        float low = 10, high = -10;
        for (int i = 0; i < 40; ++i) {
            // The arguments after the clip are the point, the leader, the volume, the priority,
            // whether to reverse and, optionally, the length of an excerpt. A lower priority
            // number means a more important sound.
            AudioSource* source = s.audio->MakeSound(clip, {0, 0}, nullptr, 1, 128, reverse);
            ASSERT_NE(source, nullptr);
            low = std::min(low, source->pitch());
            high = std::max(high, source->pitch());
        }
        if (reverse) {
            // Negation swaps the ends: 0.9 to 1.1 becomes -1.1 to -0.9, so the lower bound now
            // comes from the fastest pitch.
            EXPECT_GE(low, -1.1f);
            EXPECT_LE(high, -0.9f);
        } else {
            EXPECT_GE(low, 0.9f);
            EXPECT_LE(high, 1.1f);
        }
        // Guards against a constant pitch, which would satisfy the bounds above. Forty draws
        // spread over a range of 0.2 are all but certain to lie more than 0.05 apart.
        EXPECT_GT(high - low, 0.05f) << "pitches vary";
    }
}

TEST(Audio, SoundStartsAtItsPointUnderTheGroupWithTheRequestedSettings) {
    AudioScene s;
    AudioSource* source = s.audio->MakeSound(Tone("thud", 1), {2, -1}, nullptr, 2.5f, 255);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->gameObject().name(), "thud");
    EXPECT_EQ(source->transform().parent(), &s.group->transform());
    EXPECT_NEAR(source->transform().position().x, 2, 1e-4f);
    EXPECT_NEAR(source->transform().position().y, -1, 1e-4f);
    EXPECT_FLOAT_EQ(source->volume(), 2.5f) << "volume above 1 is passed on; the player plays it at full";
    EXPECT_EQ(source->priority(), 255);
    EXPECT_FLOAT_EQ(source->spatialBlend(), 1);
    EXPECT_EQ(source->outputAudioMixerGroup(), &AudioMixer::effects());
    EXPECT_TRUE(source->isPlaying());
    // Requests are counted under the name of the clip.
    EXPECT_EQ(s.audio->startedCounts().at("thud"), 1);
}

TEST(Audio, ExcerptStartsInsideTheClipAndEndsAfterItsLength) {
    AudioScene s;
    AudioClip clip = Tone("bandage", 3);
    // The starting point differs from call to call, so the bounds are tried on ten excerpts.
    for (int i = 0; i < 10; ++i) {
        AudioSource* source = s.audio->MakeSound(clip, {0, 0}, nullptr, 1, 128, false, 0.5f);
        ASSERT_NE(source, nullptr);
        EXPECT_GE(source->time(), 0);
        EXPECT_LE(source->time(), 3);
    }
    // Held by a Ref, which turns false once the object is destroyed; a plain pointer could not be
    // asked that.
    Ref<AudioSource> last = s.audio->MakeSound(clip, {0, 0}, nullptr, 1, 128, false, 0.5f);
    s.Frames(27);   // 0.45 s
    EXPECT_TRUE(last) << "still playing before its length";
    s.Frames(6);    // 0.55 s
    EXPECT_FALSE(last) << "removed after its length, with clip left to play";
    // Covers the ten excerpts from the loop as well, since they started in the same frame and have
    // the same length.
    EXPECT_EQ(s.group->transform().childCount(), 0);
}

TEST(Audio, FinishedSoundsAreCleanedUp) {
    AudioScene s;
    // The clip lasts three frames at 60 a second, a little more at the slowest pitch, so it still
    // plays after one frame and is long over after the twenty below.
    Ref<AudioSource> source = s.audio->MakeSound(Tone("tick", 0.05f), {0, 0}, nullptr, 1, 128);
    s.Frames();
    EXPECT_EQ(s.audio->playingCount(), 1);
    s.Frames(20);
    EXPECT_FALSE(source);
    EXPECT_EQ(s.audio->playingCount(), 0);
    EXPECT_EQ(s.group->transform().childCount(), 0);
}

TEST(Audio, GluedSoundFollowsItsLeaderUntilTheLeaderGoes) {
    AudioScene s;
    GameObject* leader = GameObject::Create("Leader");
    leader->transform().SetPosition({2, 0, 0});
    // Glued half a unit to the right of the leader at x 2. When the leader moves to (4, 1), the
    // sound belongs at (4.5, 1).
    AudioSource* offset = s.audio->MakeSound(Tone("a", 5), {2.5f, 0}, &leader->transform(), 1, 128);
    // The origin is an ordinary point and must not be taken to mean that no position was given.
    // The offset from the leader is (-2, 0), so the sound ends up at (2, 1).
    AudioSource* origin = s.audio->MakeSound(Tone("b", 5), {0, 0}, &leader->transform(), 1, 128);
    leader->transform().SetPosition({4, 1, 0});
    s.Frames();
    EXPECT_NEAR(offset->transform().position().x, 4.5f, 1e-4f);
    EXPECT_NEAR(offset->transform().position().y, 1, 1e-4f);
    EXPECT_NEAR(origin->transform().position().x, 2, 1e-4f) << "started at the origin, moves as the leader did";
    EXPECT_NEAR(origin->transform().position().y, 1, 1e-4f);

    Destroy(leader);
    s.Frames();
    // The sound outlives its leader: it is neither destroyed with it nor moved elsewhere.
    EXPECT_NEAR(offset->transform().position().x, 4.5f, 1e-4f) << "stays where it last was";
}

TEST(Audio, MixerLevelsFollowTheOptionsAndTheTimeScale) {
    AudioScene s;
    OptionsPanel::SoundsVolume = -20;
    OptionsPanel::AmbientVolume = -5;
    Time::SetTimeScale(0.5f);
    // The service passes the options and the time scale on to the mixers once a frame, so a change
    // can be read back only after a frame has run.
    s.Frames();
    float effectsVolume = 0, ambientVolume = 0, effectsPitch = 0;
    ASSERT_TRUE(AudioMixer::effects().GetFloat("Volume", effectsVolume));
    ASSERT_TRUE(AudioMixer::ambient().GetFloat("Volume", ambientVolume));
    ASSERT_TRUE(AudioMixer::effects().GetFloat("Pitch", effectsPitch));
    EXPECT_FLOAT_EQ(effectsVolume, -20);
    EXPECT_FLOAT_EQ(ambientVolume, -5);
    EXPECT_FLOAT_EQ(effectsPitch, 0.5f);

    // Only the ambient option changes, which shows that the two levels are not mixed up.
    OptionsPanel::AmbientVolume = -30;
    s.Frames();
    ASSERT_TRUE(AudioMixer::effects().GetFloat("Volume", effectsVolume));
    EXPECT_FLOAT_EQ(effectsVolume, -20) << "the ambient option leaves the effects alone";

    // Paused: the effects stall, the interface's clicks play on at their own pitch, as loud as the effects.
    Time::SetTimeScale(0);
    s.Frames();
    float interfaceVolume = 0, interfacePitch = 0;
    ASSERT_TRUE(AudioMixer::effects().GetFloat("Pitch", effectsPitch));
    ASSERT_TRUE(AudioMixer::ui().GetFloat("Volume", interfaceVolume));
    ASSERT_TRUE(AudioMixer::ui().GetFloat("Pitch", interfacePitch));
    EXPECT_FLOAT_EQ(effectsPitch, 0);
    EXPECT_FLOAT_EQ(interfacePitch, 1);
    // The ambient level is -30 by now, so -20 can only have come from the option for the effects.
    EXPECT_FLOAT_EQ(interfaceVolume, -20);
}

TEST(Audio, RandomPickChoosesAmongTheClipsAndIgnoresAnEmptyList) {
    AudioScene s;
    // An empty list gives null and starts nothing.
    EXPECT_EQ(s.audio->MakeRandomlyPickedSound({}, {0, 0}, nullptr, 1, 255), nullptr);
    std::vector<AudioClip> clips = {Tone("one", 1), Tone("two", 1), Tone("three", 1)};
    // No frame runs in between, so all sixty sounds hold their slots at once. The assertion needs
    // AudioSystem::kMaxSounds to be at least sixty, as a full system refuses sounds of equal
    // priority.
    for (int i = 0; i < 60; ++i) ASSERT_NE(s.audio->MakeRandomlyPickedSound(clips, {0, 0}, nullptr, 1, 255), nullptr);
    for (const char* name : {"one", "two", "three"}) {
        // Asked before at(), which would throw for a clip that was never picked.
        ASSERT_TRUE(s.audio->startedCounts().count(name)) << name;
        // Sixty picks among three clips give about twenty each, so more than five leaves ample
        // room for chance while still catching a clip that is hardly ever chosen.
        EXPECT_GT(s.audio->startedCounts().at(name), 5) << name;
    }
}

TEST(RandomPitch, GivesItsOwnPlayerARandomPitchAndStartsIt) {
    AudioScene s;
    float low = 10, high = -10;
    for (int i = 0; i < 30; ++i) {
        GameObject* go = GameObject::Create("Engine Hum");
        // Switched off while it is put together, so that the clip and both components are in place
        // when the object comes alive.
        go->SetActive(false);
        auto* source = go->AddComponent<AudioSource>();
        source->SetClip(Tone("hum", 2));
        go->AddComponent<Korvane::RandomPitch>();
        go->SetActive(true);
        EXPECT_FALSE(source->isPlaying()) << "not before its first frame";
        s.Frames();
        EXPECT_TRUE(source->isPlaying());
        low = std::min(low, source->pitch());
        high = std::max(high, source->pitch());
    }
    EXPECT_GE(low, 0.9f);
    EXPECT_LE(high, 1.1f);
    EXPECT_GT(high - low, 0.05f);
}

TEST(Audio, ImpactsNeverSilenceABoneBreakWhenTheVoicesRunOut) {
    AudioScene s;
    AudioClip impact = Tone("impact", 2), bone = Tone("bone", 2);
    std::vector<AudioSource*> impacts;
    // Forty impacts of the least important priority are more than can be heard at once, so some
    // have to become virtual: they keep their player but go unheard.
    for (int i = 0; i < 40; ++i) impacts.push_back(s.audio->MakeSound(impact, {0, 0}, nullptr, 1, 255));
    // Started last on purpose: if voices went to whoever came first, this would be the sound to
    // lose out.
    AudioSource* crack = s.audio->MakeSound(bone, {0, 0}, nullptr, 1, 128);   // the last to start
    s.Frames();
    EXPECT_FALSE(crack->isVirtual()) << "the bone break is heard";
    int heard = 0;
    for (AudioSource* a : impacts) heard += a->isVirtual() ? 0 : 1;
    // If all forty were heard there would have been no shortage, and the check on the bone break
    // would prove nothing.
    EXPECT_LT(heard, 40) << "some impacts had to give way";
    EXPECT_GT(heard, 0);
}

TEST(Audio, ARequestThatCannotPlayMakesNoPlayerButIsCounted) {
    AudioScene s;
    AudioClip hum = Tone("hum", 5), impact = Tone("impact", 1), crack = Tone("crack", 1);
    // Fills every slot with sounds of five seconds, so none of them ends during the test and frees
    // a place.
    for (int i = 0; i < AudioSystem::kMaxSounds; ++i) ASSERT_NE(s.audio->MakeSound(hum, {0, 0}, nullptr, 1, 128), nullptr);
    // Taken once the slots are full; the refused requests below must leave this number as it is.
    size_t players = s.group->transform().children().size();
    GameObject* leader = GameObject::Create("Leader");
    // A refused request returns null, so callers have to check the result before using it.
    // Priority 255 cannot push out 128.
    EXPECT_EQ(s.audio->MakeSound(impact, {1, 0}, &leader->transform(), 1, 255), nullptr)
        << "every slot holds a more important sound";
    EXPECT_EQ(s.audio->MakeSound(hum, {1, 0}, nullptr, 1, 128), nullptr) << "or an equally important one";
    EXPECT_EQ(s.group->transform().children().size(), players) << "no player was made for them";
    // A refusal still goes into the counts and the list of recent requests, so these tell what was
    // asked for and not what was heard.
    EXPECT_EQ(s.audio->startedCounts().at("impact"), 1);
    EXPECT_EQ(s.audio->recentRequests().back().clip, "hum");
    EXPECT_EQ(s.audio->startedCounts().at("hum"), AudioSystem::kMaxSounds + 1);

    // Priority 64 is ahead of the hums' 128, so one of them is stopped to make room.
    AudioSource* bone = s.audio->MakeSound(crack, {0, 0}, nullptr, 1, 64);
    ASSERT_NE(bone, nullptr);
    EXPECT_TRUE(bone->isPlaying()) << "a more important sound still gets in";
    s.Frames();
    // One sound out and one in leaves the total unchanged, but only after the frame in which the
    // service drops the hum that was stopped.
    EXPECT_EQ(s.audio->playingCount(), AudioSystem::kMaxSounds) << "the hum that gave way is cleaned up";
}

namespace {
// Notes the order in which the service removes the sounds' objects.
struct RemovalLog : Component {
    // Shared by all instances, so it has to be emptied before each part of a test that reads it.
    static inline std::vector<std::string> removed;
    void OnRemovalRequested() override { removed.push_back(gameObject().name()); }
};
}  // namespace

TEST(Audio, EverySoundThatStopsGoesThatFrameInTheOrderTheyStarted) {
    AudioScene s;
    RemovalLog::removed.clear();
    std::vector<AudioSource*> made;
    // The position in this list is the index into made below, so made[2] is the paused sound and
    // made[7] the unpaused one.
    for (const char* name : {"ends", "restarted", "paused", "kept", "stopped", "disabled", "destroyed", "unpaused"}) {
        float length = std::string(name) == "ends" ? 0.05f : 5;
        made.push_back(s.audio->MakeSound(Tone(name, length), {0, 0}, nullptr, 1, 128));
        made.back()->gameObject().AddComponent<RemovalLog>();
    }
    s.Frames();
    ASSERT_EQ(s.audio->playingCount(), 8);
    ASSERT_TRUE(RemovalLog::removed.empty());
    // Stopped in another order than they started, between two frames.
    made[7]->Pause();
    Destroy(&made[6]->gameObject());   // by someone else: the service lets go of it without removing it again
    made[5]->SetEnabled(false);
    made[4]->Stop();
    made[2]->Pause();
    // Stopped and started again before the service gets a frame. What counts is the state it finds
    // then, so the sound is kept.
    made[1]->Stop();
    made[1]->Play();
    made[7]->UnPause();
    // Long enough for the clip of 0.05 seconds to run out. The entry for the destroyed sound comes
    // first because the test removes it itself. The service then removes paused, stopped and
    // disabled in starting order, 2, 4, 5, although they were halted in the order 5, 4, 2.
    s.Frames(5);
    // The one that ran out finished a frame or two later than the others stopped.
    EXPECT_EQ(RemovalLog::removed, (std::vector<std::string>{"destroyed", "paused", "stopped", "disabled", "ends"}));
    EXPECT_EQ(s.audio->playingCount(), 3) << "the restarted, the untouched and the unpaused sound play on";
    for (size_t i : {1u, 3u, 7u}) EXPECT_TRUE(made[i]->isPlaying()) << made[i]->gameObject().name();
    // A sound that gave way to a more important one is asked too.
    made[3]->SetPriority(255);
    AudioClip hum = Tone("hum", 5);
    // Three sounds still play, so this many hums fill the system exactly.
    for (int i = 0; i < AudioSystem::kMaxSounds - 3; ++i)
        ASSERT_NE(s.audio->MakeSound(hum, {0, 0}, nullptr, 1, 128), nullptr);
    RemovalLog::removed.clear();
    // Of the sounds now playing, the one called kept is the least important at 255, so it is the
    // one that yields to priority 64.
    ASSERT_NE(s.audio->MakeSound(Tone("crack", 1), {0, 0}, nullptr, 1, 64), nullptr);
    s.Frames();
    EXPECT_EQ(RemovalLog::removed, std::vector<std::string>{"kept"});
}

TEST(Audio, AGluedSoundIsPutBackAtItsLeaderWhateverMovedIt) {
    AudioScene s;
    GameObject* leader = GameObject::Create("Leader");
    leader->transform().SetPosition({2, 0, 0});
    AudioSource* glued = s.audio->MakeSound(Tone("a", 5), {3, 0}, &leader->transform(), 1, 128);
    // Reads the position in the world, not relative to the group, so moving the group cannot hide
    // a mistake.
    auto at = [&] { return Vector2(glued->transform().position()); };
    struct Step {
        const char* what;
        std::function<void()> move;
        Vector2 expected;
    };
    // The steps build on one another. The sound starts one unit to the right of the leader at (2,
    // 0). A turn by 90 degrees carries that offset from (1, 0) to (0, 1), giving (2, 1), and
    // doubling the scale stretches it to (0, 2), giving (2, 2).
    const Step steps[] = {
        {"nothing moved", [] {}, {3, 0}},
        {"the leader turned", [&] { leader->transform().SetRotation(90); }, {2, 1}},
        {"the sound was moved by hand", [&] { glued->transform().SetPosition({50, 50, 0}); }, {2, 1}},
        {"the sounds' group moved", [&] { s.group->transform().SetPosition({-7, 3, 0}); }, {2, 1}},
        {"the leader was scaled", [&] { leader->transform().SetLocalScale({2, 2, 1}); }, {2, 2}},
        {"nothing moved again", [] {}, {2, 2}},
    };
    for (const Step& step : steps) {
        // The change is made between frames, and the frame that follows has to put the sound back
        // in its place.
        step.move();
        s.Frames();
        EXPECT_NEAR(at().x, step.expected.x, 1e-4f) << step.what;
        EXPECT_NEAR(at().y, step.expected.y, 1e-4f) << step.what;
    }
}

TEST(Audio, ACopyOfTheServiceStartsWithoutTheOriginalsSounds) {
    AudioScene s;
    Ref<AudioSource> tick = s.audio->MakeSound(Tone("tick", 0.05f), {0, 0}, nullptr, 1, 128);
    s.Frames();
    // Copied while a sound is playing, so that the original's list has an entry which the copy
    // must not take over.
    Audio* copy = Instantiate(s.audio->gameObject())->GetComponent<Audio>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->playingCount(), 0);
    EXPECT_EQ(s.audio->playingCount(), 1);
    Ref<AudioSource> own = copy->MakeSound(Tone("tock", 0.05f), {0, 0}, nullptr, 1, 128);
    // Both services run in the same scene, and each has to clean up its own finished sound within
    // these frames.
    s.Frames(20);
    EXPECT_FALSE(tick) << "the original still cleans up its own";
    EXPECT_FALSE(own) << "and the copy its own";
    EXPECT_EQ(s.audio->playingCount(), 0);
    EXPECT_EQ(copy->playingCount(), 0);
}
