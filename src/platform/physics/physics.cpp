// The Physics facade: world settings, ray casts, overlap queries, ignored pairs and the layer matrix. Every query
// applies pending transform changes first and checks its input before Box2D sees it (a zero-length ray, a
// non-finite point or a degenerate box would abort the process or poison the answer).
#include "platform/physics/world.h"
#include "platform/scene/check.h"
#include <algorithm>
#include <box2d/b2_distance.h>

namespace engine {

using physics_detail::ColliderRuntime;
using physics_detail::Finite;
using physics_detail::FromB2;
using physics_detail::ToB2;
using physics_detail::World;

namespace {

bool Sane(Vector2 v) {
    return v.IsFinite() && std::fabs(v.x) < physics_detail::kMaxCoordinate &&
           std::fabs(v.y) < physics_detail::kMaxCoordinate;
}

bool InMask(const Collider& c, uint32_t mask) { return (mask >> (c.gameObject().layer() & 31)) & 1u; }

// Applies pending changes; queries run on the world as it is now.
World& Ready() {
    World& w = World::Get();
    w.Sync();
    return w;
}

struct RayHitRecord {
    Collider* collider;
    b2Vec2 point;
    b2Vec2 normal;
    float fraction;
};

// Walks Box2D's tree along the ray from p1 to p2 as the world's own ray cast does, but passes over a shape on a
// layer the mask leaves out, or a trigger when triggers are not wanted, before working out where the ray meets it:
// a ray through a crowd crosses many shapes it ignores. The fixtures' layers are current once the world has
// synced, as every query does first, so what is reported is within the mask. `report(fixture, point, normal, fraction)` returns the
// fraction to cut the ray at, or a negative value to go on as before.
template <class Report>
struct TreeRay {
    const b2BroadPhase* broadPhase;
    uint32_t mask;
    bool triggers;
    Report& report;
    float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
        const auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
        b2Fixture* f = proxy->fixture;
        if ((!triggers && f->IsSensor()) || !((mask >> physics_detail::FixtureLayer(f)) & 1u)) return -1;
        b2RayCastOutput out;
        if (!f->RayCast(&out, input, proxy->childIndex)) return input.maxFraction;
        b2Vec2 point = (1.0f - out.fraction) * input.p1 + out.fraction * input.p2;
        return report(f, point, out.normal, out.fraction);
    }
};
template <class Report>
void CastRay(World& w, b2Vec2 p1, b2Vec2 p2, uint32_t mask, bool triggers, Report report) {
    const b2BroadPhase& broadPhase = w.b2()->GetContactManager().m_broadPhase;
    TreeRay<Report> ray{&broadPhase, mask, triggers, report};
    b2RayCastInput input;
    input.p1 = p1;
    input.p2 = p2;
    input.maxFraction = 1;
    broadPhase.RayCast(&ray, input);
}

// The ray's ends in Box2D's terms; false when it has no direction or no length (a point query then).
bool RaySegment(Vector2 origin, Vector2 direction, float distance, b2Vec2& p1, b2Vec2& p2) {
    // Only the direction counts: scaled first, so a huge or tiny vector still gives its unit direction.
    float biggest = std::max(std::fabs(direction.x), std::fabs(direction.y));
    if (biggest > 0) direction = direction / biggest;
    float length = direction.magnitude();
    float reach = std::min(std::max(distance, 0.0f), physics_detail::kMaxRayLength);
    p1 = ToB2(origin);
    p2 = length > 0 && Finite(length) ? p1 + (reach / length) * ToB2(direction) : p1;
    return length > 0 && Finite(length) && (p2 - p1).LengthSquared() > 1e-12f && p2.IsValid();
}

RaycastHit ToHit(const RayHitRecord& h, float rayLength) {
    RaycastHit hit;
    hit.collider = h.collider;
    hit.rigidbody = physics_detail::ColliderBody(*h.collider);
    hit.point = FromB2(h.point);
    hit.normal = FromB2(h.normal);
    hit.distance = h.fraction * rayLength;
    hit.fraction = h.fraction;
    return hit;
}

// A ray that starts inside a collider (in any of its pieces) does not report it.
bool StartsInside(const ColliderRuntime& r, b2Vec2 p1) {
    for (b2Fixture* f : r.fixtures)
        if (f->TestPoint(p1)) return true;
    return false;
}

// Fills `out` with the colliders whose shapes satisfy `test`, each once, in the world's query order.
template <class Test>
int Collect(World& w, const b2AABB& box, uint32_t mask, std::vector<Collider*>& out, Test test) {
    out.clear();
    std::vector<b2Fixture*> found;
    w.QueryFixtures(box, found);
    uint32_t mark = w.NextQueryMark();
    for (b2Fixture* f : found) {
        Collider* c = physics_detail::FixtureCollider(f);
        if (!c || !c->IsAlive() || !InMask(*c, mask)) continue;
        ColliderRuntime* r = physics_detail::Runtimes::Of(*c);
        if (!r || r->queryMark == mark) continue;
        if (!test(f)) continue;
        r->queryMark = mark;
        out.push_back(c);
    }
    return static_cast<int>(out.size());
}

b2AABB BoxAround(Vector2 lo, Vector2 hi) {
    b2AABB box;
    box.lowerBound = b2Vec2(lo.x, lo.y);
    box.upperBound = b2Vec2(hi.x, hi.y);
    return box;
}

// Overlap of a query shape at the identity transform with a fixture, through Box2D's distance routine.
bool Touches(const b2Shape& query, b2Fixture* f) {
    b2Transform identity;
    identity.SetIdentity();
    return b2TestOverlap(&query, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform());
}

// The smallest half size a query box keeps, so its outline still has directions to test.
constexpr float kMinQueryHalf = 1e-4f;

void MakeQueryBox(Vector2 center, Vector2 half, float angle, b2PolygonShape& out) {
    half = {std::max(half.x, kMinQueryHalf), std::max(half.y, kMinQueryHalf)};
    out.SetAsBox(half.x, half.y, ToB2(center), angle * kDeg2Rad);
    out.m_radius = 0;
}

}  // namespace

// ---- settings ----

Vector2 Physics::gravity() { return World::Get().gravity(); }
void Physics::SetGravity(Vector2 g) { World::Get().SetGravity(g); }

// ---- ray casts ----

int Physics::RaycastAll(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask,
                        std::vector<RaycastHit>& out, QueryTriggers triggers) {
    out.clear();
    if (KV_REFUSED(!Sane(origin) || !direction.IsFinite() || std::isnan(distance),
                   "a value that is not finite or lies beyond the world's range"))
        return 0;
    World& w = Ready();
    b2Vec2 p1, p2;
    if (!RaySegment(origin, direction, distance, p1, p2)) {
        // No direction or no length: the colliders that contain the point.
        std::vector<Collider*> inside;
        Collect(w, BoxAround(origin, origin), layerMask, inside, [&](b2Fixture* f) {
            return (triggers == QueryTriggers::Include || !f->IsSensor()) && f->TestPoint(p1);
        });
        for (Collider* c : inside) {
            RaycastHit h;
            h.collider = c;
            h.rigidbody = physics_detail::ColliderBody(*c);
            h.point = origin;
            out.push_back(h);
        }
        return static_cast<int>(out.size());
    }
    thread_local std::vector<RayHitRecord> hits;
    hits.clear();
    CastRay(w, p1, p2, layerMask, triggers == QueryTriggers::Include,
            [&](b2Fixture* f, b2Vec2 point, b2Vec2 normal, float fraction) {
                Collider* c = physics_detail::FixtureCollider(f);
                if (!c || !c->IsAlive()) return -1.0f;
                hits.push_back({c, point, normal, fraction});
                return 1.0f;   // keep going: every hit is wanted
            });
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RayHitRecord& a, const RayHitRecord& b) { return a.fraction < b.fraction; });
    float rayLength = (p2 - p1).Length();
    uint32_t mark = w.NextQueryMark();
    for (const RayHitRecord& h : hits) {
        ColliderRuntime* r = physics_detail::Runtimes::Of(*h.collider);
        if (!r || r->queryMark == mark) continue;   // nearest entry only
        r->queryMark = mark;
        if (StartsInside(*r, p1)) continue;
        out.push_back(ToHit(h, rayLength));
    }
    return static_cast<int>(out.size());
}

std::vector<RaycastHit> Physics::RaycastAll(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask,
                                            QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    RaycastAll(origin, direction, distance, layerMask, out, triggers);
    return out;
}

RaycastHit Physics::Raycast(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask,
                            QueryTriggers triggers) {
    b2Vec2 p1, p2;
    if (!Sane(origin) || !direction.IsFinite() || std::isnan(distance) ||
        !RaySegment(origin, direction, distance, p1, p2)) {
        thread_local std::vector<RaycastHit> hits;
        RaycastAll(origin, direction, distance, layerMask, hits, triggers);
        return hits.empty() ? RaycastHit{} : hits.front();
    }
    // The first hit of RaycastAll, without collecting the rest: each hit taken cuts the ray short, so only
    // nearer shapes are looked at from then on. Of hits at the same distance the first reported stays, as the
    // stable ordering of RaycastAll keeps it.
    World& w = Ready();
    RayHitRecord best{nullptr, {}, {}, 0};
    CastRay(w, p1, p2, layerMask, triggers == QueryTriggers::Include,
            [&](b2Fixture* f, b2Vec2 point, b2Vec2 normal, float fraction) {
                if (best.collider && !(fraction < best.fraction)) return -1.0f;
                Collider* c = physics_detail::FixtureCollider(f);
                if (!c || !c->IsAlive()) return -1.0f;
                ColliderRuntime* r = physics_detail::Runtimes::Of(*c);
                if (!r || StartsInside(*r, p1)) return -1.0f;
                best = {c, point, normal, fraction};
                return fraction;
            });
    return best.collider ? ToHit(best, (p2 - p1).Length()) : RaycastHit{};
}

// ---- shape casts ----

namespace {

// Sweeps `shape` (at the identity placement, so in world coordinates) by `translation` against every fixture its
// path may touch; fills `out` nearest first, one hit per collider.
int ShapeCast(World& w, const b2Shape& shape, Vector2 direction, float distance, uint32_t mask,
              std::vector<RaycastHit>& out) {
    out.clear();
    float biggest = std::max(std::fabs(direction.x), std::fabs(direction.y));
    Vector2 unit = biggest > 0 ? direction / biggest : Vector2{};
    float len = unit.magnitude();
    unit = len > 0 ? unit / len : Vector2{};
    float reach = std::isnan(distance) ? 0 : std::min(std::max(distance, 0.0f), physics_detail::kMaxRayLength);
    b2Vec2 translation = ToB2(unit * reach);
    bool moves = translation.LengthSquared() > 1e-12f;
    b2Transform identity;
    identity.SetIdentity();
    b2AABB start, end;
    shape.ComputeAABB(&start, identity, 0);
    b2Transform moved(translation, b2Rot(0));
    shape.ComputeAABB(&end, moved, 0);
    b2AABB box;
    box.Combine(start, end);
    std::vector<b2Fixture*> found;
    w.QueryFixtures(box, found);
    b2DistanceProxy query;
    query.Set(&shape, 0);
    struct Hit {
        RaycastHit hit;
        ColliderRuntime* runtime;
    };
    std::vector<Hit> hits;
    for (b2Fixture* f : found) {
        Collider* c = physics_detail::FixtureCollider(f);
        if (!c || !c->IsAlive() || !InMask(*c, mask)) continue;
        ColliderRuntime* r = physics_detail::Runtimes::Of(*c);
        if (!r) continue;
        RaycastHit h;
        h.collider = c;
        h.rigidbody = physics_detail::ColliderBody(*c);
        const b2Transform& xf = f->GetBody()->GetTransform();
        if (b2TestOverlap(f->GetShape(), 0, &shape, 0, xf, identity)) {
            h.point = FromB2(shape.GetType() == b2Shape::e_circle ? static_cast<const b2CircleShape&>(shape).m_p
                                                                   : static_cast<const b2PolygonShape&>(shape).m_centroid);
            h.normal = moves ? -unit : Vector2{};
        } else {
            if (!moves) continue;
            b2ShapeCastInput in;
            in.proxyA.Set(f->GetShape(), 0);
            in.proxyB = query;
            in.transformA = xf;
            in.transformB = identity;
            in.translationB = translation;
            b2ShapeCastOutput result;
            if (!b2ShapeCast(&result, &in) || !(result.lambda >= 0 && result.lambda <= 1)) continue;
            h.point = FromB2(result.point);
            h.normal = FromB2(result.normal);
            h.fraction = result.lambda;
            h.distance = result.lambda * reach;
        }
        hits.push_back({h, r});
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit& a, const Hit& b) { return a.hit.distance < b.hit.distance; });
    uint32_t mark = w.NextQueryMark();
    for (const Hit& h : hits) {
        if (h.runtime->queryMark == mark) continue;   // a collider of several pieces: its nearest one
        h.runtime->queryMark = mark;
        out.push_back(h.hit);
    }
    return static_cast<int>(out.size());
}

}  // namespace

int Physics::CircleCastAll(Vector2 origin, float radius, Vector2 direction, float distance, uint32_t layerMask,
                           std::vector<RaycastHit>& out) {
    out.clear();
    if (KV_REFUSED(!Sane(origin) || !direction.IsFinite() || std::isnan(radius) || radius < 0,
                   "a value that is not finite or lies beyond the world's range"))
        return 0;
    World& w = Ready();
    b2CircleShape circle;
    circle.m_p = ToB2(origin);
    circle.m_radius = std::clamp(radius, physics_detail::kMinRadius, physics_detail::kMaxRayLength);
    return ShapeCast(w, circle, direction, distance, layerMask, out);
}

RaycastHit Physics::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, uint32_t layerMask) {
    thread_local std::vector<RaycastHit> hits;
    CircleCastAll(origin, radius, direction, distance, layerMask, hits);
    return hits.empty() ? RaycastHit{} : hits.front();
}

int Physics::BoxCastAll(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance,
                        uint32_t layerMask, std::vector<RaycastHit>& out) {
    out.clear();
    if (KV_REFUSED(!Sane(origin) || !Sane(size) || !Finite(angle) || !direction.IsFinite(),
                   "a value that is not finite or lies beyond the world's range"))
        return 0;
    World& w = Ready();
    b2PolygonShape box;
    Vector2 half{std::min(std::fabs(size.x) * 0.5f, physics_detail::kMaxRayLength),
                 std::min(std::fabs(size.y) * 0.5f, physics_detail::kMaxRayLength)};
    MakeQueryBox(origin, {std::max(half.x, physics_detail::kMinHalfExtent), std::max(half.y, physics_detail::kMinHalfExtent)},
                 angle, box);
    return ShapeCast(w, box, direction, distance, layerMask, out);
}

RaycastHit Physics::BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance,
                            uint32_t layerMask) {
    thread_local std::vector<RaycastHit> hits;
    BoxCastAll(origin, size, angle, direction, distance, layerMask, hits);
    return hits.empty() ? RaycastHit{} : hits.front();
}

// ---- overlaps ----

int Physics::OverlapPointAll(Vector2 point, uint32_t layerMask, std::vector<Collider*>& out) {
    out.clear();
    if (KV_REFUSED(!Sane(point), "a value that is not finite or lies beyond the world's range")) return 0;
    World& w = Ready();
    b2Vec2 p = ToB2(point);
    return Collect(w, BoxAround(point, point), layerMask, out, [&](b2Fixture* f) { return f->TestPoint(p); });
}

int Physics::OverlapCircleAll(Vector2 center, float radius, uint32_t layerMask, std::vector<Collider*>& out) {
    out.clear();
    if (KV_REFUSED(!Sane(center) || std::isnan(radius) || radius < 0,
                   "a value that is not finite or lies beyond the world's range"))
        return 0;
    radius = std::min(radius, physics_detail::kMaxRayLength);
    World& w = Ready();
    b2CircleShape circle;
    circle.m_p = ToB2(center);
    circle.m_radius = radius;
    Vector2 r{radius, radius};
    return Collect(w, BoxAround(center - r, center + r), layerMask, out,
                   [&](b2Fixture* f) { return Touches(circle, f); });
}

int Physics::OverlapBoxAll(Vector2 center, Vector2 size, float angle, uint32_t layerMask,
                           std::vector<Collider*>& out) {
    out.clear();
    if (KV_REFUSED(!Sane(center) || !Sane(size) || !Finite(angle),
                   "a value that is not finite or lies beyond the world's range"))
        return 0;
    World& w = Ready();
    Vector2 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    b2PolygonShape box;
    MakeQueryBox(center, half, angle, box);
    b2AABB aabb;
    b2Transform identity;
    identity.SetIdentity();
    box.ComputeAABB(&aabb, identity, 0);
    return Collect(w, aabb, layerMask, out, [&](b2Fixture* f) { return Touches(box, f); });
}

int Physics::OverlapAreaAll(Vector2 cornerA, Vector2 cornerB, uint32_t layerMask, std::vector<Collider*>& out) {
    out.clear();
    if (KV_REFUSED(!Sane(cornerA) || !Sane(cornerB),
                   "a value that is not finite or lies beyond the world's range"))
        return 0;
    Vector2 lo{std::min(cornerA.x, cornerB.x), std::min(cornerA.y, cornerB.y)};
    Vector2 hi{std::max(cornerA.x, cornerB.x), std::max(cornerA.y, cornerB.y)};
    return OverlapBoxAll((lo + hi) * 0.5f, hi - lo, 0, layerMask, out);
}

std::vector<Collider*> Physics::OverlapPointAll(Vector2 point, uint32_t layerMask) {
    std::vector<Collider*> out;
    OverlapPointAll(point, layerMask, out);
    return out;
}

std::vector<Collider*> Physics::OverlapCircleAll(Vector2 center, float radius, uint32_t layerMask) {
    std::vector<Collider*> out;
    OverlapCircleAll(center, radius, layerMask, out);
    return out;
}

std::vector<Collider*> Physics::OverlapBoxAll(Vector2 center, Vector2 size, float angle, uint32_t layerMask) {
    std::vector<Collider*> out;
    OverlapBoxAll(center, size, angle, layerMask, out);
    return out;
}

std::vector<Collider*> Physics::OverlapAreaAll(Vector2 cornerA, Vector2 cornerB, uint32_t layerMask) {
    std::vector<Collider*> out;
    OverlapAreaAll(cornerA, cornerB, layerMask, out);
    return out;
}

Collider* Physics::OverlapPoint(Vector2 point, uint32_t layerMask) {
    thread_local std::vector<Collider*> found;
    OverlapPointAll(point, layerMask, found);
    return found.empty() ? nullptr : found.front();
}

Collider* Physics::OverlapCircle(Vector2 center, float radius, uint32_t layerMask) {
    thread_local std::vector<Collider*> found;
    OverlapCircleAll(center, radius, layerMask, found);
    return found.empty() ? nullptr : found.front();
}

Collider* Physics::OverlapBox(Vector2 center, Vector2 size, float angle, uint32_t layerMask) {
    thread_local std::vector<Collider*> found;
    OverlapBoxAll(center, size, angle, layerMask, found);
    return found.empty() ? nullptr : found.front();
}

Collider* Physics::OverlapArea(Vector2 cornerA, Vector2 cornerB, uint32_t layerMask) {
    thread_local std::vector<Collider*> found;
    OverlapAreaAll(cornerA, cornerB, layerMask, found);
    return found.empty() ? nullptr : found.front();
}

Vector2 Physics::ClosestPoint(Vector2 point, const Collider& collider) { return collider.ClosestPoint(point); }

// ---- ignored pairs and layers ----

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b || !a->IsAlive() || !b->IsAlive()) return;
    if (a->gameObject().isTemplate() || b->gameObject().isTemplate()) return;
    World& w = World::Get();
    // A collider that has not run its creation yet gets its engine side now, so the pair is kept.
    if (!physics_detail::Runtimes::Of(*a)) w.AddCollider(*a);
    if (!physics_detail::Runtimes::Of(*b)) w.AddCollider(*b);
    w.SetIgnore(*a, *b, ignore);
}

void Physics::IgnoreCollisionAmong(const std::vector<Collider*>& colliders, bool ignore) {
    World& w = World::Get();
    std::vector<Collider*> members;
    for (Collider* c : colliders) {
        if (!c || !c->IsAlive() || c->gameObject().isTemplate()) continue;
        // A collider that has not run its creation yet gets its engine side now, so the group is kept.
        if (!physics_detail::Runtimes::Of(*c)) w.AddCollider(*c);
        members.push_back(c);
    }
    w.SetIgnoreAmong(members, ignore);
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
    World* w = World::Existing();
    return w && a && b && w->IsIgnored(*a, *b);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return;
    World::Get().SetLayerCollision(layerA, layerB, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return !World::Get().LayersCollide(layerA, layerB);
}

// ---- world ----

int Physics::BodyCount() {
    World* w = World::Existing();
    return w ? w->bodyCount() : 0;
}

int Physics::AwakeBodyCount() {
    World* w = World::Existing();
    return w ? w->awakeBodyCount() : 0;
}

void Physics::SyncTransforms() { World::Get().Sync(); }

void Physics::ResetWorld() { World::Reset(); }

}  // namespace engine
