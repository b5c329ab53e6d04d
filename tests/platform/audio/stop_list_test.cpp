// A service that keeps many players learns which of them may have stopped from the list they report to.
#include "audio_fixture.h"
#include "platform/scene/game_object.h"
#include "platform/scene/templates.h"
#include <functional>
#include <memory>

using namespace audio_test;

namespace {
// Take moves the reported ids out of the list, so each call returns what was reported since the
// call before it. The tests use that to check one stretch of play at a time.
std::vector<uint64_t> Taken(AudioStopList& list) {
    std::vector<uint64_t> ids;
    list.Take(ids);
    return ids;
}
}  // namespace

TEST(AudioStopList, EveryWayOfStoppingIsReportedAndNothingElse) {
    // reported says whether act must leave the id in the list. The clip is 2000 frames long and
    // 256 are played first, so pulling 3000 more runs past its end while pulling 1000 stops at
    // 1256, still playing.
    struct Case {
        const char* what;
        std::function<void(AudioFixture&, AudioSource*)> act;
        bool reported;
    };
    const Case cases[] = {
        {"runs out", [](AudioFixture& f, AudioSource*) { f.Pull(3000); }, true},
        {"stopped", [](AudioFixture&, AudioSource* s) { s->Stop(); }, true},
        {"paused", [](AudioFixture&, AudioSource* s) { s->Pause(); }, true},
        {"disabled", [](AudioFixture&, AudioSource* s) { s->SetEnabled(false); }, true},
        {"object removed", [](AudioFixture&, AudioSource* s) { Destroy(&s->gameObject()); }, true},
        {"another clip", [](AudioFixture&, AudioSource* s) { s->SetClip(Ramp(500, "other")); }, true},
        {"device closed", [](AudioFixture&, AudioSource*) { AudioSystem::Close(); }, true},
        {"plays on", [](AudioFixture& f, AudioSource*) { f.Pull(1000); }, false},
        {"restarted", [](AudioFixture&, AudioSource* s) { s->Play(); }, false},
        {"settings changed", [](AudioFixture&, AudioSource* s) {
             s->SetVolume(0.5f);
             s->SetPitch(1.5f);
             s->SetTime(0.01f);
             s->SetPriority(3);
         }, false},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, because some cases close the device or destroy the
        // object.
        AudioFixture f;
        auto list = std::make_shared<AudioStopList>();
        AudioSource* s = f.Source(Ramp(2000));
        s->ReportStopsTo(list, 42);
        s->Play();
        f.Pull(256);
        ASSERT_TRUE(Taken(*list).empty()) << c.what << ": starting is no stop";
        c.act(f, s);
        // Comparing the whole vector also catches a stop that is reported twice.
        EXPECT_EQ(Taken(*list), c.reported ? std::vector<uint64_t>{42} : std::vector<uint64_t>{}) << c.what;
        EXPECT_TRUE(Taken(*list).empty()) << c.what << ": taken once";
    }
}

TEST(AudioStopList, APausedOrStoppedPlayerIsNotReportedAgainAndACopyReportsNowhere) {
    AudioFixture f;
    auto list = std::make_shared<AudioStopList>();
    AudioSource* s = f.Source(Ramp(2000));
    s->ReportStopsTo(list, 7);
    s->Play();
    // The first Pause reports 7. The second finds the player already paused and adds nothing, and
    // neither does UnPause.
    s->Pause();
    s->Pause();
    s->UnPause();
    EXPECT_EQ(Taken(*list), std::vector<uint64_t>{7});
    GameObject* copy = Instantiate(s->gameObject());
    AudioSource* twin = copy->GetComponent<AudioSource>();
    twin->Play();
    twin->Stop();
    s->Stop();
    s->Stop();
    // The single 7 comes from the first Stop of the original, which was playing again after
    // UnPause. An entry from the twin would make the list longer.
    EXPECT_EQ(Taken(*list), std::vector<uint64_t>{7});
}

TEST(AudioStopList, APlayerThatGivesWayToAMoreImportantSoundIsReported) {
    AudioFixture f;
    auto list = std::make_shared<AudioStopList>();
    AudioClip clip = Constant(0.001f, 48000);
    AudioSource* least = f.Source(clip, {}, 1, 255);
    least->ReportStopsTo(list, 1);
    least->Play();
    // Starts at 1 because the least important sound already holds one place, so this fills the
    // system exactly to kMaxSounds. No audio is pulled, so no clip can run out and confuse the
    // result.
    for (int i = 1; i < AudioSystem::kMaxSounds; ++i) f.Source(clip, {}, 1, 128)->Play();
    ASSERT_TRUE(Taken(*list).empty());
    f.Source(clip, {}, 1, 0)->Play();
    EXPECT_FALSE(least->isPlaying());
    EXPECT_EQ(Taken(*list), std::vector<uint64_t>{1});
    // The list outlives the service that made it and the players that report to it, in either order.
    std::weak_ptr<AudioStopList> weak = list;
    list.reset();
    EXPECT_FALSE(weak.expired()) << "the player still holds it";
    Destroy(&least->gameObject());
    // The list is expected to be gone only after a frame has run, not straight after Destroy.
    f.Frame();
    EXPECT_TRUE(weak.expired());
}
