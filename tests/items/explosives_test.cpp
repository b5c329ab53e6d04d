// Explosives: the blast's push, pull, knock-outs and chain; the grenade's ring and fuse; the mine's plate; the bomb
// and its detonator; and templates or options that cannot work.
#include "items/explosive_scene.h"
#include "damage/janitor.h"
#include "items/blast_effect.h"
#include "items/bomb.h"
#include "items/detonator.h"
#include "items/grenade.h"
#include "items/mine.h"
#include "platform/physics/joint.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/time.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace engine;
using namespace Korvane;
using Korvane::testing::ExplosiveScene;
using Korvane::testing::Part;

namespace {

// A body of mass 1 that gravity leaves alone, with `colliders` small boxes at its centre, or one long box reaching
// `reach` units toward -x from it.
RigidBody* Probe(Vector2 at, int colliders = 1, float reach = 0) {
    GameObject* go = GameObject::Create("Probe");
    go->transform().SetPosition(Vector3(at, 0));
    auto* body = go->AddComponent<RigidBody>();
    body->SetMass(1);
    body->SetGravityScale(0);
    // Several boxes all lie on the same spot with the same size, so two probes at equal distance
    // differ only in how many colliders the blast finds on them.
    for (int i = 0; i < colliders; ++i) {
        auto* box = go->AddComponent<BoxCollider>();
        // The box is centred on the body, so it stretches `reach` to both sides. A probe at x =
        // 6.6 with reach 1 is 2 wide and spans 5.6 to 7.6: its near edge is inside a radius of 6
        // while its centre is not.
        box->SetSize({reach > 0 ? reach * 2 : 0.1f, 0.1f});
    }
    return body;
}

// A mine placed at `at` on nothing (the tests that need no floor), held still.
Mine* FloatingMine(ExplosiveScene& s, Vector2 at) {
    Mine* mine = s.Place<Mine>("Mine", at);
    // A kinematic body is moved neither by gravity nor by the push of other blasts, so the
    // distances a test sets up still hold when the mine goes off.
    mine->GetComponent<RigidBody>()->SetBodyType(BodyType::Kinematic);
    return mine;
}

// Runs until one physics step has passed since now, then a frame more.
void Step(ExplosiveScene& s) { s.Frames(3); }

}  // namespace

TEST(Blast, PushesByClosenessAndDrawsInABodyWhoseCentreLiesOutside) {
    // expectedK is 1 - distance / radius, for a radius of 6: 1 - 1.2/6 = 0.8, 1 - 3.6/6 = 0.4 and
    // 1 - 6.6/6 = -0.1. Beyond the radius the factor turns negative, which is the pull. The last
    // case has the same distance of 6.6, but no collider within range, so nothing is applied.
    struct Case { float distance; float reach; float expectedK; const char* what; };
    const Case cases[] = {
        {1.2f, 0, 0.8f, "at a fifth of the radius: 0.8 of the force"},
        {3.6f, 0, 0.4f, "at 0.6 of the radius: 0.4"},
        {6.6f, 1.0f, -0.1f, "centre outside, a collider reaching in: pulled toward the blast"},
        {6.6f, 0, 0, "nothing reaching in: untouched"},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case keeps the probe and the mine of one case out of the blast of
        // the next.
        ExplosiveScene s(false);
        Physics::SetGravity({0, 0});
        Mine* mine = FloatingMine(s, {0, 0});
        RigidBody* probe = Probe({c.distance, 0}, 1, c.reach);
        s.Frames();
        // The factors in the table are worked out for this radius. With another one every
        // expectation below would be off, so the test stops here instead of reporting wrong
        // pushes.
        ASSERT_FLOAT_EQ(mine->Radius, 6) << "the option's radius";
        // One physics step of k × Force on a body of mass 1.
        const float expected = c.expectedK * mine->Force * Time::fixedDeltaTime();
        mine->Explode();
        Step(s);
        // One percent of the expected speed is allowed, plus a fixed 1e-4. The fixed part matters
        // for the untouched probe, whose expected speed is 0 and whose relative allowance would be
        // 0 as well.
        EXPECT_NEAR(probe->velocity().x, expected, std::fabs(expected) * 0.01f + 1e-4f) << c.what;
        EXPECT_NEAR(probe->velocity().y, 0, 1e-3f) << c.what;
    }
}

TEST(Blast, ABodyWithTwoCollidersInRangeIsPushedTwice) {
    ExplosiveScene s(false);
    Physics::SetGravity({0, 0});
    Mine* mine = FloatingMine(s, {0, 0});
    // The probes stand at the same distance on opposite sides, so closeness gives both the same
    // factor, 1 - 3/6 = 0.5, and the speeds can be compared directly: opposite in sign, and twice
    // as large for the one with two boxes.
    RigidBody* one = Probe({3, 0}, 1);
    RigidBody* two = Probe({-3, 0}, 2);
    s.Frames();
    mine->Explode();
    Step(s);
    // Without this the comparison below would also hold if neither probe moved, since 0 equals -2
    // × 0. It also keeps the allowance there, a hundredth of this speed, above zero.
    ASSERT_GT(one->velocity().x, 1);
    EXPECT_NEAR(two->velocity().x, -2 * one->velocity().x, one->velocity().x * 0.01f);
}

TEST(Blast, KnocksOutTheHumansWithinHalfTheRadiusOnly) {
    struct Case { float distance; bool knockedOut; };
    // Half of the mine's radius of 6 is 3. The distances keep clear of that limit, 0.6 inside and
    // 1.2 outside, because a human's segments do not all lie at the x where it was spawned.
    for (auto [distance, knockedOut] : {Case{2.4f, true}, {4.2f, false}}) {
        ExplosiveScene s;
        Human* h = s.Spawn({distance, 0});
        OptionsPanel::Violence = false;   // no limbs lost: the test is about the knock-out
        s.Seconds(0.5);
        Mine* mine = s.Place<Mine>("Mine", {0, 0.15f});
        s.Frames();
        // Every segment counts: the ones nearer the blast than the human's feet decide.
        mine->Explode();
        s.Frames();
        // The flag stays true only if every connected segment has stopped copying the pose; a
        // single one that still follows it makes the human count as not knocked out.
        bool limp = true;
        for (const Ref<BodyPart>& p : h->ConnectedBodyParts) limp = limp && !p->CopyPoseReferenceRotation;
        EXPECT_EQ(limp, knockedOut) << "a human at " << distance;
    }
}

TEST(Blast, AChainOfMinesABombAndAGrenadeGoesOffInOneFrameEachOnce) {
    ExplosiveScene s(false);
    Physics::SetGravity({0, 0});
    // Each within reach of the next only: 5 apart with a radius of 6.
    Mine* first = FloatingMine(s, {0, 0});
    FloatingMine(s, {5, 0});
    FloatingMine(s, {10, 0});
    // With the dynamite 0.8 to the left, the charge lies at 15.8 - 0.8 = 15: 5 from the mine at 10
    // and 5 from the grenade at 20. Placing the set at 15 would put the charge at 14.2, and the
    // grenade 5.8 away, almost out of reach.
    Bomb* bomb = s.Place<Bomb>("Bomb", {15.8f, 0});   // the set's dynamite sits 0.8 left of its middle
    bomb->GetComponent<RigidBody>()->SetBodyType(BodyType::Kinematic);
    Grenade* grenade = s.Place<Grenade>("Grenade", {20, 0});
    grenade->GetComponent<RigidBody>()->SetBodyType(BodyType::Kinematic);
    s.Frames();
    // The count is read through a static function and not from this scene, so the test compares it
    // with its value before the blast and does not assume that it starts at zero.
    const int before = ExplosiveCharge::ExplodedCount();
    const int frame = static_cast<int>(Time::frameCount());

    // Only the first mine is used. No frame runs before the count is read again, so each blast has
    // to set off the next one inside this call, down to the grenade.
    first->Use();
    EXPECT_EQ(ExplosiveCharge::ExplodedCount() - before, 5) << "three mines, the bomb's charge and the grenade, in the call";
    EXPECT_EQ(static_cast<int>(Time::frameCount()), frame);
    // The objects leave the scene with the end of a frame and not inside the call that explodes
    // them, so the searches below need frames to have passed.
    s.Frames(2);
    EXPECT_EQ(s.scene().FindObjectsOfType<Mine>().size(), 0u);
    EXPECT_EQ(s.scene().FindObjectsOfType<Bomb>().size(), 0u);
    EXPECT_EQ(s.scene().FindObjectsOfType<Grenade>().size(), 0u);
    EXPECT_EQ(s.Started("explosion"), 5) << "each sounds once";
    EXPECT_EQ(s.Started("grenade_click"), 0) << "a grenade set off by a blast skips its fuse";
}

TEST(Blast, ShowsItsEffectWhereItWasAndTakesItAwayTwoSecondsLater) {
    ExplosiveScene s;
    Mine* mine = s.Place<Mine>("Mine", {0, 0.15f});
    s.Frames(5);
    // The effect is fetched while the mine still exists, because the mine is gone after the blast.
    // A Ref turns false once its object is destroyed, which is how the end of the test sees the
    // effect disappear.
    Ref<GameObject> effect = mine->ParticleEffect;
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->activeSelf()) << "hidden until the blast";
    int stainsBefore = Splatter::LiveSplats();
    mine->Explode();
    ASSERT_TRUE(effect) << "the effect stays when the mine goes";
    EXPECT_TRUE(effect->activeInHierarchy());
    // Having no parent is what lets the effect outlive the mine: as a child it would be destroyed
    // together with it.
    EXPECT_EQ(effect->transform().parent(), nullptr);
    s.Frames(6);
    int fire = 0;
    for (ParticleEmitter* e : effect->GetComponentsInChildren<ParticleEmitter>()) fire += e->particleCount();
    EXPECT_GT(fire, 30) << "fire and smoke";
    EXPECT_GT(BlastDebris::LiveChunks(), 3) << "debris flies";
    EXPECT_GT(Splatter::LiveSplats(), stainsBefore) << "the floor under it is scorched";
    // Together with the six frames above this goes a little past the two seconds the effect lasts.
    s.Seconds(2.1);
    EXPECT_FALSE(effect);
}

TEST(Blast, ManyInOneFrameShareOneLookAndScorchOverAFewFrames) {
    ExplosiveScene s(false);
    Physics::SetGravity({0, 0});
    // Twenty mines, each between two stainable pads of its own, far enough apart not to set each other off.
    std::vector<Mine*> mines;
    // Neighbouring mines are 20 apart against a radius of 6. The pads are 3 wide and so reach 1.5
    // to each side, which leaves the nearest pad of a neighbour 18.5 away along x.
    for (int i = 0; i < 20; ++i) {
        Mine* mine = FloatingMine(s, {20.0f * static_cast<float>(i), 0});
        mine->transform().SetRotation(90);   // lying on its side
        mines.push_back(mine);
        for (float y : {-0.6f, 0.6f}) s.AddBox("Pad", {20.0f * static_cast<float>(i), y}, {3, 0.4f}, BodyType::Static)->AddComponent<Splatter>();
    }
    s.Frames();
    std::vector<Ref<GameObject>> effects;
    // The references are collected before any mine explodes, in the order of the mines, so that
    // index i below is also the place of that blast within the frame.
    for (Mine* mine : mines) effects.emplace_back(mine->ParticleEffect);
    const int stains = Splatter::LiveSplats();
    // All twenty go off with no frame between them, so they have to share one frame's allowance of
    // whole blasts and of scorch marks.
    for (Mine* mine : mines) mine->Explode();
    s.Frames();
    int whole = 0;
    for (size_t i = 0; i < effects.size(); ++i) {
        GameObject* effect = effects[i].get();
        ASSERT_NE(effect, nullptr);
        EXPECT_NEAR(Mathf::DeltaAngle(effect->transform().rotation(), 0), 0, 0.01f) << "upright, whichever way it lay";
        bool light = effect->transform().Find("Light")->gameObject().activeSelf();
        int fire = 0;
        // The particle counts set in the bursts are added up, not the live particles, so the
        // result does not depend on how far the emitter has got.
        for (const ParticleBurst& b : effect->transform().Find("Fire")->gameObject().GetComponent<ParticleEmitter>()->bursts) fire += b.count;
        if (light) ++whole;
        // Blasts are served in order: those with an index below kWholeBlastsPerFrame keep their
        // light and the full 36 fire particles, and the later ones go without the light and with a
        // quarter of the fire, 9.
        EXPECT_EQ(light, i < BlastEffect::kWholeBlastsPerFrame) << "blast " << i;
        EXPECT_EQ(fire, light ? 36 : 9) << "blast " << i;
    }
    EXPECT_EQ(whole, BlastEffect::kWholeBlastsPerFrame);
    // Each marks only its own pads; together no more than the frame's allowance, the rest in the next frame.
    EXPECT_EQ(Splatter::LiveSplats() - stains, ScorchMarks::kMarksPerFrame);
    // Two pads for each of twenty mines make 40 marks. Those that did not fit into the first
    // frame's allowance have to be worked off within these three frames.
    s.Frames(3);
    EXPECT_EQ(Splatter::LiveSplats() - stains, 40) << "every pad scorched in the end, one mark each";
}

TEST(Blast, AChainThatTearsManyLimbsOffSpraysForTheFirstOnlyAndEveryOneBleeds) {
    ExplosiveScene s;
    // A row of mines, each within reach of the next, with humans standing over them.
    std::vector<Mine*> mines;
    for (int i = 0; i < 6; ++i) {
        mines.push_back(FloatingMine(s, {2.0f * static_cast<float>(i), 0.15f}));
        s.Spawn({2.0f * static_cast<float>(i) + 0.5f, 0});
    }
    s.Seconds(0.5);
    // Tells two kinds of Blood apart by their parent: a spray hangs free in the scene, while the
    // bleeding of a limb sits below that limb. Passing true counts the free ones.
    auto count = [&s](bool sprays) {
        int n = 0;
        for (Blood* b : s.scene().FindObjectsOfType<Blood>(true)) n += (b->transform().parent() == nullptr) == sprays;
        return n;
    };
    const int spraysBefore = count(true);
    // The mines stand at x = 0, 2 and so on up to 10, so one use runs through the row. The tears
    // are counted straight after the call, without a frame in between.
    mines.front()->Use();
    int torn = 0, tornAndBleeding = 0;
    for (BodyPart* p : s.scene().FindObjectsOfType<BodyPart>(true))
        if (p->IsTornOff) {
            ++torn;
            tornAndBleeding += p->GetComponentInChildren<Blood>(true) != nullptr;
        }
    // The upper limit of 16 sprays below says something only if more limbs than that come off, so
    // a smaller number of tears stops the test.
    ASSERT_GT(torn, 16) << "the chain tears off more limbs than it has sprays for";
    EXPECT_EQ(tornAndBleeding, torn) << "every torn limb bleeds";
    EXPECT_GT(count(true) - spraysBefore, 0) << "the first tears spray";
    EXPECT_LE(count(true) - spraysBefore, 16) << "but not hundreds of sprays with no room for their drops";
}

TEST(Grenade, DraggingTheRingOffArmsItWithOneClickAndItExplodesAfterTheFuse) {
    ExplosiveScene s;
    Ref<Grenade> grenade = s.Place<Grenade>("Grenade", {0, 0.2f});
    s.Seconds(0.5);
    ASSERT_FALSE(grenade->isArmed());
    GameObject* ring = grenade->HalfRing.get();
    // The point to grab is given in the ring's own space and turned into a world position here,
    // after the half second of settling, so it meets the ring however the grenade came to lie.
    Vector2 at(ring->transform().TransformPoint({-0.032f, 0, 0}));
    // A gentle lift holds: the grenade hangs from its ring.
    s.MouseDown(at);
    s.Frames();
    // Thirty steps of 0.02 raise the pointer by 0.6 in all, one small step a frame, so the pull on
    // the ring joint stays low. The yank further down covers 2.5 sideways in a single move.
    for (int i = 1; i <= 30; ++i) {
        s.MouseMove(at + Vector2{0, 0.02f * static_cast<float>(i)});
        s.Frames();
    }
    EXPECT_TRUE(grenade->RingJoint) << "lifting the grenade by its ring does not pull the pin";
    // A yank does.
    s.MouseMove(at + Vector2{2.5f, 1});
    s.Frames(3);
    s.MouseUp();
    s.Frames();
    EXPECT_FALSE(grenade->RingJoint);
    EXPECT_TRUE(grenade->isArmed());
    EXPECT_EQ(s.Started("grenade_click"), 1);
    EXPECT_FALSE(ring->activeSelf()) << "the ring in the pin is hidden";
    GameObject* loose = grenade->FullRing.get();
    ASSERT_NE(loose, nullptr);
    EXPECT_TRUE(loose->activeInHierarchy()) << "the loose ring falls away";
    EXPECT_EQ(loose->transform().parent(), nullptr);

    // Paused, the fuse stands still.
    Time::SetTimeScale(0);
    // Six seconds are longer than the whole fuse, so a fuse that ignored the time scale would have
    // run out here.
    s.Seconds(6);
    EXPECT_TRUE(grenade);
    Time::SetTimeScale(1);
    // The two waits enclose the four seconds: the grenade must still exist after 3.8 and be gone
    // after 4.2. The pause between them and the arming adds nothing.
    s.Seconds(3.8);
    EXPECT_TRUE(grenade);
    s.Seconds(0.4);
    EXPECT_FALSE(grenade) << "about four seconds after arming";
    EXPECT_EQ(s.Started("grenade_click"), 1) << "one click";
    EXPECT_EQ(s.Started("explosion"), 1);
}

TEST(Grenade, AUseArmsItAtOnce) {
    ExplosiveScene s;
    Ref<Grenade> grenade = s.Place<Grenade>("Grenade", {0, 0.2f});
    s.Frames(5);
    grenade->Use();
    s.Frames();
    EXPECT_TRUE(grenade->isArmed());
    s.Seconds(4.2);
    EXPECT_FALSE(grenade);
}

TEST(Grenade, UsedByAHoldingHumanItIsArmedAtOnceAndThrownAfterTheLunge) {
    ExplosiveScene s;
    Ref<Grenade> grenade = s.Place<Grenade>("Grenade", {1, 1});
    s.Frames();
    Human* h = s.HolderOf(grenade.get());
    Hand* hand = ExplosiveScene::HandOf(h);
    ASSERT_EQ(hand->Item.get(), grenade.get());
    s.MouseMove({6, 3});
    s.Frames();
    grenade->Use();
    s.Frames();
    EXPECT_TRUE(grenade->isArmed()) << "the pin comes out with the use";
    // The wind-up and then the throw delay.
    s.Seconds(grenade->_timeToStab + grenade->ThrowDelay - 0.1);
    EXPECT_TRUE(grenade->IsTaken()) << "still in the hand before the throw delay is over";
    s.Seconds(0.2);
    EXPECT_FALSE(grenade->IsTaken()) << "thrown";
    // Since the use, _timeToStab + ThrowDelay + 3.5 s have now passed (-0.1 + 0.2 + 3.4). The fuse
    // runs from the use and not from the throw, so the two delays count toward the four seconds.
    s.Seconds(3.4);
    EXPECT_FALSE(grenade) << "about four seconds after the use";
}

TEST(Mine, AWeightOnThePlateArmsItAndItGoesOffOnlyWhenTheWeightLeaves) {
    ExplosiveScene s;
    Ref<Mine> mine = s.Place<Mine>("Mine", {0, 2});
    s.Seconds(1);
    ASSERT_TRUE(mine);
    EXPECT_FALSE(mine->IsPressed) << "dropped from two units, landing does not arm it";
    // Set down gently on the plate: a crate's weight does not press it, a heavy weight does.
    Vector2 plate(mine->transform().TransformPoint({0, 0.12f, 0}));
    // The box is 0.3 high and its centre starts 0.16 above the plate point, which leaves a gap of
    // 0.01. It settles with hardly any speed, so its weight is tested and not an impact.
    GameObject* weight = s.AddBox("Weight", plate + Vector2{0, 0.16f}, {0.3f, 0.3f});
    weight->GetComponent<RigidBody>()->SetMass(1);
    s.Seconds(1);
    ASSERT_TRUE(mine);
    EXPECT_FALSE(mine->IsPressed) << "a light thing rests on it safely";
    // The mass changes on the box that already rests there, so the plate is pressed by load alone.
    // The limit lies somewhere between a mass of 1 and one of 8.
    weight->GetComponent<RigidBody>()->SetMass(8);
    s.Seconds(1);
    ASSERT_TRUE(mine);
    EXPECT_TRUE(mine->IsPressed);
    EXPECT_EQ(s.Started("mine_click"), 1);
    s.Seconds(2);
    EXPECT_TRUE(mine) << "held down, it waits";
    Destroy(weight);
    s.Seconds(0.5);
    EXPECT_FALSE(mine) << "the weight left: it went off";
    EXPECT_EQ(s.Started("explosion"), 1);
}

TEST(Mine, AStandingHumanArmsItAndStepsOffIntoTheBlast) {
    ExplosiveScene s;
    Ref<Mine> mine = s.Place<Mine>("Mine", {0, 0.12f});
    s.Seconds(0.3);
    Human* h = s.Spawn({0, 0.3f});
    s.Seconds(1.5);
    EXPECT_TRUE(mine->IsPressed) << "a human's weight presses the plate";
    EXPECT_TRUE(mine);
    // Carried off by the chest: the plate springs back.
    Vector2 chest(Part(h, "Chest")->transform().position());
    s.MouseDown(chest);
    s.Frames();
    // Twenty steps of 0.1 in both directions take the chest 2 units to the side and 2 up, one step
    // a frame, so that the body is dragged off the plate.
    for (int i = 1; i <= 20; ++i) {
        s.MouseMove(chest + Vector2{0.1f * static_cast<float>(i), 0.1f * static_cast<float>(i)});
        s.Frames();
    }
    s.Seconds(0.5);
    EXPECT_FALSE(mine);
}

TEST(Bomb, UsedTwiceItGoesOffOnceWithItsMineBlast) {
    ExplosiveScene s;
    Ref<Bomb> bomb = s.Place<Bomb>("Bomb", {0, 0});
    s.Frames(5);
    const int before = ExplosiveCharge::ExplodedCount();
    Bomb* same = bomb.get();   // still there until the frame ends, though gone for everyone else
    same->Use();
    // The bomb's object still exists until the frame ends, so this second call really reaches it.
    // It must do nothing, or the count would rise by 2.
    same->Use();
    EXPECT_EQ(ExplosiveCharge::ExplodedCount() - before, 1);
    s.Frames();
    EXPECT_FALSE(bomb);
    EXPECT_EQ(s.scene().FindObjectsOfType<Mine>().size(), 0u) << "the charge it made went with its blast";
    EXPECT_EQ(s.Started("explosion"), 1);
}

TEST(Detonator, ShrinksAwayOnceItsBombIsGoneHoweverTheBombWent) {
    enum class How { Plunger, Use, Deleted, Blast };
    struct Case { How how; const char* what; };
    for (auto [how, what] : {Case{How::Plunger, "its plunger pushed home"}, {How::Use, "the bomb used"},
                             {How::Deleted, "the bomb deleted"}, {How::Blast, "another blast"}}) {
        ExplosiveScene s;
        // Removal takes 0.5 s of delay and 0.3 s of shrinking, 0.8 s together, so the wait of 1.2
        // s further down is long enough. Both are set before the set is placed.
        OptionsPanel::GarbageRemovingDelay = 0.5f;
        OptionsPanel::GarbageRemovingDuration = 0.3f;
        // The placed object is only the parent of the bomb and the detonator. It is kept in a Ref
        // of its own because it has to go as well, after the detonator.
        GameObject* set = s.Place("Bomb", {0, 0});
        Ref<Detonator> detonator = set->GetComponentInChildren<Detonator>();
        Ref<Bomb> bomb = set->GetComponentInChildren<Bomb>();
        Ref<GameObject> setRef = set;
        ASSERT_EQ(detonator->Bomb.get(), bomb);
        s.Seconds(1);
        ASSERT_FALSE(detonator->_shrinkAndDestroy->enabled()) << what;
        Mine* other = nullptr;
        if (how == How::Blast) other = FloatingMine(s, {-4, 0.5f});
        s.Frames();
        const int before = ExplosiveCharge::ExplodedCount();
        switch (how) {
            case How::Plunger: {
                GameObject* plunger = detonator->transform().Find("Plunger") ? &detonator->transform().Find("Plunger")->gameObject() : nullptr;
                ASSERT_NE(plunger, nullptr);
                Vector2 handle(plunger->transform().TransformPoint({0, 0.167f, 0}));
                s.MouseDown(handle);
                s.Frames();
                // Ten steps of 0.04 push the handle down by 0.4 in all. The button is let go only
                // after the switch, once two more frames have passed.
                for (int i = 1; i <= 10; ++i) {
                    s.MouseMove(handle - Vector2{0, 0.04f * static_cast<float>(i)});
                    s.Frames();
                }
                break;
            }
            case How::Use: detonator->Use(); break;
            case How::Deleted: Destroy(&bomb->gameObject()); break;
            case How::Blast: other->Explode(); break;
        }
        s.Frames(2);
        s.MouseUp();
        EXPECT_FALSE(bomb) << what;
        // A deleted bomb goes without any blast. With another blast two charges count, the mine
        // and the bomb it sets off, and the remaining ways explode just the bomb.
        EXPECT_EQ(ExplosiveCharge::ExplodedCount() - before, how == How::Deleted ? 0 : how == How::Blast ? 2 : 1) << what;
        s.Frames();
        ASSERT_TRUE(detonator) << what << ": a blast does not take the detonator away";
        EXPECT_TRUE(detonator->_shrinkAndDestroy->enabled()) << what;
        s.Seconds(1.2);
        EXPECT_FALSE(detonator) << what << ": shrunk away";
        s.Frames(2);
        EXPECT_FALSE(setRef) << what << ": the empty set goes too";
    }
}

TEST(Explosives, TemplatesAndOptionsThatCannotWorkAreLoggedAndTheGameGoesOn) {
    ExplosiveScene s;
    // Capture has to be on before the faulty objects wake up, or their messages would be missed.
    // It stays on to the end of the test, where the scene's destructor switches it off.
    Log::SetCapture(true);
    // A grenade without its ring joint or its effect: only a use arms it; it explodes unseen.
    GameObject* copy = s.Place("Grenade", {-3, 0.2f});
    Ref<Grenade> good = copy->GetComponent<Grenade>();
    ASSERT_TRUE(good);
    // Made under an inactive holder, so it is taken apart before it wakes up.
    GameObject* holder = GameObject::Create("Holder");
    holder->SetActive(false);
    GameObject* faulty = Instantiate(*ExplosiveTemplates::Template("Grenade"), {3, 0.2f, 0}, 0, &holder->transform());
    Ref<Grenade> dud = faulty->GetComponent<Grenade>();
    Destroy(dud->RingJoint.get());
    Destroy(dud->ParticleEffect.get());
    // Leaving the inactive holder makes the grenade active in the scene, so it wakes up now, with
    // its joint and its effect already gone. Taking them away after this line would test a grenade
    // that had started whole.
    faulty->transform().SetParent(nullptr);
    // Five seconds are longer than the fuse, so a grenade that took the missing joint for a pulled
    // pin would be gone by now.
    s.Seconds(5);
    EXPECT_TRUE(s.Logged("has no ring joint"));
    EXPECT_TRUE(s.Logged("no blast effect"));
    EXPECT_TRUE(dud) << "no ring joint does not mean armed";
    dud->Use();
    s.Seconds(4.3);
    EXPECT_FALSE(dud) << "a use still arms it";
    EXPECT_FALSE(good) << "the good one next to it was set off by the dud's blast";

    // A detonator whose bomb was deleted before the start shrinks away.
    GameObject* set = s.Place("Bomb", {8, 0});
    auto* detonator = set->GetComponentInChildren<Detonator>();
    // The bomb is destroyed before the set has had a single frame, so the detonator finds it
    // missing already at its start.
    Destroy(&set->GetComponentInChildren<Bomb>()->gameObject());
    s.Frames(2);
    EXPECT_TRUE(s.Logged("its bomb is gone before the start"));
    EXPECT_TRUE(detonator->_shrinkAndDestroy->enabled());

    // A blast radius of 0 or NaN from the options keeps the template's radius.
    for (float radius : {0.0f, std::numeric_limits<float>::quiet_NaN()}) {
        OptionsPanel::GrenadeRadius = radius;
        Ref<Mine> mine = s.Place<Mine>("Mine", {-8, 0.15f});
        EXPECT_FLOAT_EQ(mine->Radius, 6) << radius;
        EXPECT_TRUE(s.Logged("the blast radius")) << radius;
        mine->Explode();
        s.Frames(2);
        EXPECT_FALSE(mine);
    }
    // The options are static and outlive the scene, so the NaN left by the loop would reach the
    // tests that run after this one.
    OptionsPanel::GrenadeRadius = 6;
    s.Frames(10);
}
