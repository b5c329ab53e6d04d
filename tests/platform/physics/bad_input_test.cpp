// Bad input never aborts the process and never poisons the world: after each case a probe ball dropped beside it
// falls exactly as it would in an empty world, and every body still has a finite placement.
#include "physics_fixture.h"
#include "platform/scene/check.h"
#include "platform/scene/log.h"
#include <algorithm>
#include <cmath>
#include <functional>

using namespace physics_test;

namespace {

// NaN compares false with everything, so a guard written as x < 0 lets it through. That is why NaN
// stands beside zero and negative values as a case of its own.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Drops a probe far from the mess and checks it falls as free fall says, and that nothing went non-finite.
void ExpectWorldHealthy(PhysicsFixture& f, const char* name) {
    // x = 500 is far beyond the 20-wide ground that RunCases lays at the origin, so a fall that
    // comes out wrong points to the world itself and not to a collision with the case's bodies.
    RigidBody* probe = f.Ball({500, 100}, 0.25f, "Probe");
    // Velocity is updated before position, so the first step already moves the ball by one g·dt².
    // Ten steps drop it by about 0.216, to y = 99.784.
    f.Step(10);
    // Ten steps of semi-implicit Euler at 0.02 s: y drops by g·dt²·(1+…+10) = 9.81·0.0004·55.
    EXPECT_NEAR(Pos(probe).y, 100 - 9.81f * 0.0004f * 55, 1e-3f) << name;
    // A sideways pull would show here. A NaN fails both checks too, since its difference from the
    // expected value is never within the tolerance.
    EXPECT_NEAR(Pos(probe).x, 500, 1e-4f) << name;
    // The probe still exists at this point, so it is looked at along with the bodies of the case.
    for (RigidBody* rb : f.scene.FindObjectsOfType<RigidBody>(true)) {
            EXPECT_TRUE(rb->position().IsFinite()) << name << ": " << rb->gameObject().name();
            EXPECT_TRUE(std::isfinite(rb->rotation())) << name << ": " << rb->gameObject().name();
            EXPECT_TRUE(rb->velocity().IsFinite()) << name << ": " << rb->gameObject().name();
    }
    // Removed only after the loop, so that the caller's scene is not left with an extra falling
    // ball.
    Destroy(&probe->gameObject());
}

// One way of feeding bad input. The act is a std::function because some cases are plain lambdas
// while others, such as those built by poly and hinge, carry captured data.
struct Case {
    const char* name;
    std::function<void(PhysicsFixture&)> act;
};

// Gives each case its own fixture, so bodies broken by one case cannot disturb the next. The order
// matters: the ground comes first so that the bad body has something to meet, then five steps let
// contacts and joints work on the bad values, and only then is the probe dropped. The name goes
// into each failure message, as all cases share the same checks.
void RunCases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        PhysicsFixture f;
        f.Ground({0, 0}, {20, 1});
        c.act(f);
        f.Step(5);
        ExpectWorldHealthy(f, c.name);
    }
}

}  // namespace

// No case says which size or scale comes out. Each must only leave the world healthy, so clamping
// and refusing both pass. Bad sizes arrive in two ways: as the shape is made, and through a setter
// on a good shape.
TEST(BadInput, SizesAndScalesAreClampedOrRefused) {
    RunCases({
        {"zero box", [](PhysicsFixture& f) { f.Box({0, 2}, {0, 0}); }},
        {"negative box", [](PhysicsFixture& f) { f.Box({0, 2}, {-1, -3}); }},
        {"NaN box", [](PhysicsFixture& f) { f.Box({0, 2})->GetComponent<BoxCollider>()->SetSize({kNaN, 1}); }},
        {"infinite box", [](PhysicsFixture& f) { f.Box({0, 2})->GetComponent<BoxCollider>()->SetSize({kInf, 1}); }},
        {"huge box", [](PhysicsFixture& f) { f.Box({0, 2}, {1e30f, 1e30f}); }},
        {"zero circle", [](PhysicsFixture& f) { f.Ball({0, 2}, 0); }},
        {"negative circle", [](PhysicsFixture& f) { f.Ball({0, 2}, -4); }},
        {"NaN circle", [](PhysicsFixture& f) { f.Ball({0, 2})->GetComponent<CircleCollider>()->SetRadius(kNaN); }},
        {"zero capsule",
         [](PhysicsFixture& f) {
             GameObject* go = GameObject::Create("Capsule");
             go->AddComponent<RigidBody>();
             go->AddComponent<CapsuleCollider>()->SetSize({0, 0});
         }},
        {"zero scale",
         [](PhysicsFixture& f) { f.Box({0, 2})->transform().SetLocalScale({0, 0, 1}); }},
        {"flat scale",
         [](PhysicsFixture& f) { f.Ball({0, 2})->transform().SetLocalScale({1, 0, 1}); }},
        {"huge scale",
         [](PhysicsFixture& f) { f.Box({0, 2})->transform().SetLocalScale({1e35f, 1e35f, 1}); }},
        {"scale to zero while touching",
         [](PhysicsFixture& f) {
             // The steps bring the box to the ground before its scale collapses, so its shape
             // degenerates while a contact exists. Without them this would be the same as the
             // "zero scale" case.
             RigidBody* b = f.Box({0, 1});
             f.Step(10);
             b->transform().SetLocalScale({0, 0, 1});
         }},
        {"overflowing nested scales",
         [](PhysicsFixture& f) {
             // Each scale fits a float, whose limit is about 3.4e38, but parent times child is
             // 1e30 · 1e30 = 1e60, which becomes infinite. The parent's 30 degree turn then mixes
             // x and y, where infinity minus infinity gives NaN.
             GameObject* parent = GameObject::Create("Parent");
             parent->transform().SetLocalScale({1e30f, 1e30f, 1});
             parent->transform().SetLocalRotation(30);
             RigidBody* b = f.Box({0, 2}, {1, 1}, 0, "Child", &parent->transform());
             // The negative y also mirrors the child, so the sign has to survive the handling of
             // the huge size.
             b->transform().SetLocalScale({1e30f, -1e30f, 1});
             b->transform().SetLocalPosition({1e30f, 1, 0});
             // The same overflow for a collider with no body of its own, with both coordinates of
             // its position out of range as well.
             GameObject* scenery = GameObject::Create("Scenery", &parent->transform());
             scenery->transform().SetLocalScale({1e30f, 1e30f, 1});
             scenery->transform().SetLocalPosition({1e30f, 1e30f, 0});
             scenery->AddComponent<CircleCollider>();
         }},
        {"skewed parent",
         [](PhysicsFixture& f) {
             // A squashed parent above a turned child gives a shear, which no single rotation and
             // scale can express. The box's edges along (0.707, 0.707) and (-0.707, 0.707) become
             // (0.707, 0.0007) and (-0.707, 0.0007), nearly parallel, so the square flattens to a
             // sliver.
             GameObject* parent = GameObject::Create("Parent");
             parent->transform().SetLocalScale({1, 0.001f, 1});
             RigidBody* b = f.Box({0, 2}, {1, 1}, 45, "Child", &parent->transform());
             b->transform().SetLocalRotation(45);
         }},
        {"zero edge radius and NaN",
         [](PhysicsFixture& f) {
             auto* box = f.Box({0, 2})->GetComponent<BoxCollider>();
             box->SetEdgeRadius(kNaN);
             box->SetEdgeRadius(-1);
         }},
        {"static scenery of zero size",
         [](PhysicsFixture& f) { f.Ground({3, 3}, {0, 0}, "Speck"); }},
    });
}

TEST(BadInput, DegenerateAndManySidedPolygons) {
    // Returns an act that holds its own copy of the points. A reference would dangle, because the
    // parameter is gone by the time RunCases calls the act.
    auto poly = [](std::vector<Vector2> pts) {
        return [pts](PhysicsFixture& f) {
            GameObject* go = GameObject::Create("Poly");
            go->transform().SetPosition({0, 3, 0});
            go->AddComponent<RigidBody>();
            go->AddComponent<PolygonCollider>()->SetPoints(pts);
        };
    };
    // Both outlines go round once without repeating the first corner: 100 · 3.6 and 40 · 9 degrees
    // are each 360. In spiky the even corners lie at radius 1 and the odd ones at 0.3, which makes
    // 20 spikes.
    std::vector<Vector2> circle100, spiky;
    for (int i = 0; i < 100; ++i) circle100.push_back(Vector2::FromAngle(i * 3.6f) * 0.7f);
    for (int i = 0; i < 40; ++i) spiky.push_back(Vector2::FromAngle(i * 9.0f) * (i % 2 ? 0.3f : 1.0f));
    RunCases({
        {"empty", poly({})},
        {"two points", poly({{0, 0}, {1, 0}})},
        {"collinear", poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}})},
        {"repeated", poly({{0, 0}, {0, 0}, {0, 0}, {1e-5f, 0}})},
        {"tiny", poly({{0, 0}, {1e-4f, 0}, {0, 1e-4f}})},
        {"sliver", poly({{0, 0}, {1, 0}, {0.5f, 1e-6f}})},
        {"NaN corner", poly({{0, 0}, {1, 0}, {kNaN, 1}, {0, 1}})},
        {"infinite corner", poly({{0, 0}, {kInf, 0}, {0, 1}})},
        {"bow tie", poly({{0, 0}, {1, 1}, {1, 0}, {0, 1}})},
        {"hundred corners", poly(circle100)},
        {"concave star", poly(spiky)},
        {"clockwise", poly({{0, 0}, {0, 1}, {1, 1}, {1, 0}})},
    });
    // The usable ones give a shape, the others none, and say so.
    PhysicsFixture f;
    // One collider serves all the counts below, so each SetPoints has to replace the result of the
    // one before.
    auto* c = GameObject::Create("P")->AddComponent<PolygonCollider>();
    struct Count {
        std::vector<Vector2> pts;
        bool usable;
    };
    // The unusable outlines come after the usable ones on purpose of the check: pieceCount must
    // drop to zero, so keeping the star's pieces when the collinear points are refused would fail.
    for (const Count& k : {Count{circle100, true}, Count{spiky, true}, Count{{{0, 0}, {1, 0}, {2, 0}}, false},
                           Count{{{0, 0}, {1, 0}, {0.5f, 1e-6f}}, false}, Count{{}, false}}) {
        c->SetPoints(k.pts);
        EXPECT_EQ(c->pieceCount() > 0, k.usable) << k.pts.size() << " corners";
    }
    // The loop ended on an empty outline, so the circle has to be set again.
    c->SetPoints(circle100);
    // Cut between its corners, a 100-sided polygon makes 98 triangles, and a piece of 8 corners
    // covers 6 of them. That needs at least 17 pieces, so 15 is a loose lower bound.
    EXPECT_GE(c->pieceCount(), 15);   // at most 8 corners each
    // The circle's radius is 0.7, so 0.6 and 0.75 lie on either side of its edge.
    EXPECT_TRUE(c->OverlapPoint({0.6f, 0}));
    EXPECT_FALSE(c->OverlapPoint({0.75f, 0}));
    c->SetPoints(spiky);
    // Corner 0 is a tip at (1, 0), and at x = 0.9 the spike is only about 0.013 wide, so a coarse
    // split would lose this point.
    EXPECT_TRUE(c->OverlapPoint({0.9f, 0}));        // a spike
    // Corner 1, at 9 degrees, is a notch of radius 0.3, so 0.6 is outside the star. Its convex
    // hull reaches about 0.99 there, so a hull in place of the concave outline would fail.
    EXPECT_FALSE(c->OverlapPoint(Vector2::FromAngle(9) * 0.6f));   // between two spikes
}

TEST(BadInput, PlacementsVelocitiesAndForces) {
    RunCases({
        {"far away", [](PhysicsFixture& f) { f.Box({1e30f, 1e30f}); }},
        {"moved far away",
         [](PhysicsFixture& f) {
             // 3e38 is still a finite float, so a test for NaN and infinity alone does not catch
             // it. The two steps make sure that the body is already being simulated when it is
             // moved.
             RigidBody* b = f.Box({0, 2});
             f.Step(2);
             b->transform().SetPosition({3e38f, -3e38f, 0});
         }},
        {"static moved far away",
         [](PhysicsFixture& f) {
             GameObject* g = f.Ground({0, 5}, {1, 1}, "Shelf");
             f.Step(1);
             g->transform().SetPosition({1e36f, 0, 0});
         }},
        {"NaN position and rotation",
         [](PhysicsFixture& f) {
             // The same body is placed by the set calls, the move calls and the transform. The
             // steps in RunCases follow, so a bad value held back until the next step would show
             // as well.
             RigidBody* b = f.Box({0, 2});
             b->SetPosition({kNaN, 1});
             b->SetRotation(kNaN);
             b->MovePosition({kInf, 0});
             b->MoveRotation(kNaN);
             b->transform().SetPosition({kNaN, kNaN, 0});
             b->transform().SetRotation(kInf);
         }},
        {"velocities",
         [](PhysicsFixture& f) {
             RigidBody* b = f.Box({0, 2});
             b->SetVelocity({kNaN, 0});
             b->SetVelocity({kInf, -kInf});
             b->SetAngularVelocity(kNaN);
             b->SetAngularVelocity(kInf);
         }},
        {"forces",
         [](PhysicsFixture& f) {
             // Infinite and NaN forces can be told at the call, but the 1e30 impulse is finite and
             // does its harm only once it has become a velocity.
             RigidBody* b = f.Box({0, 2});
             b->AddForce({kNaN, 0});
             b->AddForce({kInf, 0}, ForceMode::Impulse);
             b->AddForce({1e30f, 0}, ForceMode::Impulse);
             // The force is fine and only the point is bad: the torque, a product of the two,
             // would be NaN.
             b->AddForceAtPosition({1, 0}, {kNaN, 0});
             // Turning this into world space multiplies infinity by the sine of the angle, and for
             // an unturned body infinity times zero is NaN.
             b->AddRelativeForce({0, kInf});
             b->AddTorque(kNaN);
             b->AddTorque(-kInf, ForceMode::Impulse);
         }},
        {"settings",
         [](PhysicsFixture& f) {
             // Each setter gets its bad values in turn on one body, so a value that slipped
             // through would also be combined with those set after it.
             RigidBody* b = f.Box({0, 2});
             b->SetMass(0);
             b->SetMass(-5);
             b->SetMass(kNaN);
             b->SetGravityScale(kInf);
             b->SetDrag(kNaN);
             b->SetDrag(-1);
             b->SetAngularDrag(kInf);
             b->SetCenterOfMass({kNaN, 0});
             // Finite, but its square is 1e40, beyond a float, so an inertia worked out from this
             // distance would overflow.
             b->SetCenterOfMass({1e20f, 0});
             b->GetComponent<Collider>()->SetDensity(kNaN);
             b->GetComponent<Collider>()->SetFriction(kInf);
             b->GetComponent<Collider>()->SetOffset({kNaN, 0});
             // Gravity is set on Physics and not on the body, so if either value were taken the
             // probe would miss its expected fall.
             Physics::SetGravity({kNaN, 0});
             Physics::SetGravity({0, kInf});
         }},
        {"huge but finite",
         [](PhysicsFixture& f) {
             // Every value here is finite and only the products overflow, such as mass times
             // gravity scale. The second body fails the other way: an impulse of 1e11 on a mass of
             // 1e-30 asks for a velocity of 1e41.
             RigidBody* b = f.Box({0, 2});
             b->SetMass(3e38f);
             b->SetGravityScale(3e38f);
             b->SetVelocity({3e38f, -3e38f});
             b->SetAngularVelocity(3e38f);
             b->AddTorque(1e11f, ForceMode::Impulse);
             RigidBody* c = f.Box({3, 2});
             c->SetMass(1e-30f);
             c->AddForce({1e11f, 1e11f}, ForceMode::Impulse);
         }},
        {"body without colliders",
         [](PhysicsFixture& f) {
             // Automatic mass with no collider to weigh. The next case reaches the same trouble
             // with a collider whose density is zero; in both, dividing by the resulting mass must
             // not spread infinities.
             GameObject* go = GameObject::Create("Bare");
             go->transform().SetPosition({0, 3, 0});
             go->AddComponent<RigidBody>()->SetUseAutoMass(true);
         }},
        {"massless auto mass",
         [](PhysicsFixture& f) {
             RigidBody* b = f.Box({0, 2});
             b->SetUseAutoMass(true);
             b->GetComponent<Collider>()->SetDensity(0);
         }},
    });
    // Refused values leave the old ones in place.
    PhysicsFixture f;
    RigidBody* b = f.Box({0, 2});
    b->SetMass(3);
    b->SetMass(kNaN);
    EXPECT_FLOAT_EQ(b->mass(), 3);
    // Only a positive mass is asked for here, so a negative value may be clamped or refused, while
    // the NaN above must leave exactly 3.
    b->SetMass(-1);
    EXPECT_GT(b->mass(), 0);
    EXPECT_EQ(Physics::gravity(), Vector2(0, -9.81f));
    // One bad component refuses the whole vector: y stays at -9.81 and does not become 1.
    Physics::SetGravity({kNaN, 1});
    EXPECT_EQ(Physics::gravity(), Vector2(0, -9.81f));
}

// A gravity near the float's limit throws every body out of range in every step: each is put back, and the log says
// so once rather than in hundreds of lines.
TEST(BadInput, BodiesLeavingTheRangeAreSaidOnce) {
    PhysicsFixture f;
    f.Ground({0, 0}, {20, 1});
    // The boxes stand at x = -7, -5, … 7, two apart, so that they start clear of each other.
    for (int i = 0; i < 8; ++i) f.Box({-7.0f + 2 * i, 2})->SetMass(20);   // weight = mass · gravity overflows
    // Finite, so it is not turned away like the NaN gravity in the test above; the trouble starts
    // only in the steps.
    Physics::SetGravity({0, 3e38f});
    Log::SetCapture(true);
    f.Step(15);
    int said = 0;
    // Each matching line adds one. Eight bodies over 15 steps could give 120 lines, and silence
    // would fail the check just as repetition does.
    for (const std::string& line : Log::Captured()) said += line.find("left the world's range") != std::string::npos;
    Log::SetCapture(false);
    EXPECT_EQ(said, 1);
    for (RigidBody* rb : f.scene.FindObjectsOfType<RigidBody>()) EXPECT_TRUE(rb->position().IsFinite());
    // Gravity was changed through a static call, so it is put back by hand before the test ends.
    Physics::SetGravity({0, -9.81f});
}

TEST(BadInput, JointSettings) {
    // Wraps an edit of a hinge into an act. The boxes are 0.5 wide and 1 apart, so they do not
    // touch and the joint alone ties them. The connected body is set before the edit runs, which
    // lets the "joined to its own body" case override it.
    auto hinge = [](std::function<void(HingeJoint&)> edit) {
        return [edit](PhysicsFixture& f) {
            RigidBody* a = f.Box({0, 4}, {0.5f, 0.5f}, 0, "A");
            RigidBody* b = f.Box({1, 4}, {0.5f, 0.5f}, 0, "B");
            auto* j = b->gameObject().AddComponent<HingeJoint>();
            j->SetConnectedBody(a);
            edit(*j);
        };
    };
    RunCases({
        {"NaN anchors", hinge([](HingeJoint& j) {
             j.SetAnchor({kNaN, 0});
             j.SetConnectedAnchor({0, kInf});
         })},
        {"NaN limits and motor", hinge([](HingeJoint& j) {
             j.SetLimits({kNaN, 10});
             // Lower limit above the upper one. Limits and motor are switched on after their bad
             // values, so that whatever was kept takes part in the steps.
             j.SetLimits({30, -30});
             j.SetUseLimits(true);
             j.SetMotor({kInf, kNaN});
             j.SetMotor({100, -5});
             j.SetUseMotor(true);
         })},
        {"break force", hinge([](HingeJoint& j) {
             j.SetBreakForce(kNaN);
             j.SetBreakForce(-1);
             j.SetBreakTorque(kNaN);
         })},
        {"joined to its own body", hinge([](HingeJoint& j) { j.SetConnectedBody(j.attachedRigidbody()); })},
        {"target",
         [](PhysicsFixture& f) {
             auto* t = f.Box({0, 3})->gameObject().AddComponent<TargetJoint>();
             t->SetTarget({kNaN, 0});
             t->SetTarget({1e30f, 0});
             t->SetFrequency(kInf);
             t->SetFrequency(-1);
             t->SetDampingRatio(kNaN);
             t->SetMaxForce(kInf);
         }},
        {"target on a kinematic body",
         [](PhysicsFixture& f) {
             // Forces do not move a kinematic body, so the joint has nothing it can pull. Together
             // with a frequency of zero this is a division by zero waiting in the joint's
             // arithmetic.
             RigidBody* b = f.Box({0, 3});
             b->SetBodyType(BodyType::Kinematic);
             auto* t = b->gameObject().AddComponent<TargetJoint>();
             t->SetFrequency(0);
             t->SetTarget({2, 2});
         }},
        {"distance",
         [](PhysicsFixture& f) {
             RigidBody* a = f.Box({0, 3});
             auto* d = a->gameObject().AddComponent<DistanceJoint>();
             d->SetDistance(0);
             d->SetDistance(kNaN);
             d->SetDistance(-3);
             d->SetMaxDistanceOnly(true);
         }},
        {"slider and wheel",
         [](PhysicsFixture& f) {
             // The slider is given no connected body while the wheel is tied to B, so both forms
             // are stepped with bad settings on the same body.
             RigidBody* a = f.Box({0, 3}, {0.5f, 0.5f}, 0, "A");
             RigidBody* b = f.Box({1, 3}, {0.5f, 0.5f}, 0, "B");
             auto* s = a->gameObject().AddComponent<SliderJoint>();
             s->SetAngle(kNaN);
             s->SetLimits({kInf, 0});
             s->SetMotor({kNaN, 1});
             auto* w = a->gameObject().AddComponent<WheelJoint>();
             w->SetConnectedBody(b);
             w->SetSuspension({kNaN, 1, 90});
             w->SetSuspension({-1, -1, 90});
         }},
        {"fixed with infinite spring",
         [](PhysicsFixture& f) {
             RigidBody* a = f.Box({0, 3});
             auto* j = a->gameObject().AddComponent<FixedJoint>();
             j->SetFrequency(kInf);
             j->SetDampingRatio(kNaN);
         }},
        {"springs of huge frequency and damping",
         [](PhysicsFixture& f) {
             // All values are finite, but a spring's stiffness grows with the square of its
             // frequency, and 1e30 squared is already 1e60. The weld and the wheel also tie the
             // same two bodies in opposite directions, so an overflow in one joint would reach the
             // other.
             RigidBody* a = f.Box({0, 3}, {0.5f, 0.5f}, 0, "A");
             RigidBody* b = f.Box({1, 3}, {0.5f, 0.5f}, 0, "B");
             auto* weld = a->gameObject().AddComponent<FixedJoint>();
             weld->SetConnectedBody(b);
             weld->SetFrequency(3e38f);
             weld->SetDampingRatio(3e38f);
             auto* t = b->gameObject().AddComponent<TargetJoint>();
             t->SetFrequency(1e30f);
             t->SetDampingRatio(1e30f);
             t->SetMaxForce(3e38f);
             t->SetTarget({5, 5});
             auto* w = b->gameObject().AddComponent<WheelJoint>();
             w->SetConnectedBody(a);
             w->SetSuspension({1e30f, 1e30f, 90});
             w->SetMotor({3e38f, 3e38f});
             w->SetUseMotor(true);
         }},
        {"joint on static scenery",
         [](PhysicsFixture& f) { f.Ground({5, 5}, {1, 1}, "Peg")->AddComponent<HingeJoint>(); }},
    });
}

TEST(BadInput, QueriesRefuseWhatTheyCannotAnswer) {
    PhysicsFixture f;
    GameObject* ground = f.Ground({0, 0}, {20, 1});
    // A ray and the number of colliders it must hit, with the ground as the only candidate.
    struct Ray {
        Vector2 origin, direction;
        float distance;
        size_t hits;
    };
    // A ray of no direction or no length still answers as a point: it hits when it starts inside
    // the ground and misses from y = 5. Infinite distance is a fair question, infinite direction
    // is not. The directions of 1e-30 and 1e30 must hit like a unit one, although their squares
    // underflow to zero and overflow to infinity, so a plain normalization would lose them.
    for (const Ray& r : {Ray{{0, 5}, {0, 0}, 10, 0}, Ray{{0, 0}, {0, 0}, 10, 1}, Ray{{0, 0}, {0, -1}, 0, 1},
                         Ray{{kNaN, 5}, {0, -1}, 10, 0}, Ray{{0, 5}, {kNaN, -1}, 10, 0},
                         Ray{{0, 5}, {0, -kInf}, 10, 0}, Ray{{0, 5}, {0, -1}, kNaN, 0},
                         Ray{{0, 5}, {0, -1}, kInf, 1}, Ray{{0, 5}, {0, -1}, 1e38f, 1},
                         Ray{{0, 5}, {0, -1e-30f}, 10, 1}, Ray{{0, 5}, {0, -1e30f}, 10, 1},
                         Ray{{0, 5}, {0, -1}, -3, 0}, Ray{{1e30f, 5}, {0, -1}, 10, 0}}) {
        auto hits = Physics::RaycastAll(r.origin, r.direction, r.distance, Physics::kAllLayers);
        EXPECT_EQ(hits.size(), r.hits) << "ray from " << r.origin.x << "," << r.origin.y << " along "
                                       << r.direction.x << "," << r.direction.y << " for " << r.distance;
    }
    EXPECT_FALSE(Physics::OverlapPoint({kNaN, 0}));
    EXPECT_FALSE(Physics::OverlapCircle({0, 0}, kNaN));
    EXPECT_FALSE(Physics::OverlapCircle({0, 0}, -1));
    EXPECT_EQ(Physics::OverlapCircle({0, 0}, 0), ground->GetComponent<Collider>());   // a point
    // The centre is 0.1 above the ground's top at 0.5, so the hit comes from the radius: infinite
    // reaches everything, while NaN and negative radii find nothing.
    EXPECT_EQ(Physics::OverlapCircle({0, 0.6f}, kInf), ground->GetComponent<Collider>());
    EXPECT_EQ(Physics::OverlapBox({0, 0}, {0, 0}, 0), ground->GetComponent<Collider>());
    // A negative size still finds what lies at the centre, unlike a negative radius, which finds
    // nothing.
    EXPECT_EQ(Physics::OverlapBox({0, 0}, {-1, -1}, 0), ground->GetComponent<Collider>());
    EXPECT_FALSE(Physics::OverlapBox({0, 0}, {kNaN, 1}, 0));
    EXPECT_FALSE(Physics::OverlapBox({0, 0}, {1, 1}, kInf));
    EXPECT_EQ(Physics::OverlapArea({1, 0}, {1, 0}), ground->GetComponent<Collider>());
    EXPECT_FALSE(Physics::OverlapArea({kNaN, 0}, {1, 0}));
    Collider& g = *ground->GetComponent<Collider>();
    Vector2 nanPoint = Physics::ClosestPoint({kNaN, 0}, g);
    EXPECT_TRUE(std::isnan(nanPoint.x));   // nothing to answer: the question comes back
    EXPECT_FALSE(g.OverlapPoint({kInf, 0}));
    // Infinity keeps a comparison for the nearest collider from picking this answer, which a NaN
    // or a zero would not do as plainly.
    EXPECT_EQ(g.Distance({kNaN, 0}), Physics::kInfinity);
    // Refused queries must leave the simulation as it was, too.
    ExpectWorldHealthy(f, "queries");
}

// A release build refuses bad input without a word; a development build says so once for each place that refused,
// naming it, however often the same caller keeps feeding it.
TEST(BadInput, ADevelopmentBuildTellsOfEachRefusalOncePerPlace) {
    for (bool dev : {false, true}) {
        PhysicsFixture f;
        RigidBody* ball = f.Ball({0, 2}, 0.25f);
        Application::SetDevelopmentBuild(dev);
        // What has been told is remembered beyond a single fixture, so it is cleared here;
        // otherwise a refusal told earlier would stay silent and the development pass would count
        // 0.
        detail::ForgetRefusalsTold();
        Log::SetCapture(true);
        // Three rounds of the same three calls: nine refusals, but one line for each setter.
        for (int frame = 0; frame < 3; ++frame) {
            ball->SetVelocity({kNaN, 0});
            ball->AddForce({kInf, 0});
            ball->transform().SetPosition({0, kNaN, 0});
        }
        // A different call site and a different bad value, yet SetVelocity must still count 1: the
        // place is the setter that refused, not the line that called it.
        ball->SetVelocity({1, kInf});
        // Copied while capture is still on, so that capture and the build flag can be put back
        // before anything is checked.
        std::vector<std::string> lines = Log::Captured();
        Log::SetCapture(false);
        Application::SetDevelopmentBuild(KORVANE_DEV_BUILD_DEFAULT);
        auto told = [&](const char* name) {
            return std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.find(name) != std::string::npos; });
        };
        EXPECT_EQ(told("SetVelocity refused"), dev ? 1 : 0) << (dev ? "development" : "release");
        EXPECT_EQ(told("AddForce refused"), dev ? 1 : 0) << (dev ? "development" : "release");
        EXPECT_EQ(told("SetPosition refused"), dev ? 1 : 0) << (dev ? "development" : "release");
        EXPECT_TRUE(Pos(ball).IsFinite());
    }
}
