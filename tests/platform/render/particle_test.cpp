// Particle emitters: emission over time and in bursts, play / stop, and collision with the physics world (bounce or
// die, the struck object reported to the emitter's components with the points where the particles hit it).
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/random.h"
#include "render_fixture.h"
#include <cmath>

using namespace render_test;

namespace {

// Sits beside an emitter and keeps what the emitter tells it, copying the hit points during the call as blood does.
class HitLog : public Component {
public:
    // One call from the emitter: the object struck and this call's own copy of its hit points.
    // `other` is not owned, so read it only while the scene still holds that object.
    struct Entry {
        GameObject* other;
        std::vector<ParticleCollisionEvent> events;
    };
    std::vector<Entry> entries;

protected:
    // Looks the emitter up on its own object, so a HitLog has to be added to the same GameObject
    // as a ParticleEmitter; the result is used without a null check.
    void OnParticleCollision(GameObject& other) override {
        Entry e{&other, {}};
        auto* emitter = gameObject().GetComponent<ParticleEmitter>();
        int n = emitter->GetCollisionEvents(other, e.events);
        // The returned count must agree with the list that was filled in.
        EXPECT_EQ(n, static_cast<int>(e.events.size()));
        entries.push_back(std::move(e));
    }
};

// The base fixture is built first and destroyed last, so the physics world is reset once the new
// scene is active and again before that scene is cleared.
struct ParticleFixture : RenderFixture {
    ParticleFixture() {
        Physics::ResetWorld();
        // A fixed seed makes whatever emission draws from Random the same on each run.
        Random::InitState(7);
    }
    ~ParticleFixture() { Physics::ResetWorld(); }
    // A static floor whose top face is at y = 0.
    GameObject* Floor(const char* name = "Floor", float x = 0) {
        GameObject* go = GameObject::Create(name);
        // The box is 1 unit high, so a centre at y = -0.5 puts its faces at y = -1 and y = 0. It
        // reaches 10 units to each side of `x`.
        go->transform().SetPosition({x, -0.5f, 0});
        go->AddComponent<BoxCollider>()->SetSize({20, 1});
        return go;
    }
    // An emitter at `at` shooting straight down, colliding, with nothing emitted on its own.
    ParticleEmitter* DownwardEmitter(Vector2 at) {
        GameObject* go = GameObject::Create("Emitter");
        go->transform().SetPosition({at.x, at.y, 0});
        // At rotation 0 the emitter shoots up; half a turn points it at the floor.
        go->transform().SetRotation(180);
        auto* e = go->AddComponent<ParticleEmitter>();
        // A point source with no spread keeps the particles on one vertical line, so a test can
        // predict the x of a hit.
        e->shape = EmitterShape::Point;
        e->angle = 0;
        e->rateOverTime = 0;
        e->startSpeed = 10;
        // Far longer than the tests run, so a particle that disappears was killed by its strike
        // and did not die of age. Tests that need another lifetime set it afterwards.
        e->startLifetime = 10;
        e->startSize = 0.1f;
        e->collisionEnabled = true;
        return e;
    }
    // Runs whole frames rather than the emitter alone; the time covered is n * dt, so 30 frames at
    // the default step are 0.6 s.
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) FrameLoop::RunFrame(dt);
    }
};

}  // namespace

TEST(Particles, ParticlesHittingAFloorReportItAndThePointsOnIt) {
    ParticleFixture f;
    GameObject* floor = f.Floor();
    ParticleEmitter* e = f.DownwardEmitter({1.5f, 2});
    e->lifetimeLoss = 1;   // a drop that lands is gone
    auto* log = e->gameObject().AddComponent<HitLog>();
    e->Emit(12);
    // The fall of 2 units at 10 units per second takes about 0.2 s, well within these 0.6 s.
    f.Frames(30);
    ASSERT_FALSE(log->entries.empty()) << "the floor was never reported";
    // Summed over all entries, since the hits may arrive in one call or be spread over several.
    // Because a strike uses up the whole lifetime, no particle can be counted twice.
    size_t points = 0;
    for (const auto& entry : log->entries) {
        EXPECT_EQ(entry.other, floor);
        for (const ParticleCollisionEvent& ev : entry.events) {
            ++points;
            EXPECT_NEAR(ev.intersection.y, 0, 1e-3f) << "on the floor's top face";
            EXPECT_NEAR(ev.intersection.x, 1.5f, 1e-3f) << "under the emitter";
            EXPECT_NEAR(ev.normal.y, 1, 1e-3f);
            EXPECT_LT(ev.velocity.y, 0) << "it was falling when it struck";
            EXPECT_EQ(ev.collider, floor->GetComponent<BoxCollider>());
        }
    }
    EXPECT_EQ(points, 12u) << "one point per particle that struck";
    EXPECT_EQ(e->particleCount(), 0) << "every particle died on the floor";
}

TEST(Particles, ParticlesBornInsideASolidLandOnItUnlessTheyLeaveIt) {
    struct Case {
        const char* what;
        float startY, angle;     // where the emitter is (the floor's top is y = 0) and where it shoots
        bool onABody;            // the emitter rides on the floor's own body
        bool lands;              // reported on the floor where it was born, and gone
    };
    for (const Case& c : {Case{"just inside, going deeper", -0.01f, 180, false, true},
                          Case{"right on the surface, going down", 0, 180, false, true},
                          Case{"just inside, going up and out", -0.01f, 0, false, false},
                          Case{"deep inside the body that carries it", -0.3f, 180, true, false}}) {
        ParticleFixture f;
        GameObject* floor = f.Floor();
        if (c.onABody) floor->AddComponent<RigidBody>()->SetBodyType(BodyType::Kinematic);
        ParticleEmitter* e = f.DownwardEmitter({0, c.startY});
        // Replaces the half turn set by DownwardEmitter: 180 still shoots down, 0 shoots up.
        e->transform().SetRotation(c.angle);
        // With gravity off, one 0.02 s frame moves the particle 0.02 units. Going up from -0.01 it
        // ends at 0.01, clear of the floor; going down it ends at -0.03, still inside.
        e->startSpeed = 1;
        e->lifetimeLoss = 1;
        e->gravityModifier = 0;
        if (c.onABody) e->transform().SetParent(&floor->transform());
        auto* log = e->gameObject().AddComponent<HitLog>();
        e->Emit(1);
        f.Frames(1);
        // Stops the test on a mismatch, because entries[0] is read below.
        ASSERT_EQ(log->entries.empty(), !c.lands) << c.what;
        if (c.lands) {
            EXPECT_EQ(log->entries[0].other, floor) << c.what;
            ASSERT_EQ(log->entries[0].events.size(), 1u) << c.what;
            // The tolerance is tight enough to tell a birth at -0.01 from the floor's top face at
            // 0.
            EXPECT_NEAR(log->entries[0].events[0].intersection.y, c.startY, 1e-3f) << c.what << ": where it was born";
            EXPECT_EQ(e->particleCount(), 0) << c.what;
        } else {
            EXPECT_EQ(e->particleCount(), 1) << c.what << ": it flies on";
        }
    }
}

TEST(Particles, AStrikeBouncesOrKillsAsTheEmitterSays) {
    struct Case {
        const char* what;
        float bounce, lifetimeLoss, minKillSpeed;
        bool survives;
    };
    // In the last case a strike at about 10 units per second leaves about 1 after a bounce of 0.1,
    // which is under the kill speed of 5. The first two cases differ in lifetimeLoss alone.
    for (const Case& c : {Case{"full bounce keeps it", 1, 0, 0, true},
                          Case{"losing all its life kills it", 1, 1, 0, false},
                          Case{"too slow after the hit kills it", 0.1f, 0, 5, false}}) {
        ParticleFixture f;
        f.Floor();
        ParticleEmitter* e = f.DownwardEmitter({0, 1});
        e->bounce = c.bounce;
        e->lifetimeLoss = c.lifetimeLoss;
        e->minKillSpeed = c.minKillSpeed;
        e->Emit(1);
        f.Frames(8);   // 0.16 s: 1 unit to fall at 10 units per second, so it has struck
        // Must hold before particles()[0] is read.
        ASSERT_EQ(e->particleCount(), c.survives ? 1 : 0) << c.what;
        if (c.survives) {
            const Particle& p = e->particles()[0];
            EXPECT_GT(p.velocity.y, 0) << c.what << ": it goes back up";
            EXPECT_GT(p.position.y, 0) << c.what << ": it never ends up inside the floor";
        }
    }
}

TEST(Particles, CollisionFollowsTheLayerMaskAndMessagesCanBeSwitchedOff) {
    struct Case {
        const char* what;
        bool maskOutFloor, messages;
        // Two separate flags, because a particle can be stopped by the floor without any report.
        bool passesThrough, reported;
    };
    for (const Case& c : {Case{"a floor outside the mask is not struck", true, true, true, false},
                          Case{"without messages it still dies on the floor", false, false, false, false},
                          Case{"the usual case", false, true, false, true}}) {
        ParticleFixture f;
        GameObject* floor = f.Floor();
        floor->SetLayer(8);
        ParticleEmitter* e = f.DownwardEmitter({0, 1});
        e->lifetimeLoss = 1;
        // Still longer than the 0.2 s simulated below, so a missing particle died on the floor and
        // not of age.
        e->startLifetime = 0.5f;
        // Clears bit 8, the floor's layer, and leaves the other layers struck.
        if (c.maskOutFloor) e->collidesWith = ~(1u << 8);
        e->sendCollisionMessages = c.messages;
        auto* log = e->gameObject().AddComponent<HitLog>();
        e->Emit(3);
        f.Frames(10);
        EXPECT_EQ(!log->entries.empty(), c.reported) << c.what;
        if (c.passesThrough) {
            ASSERT_EQ(e->particleCount(), 3) << c.what;
            // In 0.2 s a particle falls about 2 units, from 1 to about -1, so it is well past the
            // top face.
            EXPECT_LT(e->particles()[0].position.y, -0.5f) << c.what;
        } else {
            EXPECT_EQ(e->particleCount(), 0) << c.what;
        }
    }
}

TEST(Particles, RateBurstsStopAndTheParticleLimit) {
    ParticleFixture f;
    GameObject* go = GameObject::Create("Emitter");
    auto* e = go->AddComponent<ParticleEmitter>();
    e->Stop();   // it started on creation
    e->looping = false;
    e->duration = 2;
    e->rateOverTime = 20;
    e->startLifetime = 0.5f;
    // Two bursts of 30, at 0.25 s and 0.75 s after Play.
    e->bursts = {{.time = 0.25f, .count = 30, .cycles = 2, .interval = 0.5f}};
    EXPECT_FALSE(e->isPlaying());
    e->Simulate(0.1f);
    EXPECT_EQ(e->particleCount(), 0) << "nothing before Play";
    e->Play();
    for (int i = 0; i < 10; ++i) e->Simulate(0.02f);   // 0.2 s of the rate alone
    // 0.2 s at 20 per second gives 4; one either way allows for rounding at the step edges.
    EXPECT_NEAR(e->particleCount(), 4, 1);
    e->Simulate(0.1f);                                  // 0.3 s: the first burst fired
    // 6 from the rate plus 30 from the burst.
    EXPECT_NEAR(e->particleCount(), 36, 1);
    e->Simulate(0.5f);                                  // 0.8 s: the second burst; the first one's lifetime is over
    int afterSecond = e->particleCount();
    // About 40: the 30 of the second burst and the 10 that the rate made in the last 0.5 s.
    // Particles born before 0.3 s, the first burst among them, have outlived their 0.5 s.
    EXPECT_GE(afterSecond, 38) << "the second burst and the rate since";
    EXPECT_LE(afterSecond, 42);
    e->Stop();
    EXPECT_FALSE(e->isEmitting());
    EXPECT_TRUE(e->isPlaying()) << "alive particles still run";
    // Now at 1.1 s, when the second burst is about 0.35 s old and still alive.
    e->Simulate(0.3f);
    EXPECT_GT(e->particleCount(), 0) << "stopping does not remove the living";
    EXPECT_LE(e->particleCount(), afterSecond) << "and makes no new ones";
    // At 1.4 s even a particle born at the moment of Stop, 0.8 s, is past its lifetime. The 2 s
    // duration has not run out, so it was Stop that ended the emission.
    e->Simulate(0.3f);
    EXPECT_EQ(e->particleCount(), 0) << "they ran out";
    EXPECT_FALSE(e->isPlaying());

    e->maxParticles = 25;
    // Emit works on a stopped emitter. None were alive before, so the count is the limit itself.
    e->Emit(40);
    EXPECT_EQ(e->particleCount(), 25) << "the limit holds for direct emission";
    e->Simulate(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(e->particleCount(), 25) << "a bad time step changes nothing";
    // NaN spreads through any sum it enters, so the positions are checked as well as the count.
    for (const Particle& p : e->particles()) EXPECT_TRUE(p.position.IsFinite());
}

TEST(Particles, ABurstIsDrawnWhereTheParticlesAre) {
    ParticleFixture f;
    Camera* cam = f.MakeCamera({0, 0}, 2, 16, 16);
    GameObject* go = GameObject::Create("Emitter");
    go->transform().SetPosition({1, 1, 0});
    auto* e = go->AddComponent<ParticleEmitter>();
    // Without speed the dots stay on the emitter. At size 1 they reach half a unit from (1, 1),
    // which covers the pixel read below.
    e->startSpeed = 0;
    e->startSize = 1;
    e->startColor = ColorRange(Color{0, 1, 0, 1});
    e->shape = EmitterShape::Point;
    e->Emit(5);
    Image img = f.Draw(cam);
    // The view spans (-2, -2)..(2, 2) at 4 pixels a unit; the dots sit round (1, 1).
    EXPECT_TRUE(Near(PixelAt(img, 12, 4), {0, 1, 0, 1}, 40)) << Describe(PixelAt(img, 12, 4));
    // This pixel is at world (-1, -1), opposite the emitter, and shows the camera's background.
    EXPECT_TRUE(Near(PixelAt(img, 4, 12), Color::black())) << Describe(PixelAt(img, 4, 12));
}
