// Loudness and pan from the sound's position relative to the listener.
#include "audio_fixture.h"
#include "platform/scene/game_object.h"
#include <functional>

using namespace audio_test;

namespace {
// Gain per ear relative to the clip's own level: 1 is full loudness.
struct Heard { float left, right; };
Heard HearAt(AudioFixture& f, Vector2 at, Vector2 listener, float blend = 1,
             AudioRolloffMode mode = AudioRolloffMode::Logarithmic) {
    AudioSource* s = f.Source(Constant(0.5f, 48000), at);
    s->SetSpatialBlend(blend);
    s->SetRolloffMode(mode);
    s->SetMinDistance(10);
    s->SetMaxDistance(50);
    // A current listener must exist before the call. Its z of -10 plays no part in the distance:
    // at y 20 the expected gain is 10 / 20, which counts just the x-y plane.
    AudioListener::current()->transform().SetPosition(Vector3(listener, -10));
    s->Play();
    auto out = f.Pull(512);
    // Frame 400 of the interleaved output, divided by the clip's constant 0.5 to leave the gain.
    Heard h{out[2 * 400] / 0.5f, out[2 * 400 + 1] / 0.5f};
    s->Stop();
    // Runs out the stop's fade, so the next call hears its own sound alone.
    f.Pull(512);
    return h;
}
}  // namespace

TEST(AudioPositional, PanFollowsTheSideTheSoundIsOn) {
    AudioFixture f;
    GameObject::Create("Camera")->AddComponent<AudioListener>();
    // For x = 5, pan is 5 / 15 = 1/3 and the left ear gets cos(π/6), about 0.87; for x = 10 it is
    // 1/2 and cos(π/4). The near ear stays at 1.
    struct Case { float x; float left, right; };
    // pan = dx / (|dx| + 10); the far ear gets cos(|pan|·π/2). Positions stay inside the 10-unit full range.
    for (auto c : {Case{0, 1, 1}, Case{5, std::cos(kPi / 6), 1}, Case{-5, 1, std::cos(kPi / 6)},
                   Case{10, std::cos(kPi / 4), 1}, Case{-10, 1, std::cos(kPi / 4)}}) {
        Heard h = HearAt(f, {c.x, 0}, {0, 0});
        EXPECT_NEAR(h.left, c.left, 1e-4f) << "x " << c.x;
        EXPECT_NEAR(h.right, c.right, 1e-4f) << "x " << c.x;
    }
    // The pan comes from the difference: 3 - 8 = -5 puts the sound on the left, though its own x
    // is positive.
    Heard moved = HearAt(f, {3, 0}, {8, 0});
    EXPECT_GT(moved.left, moved.right) << "left of a listener that moved right of it";
    // With a blend of 0, neither the pan nor the roll-off at distance 30 is applied.
    Heard flat = HearAt(f, {30, 0}, {0, 0}, 0);
    EXPECT_NEAR(flat.left, 1, 1e-5f) << "a 2D sound ignores its position";
    EXPECT_NEAR(flat.right, 1, 1e-5f);
}

TEST(AudioPositional, LoudnessFallsWithDistance) {
    AudioFixture f;
    GameObject::Create("Camera")->AddComponent<AudioListener>();
    // Logarithmic gain is min / distance with the distance held in 10..50: 10 / 20 = 0.5, and 200
    // counts as 50, so 0.2 is the floor. Linear falls from 1 at min to 0 at max: (50 - 30) / 40 =
    // 0.5.
    struct Case { float y; AudioRolloffMode mode; float gain; };
    // Straight above the listener, so there is no pan: min 10, max 50.
    for (auto c : {Case{5, AudioRolloffMode::Logarithmic, 1}, Case{20, AudioRolloffMode::Logarithmic, 0.5f},
                   Case{40, AudioRolloffMode::Logarithmic, 0.25f}, Case{200, AudioRolloffMode::Logarithmic, 0.2f},
                   Case{30, AudioRolloffMode::Linear, 0.5f}, Case{60, AudioRolloffMode::Linear, 0}}) {
        Heard h = HearAt(f, {0, c.y}, {0, 0}, 1, c.mode);
        EXPECT_NEAR(h.left, c.gain, 1e-4f) << "distance " << c.y;
        EXPECT_NEAR(h.right, c.gain, 1e-4f) << "distance " << c.y;
    }
}

TEST(AudioPositional, ASoundFollowsItsObjectWhilePlaying) {
    AudioFixture f;
    GameObject::Create("Camera")->AddComponent<AudioListener>();
    AudioSource* s = f.Source(Constant(0.5f, 48000), {-20, 0});
    s->SetSpatialBlend(1);
    s->Play();
    auto before = f.Pull(512);
    EXPECT_GT(before[800], before[801]) << "starts on the left";
    // No Frame() runs here: the next Pull picks up the new position by itself and has 512 frames
    // to settle on the new gains.
    s->transform().SetPosition({20, 0, 0});
    f.Pull(512);
    auto after = f.Pull(256);
    EXPECT_LT(after[200], after[201]) << "heard on the right once its object moved there";
}

TEST(AudioPositional, TheLatestEnabledListenerHearsAndNoListenerMeansCentred) {
    AudioFixture f;
    GameObject* left = GameObject::Create("Left camera");
    left->transform().SetPosition({-30, 0, -10});
    left->AddComponent<AudioListener>();
    GameObject* right = GameObject::Create("Right camera");
    right->transform().SetPosition({30, 0, -10});
    auto* rightEar = right->AddComponent<AudioListener>();
    AudioSource* s = f.Source(Constant(0.5f, 48000 * 4), {0, 0});
    s->SetSpatialBlend(1);
    s->SetMinDistance(100);  // no roll-off in reach: only the pan tells which listener hears
    s->SetMaxDistance(200);
    s->Play();
    // Frame() brings listener changes to the mixer; the sound itself advances in the two pulls,
    // since autoMix is off.
    auto heard = [&] {
        f.Frame();
        f.Pull(512);  // past the gain glide
        auto out = f.Pull(64);
        return Heard{out[0] / 0.5f, out[1] / 0.5f};
    };
    struct Step { const char* what; std::function<void()> change; bool leftLouder; bool centred; };
    // Order matters: each step starts from what the one before left, and the last destroys both
    // listeners, so it must stay last.
    const Step steps[] = {
        {"the last enabled listener (on the right) hears: the sound is on its left", [] {}, true, false},
        {"disabling it hands over to the one on the left", [&] { rightEar->SetEnabled(false); }, false, false},
        {"re-enabling makes it the latest again", [&] { rightEar->SetEnabled(true); }, true, false},
        {"with every listener gone the sound plays centred",
         [&] {
             Destroy(left);
             Destroy(right);
             f.Frame();  // removed at the end of this frame; the next one carries the change to the mixer
         },
         false, true},
    };
    for (const Step& step : steps) {
        step.change();
        Heard h = heard();
        if (step.centred) {
            EXPECT_NEAR(h.left, 1, 1e-4f) << step.what;
            EXPECT_NEAR(h.right, 1, 1e-4f) << step.what;
        } else {
            EXPECT_EQ(h.left > h.right, step.leftLouder) << step.what;
        }
    }
    EXPECT_EQ(AudioListener::current(), nullptr);
}
