// Background music: tracks follow one another from the one after a random start, wrapping round; a single track
// repeats; a track made on demand is waited for without holding up a frame.
#include "core/playlist.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/random.h"
#include "support/scene_fixture.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using Korvane::Playlist;
using Korvane::testing::SceneFixture;

namespace {

// Runs a playlist frame by frame in a small scene and reads what it does from the audio source's
// clip and the playlist's own index and position fields. MusicScene puts the clips in place before
// waking the component, and the first Frames call then starts a track. Ready clips come from
// Track, at 8000 samples a second; clips made on demand wrap a maker that bumps an atomic counter,
// so a test can tell when making has finished. Scene time moves only with Frames, while making
// takes real time, so those tests also sleep between frames.
AudioClip Track(const std::string& name, float seconds) {
    return AudioClip::Create(name, 1, 8000, std::vector<float>(static_cast<size_t>(seconds * 8000), 0.1f));
}

struct MusicScene : SceneFixture {
    explicit MusicScene(std::vector<AudioClip> clips) {
        GameObject* go = GameObject::Create("Music");
        // The object stays inactive until the clips are assigned, so the playlist never wakes with
        // an empty list by accident.
        go->SetActive(false);
        source = go->AddComponent<AudioSource>();
        playlist = go->AddComponent<Playlist>();
        playlist->_audioClips = std::move(clips);
        go->SetActive(true);
    }
    AudioSource* source = nullptr;
    Playlist* playlist = nullptr;
};

}  // namespace

TEST(Playlist, TracksFollowEachOtherFromTheOneAfterTheRandomStart) {
    std::set<std::string> firsts;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        MusicScene s({Track("a", 0.2f), Track("b", 0.2f), Track("c", 0.2f)});
        // Seeding before the first frame makes a start drawn in that frame repeatable for this
        // seed.
        Random::InitState(seed);
        s.Frames();
        ASSERT_TRUE(s.source->isPlaying());
        std::string first = s.source->clip().name();
        firsts.insert(first);
        // Whatever the start, the order wraps round a, b, c.
        const std::string order = "abc";
        // With a start on "b", at is 1: the four steps expect c, a, b, c, and the final index is
        // (1 + 4) % 3 = 2, which is "c".
        size_t at = order.find(first);
        for (int track = 1; track <= 4; ++track) {
            std::string expected(1, order[(at + static_cast<size_t>(track)) % 3]);
            bool reached = false;
            // Forty frames are about 0.67 s at 60 a second, ample for a 0.2 s track to end.
            for (int i = 0; i < 40 && !reached; ++i) {
                s.Frames();
                reached = s.source->clip().name() == expected;
            }
            EXPECT_TRUE(reached) << "track " << track << " after " << first << " should be " << expected;
        }
        EXPECT_EQ(s.playlist->_currentTrackIndex, static_cast<int>((at + 4) % 3));
    }
    EXPECT_GT(firsts.size(), 1u) << "the start is random";
}

TEST(Playlist, ASingleTrackRepeatsAndItsPositionIsShown) {
    MusicScene s({Track("only", 0.25f)});
    s.Frames();
    EXPECT_TRUE(s.source->isPlaying());
    // The final position is the clip's length in seconds.
    EXPECT_FLOAT_EQ(s.playlist->_currentFinalPosition, 0.25f);
    float highest = 0;
    int restarts = 0;
    float last = 0;
    for (int i = 0; i < 60; ++i) {
        s.Frames();
        // A frame between the end and the restart may find the source silent, but then the shown
        // position has to be zero.
        EXPECT_TRUE(s.source->isPlaying() || s.playlist->_currentTrackPosition == 0) << "frame " << i;
        // A restart shows as the position falling back; the 0.01 margin keeps rounding from
        // counting as one.
        if (s.playlist->_currentTrackPosition + 0.01f < last) ++restarts;
        last = s.playlist->_currentTrackPosition;
        highest = std::max(highest, last);
    }
    // Four passes fit in the second, so three restarts leave room for frames lost at the turns.
    EXPECT_GE(restarts, 3) << "one second of a quarter-second track";
    EXPECT_GT(highest, 0.1f);
    EXPECT_EQ(s.source->clip().name(), "only");
}

TEST(Playlist, NoTracksPlayNothing) {
    MusicScene s({});
    s.Frames(5);
    EXPECT_FALSE(s.source->isPlaying());
}

TEST(Playlist, ATrackMadeOnDemandStartsOnceMadeAndTheNextIsMadeWhileItPlays) {
    // Tracks whose making waits for the test's word (or gives up after five seconds).
    std::atomic<bool> go{false};
    // Counted as a maker finishes, not as it begins. Both atomics are declared before the scene
    // and so outlive it.
    std::atomic<int> made{0};
    // The name is captured by value because the parameter is gone by the time the maker runs; the
    // flags are shared by reference.
    auto track = [&](const char* name) {
        return AudioClip::OnDemand(name, [&, name](const std::atomic<bool>& cancelled) {
            for (int i = 0; i < 5000 && !go && !cancelled; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++made;
            return Track(name, 0.5f);
        });
    };
    MusicScene s({track("a"), track("b")});
    s.Frames(3);
    EXPECT_FALSE(s.source->isPlaying()) << "a track not made yet is not started";
    EXPECT_EQ(made, 0) << "the frames went on while it was being made";
    go = true;
    for (int i = 0; i < 500 && !s.source->isPlaying(); ++i) {
        s.Frames();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(s.source->isPlaying());
    const std::string first = s.source->clip().name();
    for (int i = 0; i < 500 && made < 2; ++i) {
        s.Frames();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(made, 2) << "the next track is made while the first plays";
    // The same clip is still on the source, so making the second did not cut the first short.
    EXPECT_EQ(s.source->clip().name(), first);
}

TEST(Playlist, TheNextTrackIsMadeOnlyInTheLastSecondsOfTheCurrentOne) {
    // A long track, then one made on demand: the second is not made until the first has less than
    // kMakeAheadSeconds left.
    const float length = Playlist::kMakeAheadSeconds + 1;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        std::atomic<int> made{0};
        AudioClip next = AudioClip::OnDemand("next", [&](const std::atomic<bool>&) {
            ++made;
            return Track("next", 0.5f);
        });
        MusicScene s({Track("long", length), next});
        Random::InitState(seed);
        s.Frames();
        if (s.source->clip().name() != "long") continue;   // the random start has to fall on the other
        s.Frames(3);
        EXPECT_EQ(made, 0) << "with more than kMakeAheadSeconds to go, the next track waits";
        // Leaves kMakeAheadSeconds less half a second to play, just inside the window.
        s.source->SetTime(length - Playlist::kMakeAheadSeconds + 0.5f);
        for (int i = 0; i < 500 && made == 0; ++i) {
            s.Frames();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(made, 1) << "near the end it is made";
        return;
    }
    FAIL() << "no seed started on the long track";
}
