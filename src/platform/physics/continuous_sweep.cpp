// The continuous sweep of the bodies that must not tunnel.
#include "platform/physics/continuous_sweep.h"
#include <algorithm>
#include <box2d/b2_time_of_impact.h>

namespace engine::physics_detail {

bool BodiesMayCollide(const b2Body* a, const b2Body* b) {
    if (a->GetType() != b2_dynamicBody && b->GetType() != b2_dynamicBody) return false;
    for (const b2JointEdge* e = a->GetJointList(); e; e = e->next)
        if (e->other == b && !e->joint->GetCollideConnected()) return false;
    return true;
}

namespace {

struct AabbCollector final : b2QueryCallback {
    std::vector<b2Fixture*>* out;
    bool ReportFixture(b2Fixture* f) override {
        out->push_back(f);
        return true;
    }
};

// Where the body was at the start of the step, worked back from its velocity.
b2Sweep StepSweep(const b2Body& body, float dt, bool moves) {
    b2Sweep sweep;
    sweep.localCenter = body.GetLocalCenter();
    sweep.c = body.GetWorldCenter();
    sweep.a = body.GetAngle();
    sweep.c0 = moves ? sweep.c - dt * body.GetLinearVelocity() : sweep.c;
    sweep.a0 = moves ? sweep.a - dt * body.GetAngularVelocity() : sweep.a;
    sweep.alpha0 = 0;
    return sweep;
}

// The box the body's solid shapes swept through, the thinnest half extent among them and how far a point on them
// reaches from the centre; false when the body has no solid shape.
bool SweptBox(const b2Body& body, const b2Sweep& sweep, b2AABB& box, float& minHalf, float& reach) {
    b2Transform xf0, xf1;
    sweep.GetTransform(&xf0, 0);
    sweep.GetTransform(&xf1, 1);
    bool any = false;
    minHalf = b2_maxFloat;
    reach = 0;
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor()) continue;
        b2AABB a0, a1;
        f->GetShape()->ComputeAABB(&a0, xf0, 0);
        f->GetShape()->ComputeAABB(&a1, xf1, 0);
        b2Vec2 ext = a1.GetExtents();
        minHalf = std::min(minHalf, std::min(ext.x, ext.y));
        reach = std::max(reach, (a1.GetCenter() - sweep.c).Length() + ext.Length());
        if (!any) {
            box = a0;
            any = true;
        }
        box.Combine(a0);
        box.Combine(a1);
    }
    return any;
}

// The earliest first touch inside the step (as a fraction of it) of `body` against the candidates; 1 for none.
float FirstTouch(b2Body& body, const b2Sweep& sweep, b2ContactFilter& filter, const std::vector<b2Fixture*>& candidates,
                 float dt) {
    float tMin = 1;
    for (b2Fixture* other : candidates) {
        b2Body* ob = other->GetBody();
        if (ob == &body || other->IsSensor()) continue;
        if (!BodiesMayCollide(&body, ob)) continue;
        b2Sweep otherSweep = StepSweep(*ob, dt, ob->GetType() != b2_staticBody && ob->IsAwake());
        for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
            if (f->IsSensor() || !filter.ShouldCollide(f, other)) continue;
            b2TOIInput in;
            in.proxyA.Set(f->GetShape(), 0);
            in.proxyB.Set(other->GetShape(), 0);
            in.sweepA = sweep;
            in.sweepB = otherSweep;
            in.tMax = 1;
            b2TOIOutput out;
            b2TimeOfImpact(&out, &in);
            // Touching from the start is the solver's business; only a first touch inside the step counts.
            if (out.state == b2TOIOutput::e_touching && out.t > 0 && out.t < tMin) tMin = out.t;
        }
    }
    return tMin;
}

}  // namespace

void SweepContinuous(b2World& world, b2ContactFilter& filter, const std::vector<BodyRuntime*>& bodies, float dt) {
    std::vector<b2Fixture*> candidates;
    for (BodyRuntime* b : bodies) {
        if (!b || !b->body) continue;
        b2Body& body = *b->body;
        if (!body.IsEnabled() || body.GetType() != b2_dynamicBody || !body.IsAwake()) continue;
        b2Sweep sweep = StepSweep(body, dt, true);
        b2AABB box;
        float minHalf, reach;
        if (!SweptBox(body, sweep, box, minHalf, reach)) continue;
        // Motion under half the thinnest extent cannot skip over anything it would not also overlap.
        float travel = (dt * body.GetLinearVelocity()).Length() + std::fabs(dt * body.GetAngularVelocity()) * reach;
        if (travel < 0.5f * minHalf) continue;
        candidates.clear();
        AabbCollector collector;
        collector.out = &candidates;
        world.QueryAABB(&collector, box);
        float t = FirstTouch(body, sweep, filter, candidates, dt);
        if (t < 1) {
            b2Transform xf;
            sweep.GetTransform(&xf, t);
            body.SetTransform(xf.p, sweep.a0 + t * (sweep.a - sweep.a0));
        }
    }
}

}  // namespace engine::physics_detail
