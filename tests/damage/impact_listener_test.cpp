// Impacts: what is measured on first contact, the impact sound's volume, the hit levels, the skin-layer stamps and
// their limit, and the master switch.
#include "core/audio.h"
#include "creatures/human_scene.h"
#include "damage/impact_listener.h"
#include "persistence/options_panel.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/templates.h"
#include "support/scene_fixture.h"
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

using namespace engine;
using Korvane::Audio;
using Korvane::LayerDisclosure;
using Korvane::OptionsPanel;
using Korvane::SoundOnCollision;
using Korvane::testing::SceneFixture;

namespace {

struct Hit { int level; Vector2 point; };

// Subscribed to OnDisclose in Segment(), it keeps each report in arrival order, so the tests can
// check how many were raised as well as their levels and points.
struct Recorder : Component {
    std::vector<Hit> hits;
    void OnHit(int level, Vector2 point) { hits.push_back({level, point}); }
};

// Gravity is off, so a segment stays clear of the floor and its hits come from Strike() alone. The
// floor is centred at y = -1 and is 1 high, which puts its top at y = -0.5, the height the tests
// expect for impact points.
struct ImpactScene : SceneFixture {
    ImpactScene() {
        Physics::SetGravity({0, 0});
        floor = AddBox("Floor", {0, -1}, {20, 1}, BodyType::Static);
        group = GameObject::Create("Sounds");
        audio = GameObject::Create("Audio")->AddComponent<Audio>();
        audio->_soundsMixer = &AudioMixer::effects();
        audio->_group = group;
        mark = Templates::Create("Skin Mark");
    }
    // Runs before the base fixture is torn down. Several tests build one scene per case, so the
    // "Skin Mark" template must not outlive its own scene.
    ~ImpactScene() { Templates::Clear(); }

    // A segment resting just above the floor, with its drawing on a child as a human's segments have it.
    LayerDisclosure* Segment(bool foot = false) {
        GameObject* go = AddBox("Segment", {0, 0.1f}, {0.4f, 0.4f});
        GameObject* drawing = GameObject::Create("Drawing", &go->transform());
        drawing->AddComponent<SpriteRenderer>();
        // The object is off while the component is added and its fields are set, so that IsFoot
        // and the mask are in place when it is switched on. Toughness depends on IsFoot and is
        // copied early, so setting the flag on a live object could come too late.
        go->SetActive(false);
        auto* d = go->AddComponent<LayerDisclosure>();
        d->IsFoot = foot;
        d->_discloseMask = mark;
        go->SetActive(true);
        d->OnDisclose.Add(recorder, &Recorder::OnHit);
        return d;
    }
    // The segment meets the floor as if it fell on it with this squared speed.
    void Strike(LayerDisclosure& d, float squaredSpeed) {
        // Builds the contact by hand and sends it straight to the component, without stepping
        // physics. The velocity is the square root of the argument, so its squared length is the
        // strength under test: 100 gives a speed of 10. The contact point is put 0.05 above the
        // floor's top, so a reported y of -0.5 shows that the point was moved onto the floor's
        // surface.
        Collision c;
        c.ownCollider = d.GetComponent<Collider>();
        c.ownBody = d.GetComponent<RigidBody>();
        c.otherCollider = floor->GetComponent<Collider>();
        c.otherObject = floor;
        c.relativeVelocity = {0, std::sqrt(squaredSpeed)};
        c.contactCount = 1;
        c.contacts[0].point = {0.3f, -0.45f};
        ComponentDispatch::CollisionEnter(d, c);
    }
    int Stamps(LayerDisclosure& d) {
        int n = 0;
        // Child 0 is the "Drawing" object made in Segment(), and stamps are parented to it. Each
        // match adds 1, as a true comparison converts to 1.
        for (Transform* t : d.transform().GetChild(0)->children()) n += t->gameObject().name() == "Skin Mark(Clone)";
        return n;
    }

    GameObject* floor = nullptr;
    GameObject* group = nullptr;
    GameObject* mark = nullptr;
    Audio* audio = nullptr;
    // This initializer runs before the constructor body, so the recorder exists before any segment
    // subscribes it.
    Recorder* recorder = GameObject::Create("Recorder")->AddComponent<Recorder>();
};

}  // namespace

// With a toughness of 100, the levels start strictly above a third, a half and the whole of it. A
// magnitude exactly on a limit gets the lower level: 50 gives 1, while 50.01 gives 2.
TEST(LayerDisclosure, LevelFollowsImpactStrength) {
    struct Case { float magnitude; int level; };
    for (auto [m, level] : {Case{100.01f, 3}, {100, 2}, {50.01f, 2}, {50, 1}, {100.0f / 3 + 0.01f, 1},
                            {100.0f / 3, 0}, {0, 0}}) {
        EXPECT_EQ(LayerDisclosure::LevelOf(m, 100), level) << "magnitude " << m;
    }
}

TEST(LayerDisclosure, ImpactsRaiseTheirLevelAtTheContactAndStampHeavyHits) {
    struct Case { float squaredSpeed; int level; int stamps; };
    // Stamps begin at level 2: 40 reports level 1 and leaves no mark, 60 reports level 2 and
    // leaves one. Each case has a new scene, so neither hits nor used-up stamps carry over.
    for (auto [speed, level, stamps] : {Case{20, 0, 0}, {40, 1, 0}, {100, 2, 1}, {60, 2, 1}, {150, 3, 1}}) {
        ImpactScene s;
        LayerDisclosure* d = s.Segment();
        s.Strike(*d, speed);
        ASSERT_EQ(s.recorder->hits.size(), 1u) << "squared speed " << speed;
        EXPECT_EQ(s.recorder->hits[0].level, level) << "squared speed " << speed;
        // The point is the floor's point nearest the contact.
        EXPECT_NEAR(s.recorder->hits[0].point.x, 0.3f, 1e-4f);
        EXPECT_NEAR(s.recorder->hits[0].point.y, -0.5f, 1e-4f);
        EXPECT_EQ(s.Stamps(*d), stamps) << "squared speed " << speed;
        // The tolerance grows with the value because taking the root in Strike() and squaring it
        // again rounds in float.
        EXPECT_NEAR(d->magnitude(), speed, speed * 1e-5f);
    }
}

TEST(LayerDisclosure, StampsSitAtTheImpactAndMoveWithTheSegment) {
    ImpactScene s;
    LayerDisclosure* d = s.Segment();
    s.Strike(*d, 500);
    ASSERT_EQ(s.Stamps(*d), 1);
    Transform* stamp = d->transform().GetChild(0)->GetChild(0);
    EXPECT_NEAR(stamp->position().x, 0.3f, 1e-4f);
    EXPECT_NEAR(stamp->position().y, -0.5f, 1e-4f);
    // The segment started at x = 0 and was struck at x = 0.3, so a stamp that follows it to x = 5
    // must end at 5.3.
    d->transform().SetPosition({5, 5, 0});
    EXPECT_NEAR(stamp->position().x, 5.3f, 1e-3f);
}

TEST(LayerDisclosure, FeetAreTenTimesTougher) {
    ImpactScene s;
    LayerDisclosure* foot = s.Segment(true);
    EXPECT_FLOAT_EQ(foot->toughness(), 1000);
    // 900 would be level 3 on an ordinary segment of toughness 100. Against 1000 it is over half
    // but not over the whole, so it is level 2.
    s.Strike(*foot, 900);
    s.Strike(*foot, 1001);
    ASSERT_EQ(s.recorder->hits.size(), 2u);
    EXPECT_EQ(s.recorder->hits[0].level, 2);
    EXPECT_EQ(s.recorder->hits[1].level, 3);
}

TEST(LayerDisclosure, StampAllowanceRunsOutButLevelsAreStillReported) {
    struct Case { float allowance; int stamps; };
    for (auto [allowance, stamps] : {Case{2.9f, 2}, {0, 0}}) {
        ImpactScene s;
        // Must be set before Segment(), since the component copies the allowance when it is
        // created. The fraction is dropped: 2.9 allows two stamps out of four strikes.
        OptionsPanel::MaxImpactStainsPerObject = allowance;
        LayerDisclosure* d = s.Segment();
        for (int i = 0; i < 4; ++i) s.Strike(*d, 500);
        EXPECT_EQ(s.Stamps(*d), stamps) << "allowance " << allowance;
        EXPECT_EQ(d->stampsLeft(), 0);
        ASSERT_EQ(s.recorder->hits.size(), 4u);
        for (const Hit& h : s.recorder->hits) EXPECT_EQ(h.level, 3);
    }
}

TEST(LayerDisclosure, OptionsAreCopiedAtCreation) {
    ImpactScene s;
    LayerDisclosure* before = s.Segment();
    // Changed between the two segments: the first keeps the 100 and 10 it was created with, and
    // only the second sees the new values.
    OptionsPanel::BodyPartsToughness = 10;
    OptionsPanel::MaxImpactStainsPerObject = 0;
    EXPECT_FLOAT_EQ(before->toughness(), 100);
    EXPECT_EQ(before->stampsLeft(), 10);
    LayerDisclosure* after = s.Segment();
    EXPECT_FLOAT_EQ(after->toughness(), 10);
    EXPECT_EQ(after->stampsLeft(), 0);
}

TEST(LayerDisclosure, WithoutViolenceNothingIsStampedOrReported) {
    ImpactScene s;
    LayerDisclosure* d = s.Segment();
    OptionsPanel::Violence = false;
    s.Strike(*d, 500);
    EXPECT_TRUE(s.recorder->hits.empty());
    EXPECT_EQ(s.Stamps(*d), 0);
    OptionsPanel::Violence = true;   // read at each impact
    s.Strike(*d, 500);
    // Exactly one report shows that the strike made while Violence was off was dropped, not held
    // back for later.
    EXPECT_EQ(s.recorder->hits.size(), 1u);
}

TEST(SoundOnCollision, FallOnTheFloorAsksForVolumeByImpactStrength) {
    struct Case { float squaredSpeed; };
    for (Case c : {Case{30}, Case{7.5f}}) {
        ImpactScene s;
        GameObject* ball = s.AddBall("Ball", {0, 1}, 0.25f);
        auto* sound = ball->AddComponent<SoundOnCollision>();
        std::vector<float> samples(8000, 0.2f);
        sound->_collisionSounds = {AudioClip::Create("thud", 1, 8000, samples)};
        // Without gravity the ball reaches the floor at its launch speed, so the expected volume
        // is the squared speed over 15: 30 gives 2.0, above full volume, and 7.5 gives 0.5.
        ball->GetComponent<RigidBody>()->SetVelocity({0, -std::sqrt(c.squaredSpeed)});
        AudioSource* played = nullptr;
        // Stops at the first frame in which a source appears under the sounds group, or gives up
        // after 60 frames with a null pointer, which the assertion below catches before it is
        // used.
        for (int i = 0; i < 60 && !played; ++i) {
            s.Frames();
            played = s.group->transform().childCount() > 0
                         ? s.group->transform().GetChild(0)->gameObject().GetComponent<AudioSource>()
                         : nullptr;
        }
        ASSERT_NE(played, nullptr) << "squared speed " << c.squaredSpeed;
        EXPECT_NEAR(played->volume(), c.squaredSpeed / 15, 0.02f) << "not clamped; squared speed " << c.squaredSpeed;
        EXPECT_EQ(played->priority(), 255);
        EXPECT_NEAR(sound->closestPoint().y, -0.5f, 0.02f) << "on the floor's surface";
        EXPECT_EQ(s.audio->startedCounts().at("thud"), 1);
    }
}

TEST(ImpactListener, BothBodiesOwnSpeedsCountNotTheirDifference) {
    // A fast ball hitting a resting one and a resting ball hit by a fast one both measure the fast one's speed.
    ImpactScene s;
    GameObject* moving = s.AddBall("Moving", {-2, 3}, 0.25f);
    GameObject* resting = s.AddBall("Resting", {0, 3}, 0.25f);
    auto* onMoving = moving->AddComponent<SoundOnCollision>();
    auto* onResting = resting->AddComponent<SoundOnCollision>();
    moving->GetComponent<RigidBody>()->SetVelocity({4, 0});
    // Waits for the first contact, at most 60 frames. The moving ball's speed of 4 squares to 16,
    // and the resting ball must have measured the same by that frame.
    for (int i = 0; i < 60 && onMoving->magnitude() == 0; ++i) s.Frames();
    EXPECT_NEAR(onMoving->magnitude(), 16, 0.5f);
    EXPECT_NEAR(onResting->magnitude(), 16, 0.5f);
}

// A blow on a segment's skin (its LayerDisclosure) reaches the segment's body part, as long as the part is on.
TEST(LayerDisclosure, ABlowOnAHumansSkinHitsItsBodyPart) {
    for (bool partOn : {true, false}) {
        Korvane::testing::HumanScene s;
        Physics::SetGravity({0, 0});
        Korvane::Human* h = s.Spawn({0, 0});
        s.Frames();
        Korvane::BodyPart* chest = Korvane::testing::Part(h, "Chest");
        auto* skin = chest->GetComponent<LayerDisclosure>();
        ASSERT_NE(skin, nullptr);
        // Starts neither at zero nor at full, so a part that went limp (0) can be told from one
        // that was left alone (0.8).
        chest->Influence = 0.8f;
        // Only the body part is switched off. The skin on the same object stays on and still
        // receives the blow.
        chest->SetEnabled(partOn);
        Collision c;
        c.ownCollider = chest->GetComponent<Collider>();
        c.ownBody = chest->GetComponent<RigidBody>();
        // Twice the root of the toughness squares to four times the toughness, so the blow is
        // level 3 whatever the chest's toughness is.
        c.relativeVelocity = {0, 2 * std::sqrt(skin->toughness())};   // well past the skin's toughness
        c.contactCount = 1;
        c.contacts[0].point = Vector2(chest->transform().position());
        ComponentDispatch::CollisionEnter(*skin, c);
        EXPECT_FLOAT_EQ(chest->Influence, partOn ? 0.0f : 0.8f) << (partOn ? "a hard blow goes limp" : "part off");
    }
}
