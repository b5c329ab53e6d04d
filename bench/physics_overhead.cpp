// What the physics wrapper costs over bare Box2D: 200 chains of 14 boxes on 13 limited hinges fall onto a floor
// and pile up, built once through the engine (objects, rigid bodies, colliders, hinge joints, a contact listener
// component on every link) and once as bare Box2D with identical bodies, shapes and joints; each is stepped 600
// times. A second pair compares keeping the pile from tunnelling: every link swept by our own continuous pass
// against Box2D's world-wide time of impact. Prints milliseconds per step and the ratios; the last line is the
// wrapper's overhead ratio (wrapper time / bare time).
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/world.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <ctime>
#include <cstdio>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr int kChains = 200;
constexpr int kLinks = 14;
constexpr int kSteps = 600;
constexpr float kDt = 0.02f;
constexpr float kHalfW = 0.15f, kHalfH = 0.05f;   // a link is 0.3 by 0.1
constexpr float kLimitDeg = 30;
constexpr float kAngularDamping = 0.05f;          // the rigid body's default angular drag
constexpr float kFriction = 0.4f;                  // the collider's default friction

// Where chain `c` starts: 20 columns of 10 rows, each chain slightly tilted so the pile tangles.
void ChainStart(int c, float& x, float& y, float& degrees) {
    int column = c % 20, row = c / 20;
    x = -50 + column * 5.0f;
    y = 2 + row * 1.2f;
    degrees = static_cast<float>((c * 37) % 21 - 10);
}
Vector2 LinkCenter(float x, float y, float degrees, int i) {
    return Vector2{x, y} + Vector2::FromAngle(degrees) * (2 * kHalfW * static_cast<float>(i));
}

// The game's listeners: every link hears its first touches, touching and ends (as a human's crushable segment
// does), or only first touches and ends (as impact and surface listeners do).
long long gHeard = 0;
struct ContactCounter : Component {
    void OnCollisionEnter(const Collision& c) override { gHeard += c.contactCount; }
    void OnCollisionStay(const Collision& c) override { gHeard += c.contactCount; }
    void OnCollisionExit(const Collision&) override { ++gHeard; }
};
struct ImpactCounter : Component {
    void OnCollisionEnter(const Collision& c) override { gHeard += c.contactCount; }
    void OnCollisionExit(const Collision&) override { ++gHeard; }
};
enum class Listeners { All, FirstTouchAndEnd };

int gAwake = 0;   // bodies still awake after the last step
// Touching contacts, counted every kCountEvery steps outside the timing (the two piles must do about the same work
// for the times to compare; walking every contact each step would warm the caches for the next step).
constexpr int kCountEvery = 60;
long long gTouching = 0;
long long TouchingContacts(b2World& world) {
    long long n = 0;
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) n += c->IsTouching();
    return n;
}

// Time on this thread's clock: the machine is shared, and waiting for a core is not the code's cost.
double ThreadMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// ---- through the engine ----

std::unique_ptr<Scene> BuildWrapperPile(bool everyLinkContinuous, Listeners listeners, std::vector<RigidBody*>* links);

// Box2D's own step time inside the last wrapper run, per step: the wrapper's time over it is its overhead measured
// on the very steps it took (the bare pile's chaos differs a little from the wrapper's).
double gInsideBox2D = 0;

double RunWrapper(bool everyLinkContinuous, Listeners listeners = Listeners::All) {
    auto scene = BuildWrapperPile(everyLinkContinuous, listeners, nullptr);
    double ms = 0, inside = 0;
    gTouching = 0;
    for (int s = 0; s < kSteps; ++s) {
        double start = ThreadMs();
        FrameLoop::RunFrame(kDt);
        ms += ThreadMs() - start;
        inside += static_cast<double>(physics_detail::World::Get().b2()->GetProfile().step);
        if (s % kCountEvery == 0) gTouching += TouchingContacts(*physics_detail::World::Get().b2());
    }
    gAwake = Physics::AwakeBodyCount();
    gInsideBox2D = inside / kSteps;
    benchmark::DoNotOptimize(gHeard);
    scene->Clear();
    Scene::SetActive(nullptr);
    scene.reset();
    Physics::ResetWorld();
    Time::Reset();
    return ms / kSteps;
}

std::unique_ptr<Scene> BuildWrapperPile(bool everyLinkContinuous, Listeners listeners, std::vector<RigidBody*>* links) {
    Time::Reset();
    Routines::Clear();
    Physics::ResetWorld();
    auto scene = std::make_unique<Scene>("bench");
    Scene::SetActive(scene.get());
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({140, 1});
    for (int c = 0; c < kChains; ++c) {
        float x, y, deg;
        ChainStart(c, x, y, deg);
        GameObject* root = GameObject::Create("Chain");
        RigidBody* previous = nullptr;
        for (int i = 0; i < kLinks; ++i) {
            GameObject* link = GameObject::Create("Link", &root->transform());
            link->transform().SetPosition(Vector3(LinkCenter(x, y, deg, i), 0));
            link->transform().SetRotation(deg);
            auto* rb = link->AddComponent<RigidBody>();
            if (everyLinkContinuous) rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
            link->AddComponent<BoxCollider>()->SetSize({2 * kHalfW, 2 * kHalfH});
            if (listeners == Listeners::All)
                link->AddComponent<ContactCounter>();
            else
                link->AddComponent<ImpactCounter>();
            if (previous) {
                auto* hinge = link->AddComponent<HingeJoint>();
                hinge->SetConnectedBody(previous);
                hinge->SetAnchor({-kHalfW, 0});
                hinge->SetLimits({-kLimitDeg, kLimitDeg});
                hinge->SetUseLimits(true);
            }
            previous = rb;
            if (links) links->push_back(rb);
        }
    }
    Physics::SyncTransforms();
    return scene;
}

// A query right after code moved something: the world applies the move first (a game moving one pose and then
// casting a ray pays this every time).
double gQueryUs = 0;
void BM_RaycastAfterAMoveInThePile(benchmark::State& state) {
    std::vector<RigidBody*> links;
    auto scene = BuildWrapperPile(false, Listeners::All, &links);
    for (int s = 0; s < 100; ++s) FrameLoop::RunFrame(kDt);
    constexpr int kQueries = 2000;
    for (auto _ : state) {
        double start = ThreadMs();
        for (int q = 0; q < kQueries; ++q) {
            Transform& t = links[static_cast<size_t>(q * 7) % links.size()]->transform();
            t.SetPosition(t.position() + Vector3{0, 1e-4f, 0});
            benchmark::DoNotOptimize(Physics::Raycast({float(q % 90 - 45), 5}, {0, -1}, 10));
        }
        double us = (ThreadMs() - start) * 1000 / kQueries;
        gQueryUs = gQueryUs == 0 ? us : std::min(gQueryUs, us);
        state.SetIterationTime(us * kQueries / 1e6);
        state.counters["us_per_query"] = us;
    }
    scene->Clear();
    Scene::SetActive(nullptr);
    scene.reset();
    Physics::ResetWorld();
    Time::Reset();
}

// ---- bare Box2D ----

double RunBare(bool worldContinuous) {
    b2World world(b2Vec2(0, -9.81f));
    world.SetContinuousPhysics(worldContinuous);
    b2BodyDef floorDef;
    floorDef.position.Set(0, -0.5f);
    b2Body* floor = world.CreateBody(&floorDef);
    b2PolygonShape floorShape;
    floorShape.SetAsBox(70, 0.5f);
    b2FixtureDef floorFixture;
    floorFixture.shape = &floorShape;
    floorFixture.friction = kFriction;
    floor->CreateFixture(&floorFixture);

    b2PolygonShape box;
    box.SetAsBox(kHalfW, kHalfH);
    for (int c = 0; c < kChains; ++c) {
        float x, y, deg;
        ChainStart(c, x, y, deg);
        b2Body* previous = nullptr;
        for (int i = 0; i < kLinks; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            Vector2 p = LinkCenter(x, y, deg, i);
            def.position.Set(p.x, p.y);
            def.angle = deg * kDeg2Rad;
            def.angularDamping = kAngularDamping;
            b2Body* body = world.CreateBody(&def);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.density = 1.0f / (4 * kHalfW * kHalfH);   // a mass of 1, as the rigid body's default
            fd.friction = kFriction;
            body->CreateFixture(&fd);
            if (previous) {
                b2RevoluteJointDef jd;
                jd.bodyA = previous;
                jd.bodyB = body;
                jd.localAnchorA.Set(kHalfW, 0);
                jd.localAnchorB.Set(-kHalfW, 0);
                jd.referenceAngle = 0;
                jd.enableLimit = true;
                jd.lowerAngle = -kLimitDeg * kDeg2Rad;
                jd.upperAngle = kLimitDeg * kDeg2Rad;
                world.CreateJoint(&jd);
            }
            previous = body;
        }
    }
    double ms = 0;
    gTouching = 0;
    for (int s = 0; s < kSteps; ++s) {
        double start = ThreadMs();
        world.Step(kDt, Physics::velocityIterations(), Physics::positionIterations());
        ms += ThreadMs() - start;
        if (s % kCountEvery == 0) gTouching += TouchingContacts(world);
    }
    gAwake = 0;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) gAwake += b->GetType() == b2_dynamicBody && b->IsAwake();
    return ms / kSteps;
}

// The fastest of the repetitions counts: the machine is shared, and a slow run says nothing about the code.
double gWrapper = 0, gWrapperImpacts = 0, gBare = 0, gSwept = 0, gBareToi = 0;
double gWrapperOverInside = 0;   // of the fastest wrapper run

void Record(benchmark::State& state, double& into, double msPerStep) {
    if (into == 0 || msPerStep < into) into = msPerStep;
    state.SetIterationTime(msPerStep * kSteps / 1000.0);
    state.counters["ms_per_step"] = msPerStep;
    state.counters["awake_at_end"] = gAwake;
    state.counters["touching"] = static_cast<double>(gTouching) * kCountEvery / kSteps;
}

void BM_PileThroughWrapper(benchmark::State& state) {
    for (auto _ : state) {
        double ms = RunWrapper(false);
        if (gWrapper == 0 || ms < gWrapper) gWrapperOverInside = gInsideBox2D > 0 ? ms / gInsideBox2D : 0;
        Record(state, gWrapper, ms);
    }
}
void BM_PileThroughWrapperImpactListenersOnly(benchmark::State& state) {
    for (auto _ : state) Record(state, gWrapperImpacts, RunWrapper(false, Listeners::FirstTouchAndEnd));
}
void BM_PileBareBox2D(benchmark::State& state) {
    for (auto _ : state) Record(state, gBare, RunBare(false));
}
void BM_PileEveryLinkSwept(benchmark::State& state) {
    for (auto _ : state) Record(state, gSwept, RunWrapper(true));
}
void BM_PileBareWorldContinuous(benchmark::State& state) {
    for (auto _ : state) Record(state, gBareToi, RunBare(true));
}
#define PILE(fn) BENCHMARK(fn)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(false)->UseManualTime()->Unit(benchmark::kMillisecond)
PILE(BM_PileThroughWrapper);
PILE(BM_PileBareBox2D);
PILE(BM_PileThroughWrapperImpactListenersOnly);
PILE(BM_PileEveryLinkSwept);
PILE(BM_PileBareWorldContinuous);
BENCHMARK(BM_RaycastAfterAMoveInThePile)->Iterations(1)->Repetitions(2)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The repetitions of the piles are shuffled together, so a stretch of load on a shared machine spreads over
    // both sides instead of landing on one; the fastest repetition of each side counts.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gQueryUs > 0) std::printf("ray cast right after a move, %d bodies: %.1f us\n", kChains * kLinks, gQueryUs);
    if (gBareToi > 0 && gSwept > 0) {
        std::printf("every link continuous, our sweep: %.3f ms per step\n", gSwept);
        std::printf("every body continuous, Box2D world-wide time of impact: %.3f ms per step\n", gBareToi);
        std::printf("sweep ratio: %.3f\n", gSwept / gBareToi);
    }
    if (gWrapperImpacts > 0 && gBare > 0) {
        std::printf("wrapper, first-touch and end listeners only: %.3f ms per step\n", gWrapperImpacts);
        std::printf("overhead ratio without touching callbacks: %.3f\n", gWrapperImpacts / gBare);
    }
    if (gWrapper > 0 && gBare > 0) {
        std::printf("wrapper: %.3f ms per step\n", gWrapper);
        std::printf("bare Box2D: %.3f ms per step\n", gBare);
        if (gWrapperOverInside > 0)
            std::printf("wrapper over Box2D's own step inside it (same steps): %.3f\n", gWrapperOverInside);
        std::printf("overhead ratio: %.3f\n", gWrapper / gBare);
    }
    return 0;
}
