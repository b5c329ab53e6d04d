// What a sound player puts out: forward and backward, stalled, paused, looped, cut short, at full volume.
#include "audio_fixture.h"
#include <functional>

using namespace audio_test;

TEST(AudioPlayback, ForwardPlaysTheClipSampleForSampleThenStops) {
    AudioFixture f;
    AudioClip clip = Ramp(1000);
    AudioSource* s = f.Source(clip);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // 200 frames more than the clip has, so the silence after its end is captured too.
    auto out = f.Pull(1200);
    auto l = Left(out), r = Right(out);
    for (int i = 0; i < 1000; ++i) {
        // A centred mono sound reaches both ears at full gain, and one started at the clip's
        // beginning gets no fade-in, so even frame 0 matches.
        ASSERT_FLOAT_EQ(l[i], clip.data()[i]) << "frame " << i;
        ASSERT_FLOAT_EQ(r[i], clip.data()[i]) << "frame " << i;
    }
    EXPECT_EQ(Peak(l, 1000), 0.0f) << "nothing after the clip's end";
    EXPECT_FALSE(s->isPlaying());
    // isPlaying() is false as soon as the mix has run out of clip; the rewound time and the sound
    // count are looked at after Update().
    AudioSystem::Update();
    EXPECT_EQ(s->time(), 0.0f) << "time goes back to the start once finished";
    EXPECT_EQ(AudioSystem::stats().sounds, 0);
}

TEST(AudioPlayback, ReversePlaysTheSamplesBackwards) {
    AudioFixture f;
    AudioClip clip = Ramp(1000);
    auto data = clip.data();
    // expectFrames counts output frames: at half speed the position goes 999, 998.5, down to 0,
    // which is 999 * 2 + 1 = 1999; from frame 500 down to 0 there are 501. A start time of 0 with
    // a negative pitch means the last frame.
    struct Case { float pitch; float startTime; int expectFrames; };
    // pitch -1 from the end; half speed backwards takes twice as long; a start point plays back from there.
    for (auto c : {Case{-1, 0, 1000}, Case{-0.5f, 0, 1999}, Case{-1, 500.0f / kRate, 501}}) {
        AudioSource* s = f.Source(clip);
        s->SetPitch(c.pitch);
        s->SetTime(c.startTime);
        s->Play();
        auto l = Left(f.Pull(2400));
        // The ramp has no zero sample, so the first zero is where the sound ended.
        int heard = 0;
        while (heard < static_cast<int>(l.size()) && l[heard] != 0.0f) ++heard;
        EXPECT_EQ(heard, c.expectFrames) << "pitch " << c.pitch << " from " << c.startTime;
        EXPECT_EQ(Peak(l, static_cast<size_t>(heard)), 0.0f) << "pitch " << c.pitch;
        // From the end the clip's own edge is heard at once; from a point inside it comes in on a 5 ms fade.
        int first = c.startTime > 0 ? 500 : 999;
        int fade = c.startTime > 0 ? 240 : 0;
        if (fade == 0) {
            EXPECT_FLOAT_EQ(l[0], data[first]) << "pitch " << c.pitch << " starts at the far end";
        }
        // Played backwards the ramp must fall at every step; the fade-in is skipped because its
        // rising gain works against that.
        for (int i = fade + 1; i < heard; ++i) ASSERT_LT(l[i], l[i - 1]) << "pitch " << c.pitch << " frame " << i;
        // At -0.5 every second frame lies between two samples, so exact values are compared at -1
        // alone. Within the fade just an upper bound holds.
        if (c.pitch == -1)
            for (int i = 0; i < heard; ++i) {
                if (i < fade)
                    ASSERT_LE(l[i], data[first - i]) << "frame " << i;
                else
                    ASSERT_NEAR(l[i], data[first - i], 1e-6f) << "frame " << i;
            }
        EXPECT_FALSE(s->isPlaying()) << "pitch " << c.pitch;
    }
}

TEST(AudioPlayback, PitchZeroStallsAndResumesWhereItStopped) {
    struct Case { const char* what; bool viaGroup; };
    for (auto c : {Case{"source pitch", false}, Case{"effects group pitch", true}}) {
        AudioFixture f;
        AudioClip clip = Ramp(48000);
        AudioSource* s = f.Source(clip);
        s->SetOutputAudioMixerGroup(&AudioMixer::effects());
        s->Play();
        f.Pull(4800);
        // Both ways of setting the pitch to 0 must act alike, so the rest of the test doesn't
        // depend on which one is used.
        auto stall = [&](float p) {
            if (c.viaGroup)
                AudioMixer::SetFloat("effects", "Pitch", p);
            else
                s->SetPitch(p);
        };
        stall(0);
        f.Pull(480);  // the 5 ms fade to silence
        // Read after the fade has passed, so it is the position the sound really stopped at.
        float held = s->time();
        auto quiet = f.Pull(9600);
        EXPECT_EQ(Peak(quiet), 0.0f) << c.what << ": a stalled sound is silent";
        EXPECT_FLOAT_EQ(s->time(), held) << c.what << ": time stands still";
        EXPECT_TRUE(s->isPlaying()) << c.what;
        stall(1);
        auto again = Left(f.Pull(4800));
        // It picks up at the held position: after the fade-in, the ramp continues from there.
        int at = static_cast<int>(std::lround(held * kRate));
        // Frame 1000 is well past the 240-frame fade-in. Neighbouring ramp samples differ by 0.5 /
        // 48000, about 1.04e-5, so the tolerance is just under one frame of drift.
        EXPECT_NEAR(again[1000], clip.data()[at + 1000], 1e-5f) << c.what;
        EXPECT_NEAR(s->time(), held + 0.1f, 1e-3f) << c.what;
    }
}

TEST(AudioPlayback, ExcerptRemovedAfterHalfASecondOfGameTimeStopsOnTime) {
    AudioFixture f(/*autoMix=*/true);
    AudioClip clip = Sine(440, 0.5f, 3.0f, "long");
    f.Frame();
    AudioSource* s = f.Source(clip);
    // 1.3 s of the 3 s clip remain, so it can't end by itself before the removal at 0.5 s.
    s->SetTime(1.7f);
    s->Play();
    // Half a second of game time is 32 frames of 1/64 s; each one mixes 750 audio frames, so the
    // cut falls near 24000.
    Destroy(&s->gameObject(), 0.5f);
    // The buffer holds two floats per frame and already has the output of the earlier Frame().
    size_t startAt = AudioSystem::captured().size() / 2;
    for (int i = 0; i < 64; ++i) f.Frame(1.0 / 64);  // exact in binary, so the removal is due on a frame
    auto l = Left(AudioSystem::captured());
    // A sine keeps crossing zero, so the last audible sample is searched for, not the first silent
    // one.
    size_t last = 0;
    for (size_t i = startAt; i < l.size(); ++i)
        if (std::fabs(l[i]) > 1e-6f) last = i;
    double heard = static_cast<double>(last + 1 - startAt) / kRate;
    // 0.006 s is 288 frames, which leaves room for a 240-frame fade-out.
    EXPECT_NEAR(heard, 0.5, 0.006) << "heard for " << heard << " s";
    // The first sample is the clip at 1.7 s, faded in.
    EXPECT_EQ(AudioSystem::stats().sounds, 0);
    EXPECT_EQ(AudioSystem::stats().slotsInUse, 0);
}

TEST(AudioPlayback, PauseHoldsThePlaceAndLoopWrapsAround) {
    AudioFixture f;
    AudioClip clip = Ramp(1000);
    AudioSource* s = f.Source(clip);
    s->SetLoop(true);
    s->Play();
    f.Pull(2500);
    EXPECT_TRUE(s->isPlaying()) << "a looping sound keeps playing";
    EXPECT_NEAR(s->time() * kRate, 500, 1) << "after two and a half rounds it is half way";
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    // Lets the fade-out finish before the held position is read.
    f.Pull(480);
    float held = s->time();
    EXPECT_EQ(Peak(f.Pull(2000)), 0.0f);
    EXPECT_FLOAT_EQ(s->time(), held);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    // One whole round of the clip, so the top of the ramp near 0.5 comes by after the fade-in.
    auto l = Left(f.Pull(1000));
    EXPECT_GT(Peak(l), 0.4f);
}

TEST(AudioPlayback, VolumeAboveOnePlaysAtFullAndStopsWithoutAClick) {
    AudioFixture f;
    AudioClip clip = Constant(0.5f, 48000);
    AudioSource* loud = f.Source(clip, {}, 2.0f);
    EXPECT_FLOAT_EQ(loud->volume(), 2.0f) << "the value is kept as given";
    loud->Play();
    auto l = Left(f.Pull(100));
    EXPECT_FLOAT_EQ(l[50], 0.5f);
    // isPlaying() turns false at once, while the mixer still plays out the fade, so the slot is
    // held until a later Update().
    loud->Stop();
    EXPECT_FALSE(loud->isPlaying());
    auto tail = Left(f.Pull(480));
    float biggestStep = 0;
    // Starts from the last frame before the stop, so a jump at the seam counts. Falling from 0.5
    // over 240 frames takes about 0.002 a frame; a hard cut would be 0.5.
    float prev = l.back();
    for (float v : tail) {
        biggestStep = std::max(biggestStep, std::fabs(v - prev));
        prev = v;
    }
    EXPECT_EQ(tail.back(), 0.0f);
    EXPECT_LT(biggestStep, 0.01f) << "the stop ramps down instead of jumping to silence";
    AudioSystem::Update();
    EXPECT_EQ(AudioSystem::stats().slotsInUse, 0) << "the slot is back once the fade is over";
}

TEST(AudioPlayback, NothingToPlayDoesNothing) {
    AudioFixture f;
    AudioSource* none = f.Source(AudioClip{});
    none->Play();
    EXPECT_FALSE(none->isPlaying());
    AudioSource* off = f.Source(Ramp(100));
    off->SetEnabled(false);
    off->Play();
    EXPECT_FALSE(off->isPlaying());
    AudioSource* playing = f.Source(Ramp(48000));
    playing->Play();
    playing->gameObject().SetActive(false);
    EXPECT_FALSE(playing->isPlaying()) << "deactivating the object stops its sound";
    // Pull returns interleaved values, so index 500 is frame 250, just past the length of a 5 ms
    // fade.
    EXPECT_EQ(Peak(f.Pull(1000), 500), 0.0f);
}

TEST(AudioPlayback, OutOfRangeSettingsAreHeldInRangeAndNonsenseIsRefused) {
    AudioFixture f;
    AudioSource* s = f.Source(Ramp(48000));  // one second
    s->SetVolume(0.5f);
    s->SetPitch(0.8f);
    s->SetTime(0.25f);
    s->SetMinDistance(3);
    s->SetMaxDistance(30);
    // Not a number and infinity change nothing: the last good value stays.
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        s->SetVolume(bad);
        s->SetPitch(bad);
        s->SetTime(bad);
        s->SetMinDistance(bad);
        s->SetMaxDistance(bad);
        s->SetSpatialBlend(bad);
        EXPECT_EQ(s->volume(), 0.5f) << bad;
        EXPECT_EQ(s->pitch(), 0.8f) << bad;
        EXPECT_EQ(s->time(), 0.25f) << bad;
        EXPECT_EQ(s->minDistance(), 3.0f) << bad;
        EXPECT_EQ(s->maxDistance(), 30.0f) << bad;
        EXPECT_EQ(s->spatialBlend(), 0.0f) << bad;
    }
    // Numbers outside the range are held at its edge.
    struct Case { const char* what; std::function<void()> set; std::function<float()> get; float expect; };
    // Rows run in order on the same source, and the distances depend on it: the refused 0 leaves
    // the minimum at 3, the maximum of 1 is then lifted to 3, and a minimum of 40 pushes that
    // maximum up to 40.
    const Case cases[] = {
        {"negative volume is silence", [&] { s->SetVolume(-2); }, [&] { return s->volume(); }, 0},
        {"volume above 1 is kept as given", [&] { s->SetVolume(2); }, [&] { return s->volume(); }, 2},
        {"priority below 0", [&] { s->SetPriority(-5); }, [&] { return float(s->priority()); }, 0},
        {"priority above 255", [&] { s->SetPriority(300); }, [&] { return float(s->priority()); }, 255},
        {"pitch above 10", [&] { s->SetPitch(50); }, [&] { return s->pitch(); }, 10},
        {"pitch below -10", [&] { s->SetPitch(-50); }, [&] { return s->pitch(); }, -10},
        {"time past the end", [&] { s->SetTime(5); }, [&] { return s->time(); }, 1},
        {"time before the start", [&] { s->SetTime(-1); }, [&] { return s->time(); }, 0},
        {"a zero minimum distance is refused", [&] { s->SetMinDistance(0); }, [&] { return s->minDistance(); }, 3},
        {"a maximum below the minimum", [&] { s->SetMaxDistance(1); }, [&] { return s->maxDistance(); }, 3},
        {"a minimum above the maximum pushes it", [&] { s->SetMinDistance(40); }, [&] { return s->maxDistance(); },
         40},
        {"spatial blend above 1", [&] { s->SetSpatialBlend(3); }, [&] { return s->spatialBlend(); }, 1},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(c.get(), c.expect) << c.what;
    }
    // A volume above 1 plays at full, not louder.
    AudioSource* loud = f.Source(Constant(0.5f, 4800));
    loud->SetVolume(3);
    loud->Play();
    auto out = f.Pull(1000);
    EXPECT_FLOAT_EQ(out[2 * 500], 0.5f);
}
