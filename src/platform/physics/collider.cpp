// Colliders: box, circle, capsule and polygon shapes, their settings, and the exact per-collider queries (bounds,
// closest point, containment, overlaps). The shapes themselves are built by the world from the local pieces.
#include "platform/physics/world.h"
#include "platform/scene/check.h"
#include "platform/scene/log.h"
#include <algorithm>

namespace engine {

using physics_detail::ColliderRuntime;
using physics_detail::Finite;
using physics_detail::Piece;
using physics_detail::Shape;
using physics_detail::World;
Collider::Collider(const Collider& other) = default;

// Unregisters the collider if it still has a runtime record. Existing() may give null, for
// instance when no world is there any more, and then there is nothing to unregister from.
Collider::~Collider() {
    if (*_rt && World::Existing()) World::Existing()->RemoveCollider(*this);
}

// A template returns before AddCollider, so it is never registered here. The other hooks and
// setters test _rt first and leave the world alone while it is null.
void Collider::Awake() {
    if (gameObject().isTemplate()) return;
    World& w = World::Get();
    w.AddCollider(*this);
    // In the world at once, so the creation moments of the object's other components already find it.
    if (isActiveAndEnabled()) w.ActivateCollider(*this, true);
}

void Collider::OnEnable() {
    if (*_rt) World::Get().ActivateCollider(*this, true);
}

void Collider::OnDisable() {
    if (*_rt) World::Get().ActivateCollider(*this, false);
}

// Takes the collider out of the world as soon as removal is requested, without waiting for the
// destructor, which tests _rt again and handles whatever is still registered.
void Collider::OnRemovalRequested() {
    if (*_rt) World::Get().RemoveCollider(*this);
}

void Collider::OnTransformChanged() {
    if (ColliderRuntime* r = *_rt) World::Get().Moved(*r);
}

// Its receivers are listed anew before the next callback.
void Collider::OnComponentsChanged() {
    if (ColliderRuntime* r = *_rt) r->receivers.stale = true;
}

void Collider::OnLayerChanged() {
    if (*_rt) World::Get().LayerChanged();
}

// Only marks the geometry as out of date, so several setters in a row cost little. The queries
// below call SyncFor or Sync before they read shapes. Without a runtime record the new setting is
// simply kept for later.
void Collider::ShapeChanged() {
    if (ColliderRuntime* r = *_rt) World::Get().MarkGeometryDirty(*r);
}

void Collider::SetTrigger(bool on) {
    if (on == _isTrigger) return;
    _isTrigger = on;
    // Unlike a shape change, which is only marked, the fixtures are rebuilt within this call. The
    // early return above spares that work when the value is unchanged.
    if (ColliderRuntime* r = *_rt) World::Get().RebuildFixturesNow(*r);
}

void Collider::SetOffset(Vector2 offset) {
    // NaN compares unequal to everything, so the equality test alone would let it through to
    // _offset.
    if (KV_REFUSED(!offset.IsFinite(), "a value that is not finite") || offset == _offset) return;
    _offset = offset;
    ShapeChanged();
}

void Collider::SetDensity(float density) {
    if (KV_REFUSED(!Finite(density), "a value that is not finite")) return;
    // Negative densities are stored as zero: -2 becomes 0.
    _density = std::max(density, 0.0f);
    if (ColliderRuntime* r = *_rt)
        if (r->host) World::Get().MarkMassDirty(*r->host);
}

void Collider::SetFriction(float friction) {
    if (KV_REFUSED(!Finite(friction), "a value that is not finite")) return;
    _friction = std::max(friction, 0.0f);
    // Friction and bounciness are handed to the world as material values, so neither setter marks
    // the geometry for rebuilding.
    if (ColliderRuntime* r = *_rt) World::Get().ApplyMaterial(*r);
}

void Collider::SetBounciness(float bounciness) {
    if (KV_REFUSED(!Finite(bounciness), "a value that is not finite")) return;
    _bounciness = std::max(bounciness, 0.0f);
    if (ColliderRuntime* r = *_rt) World::Get().ApplyMaterial(*r);
}

// Searches the object hierarchy on every call instead of reading the runtime record, so it also
// answers for a collider that is not in the world.
RigidBody* Collider::attachedRigidbody() const {
    if (!IsAlive()) return nullptr;
    return gameObject().GetComponentInParent<RigidBody>();
}

bool Collider::isInWorld() const {
    ColliderRuntime* r = *_rt;
    if (!r) return false;
    World::Get().Sync();
    // Sync carries out pending work that may change or drop the runtime record, so the pointer
    // read before it must not be reused.
    r = *_rt;
    return r && r->active && !r->fixtures.empty() && r->fixtures.front()->GetBody()->IsEnabled();
}

// ---- exact queries ----

void Collider::WorldShapes(std::vector<Shape>& out) const {
    // Fixtures are preferred because they are what the simulation holds. A collider without any,
    // such as a disabled one, gets its shapes built from its transform. Fixtures are read as they
    // stand, so callers must sync first.
    out.clear();
    ColliderRuntime* c = *_rt;
    if (c && !c->fixtures.empty()) {
        for (b2Fixture* f : c->fixtures) {
            Shape s;
            physics_detail::ShapeFromFixture(f, s);
            out.push_back(s);
        }
        return;
    }
    std::vector<Piece> pieces;
    BuildLocalPieces(pieces);
    physics_detail::MakeShapes(pieces, transform().localToWorldMatrix(), out);
}

Bounds2 Collider::bounds() const {
    World& w = World::Get();
    w.SyncFor(*this);
    std::vector<Shape> shapes;
    WorldShapes(shapes);
    Vector2 p = Vector2(transform().position());
    // A collider without shapes, such as a refused polygon, yields an empty box at its object's
    // position.
    if (shapes.empty()) return {p, p};
    Bounds2 b = physics_detail::ShapeBounds(shapes[0]);
    for (size_t i = 1; i < shapes.size(); ++i) b.Encapsulate(physics_detail::ShapeBounds(shapes[i]));
    return b;
}

Vector2 Collider::ClosestPoint(Vector2 point) const {
    if (KV_REFUSED(!point.IsFinite(), "a value that is not finite")) return point;
    World& w = World::Get();
    w.SyncFor(*this);
    std::vector<Shape> shapes;
    WorldShapes(shapes);
    if (shapes.empty()) return Vector2(transform().position());
    float best = std::numeric_limits<float>::max();
    Vector2 bestPoint = point;
    for (const Shape& s : shapes) {
        float d;
        Vector2 q = physics_detail::ClosestOnShape(s, point, d);
        // A distance of zero or less means the point lies inside this piece, and so inside the
        // collider. No other piece can improve on that.
        if (d <= 0) return point;
        if (d < best) {
            best = d;
            bestPoint = q;
        }
    }
    return bestPoint;
}

bool Collider::OverlapPoint(Vector2 point) const {
    if (KV_REFUSED(!point.IsFinite(), "a value that is not finite")) return false;
    World& w = World::Get();
    w.SyncFor(*this);
    std::vector<Shape> shapes;
    WorldShapes(shapes);
    for (const Shape& s : shapes)
        if (physics_detail::PointInShape(s, point)) return true;
    return false;
}

float Collider::Distance(Vector2 point) const {
    if (KV_REFUSED(!point.IsFinite(), "a value that is not finite")) return Physics::kInfinity;
    World& w = World::Get();
    w.SyncFor(*this);
    std::vector<Shape> shapes;
    WorldShapes(shapes);
    // Infinity is also the result when there are no shapes, so a "closer than" test against any
    // finite range fails.
    float best = Physics::kInfinity;
    for (const Shape& s : shapes) {
        float d;
        physics_detail::ClosestOnShape(s, point, d);
        best = std::min(best, d);
    }
    return best;
}

int Collider::Overlap(std::vector<Collider*>& out, uint32_t layerMask) const {
    out.clear();
    World& w = World::Get();
    // Syncs the whole world rather than this collider alone, because the other colliders' fixtures
    // are examined too.
    w.Sync();
    std::vector<Shape> shapes;
    WorldShapes(shapes);
    if (shapes.empty()) return 0;
    Bounds2 box = physics_detail::ShapeBounds(shapes[0]);
    for (const Shape& s : shapes) box.Encapsulate(physics_detail::ShapeBounds(s));
    b2AABB aabb;
    // Box2D's overlap test counts the thin skin of b2_polygonRadius around polygons. The search
    // box grows by it so that fixtures touching only through the skin are still found.
    aabb.lowerBound = b2Vec2(box.min.x - b2_polygonRadius, box.min.y - b2_polygonRadius);
    aabb.upperBound = b2Vec2(box.max.x + b2_polygonRadius, box.max.y + b2_polygonRadius);
    std::vector<b2Fixture*> found;
    w.QueryFixtures(aabb, found);
    // Our shapes once as Box2D shapes.
    std::vector<b2CircleShape> circles(shapes.size());
    // Both arrays get their full size up front and never grow, since the pointers in `mine` refer
    // to their elements.
    std::vector<b2PolygonShape> polys(shapes.size());
    std::vector<const b2Shape*> mine(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) mine[i] = &physics_detail::ToB2Shape(shapes[i], 0, circles[i], polys[i]);
    // Our shapes are already in world space, so they are tested with the identity transform, while
    // each found fixture uses its own body's.
    b2Transform identity;
    identity.SetIdentity();
    uint32_t mark = w.NextQueryMark();
    for (b2Fixture* f : found) {
        Collider* other = physics_detail::FixtureCollider(f);
        if (!other || other == this || !other->IsAlive()) continue;
        ColliderRuntime* r = *other->_rt;
        // A collider with several fixtures, such as a capsule, can be found several times. The
        // mark is set only on a hit, so it is listed once, yet a miss on one fixture leaves its
        // others to be tried.
        if (!r || r->queryMark == mark) continue;
        // Masking with 31 keeps the shift within 32 bits. Layer 3 tests mask bit 8.
        if (!(layerMask & (1u << (other->gameObject().layer() & 31)))) continue;
        const b2Transform& xf = f->GetBody()->GetTransform();
        for (const b2Shape* s : mine)
            if (b2TestOverlap(s, 0, f->GetShape(), 0, identity, xf)) {
                r->queryMark = mark;
                out.push_back(other);
                break;
            }
    }
    return static_cast<int>(out.size());
}

bool Collider::IsTouching(const Collider& other) const {
    World* w = World::Existing();
    return w && w->PairTouching(*this, other);
}

// ---- shapes ----

void BoxCollider::SetSize(Vector2 size) {
    if (KV_REFUSED(!size.IsFinite(), "a value that is not finite")) return;
    // Clamped before the comparison, so setting (-2, 3) twice stores (0, 3) and marks the shape
    // only once.
    size = {std::max(size.x, 0.0f), std::max(size.y, 0.0f)};
    if (size == _size) return;
    _size = size;
    ShapeChanged();
}

void BoxCollider::SetEdgeRadius(float radius) {
    if (KV_REFUSED(!Finite(radius), "a value that is not finite")) return;
    radius = std::max(radius, 0.0f);
    if (radius == _edgeRadius) return;
    _edgeRadius = radius;
    ShapeChanged();
}

void BoxCollider::BuildLocalPieces(std::vector<Piece>& out) const {
    Piece p;
    p.type = Piece::Box;
    p.center = offset();
    p.half = _size * 0.5f;
    p.radius = _edgeRadius;
    out.push_back(p);
}

void CircleCollider::SetRadius(float radius) {
    if (KV_REFUSED(!Finite(radius), "a value that is not finite")) return;
    radius = std::max(radius, 0.0f);
    if (radius == _radius) return;
    _radius = radius;
    ShapeChanged();
}

void CircleCollider::BuildLocalPieces(std::vector<Piece>& out) const {
    Piece p;
    p.type = Piece::Circle;
    p.center = offset();
    p.radius = _radius;
    p.radiusAxis = 0;
    out.push_back(p);
}

void CapsuleCollider::SetSize(Vector2 size) {
    if (KV_REFUSED(!size.IsFinite(), "a value that is not finite")) return;
    size = {std::max(size.x, 0.0f), std::max(size.y, 0.0f)};
    if (size == _size) return;
    _size = size;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection d) {
    if (d == _direction) return;
    _direction = d;
    ShapeChanged();
}

// The default 0.5 by 1 vertical capsule has radius 0.25 and a straight part of 0.5: a box with
// half size (0.25, 0.25) and circles 0.25 above and below the offset, 1 high in total.
void CapsuleCollider::BuildLocalPieces(std::vector<Piece>& out) const {
    bool vertical = _direction == CapsuleDirection::Vertical;
    float across = vertical ? _size.x : _size.y;   // the width of the capsule: its ends' diameter
    float along = vertical ? _size.y : _size.x;
    float radius = across * 0.5f;
    // Zero when the capsule is no longer than wide. A vertical 2 by 1 capsule thus becomes a
    // circle of radius 1, which is 2 high.
    float straight = std::max(along - across, 0.0f);   // length of the straight middle
    Vector2 axis = vertical ? Vector2{0, 1} : Vector2{1, 0};
    uint8_t radiusAxis = vertical ? 1 : 2;
    if (straight > 0) {
        Piece box;
        box.type = Piece::Box;
        box.center = offset();
        box.half = vertical ? Vector2{radius, straight * 0.5f} : Vector2{straight * 0.5f, radius};
        out.push_back(box);
        for (float side : {-1.0f, 1.0f}) {
            Piece end;
            end.type = Piece::Circle;
            end.center = offset() + axis * (side * straight * 0.5f);
            end.radius = radius;
            end.radiusAxis = radiusAxis;
            out.push_back(end);
        }
    } else {
        // No longer than wide: a circle of the width.
        Piece end;
        end.type = Piece::Circle;
        end.center = offset();
        end.radius = radius;
        end.radiusAxis = radiusAxis;
        out.push_back(end);
    }
}

PolygonCollider::PolygonCollider() : _points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}} {}

void PolygonCollider::SetPoints(std::vector<Vector2> points) {
    _points = std::move(points);
    // Without this the old split would stay in use, as pieceCount recomputes only when the flag is
    // set.
    _convexDirty = true;
    ShapeChanged();
}

int PolygonCollider::pieceCount() const {
    if (_convexDirty) {
        // Cleared before the split, so a refused outline is remembered as zero pieces and not
        // tried again until SetPoints.
        _convexDirty = false;
        if (!physics_detail::DecomposePolygon(_points, _convex)) _convex.clear();
    }
    return static_cast<int>(_convex.size());
}

void PolygonCollider::BuildLocalPieces(std::vector<Piece>& out) const {
    // Called for its side effect: it brings _convex up to date before the loop reads it.
    pieceCount();
    for (const auto& poly : _convex) {
        Piece p;
        p.type = Piece::Polygon;
        p.count = std::min(static_cast<int>(poly.size()), int(b2_maxPolygonVertices));
        // The offset is added here and kept out of the cached split, so SetOffset does not force a
        // new decomposition.
        for (int i = 0; i < p.count; ++i) p.v[i] = poly[static_cast<size_t>(i)] + offset();
        out.push_back(p);
    }
}

}  // namespace engine
