// The contact book: collider pairs made of Box2D's contacts, the lists of components that hear each collider, and
// the delivery of first touches, touching and ends after the step.
#include "platform/physics/contact_book.h"
#include "platform/scene/check.h"

namespace engine::physics_detail {

namespace {
constexpr uint32_t HookBit(Hook h) { return 1u << static_cast<unsigned>(h); }
}  // namespace

bool IsEngineComponent(const Component* c) {
    return dynamic_cast<const Transform*>(c) || dynamic_cast<const RigidBody*>(c) ||
           dynamic_cast<const Collider*>(c) || dynamic_cast<const Joint*>(c);
}

// ---- pairs ----

uint32_t ContactBook::FindPair(uint64_t key) const {
    const uint32_t* index = _pairByKey.find(key);
    return index ? *index : UINT32_MAX;
}

uint32_t ContactBook::NewPair(uint64_t key) {
    uint32_t index;
    if (!_freePairs.empty()) {
        index = _freePairs.back();
        _freePairs.pop_back();
    } else {
        index = static_cast<uint32_t>(_pairs.size());
        _pairs.emplace_back();
    }
    Pair& p = _pairs[index];
    p.key = key;
    p.live = true;
    p.serial = ++_pairSerial;
    p.contacts.clear();
    p.enterPending = false;
    if (_livePairs.size() <= index / 64) _livePairs.resize(index / 64 + 1, 0);
    _livePairs[index / 64] |= uint64_t{1} << (index % 64);
    _pairByKey.insert(key, index);
    return index;
}

void ContactBook::FreePair(uint32_t index) {
    Pair& p = _pairs[index];
    if (!p.live) return;
    ResolveDeferred(index);
    if (ColliderRuntime* ra = p.a ? Runtimes::Of(*p.a) : nullptr) --ra->touching;
    if (ColliderRuntime* rb = p.b ? Runtimes::Of(*p.b) : nullptr) --rb->touching;
    p.live = false;
    p.contacts.clear();
    _livePairs[index / 64] &= ~(uint64_t{1} << (index % 64));
    _pairByKey.erase(p.key);
    _freePairs.push_back(index);
}

bool ContactBook::Touching(const ColliderRuntime& a, const ColliderRuntime& b) const {
    return FindPair(PairKey(a.id, b.id)) != UINT32_MAX;
}

// ---- Box2D's callbacks ----

void ContactBook::BeginContact(b2Contact* contact) {
    ColliderRuntime* ra = FixtureRecord(contact->GetFixtureA());
    ColliderRuntime* rb = FixtureRecord(contact->GetFixtureB());
    if (!ra || !rb) return;
    if (ra->id > rb->id) std::swap(ra, rb);
    uint64_t key = PairKey(ra->id, rb->id);
    uint32_t index = FindPair(key);
    if (index == UINT32_MAX) {
        index = NewPair(key);
        Pair& p = _pairs[index];
        p.a = ra->owner;
        p.b = rb->owner;
        p.ra = ra;
        p.rb = rb;
        p.objectA = ra->go;
        p.objectB = rb->go;
        ++ra->touching;
        ++rb->touching;
    }
    Pair& p = _pairs[index];
    p.contacts.push_back(contact);
    if (p.contacts.size() > 1) return;
    p.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    p.enterPending = true;
    p.beganStep = _step;
    // Contacts begin before the solver runs, so the velocities here are those of the first touch.
    b2Body* ba = contact->GetFixtureA()->GetBody();
    b2Body* bb = contact->GetFixtureB()->GetBody();
    if (FixtureRecord(contact->GetFixtureA()) != ra) std::swap(ba, bb);
    p.relVel = FromB2(bb->GetLinearVelocity() - ba->GetLinearVelocity());
    p.b2A = ba;
    p.b2B = bb;
    p.bodyA = ra->host ? ra->host->owner : nullptr;
    p.bodyB = rb->host ? rb->host->owner : nullptr;
    _begins.push_back({index, p.serial});
}

void ContactBook::EndContact(b2Contact* contact) {
    ColliderRuntime* ra = FixtureRecord(contact->GetFixtureA());
    ColliderRuntime* rb = FixtureRecord(contact->GetFixtureB());
    if (!ra || !rb) return;
    uint32_t index = FindPair(PairKey(ra->id, rb->id));
    if (index == UINT32_MAX) return;
    ResolveDeferred(index);   // a callback being delivered for this pair may still read the contact going now
    Pair& p = _pairs[index];
    p.contacts.erase(contact);
    if (!p.contacts.empty()) {
        p.contactEnded = true;
        return;
    }
    if (!p.enterPending) {
        // A pair whose first touch was never reported (both ends inside one step, or removed before the
        // callbacks ran) reports nothing at all: a removed projectile never hits anything.
        RigidBody* bodyA = ColliderBody(*p.a);
        RigidBody* bodyB = ColliderBody(*p.b);
        auto velocity = [](RigidBody* rb) {
            BodyRuntime* b = rb ? Runtimes::Of(*rb) : nullptr;
            return b && b->body ? FromB2(b->body->GetLinearVelocity()) : Vector2{};
        };
        _ends.push_back({p.a, p.b, bodyA, bodyB, p.trigger, velocity(bodyB) - velocity(bodyA)});
    }
    FreePair(index);
}

// ---- receivers ----

Receivers& ContactBook::ReceiversOf(ColliderRuntime& c) {
    Receivers& r = c.receivers;
    // Checked once per delivery round: components added during a round hear from the next one on (removed ones
    // are skipped as they go, since removal waits for the end of the frame).
    if (r.checked == _round) return r;
    r.checked = _round;
    if (!r.stale) return r;
    r.stale = false;
    r.clear();
    r.wants = 0;
    const GameObject* bodyObject = c.host ? c.host->go : nullptr;
    for (const GameObject* go : {static_cast<const GameObject*>(c.go), bodyObject == c.go ? nullptr : bodyObject}) {
        if (!go) continue;
        for (Component* comp : go->components()) {
            if (IsEngineComponent(comp)) continue;
            uint16_t bits = 0;
            for (unsigned h = 0; h < static_cast<unsigned>(Hook::Count); ++h)
                if (comp->WantsHook(static_cast<Hook>(h))) bits |= 1u << h;
            r.push_back(comp, bits);
            r.wants |= bits;
        }
    }
    return r;
}

// Calls `hook` on each of the components in `list` that still listens and is on; false when none of them
// listens any more (so the side can be skipped from then on).
bool ContactBook::Call(Component* const* list, size_t n, Hook hook, const Collision* col, Collider* other) {
    bool anyWants = false;
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c->IsAlive() || !c->WantsHook(hook)) continue;
        if (!c->isActiveAndEnabled()) {
            anyWants = true;
            continue;
        }
        switch (hook) {
            case Hook::CollisionEnter: ComponentDispatch::CollisionEnter(*c, *col); break;
            case Hook::CollisionStay: ComponentDispatch::CollisionStay(*c, *col); break;
            case Hook::CollisionExit: ComponentDispatch::CollisionExit(*c, *col); break;
            case Hook::TriggerEnter: ComponentDispatch::TriggerEnter(*c, *other); break;
            case Hook::TriggerStay: ComponentDispatch::TriggerStay(*c, *other); break;
            case Hook::TriggerExit: ComponentDispatch::TriggerExit(*c, *other); break;
            default: break;
        }
        if (c->WantsHook(hook)) anyWants = true;
    }
    return anyWants;
}

// Components that turned out not to listen are skipped from now on. (The runtime may have gone with its collider
// inside a callback: the collider's handle says.)
void ContactBook::Forget(ColliderRuntime& runtime, Collider& receiver, Hook hook) {
    if (Runtimes::Of(receiver) == &runtime) runtime.receivers.wants &= ~HookBit(hook);
}

void ContactBook::Dispatch(ColliderRuntime& runtime, Hook hook, const Collision* col, Collider* other) {
    Collider& receiver = *runtime.owner;
    const Receivers& receivers = ReceiversOf(runtime);
    const uint32_t bit = HookBit(hook);
    if (!(receivers.wants & bit)) return;
    // The receivers may add or remove components while they run: call a copy of the list of those that listen.
    Component* local[16];
    std::vector<Component*> more;
    size_t n = 0;
    for (uint32_t i = 0; i < receivers.size(); ++i) {
        if (!(receivers.hooks(i) & bit)) continue;
        if (n < 16) {
            local[n++] = receivers.component(i);
        } else {
            if (more.empty()) more.assign(local, local + 16);
            more.push_back(receivers.component(i));
            ++n;
        }
    }
    if (!Call(n > 16 ? more.data() : local, n, hook, col, other)) Forget(runtime, receiver, hook);
}

// ---- collision records ----

int ContactBook::PointCount(const Pair& p) {
    // Every contact of a pair touches (Box2D reports only touching ones), so its manifold holds the points.
    int count = 0;
    for (uint32_t k = 0; k < p.contacts.size() && count < Collision::kMaxContacts; ++k)
        count += p.contacts[k]->GetManifold()->pointCount;
    return std::min(count, Collision::kMaxContacts);
}

void ContactBook::BuildCollisions(uint32_t index, Vector2 rel, int count, Collision* forA, Collision* forB) {
    KV_CHECK(_deferredPair == UINT32_MAX, "one pair's collision records are out at a time");
    const Pair& p = _pairs[index];
    _deferredPair = index;
    for (int side = 0; side < 2; ++side) {
        Collision* out = side == 0 ? forA : forB;
        _deferred[side] = out;
        if (!out) continue;
        out->ownCollider = side == 0 ? p.a : p.b;
        out->otherCollider = side == 0 ? p.b : p.a;
        out->ownBody = side == 0 ? p.bodyA : p.bodyB;
        out->otherBody = side == 0 ? p.bodyB : p.bodyA;
        out->otherObject = side == 0 ? p.objectB : p.objectA;
        out->relativeVelocity = side == 0 ? rel : -rel;
        out->contactCount = count;
        out->contacts.Defer(&ContactBook::FillContacts, this, index, (p.serial << 1) | static_cast<uint32_t>(side));
    }
}

void ContactBook::FillContacts(const void* book, uint32_t index, uint32_t tag, ContactPoint* out, bool geometry) {
    const ContactBook& self = *static_cast<const ContactBook*>(book);
    bool current = index < self._pairs.size() && self._pairs[index].live &&
                   (self._pairs[index].serial << 1) == (tag & ~1u);
    KV_CHECK(current, "a collision's contact points are worked out before its pair changes");
    if (!current) return;
    const Pair& p = self._pairs[index];
    const bool sideB = tag & 1u;
    int count = 0;
    for (uint32_t k = 0; k < p.contacts.size() && count < Collision::kMaxContacts; ++k) {
        b2Contact* c = p.contacts[k];
        const b2Manifold* m = c->GetManifold();
        if (m->pointCount == 0) continue;
        if (!geometry) {
            for (int i = 0; i < m->pointCount && count < Collision::kMaxContacts; ++i, ++count) {
                out[count].normalImpulse = m->points[i].normalImpulse;
                out[count].tangentImpulse = m->points[i].tangentImpulse;
            }
            continue;
        }
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        // Box2D's normal points from its fixture A to its fixture B; n points from the pair's a toward its b, and
        // each receiver's normal points out of the other collider toward itself.
        Vector2 n = FromB2(wm.normal);
        if (FixtureRecord(c->GetFixtureA()) != p.ra) n = -n;
        for (int i = 0; i < m->pointCount && count < Collision::kMaxContacts; ++i, ++count) {
            ContactPoint& cp = out[count];
            cp.point = FromB2(wm.points[i]);
            cp.normal = sideB ? n : -n;
            cp.normalImpulse = m->points[i].normalImpulse;
            cp.tangentImpulse = m->points[i].tangentImpulse;
            cp.separation = wm.separations[i];
        }
    }
}

void ContactBook::ResolveDeferred(uint32_t index) {
    if (index != _deferredPair) return;
    for (Collision* c : _deferred)
        if (c) c->contacts.Resolve();
}

// ---- delivery ----

void ContactBook::DeliverBegin(uint32_t index) {
    Pair& p = _pairs[index];
    p.enterPending = false;
    Collider* a = p.a;
    Collider* b = p.b;
    if (p.trigger) {
        Dispatch(*p.ra, Hook::TriggerEnter, nullptr, b);
        if (b->IsAlive() && a->IsAlive() && Runtimes::Of(*b))
            Dispatch(*Runtimes::Of(*b), Hook::TriggerEnter, nullptr, a);
        return;
    }
    Collision ca, cb;
    BuildCollisions(index, p.relVel, PointCount(p), &ca, &cb);
    Dispatch(*p.ra, Hook::CollisionEnter, &ca, b);
    if (b->IsAlive() && a->IsAlive() && Runtimes::Of(*b))
        Dispatch(*Runtimes::Of(*b), Hook::CollisionEnter, &cb, a);
    _deferredPair = UINT32_MAX;
}

// The touching pairs that began before this step and have a receiver that listens, in the order they lie in the
// table, each with what both sides' records carry and whom they go to.
void ContactBook::ListStays() {
    _stays.clear();
    _stayListeners.clear();
    for (size_t w = 0; w < _livePairs.size(); ++w)
        for (uint64_t bits = _livePairs[w]; bits; bits &= bits - 1) {
            uint32_t i = static_cast<uint32_t>(w * 64 + static_cast<size_t>(__builtin_ctzll(bits)));
            Pair& p = _pairs[i];
            if (p.enterPending || p.beganStep == _step) continue;
            const Hook hook = p.trigger ? Hook::TriggerStay : Hook::CollisionStay;
            const uint32_t bit = HookBit(hook);
            Stay stay{i, p.serial, {}, 0, static_cast<uint32_t>(_stayListeners.size()), 0, 0};
            for (ColliderRuntime* side : {p.ra, p.rb}) {
                Receivers& r = ReceiversOf(*side);
                uint16_t heard = 0;
                if (r.wants & bit) {
                    for (uint32_t n = 0; n < r.size(); ++n) {
                        if (!(r.hooks(n) & bit)) continue;
                        Component* c = r.component(n);
                        if (!c->IsAlive() || !c->WantsHook(hook)) {
                            r.DropHook(n, static_cast<uint16_t>(bit));   // for good: not asked again
                            continue;
                        }
                        _stayListeners.push_back(c);
                        ++heard;
                    }
                    if (heard == 0) r.wants &= static_cast<uint16_t>(~bit);
                }
                (side == p.ra ? stay.toA : stay.toB) = heard;
            }
            if (stay.toA + stay.toB == 0) continue;
            p.contactEnded = false;
            if (!p.trigger) {
                stay.relVel = FromB2(p.b2B->GetLinearVelocity() - p.b2A->GetLinearVelocity());
                stay.count = PointCount(p);
            }
            _stays.push_back(stay);
        }
}

void ContactBook::DeliverStay(const Stay& stay, Collision& ca, Collision& cb) {
    const Pair& p = _pairs[stay.pair];
    const Hook hook = p.trigger ? Hook::TriggerStay : Hook::CollisionStay;
    ColliderRuntime* ra = p.ra;
    ColliderRuntime* rb = p.rb;
    Collider* a = p.a;
    Collider* b = p.b;
    Component* const* toA = _stayListeners.data() + stay.listeners;
    Component* const* toB = toA + stay.toA;
    if (!p.trigger) {
        // An earlier receiver may have switched off part of a collider of this pair: its points are counted again.
        int count = p.contactEnded ? PointCount(p) : stay.count;
        BuildCollisions(stay.pair, stay.relVel, count, stay.toA ? &ca : nullptr, stay.toB ? &cb : nullptr);
    }
    if (stay.toA && !Call(toA, stay.toA, hook, &ca, b)) Forget(*ra, *a, hook);
    // The first receiver may have ended the pair (removing or switching off either side).
    if (stay.toB && Current(stay.pair, stay.serial) && !Call(toB, stay.toB, hook, &cb, a)) Forget(*rb, *b, hook);
    _deferredPair = UINT32_MAX;
}

void ContactBook::Deliver() {
    ++_round;
    // First touches, in the order they began.
    std::vector<Begin> begins;
    begins.swap(_begins);
    for (const Begin& e : begins)
        if (Current(e.pair, e.serial) && _pairs[e.pair].enterPending) DeliverBegin(e.pair);
    // While touching. The two records are filled afresh for every pair (the contact slots past the count are not
    // cleared: nothing reads them).
    ListStays();
    Collision ca, cb;
    for (const Stay& stay : _stays)
        if (Current(stay.pair, stay.serial)) DeliverStay(stay, ca, cb);
    ++_step;
    DeliverEnds();
}

void ContactBook::DeliverEnds() {
    if (_delivering || _ends.empty()) return;
    _delivering = true;
    ++_round;
    // Callbacks may end more contacts: those join the list and are delivered in this same pass.
    for (size_t i = 0; i < _ends.size(); ++i) {
        End e = _ends[i];
        for (int side = 0; side < 2; ++side) {
            Collider* own = side == 0 ? e.a : e.b;
            Collider* other = side == 0 ? e.b : e.a;
            ColliderRuntime* runtime = own->IsAlive() ? Runtimes::Of(*own) : nullptr;
            if (!runtime) continue;
            if (e.trigger) {
                Dispatch(*runtime, Hook::TriggerExit, nullptr, other);
                continue;
            }
            Collision col;
            col.ownCollider = own;
            col.otherCollider = other;
            col.ownBody = side == 0 ? e.bodyA : e.bodyB;
            col.otherBody = side == 0 ? e.bodyB : e.bodyA;
            col.otherObject = &other->gameObject();
            col.relativeVelocity = side == 0 ? e.relVel : -e.relVel;
            col.contactCount = 0;
            Dispatch(*runtime, Hook::CollisionExit, &col, other);
        }
    }
    _ends.clear();
    _delivering = false;
}

}  // namespace engine::physics_detail
