// What the physics wrapper costs over bare Box2D: 200 chains of 14 boxes on 13 limited hinges fall onto a floor
// and pile up, built once through the engine (objects, rigid bodies, colliders, hinge joints, a contact listener
// component on every link) and once as bare Box2D with identical bodies, shapes and joints; each is stepped 600
// times, the two taking turns every few steps so that a shared machine's drift in speed falls on both. A second
// pair compares keeping the pile from tunnelling: every link swept by our own continuous pass against Box2D's
// world-wide time of impact. Prints milliseconds per step and the ratios; the last line is the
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

// Touching contacts, counted every kCountEvery steps outside the timing (the two piles must do about the same work
// for the times to compare; walking every contact each step would warm the caches for the next step).
constexpr int kCountEvery = 60;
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

// ---- the two piles ----

// A pile stepped a block at a time, so two piles can take turns: the machine is shared and its speed drifts by
// tens of percent over seconds, and piles stepped in alternating blocks meet the same drift.
class Pile {
public:
    virtual ~Pile() = default;
    virtual void Step() = 0;
    virtual b2World& b2() = 0;
    // Box2D's own time inside the last step, for the wrapper's overhead on its very steps.
    double LastBox2DMs() { return static_cast<double>(b2().GetProfile().step); }
};

std::unique_ptr<Scene> BuildWrapperPile(bool everyLinkContinuous, Listeners listeners, std::vector<RigidBody*>* links);

class WrapperPile : public Pile {
public:
    WrapperPile(bool everyLinkContinuous, Listeners listeners)
        : _scene(BuildWrapperPile(everyLinkContinuous, listeners, nullptr)) {}
    ~WrapperPile() override {
        benchmark::DoNotOptimize(gHeard);
        _scene->Clear();
        Scene::SetActive(nullptr);
        _scene.reset();
        Physics::ResetWorld();
        Time::Reset();
    }
    void Step() override { FrameLoop::RunFrame(kDt); }
    b2World& b2() override { return *physics_detail::World::Get().b2(); }

private:
    std::unique_ptr<Scene> _scene;
};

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

class BarePile : public Pile {
public:
    explicit BarePile(bool worldContinuous) : _world(b2Vec2(0, -9.81f)) {
        _world.SetContinuousPhysics(worldContinuous);
        b2BodyDef floorDef;
        floorDef.position.Set(0, -0.5f);
        b2Body* floor = _world.CreateBody(&floorDef);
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
                b2Body* body = _world.CreateBody(&def);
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
                    _world.CreateJoint(&jd);
                }
                previous = body;
            }
        }
    }
    void Step() override { _world.Step(kDt, Physics::velocityIterations(), Physics::positionIterations()); }
    b2World& b2() override { return _world; }

private:
    b2World _world;
};

// What one pile did over its 600 steps.
struct PileRun {
    double ms = 0;        // on this thread's clock
    double box2dMs = 0;   // Box2D's own step time within it
    long long touching = 0;
    int awake = 0;
    double msPerStep() const { return ms / kSteps; }
};

int AwakeDynamicBodies(b2World& world) {
    int n = 0;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) n += b->GetType() == b2_dynamicBody && b->IsAwake();
    return n;
}

// Steps both piles 600 times, taking turns every kBlock steps; which pile goes first alternates from block to
// block, so neither always runs on caches the other just left.
constexpr int kBlock = 10;
void RunInTurns(Pile& first, Pile& second, PileRun& a, PileRun& b) {
    Pile* piles[2] = {&first, &second};
    PileRun* runs[2] = {&a, &b};
    for (int block = 0; block < kSteps / kBlock; ++block)
        for (int k = 0; k < 2; ++k) {
            int which = (block + k) % 2;
            Pile& pile = *piles[which];
            PileRun& run = *runs[which];
            for (int s = block * kBlock; s < (block + 1) * kBlock; ++s) {
                double start = ThreadMs();
                pile.Step();
                run.ms += ThreadMs() - start;
                run.box2dMs += pile.LastBox2DMs();
                if (s % kCountEvery == 0) run.touching += TouchingContacts(pile.b2());
            }
        }
    a.awake = AwakeDynamicBodies(first.b2());
    b.awake = AwakeDynamicBodies(second.b2());
}

// Totals over every repetition of a pair: the times were taken side by side, so their quotient is the figure.
struct PairTotals {
    double a = 0, b = 0, aBox2D = 0;
    int runs = 0;
    void Add(const PileRun& x, const PileRun& y) {
        a += x.ms;
        b += y.ms;
        aBox2D += x.box2dMs;
        ++runs;
    }
    double aPerStep() const { return a / (runs * kSteps); }
    double bPerStep() const { return b / (runs * kSteps); }
};

void Report(benchmark::State& state, const PileRun& a, const PileRun& b) {
    state.SetIterationTime((a.ms + b.ms) / 1000.0);
    state.counters["a_ms_per_step"] = a.msPerStep();
    state.counters["b_ms_per_step"] = b.msPerStep();
    state.counters["ratio"] = a.ms / b.ms;
    state.counters["a_touching"] = static_cast<double>(a.touching) * kCountEvery / kSteps;
    state.counters["b_touching"] = static_cast<double>(b.touching) * kCountEvery / kSteps;
    state.counters["a_awake"] = a.awake;
    state.counters["b_awake"] = b.awake;
}

// Each repetition builds a wrapper pile (a) and a bare one (b), steps them in turns and adds them to `totals`.
void RunPair(benchmark::State& state, PairTotals& totals, bool continuous, Listeners listeners) {
    for (auto _ : state) {
        PileRun a, b;
        {
            WrapperPile wrapper(continuous, listeners);
            BarePile bare(continuous);
            RunInTurns(wrapper, bare, a, b);
        }
        totals.Add(a, b);
        Report(state, a, b);
    }
}
// a = the wrapper with every listener, b = bare Box2D.
PairTotals gOverhead;
void BM_WrapperAgainstBare(benchmark::State& state) { RunPair(state, gOverhead, false, Listeners::All); }
// a = the wrapper with first-touch and end listeners only, b = bare Box2D.
PairTotals gImpactsOnly;
void BM_ImpactListenersAgainstBare(benchmark::State& state) {
    RunPair(state, gImpactsOnly, false, Listeners::FirstTouchAndEnd);
}
// a = every link swept by our own continuous pass, b = Box2D's world-wide time of impact.
PairTotals gSweep;
void BM_OurSweepAgainstWorldContinuous(benchmark::State& state) { RunPair(state, gSweep, true, Listeners::All); }
#define PAIR(fn) BENCHMARK(fn)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(false)->UseManualTime()->Unit(benchmark::kMillisecond)
PAIR(BM_WrapperAgainstBare);
PAIR(BM_ImpactListenersAgainstBare);
PAIR(BM_OurSweepAgainstWorldContinuous);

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
BENCHMARK(BM_RaycastAfterAMoveInThePile)->Iterations(1)->Repetitions(2)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gQueryUs > 0) std::printf("ray cast right after a move, %d bodies: %.1f us\n", kChains * kLinks, gQueryUs);
    if (gSweep.runs > 0) {
        std::printf("every link continuous, our sweep: %.3f ms per step\n", gSweep.aPerStep());
        std::printf("every body continuous, Box2D world-wide time of impact: %.3f ms per step\n", gSweep.bPerStep());
        std::printf("sweep ratio: %.3f\n", gSweep.a / gSweep.b);
    }
    if (gImpactsOnly.runs > 0) {
        std::printf("wrapper, first-touch and end listeners only: %.3f ms per step\n", gImpactsOnly.aPerStep());
        std::printf("overhead ratio without touching callbacks: %.3f\n", gImpactsOnly.a / gImpactsOnly.b);
    }
    if (gOverhead.runs > 0) {
        std::printf("wrapper: %.3f ms per step\n", gOverhead.aPerStep());
        std::printf("bare Box2D: %.3f ms per step\n", gOverhead.bPerStep());
        std::printf("wrapper over Box2D's own step inside it (same steps): %.3f\n", gOverhead.a / gOverhead.aBox2D);
        std::printf("overhead ratio: %.3f\n", gOverhead.a / gOverhead.b);
    }
    return 0;
}
