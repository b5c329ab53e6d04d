// Crushing: the weakest contact impulse against a threshold scaled by the solver's position iterations, and what
// a crushed segment leaves behind.
#include "content/blood/blood_templates.h"
#include "creatures/human_scene.h"
#include "damage/on_pressure_destroyer.h"
#include "platform/scene/component.h"
#include <gtest/gtest.h>
#include <limits>

using namespace engine;
using namespace Korvane;
using Korvane::testing::HumanScene;
using Korvane::testing::Part;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Presses a segment with two contact points of the given impulses.
void Press(OnPressureDestroyer& crush, float a, float b, int count = 2) {
    // Both impulses are filled in whatever the count is. The handler is then called directly, so
    // one call decides the outcome without a physics step.
    Collision c;
    c.contactCount = count;
    c.contacts[0].normalImpulse = a;
    c.contacts[1].normalImpulse = b;
    ComponentDispatch::CollisionStay(crush, c);
}

// Counts the living objects on the garbage layer in the whole scene, so callers compare with an
// earlier count when they need an exact number. The conditional applies to both tests joined by
// &&.
int Debris() {
    int garbage = BloodTemplates::GarbageLayer(), n = 0;
    for (GameObject* go : Scene::Active()->AllObjects()) n += go->IsAlive() && go->layer() == garbage ? 1 : 0;
    return n;
}

}  // namespace

TEST(OnPressureDestroyer, WeakestImpulseIgnoresNaN) {
    ContactPoint p[3];
    p[0].normalImpulse = 20;
    p[1].normalImpulse = kNaN;
    p[2].normalImpulse = 12;
    EXPECT_FLOAT_EQ(OnPressureDestroyer::GetMinImpulse(p, 3), 12);
    EXPECT_FLOAT_EQ(OnPressureDestroyer::GetMinImpulse(p, 2), 20);
    // With no usable impulse, whether all are NaN or the count is zero, the answer is the largest
    // float. That beats any threshold, which is why the pair of NaN contacts in the next test
    // pops.
    EXPECT_FLOAT_EQ(OnPressureDestroyer::GetMinImpulse(p + 1, 1), std::numeric_limits<float>::max());
    EXPECT_FLOAT_EQ(OnPressureDestroyer::GetMinImpulse(p, 0), std::numeric_limits<float>::max());
}

TEST(OnPressureDestroyer, PopsOnlyWhenEveryContactSqueezesHardEnough) {
    // Reaching the limit is enough. Threshold 40 gives 40 x 1.425 = 57, so 56 holds and 57 pops.
    // Threshold 0 acts like 10, giving 14.25. The weaker contact decides, so 100 with 5 holds, and
    // NaN beside 14 leaves 14, which is too little.
    struct Case { float threshold, a, b; bool pops; };
    // Three position iterations: f = 3 x 0.5 x 0.85 + 0.15 = 1.425.
    for (auto [threshold, a, b, pops] : {Case{0, 14, 14, false}, {0, 14.25f, 14.25f, true}, {0, 100, 5, false},
                                         {5, 14.25f, 20, true}, {40, 56, 60, false}, {40, 57, 60, true},
                                         {0, kNaN, kNaN, true}, {0, kNaN, 14, false}}) {
        // Each case needs its own human, because a popped segment stays torn off.
        HumanScene s;
        Physics::SetGravity({0, 0});
        Human* h = s.Spawn({0, 0});
        s.Frames();
        BodyPart* shin = Part(h, "ShinFront");
        auto* crush = shin->GetComponent<OnPressureDestroyer>();
        ASSERT_NE(crush, nullptr);
        crush->PressureThreshold = threshold;
        Press(*crush, a, b);
        EXPECT_EQ(!shin->gameObject().activeSelf(), pops) << "threshold " << threshold << ", impulses " << a << ", " << b;
        EXPECT_EQ(shin->IsTornOff, pops);
    }
}

TEST(OnPressureDestroyer, PopLeavesDebrisAndBloodAndFreesTheSegmentsBelow) {
    HumanScene s;
    Human* h = s.Spawn({0, 0});
    s.Frames();
    BodyPart* shin = Part(h, "ShinBack");
    BodyPart* foot = Part(h, "FootBack");
    // Counted before the pop so that only the piece it adds is measured.
    int before = Debris();
    shin->GetComponent<OnPressureDestroyer>()->Pop();
    EXPECT_FALSE(shin->gameObject().activeSelf()) << "switched off, not removed";
    EXPECT_TRUE(shin->gameObject().IsAlive());
    EXPECT_EQ(Debris(), before + 1);
    EXPECT_EQ(foot->transform().parent(), &shin->RootBodyPartsTransform->transform()) << "the foot falls free";
    // A foot still parented to the shin would have been switched off with it, so this confirms the
    // move to the root.
    EXPECT_TRUE(foot->gameObject().activeInHierarchy());
    EXPECT_GE(Part(h, "ThighBack")->_openWoundsCount, 1);
}

TEST(OnPressureDestroyer, NothingPopsWithoutViolence) {
    HumanScene s;
    Human* h = s.Spawn({0, 0});
    s.Frames();
    // Switched off after the human has spawned, so the option has to be honoured when the contact
    // arrives.
    OptionsPanel::Violence = false;
    BodyPart* head = Part(h, "Head");
    Press(*head->GetComponent<OnPressureDestroyer>(), 1e6f, 1e6f);
    EXPECT_TRUE(head->gameObject().activeSelf());
    EXPECT_FALSE(h->IsDead);
}

TEST(OnPressureDestroyer, HeavyBlockDroppedOnAHumanCrushesSegments) {
    HumanScene s;
    Human* h = s.Spawn({0, 0});
    // Gives the figure half a second to settle before the block comes down.
    s.Seconds(0.5);
    GameObject* block = s.AddBox("Block", {0, 3}, {2, 1});
    block->GetComponent<RigidBody>()->SetMass(5000);
    block->GetComponent<RigidBody>()->SetVelocity({0, -8});
    s.Seconds(1.5);
    int popped = 0;
    // The true argument includes inactive objects. Popped segments are switched off, so a plain
    // search would miss the very ones being counted.
    for (BodyPart* p : Scene::Active()->FindObjectsOfType<BodyPart>(true))
        popped += p->Creature.get() == h && !p->gameObject().activeSelf() ? 1 : 0;
    EXPECT_GT(popped, 0) << "a falling five-tonne block bursts something";
    EXPECT_GT(Debris(), 0);
}
