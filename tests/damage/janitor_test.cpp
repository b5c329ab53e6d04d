// Stains and debris that remove themselves: the fade and shrink timings from the options, the forced half-second
// removal, and fading away once a joint breaks.
#include "damage/janitor.h"
#include "persistence/options_panel.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/time.h"
#include "support/scene_fixture.h"
#include <gtest/gtest.h>

using namespace engine;
using namespace Korvane;
using Korvane::testing::SceneFixture;

namespace {

// At this step a second is 20 frames, so the five-second default delay is 100 frames and the
// one-second fade is 20 more.
constexpr double kStep = 0.05;   // frame length for these tests: timings land on whole frames

GameObject* StainObject() {
    GameObject* go = GameObject::Create("Stain");
    go->AddComponent<SpriteRenderer>()->sprite = Sprite::Square();
    go->AddComponent<FadeAndDestroy>();
    return go;
}

}  // namespace

TEST(FadeAndDestroy, StainStaysForItsDelayThenFadesOverItsDuration) {
    SceneFixture s;
    // Held through a Ref because it turns false once the object is destroyed. The plain sprite
    // pointer below may be read only while the stain lives.
    Ref<GameObject> stain = StainObject();
    SpriteRenderer* sprite = stain->GetComponent<SpriteRenderer>();
    s.Frames(99, kStep);   // 4.95 s
    EXPECT_FLOAT_EQ(sprite->color.a, 1) << "fully visible through the delay";
    s.Frames(2, kStep);    // the delay is over; the first step shows the starting alpha
    EXPECT_FLOAT_EQ(sprite->color.a, 1);
    // Half a second into the one-second fade, so alpha should be near 0.5. The wide bounds absorb
    // a frame of offset at either end.
    s.Frames(10, kStep);
    EXPECT_LT(sprite->color.a, 0.7f);
    EXPECT_GT(sprite->color.a, 0.3f);
    // Frame 123 is 6.15 s, just past 5 s of delay plus 1 s of fade.
    s.Frames(12, kStep);
    EXPECT_FALSE(static_cast<bool>(stain)) << "gone about a second after the delay";
}

TEST(FadeAndDestroy, WithoutAutomaticRemovalStainsStayUntilForcedOut) {
    SceneFixture s;
    OptionsPanel::RemoveStainsAutomatically = false;
    Ref<GameObject> stain = StainObject();
    // Ten seconds, well beyond the 6 s after which an automatic stain would be gone.
    s.Frames(200, kStep);
    EXPECT_TRUE(static_cast<bool>(stain));
    stain->GetComponent<FadeAndDestroy>()->ForceRemove();
    // A quarter of a second is half of the forced fade. If the usual delay still applied, alpha
    // would be exactly 1 here.
    s.Frames(5, kStep);
    EXPECT_TRUE(static_cast<bool>(stain));
    EXPECT_LT(stain->GetComponent<SpriteRenderer>()->color.a, 0.9f);
    s.Frames(7, kStep);
    EXPECT_FALSE(static_cast<bool>(stain)) << "half a second, no delay";
}

TEST(ShrinkAndDestroy, DebrisShrinksToNothingAroundItsOrigin) {
    SceneFixture s;
    OptionsPanel::GarbageRemovingDelay = 1;
    OptionsPanel::GarbageRemovingDuration = 1;
    Ref<GameObject> gib = GameObject::Create("Gib");
    gib->transform().SetPosition({2, 3, 0});
    // Starting from 2 shows that the shrink multiplies the object's own scale: half way is 1, not
    // 0.5.
    gib->transform().SetLocalScale({2, 2, 2});
    gib->AddComponent<ShrinkAndDestroy>();
    s.Frames(20, kStep);
    EXPECT_FLOAT_EQ(gib->transform().localScale().x, 2);
    // 31 frames are 1.55 s, so about half of the shrink is done. One frame changes the scale by
    // 0.1, which the tolerance of 0.15 covers.
    s.Frames(11, kStep);
    EXPECT_NEAR(gib->transform().localScale().x, 1, 0.15f) << "half way";
    EXPECT_NEAR(gib->transform().position().x, 2, 1e-5f);
    s.Frames(12, kStep);
    EXPECT_FALSE(static_cast<bool>(gib));
}

TEST(ShrinkAndDestroy, ZeroDurationRemovesRightAfterTheDelay) {
    SceneFixture s;
    OptionsPanel::GarbageRemovingDelay = 0.5f;
    OptionsPanel::GarbageRemovingDuration = 0;
    Ref<GameObject> gib = GameObject::Create("Gib");
    gib->AddComponent<ShrinkAndDestroy>();
    // Ten frames land exactly on the 0.5 s delay, and the object must still be there at full size.
    s.Frames(10, kStep);
    EXPECT_TRUE(static_cast<bool>(gib));
    EXPECT_FLOAT_EQ(gib->transform().localScale().x, 1) << "no shrinking step at all";
    s.Frames(2, kStep);
    EXPECT_FALSE(static_cast<bool>(gib));
}

TEST(RemoveOnJointBreak, FadesAwayOnceAJointGives) {
    SceneFixture s;
    Physics::SetGravity({0, -10});
    GameObject* hook = s.AddBox("Hook", {0, 2}, {0.2f, 0.2f}, BodyType::Static);
    Ref<GameObject> sign = s.AddBox("Sign", {0, 1}, {1, 0.5f});
    sign->AddComponent<SpriteRenderer>()->sprite = Sprite::Square();
    auto* joint = sign->AddComponent<HingeJoint>();
    joint->SetConnectedBody(nullptr);
    joint->SetAnchor({0, 1});
    joint->SetBreakForce(1);
    (void)hook;
    sign->AddComponent<RemoveOnJointBreak>();
    // The fade component is absent until the joint breaks, so an intact sign never starts its
    // countdown.
    EXPECT_EQ(sign->GetComponent<FadeAndDestroy>(), nullptr);
    s.Frames(3);
    EXPECT_NE(sign->GetComponent<FadeAndDestroy>(), nullptr);
    // Default delay and fade take 6 s together. The other half second is margin, converted to
    // frames of the fixture's own length.
    s.Frames(static_cast<int>(6.5 / SceneFixture::kFrame));
    EXPECT_FALSE(static_cast<bool>(sign)) << "after the stain delay and duration";
}
