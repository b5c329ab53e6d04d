/*
 * Stores each object's placement relative to its parent and works out the world map only when it
 * is read. A setter that changes a value marks the cached maps of the subtree dirty, then tells
 * the watching components; the next read combines the local matrix with the parent's map and
 * caches the result. World setters go the other way, through the parent's inverse, and change
 * nothing where it does not exist. The counts of clean children and of watchers let both walks
 * skip idle branches, so code that changes the links must keep them right.
 */
#include "platform/scene/transform.h"
#include "platform/scene/check.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include <algorithm>

namespace engine {

namespace {
bool Finite(float v) { return std::isfinite(v); }

// The local angle whose up axis, seen through the parent's linear map, points along the world angle `degrees`
// (`parentWorld` is that map and `parentInverse` its inverse).
bool LocalAngleFor(const Matrix2D& parentWorld, const Matrix2D& parentInverse, float degrees, float localScaleY,
                   float& out) {
    const Matrix2D& m = parentWorld;
    if (m.b == 0 && m.c == 0 && std::fabs(m.a) == 1 && std::fabs(m.d) == 1) {
        // A parent that only moves, or mirrors along its axes (a ragdoll's root, a flipped human): the angle
        // follows without trigonometry. A mirror turns the angle backwards; an upside-down up axis (the parent's
        // or the object's own) adds half a turn.
        float a = m.a * m.d > 0 ? degrees : -degrees;
        // For 30 degrees and an upright object, a parent with a = -1, d = 1 gives -30, normalised
        // to 330, and one with a = -1, d = -1 gives 30 + 180 = 210. When both up axes are upside
        // down the half turns cancel, so none is added.
        if ((m.d < 0) != (localScaleY < 0)) a += 180;
        out = Mathf::NormalizeAngle(a);
        return std::isfinite(out);
    }
    // The general case carries the wanted up axis into the parent's space and reads the angle back
    // with atan2. A negative y scale on the object reverses its up axis, so both components change
    // sign first.
    float r = degrees * kDeg2Rad;
    Vector2 upWorld{-std::sin(r), std::cos(r)};
    Vector2 v = parentInverse.MultiplyVector(upWorld);
    float a = localScaleY < 0 ? std::atan2(v.x, -v.y) : std::atan2(-v.x, v.y);
    out = Mathf::NormalizeAngle(a * kRad2Deg);
    return std::isfinite(out);
}
}  // namespace

// Links, watcher counts and cache flags keep their defaults, so a copy starts unlinked and dirty
// and builds its own world map on the first read.
Transform::Transform(const Transform& other)
    : Component(other),
      _localPosition(other._localPosition),
      _localEuler(other._localEuler),
      _localScale(other._localScale) {}

float Transform::RootAngleFor(float worldDegrees) const {
    // A root's own upside-down scale turns its up axis half a turn.
    return Mathf::NormalizeAngle(_localScale.y < 0 ? worldDegrees + 180 : worldDegrees);
}

Transform::~Transform() = default;

// Invalidates before notifying, so a handler that reads a world value gets the new placement.
void Transform::Changed() {
    InvalidateWorld();
    NotifyChanged();
}

void Transform::NotifyChanged() {
    if (_watchers == 0) return;
    if (_watchingHere > 0)
        for (Component* c : gameObject()._components)
            if (c->_watchesTransform) c->OnTransformChanged();
    for (Transform* child : _children) child->NotifyChanged();
}

void Transform::NotifyParentChanged() {
    for (Component* c : gameObject()._components) c->OnParentChanged();
    for (Transform* child : _children) child->NotifyParentChanged();
}

// If a component two levels below the root starts watching, a delta of 1 raises _watchingHere on
// its own object only, but _watchers there, on the parent and on the root.
void Transform::CountWatchers(int delta) {
    _watchingHere += delta;
    for (Transform* t = this; t; t = t->_parent) {
        t->_watchers += delta;
        KV_CHECK(t->_watchers >= t->_watchingHere && t->_watchingHere >= 0, "watchers are counted up the tree");
    }
}

void Transform::Unlink() {
    if (!_parent) return;
    // This needs the old _parent, so it runs before the link is cleared. Only a clean transform is
    // in the parent's count, so a dirty one takes nothing out.
    if (_parent->_cleanChildren > 0 && !_worldDirty) --_parent->_cleanChildren;
    for (Transform* t = _parent; t && _watchers; t = t->_parent) {
        t->_watchers -= _watchers;
        KV_CHECK(t->_watchers >= t->_watchingHere, "watchers are counted up the tree");
    }
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
}

void Transform::InvalidateWorld() const {
    // A dirty transform always has dirty descendants, so the walk can stop at the first dirty one.
    if (_worldDirty) return;
    _worldDirty = true;
    if (_parent && _parent->_cleanChildren > 0) --_parent->_cleanChildren;
    // With ten children of which two had their maps read, the count is 2: each clean child lowers
    // it by one in its own call, and the loop ends after the second, wherever that one stands in
    // the list.
    for (Transform* c : _children) {
        if (_cleanChildren == 0) break;
        c->InvalidateWorld();   // counts itself out if it was clean
    }
    _cleanChildren = 0;   // every child is dirty now
}

const Matrix2D& Transform::localToWorldMatrix() const {
    if (_worldDirty) {
        // Matches the count taken off in InvalidateWorld. Without it the parent could end its walk
        // too early and leave this map stale after a move.
        if (_parent) ++_parent->_cleanChildren;
        _world = _parent ? _parent->localToWorldMatrix() * LocalMatrix() : LocalMatrix();
        _worldDirty = false;
        _inverseValid = false;
        _rotationValid = false;
    }
    return _world;
}

const Matrix2D* Transform::WorldInverse() const {
    // The map is read before the flag is tested, because a rebuild clears _inverseValid; the other
    // order could return the inverse of an old map. A failed inversion is remembered too.
    const Matrix2D& m = localToWorldMatrix();
    if (!_inverseValid) {
        _invertible = m.Invertible();
        if (_invertible) _worldInverse = m.Inverse();
        _inverseValid = true;
    }
    return _invertible ? &_worldInverse : nullptr;
}

Matrix2D Transform::worldToLocalMatrix() const {
    const Matrix2D* inv = WorldInverse();
    return inv ? *inv : Matrix2D{};
}

void Transform::SetLocalPosition(Vector3 p) {
    if (KV_REFUSED(!p.IsFinite(), "a value that is not finite") || p == _localPosition) return;
    _localPosition = p;
    Changed();
}

void Transform::SetLocalEulerAngles(Vector3 e) {
    if (KV_REFUSED(!e.IsFinite(), "a value that is not finite")) return;
    // Normalised before the comparison, so setting 390 on a transform already at 30 changes
    // nothing and tells no watcher.
    e = {Mathf::NormalizeAngle(e.x), Mathf::NormalizeAngle(e.y), Mathf::NormalizeAngle(e.z)};
    if (e == _localEuler) return;
    _localEuler = e;
    Changed();
}

void Transform::SetLocalRotation(float degrees) {
    if (KV_REFUSED(!Finite(degrees), "a value that is not finite")) return;
    SetLocalEulerAngles({_localEuler.x, _localEuler.y, degrees});
}

void Transform::SetLocalScale(Vector3 s) {
    if (KV_REFUSED(!s.IsFinite(), "a value that is not finite") || s == _localScale) return;
    _localScale = s;
    Changed();
}

// Each half is checked and announced on its own: a refused angle does not undo the position, and
// changing both tells the watchers twice.
void Transform::SetLocalPositionAndRotation(Vector3 p, float degrees) {
    SetLocalPosition(p);
    SetLocalRotation(degrees);
}

Vector3 Transform::position() const {
    const Matrix2D& m = localToWorldMatrix();
    return {m.tx, m.ty, m.tz};
}

void Transform::SetPosition(Vector3 p) {
    if (KV_REFUSED(!p.IsFinite(), "a value that is not finite")) return;
    if (!_parent) {
        SetLocalPosition(p);
        return;
    }
    const Matrix2D* inv = _parent->WorldInverse();
    if (!inv) return;  // under a zero scale every local point lands on the same world point
    // Under an unturned parent at x = 10 with scale 2, world x 14 becomes local x (14 - 10) / 2 =
    // 2.
    SetLocalPosition(inv->MultiplyPoint(p));
}

float Transform::rotation() const {
    const Matrix2D& m = localToWorldMatrix();
    if (!_rotationValid) {
        _worldRotation = m.RotationDegrees();
        _rotationValid = true;
    }
    return _worldRotation;
}

void Transform::SetRotation(float degrees) {
    if (KV_REFUSED(!Finite(degrees), "a value that is not finite")) return;
    if (!_parent) {
        SetLocalRotation(RootAngleFor(degrees));
        return;
    }
    const Matrix2D* inv = _parent->WorldInverse();
    float local;
    // A null inverse ends the test before it is dereferenced, and local is read only when
    // LocalAngleFor has filled it with a finite angle.
    if (inv && LocalAngleFor(_parent->localToWorldMatrix(), *inv, degrees, _localScale.y, local))
        SetLocalRotation(local);
}

void Transform::SetPositionAndRotation(Vector3 p, float degrees) {
    SetPosition(p);
    SetRotation(degrees);
}

Vector3 Transform::lossyScale() const {
    const Matrix2D& m = localToWorldMatrix();
    Vector2 s = m.SignedScale();
    return {s.x, s.y, m.zs};
}

Vector2 Transform::right() const { return Vector2::FromAngle(rotation()); }

Vector2 Transform::up() const {
    float r = rotation() * kDeg2Rad;
    return {-std::sin(r), std::cos(r)};
}

Vector3 Transform::TransformPoint(Vector3 local) const { return localToWorldMatrix().MultiplyPoint(local); }

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Matrix2D* inv = WorldInverse();
    return inv ? inv->MultiplyPoint(world) : Vector3{};
}

Vector2 Transform::TransformVector(Vector2 local) const { return localToWorldMatrix().MultiplyVector(local); }

Vector2 Transform::InverseTransformVector(Vector2 world) const {
    const Matrix2D* inv = WorldInverse();
    return inv ? inv->MultiplyVector(world) : Vector2{};
}

// Turns by the world angle alone, so length is kept and mirroring is left out: at 90 degrees (1,
// 0) becomes (0, 1).
Vector2 Transform::TransformDirection(Vector2 local) const {
    float r = rotation() * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {c * local.x - s * local.y, s * local.x + c * local.y};
}

Vector2 Transform::InverseTransformDirection(Vector2 world) const {
    float r = -rotation() * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {c * world.x - s * world.y, s * world.x + c * world.y};
}

// Writes the fields directly, without invalidating or notifying, because SetParent does both once
// the new placement is complete.
void Transform::SetLocalFromWorld(const Matrix2D& world) {
    Matrix2D local = world;
    if (_parent) {
        const Matrix2D* inv = _parent->WorldInverse();
        if (!inv) return;
        local = *inv * world;
    }
    Vector2 s = local.SignedScale();
    Vector3 p{local.tx, local.ty, local.tz};
    // Under a parent flat in depth any depth scale looks the same: the object keeps its own.
    bool flatParent = _parent && _parent->localToWorldMatrix().zs == 0;
    Vector3 scale{s.x, s.y, flatParent ? _localScale.z : local.zs};
    float angle = local.RotationDegrees();
    // All parts are checked before the first write, so a bad value leaves the old local placement
    // whole.
    if (!p.IsFinite() || !scale.IsFinite() || !std::isfinite(angle)) return;
    _localPosition = p;
    _localScale = scale;
    _localEuler.z = angle;
}

bool Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == _parent) return true;
    GameObject& go = gameObject();
    if (!go.IsAlive()) return false;
    if (newParent) {
        if (!newParent->gameObject().IsAlive()) return false;
        if (newParent->IsChildOf(*this)) return false;  // would make a cycle
        if (newParent->gameObject().scene() != go.scene()) return false;
    }
    Matrix2D world = localToWorldMatrix();   // clean from here on, and counted as such by its parent
    // Unlink takes this subtree's watchers and clean count out of the old chain while _parent
    // still names it; only then are they added to the new one.
    Unlink();
    _parent = newParent;
    if (newParent) {
        newParent->_children.push_back(this);
        ++newParent->_cleanChildren;
        for (Transform* t = newParent; t && _watchers; t = t->_parent) t->_watchers += _watchers;
    }
    // When this is skipped, or the new parent's map cannot be inverted, the local values stay and
    // the object's world placement follows from the new parent.
    if (worldPositionStays) SetLocalFromWorld(world);
    InvalidateWorld();   // clean until here: the whole subtree below is walked, as it hangs from a new map
    NotifyChanged();
    NotifyParentChanged();
    if (Scene* scene = go.scene()) scene->OnParentChanged(go);
    return true;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return _children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!_parent) {
        if (Scene* scene = gameObject().scene()) {
            auto roots = scene->RootObjects();
            for (size_t i = 0; i < roots.size(); ++i)
                if (roots[i] == &gameObject()) return static_cast<int>(i);
        }
        return 0;
    }
    auto& s = _parent->_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The index counts places after this transform is taken out: with children A, B, C, moving A to 1
// gives B, A, C. Order does not enter the world map, so nothing is invalidated.
void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& s = _parent->_children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &other) return true;
    return false;
}

// Takes the first living child that matches each name and does not go back to a later sibling of
// the same name if the rest of the path fails. An empty path gives this transform, and a trailing
// '/' is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->_children)
            if (c->gameObject().IsAlive() && c->gameObject().name() == part) { next = c; break; }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(current);
}

int Transform::Depth() const {
    int d = 0;
    for (const Transform* t = _parent; t; t = t->_parent) ++d;
    return d;
}

void Transform::SetWorldFromPhysics(Vector2 position, float degrees) {
    if (!position.IsFinite() || !std::isfinite(degrees)) return;
    if (_parent) {
        const Matrix2D* inv = _parent->WorldInverse();
        if (!inv) return;
        // Physics moves only in the plane: the local depth stays as it is.
        Vector2 lp = inv->MultiplyPoint(position);
        float local;
        // The angle is solved before any field is written, so a refusal cannot leave a new
        // position with an old angle.
        if (!LocalAngleFor(_parent->localToWorldMatrix(), *inv, degrees, _localScale.y, local)) return;
        _localPosition.x = lp.x;
        _localPosition.y = lp.y;
        _localEuler.z = local;
    } else {
        _localPosition.x = position.x;
        _localPosition.y = position.y;
        _localEuler.z = RootAngleFor(degrees);
    }
    InvalidateWorld();
}

}  // namespace engine
