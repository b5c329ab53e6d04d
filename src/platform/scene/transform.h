#pragma once
// Placement in the hierarchy. Local position (x, y, z), Euler angles (2D turns about z; x and y are kept but do not
// turn anything) and a local scale that may be negative (mirrored) or zero. World values follow the mirroring
// rules: the world rotation is the angle of the up axis, the world x scale is signed by the determinant, and right /
// up come from the rotation alone. Non-finite values are refused: the setter leaves the transform unchanged.
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include <string_view>
#include <vector>

namespace engine {

class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);  // copies the local placement only; the hierarchy is the copier's job
    ~Transform() override;

    // Local placement.
    Vector3 localPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p);
    Vector3 localEulerAngles() const { return _localEuler; }  // z in [0, 360)
    void SetLocalEulerAngles(Vector3 e);
    float localRotation() const { return _localEuler.z; }
    void SetLocalRotation(float degrees);
    Vector3 localScale() const { return _localScale; }
    void SetLocalScale(Vector3 s);
    void SetLocalPositionAndRotation(Vector3 p, float degrees);

    // World placement.
    Vector3 position() const;
    void SetPosition(Vector3 p);
    float rotation() const;               // world angle in degrees, [0, 360)
    void SetRotation(float degrees);      // writes the matching local angle, mirrored parents included
    Vector3 eulerAngles() const { return {_localEuler.x, _localEuler.y, rotation()}; }
    void SetPositionAndRotation(Vector3 p, float degrees);
    Vector3 lossyScale() const;           // signed world scale: x negative after an odd number of mirrors
    Vector2 right() const;                // (cos θ, sin θ)
    Vector2 up() const;                   // (-sin θ, cos θ)
    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(float degrees) { SetLocalRotation(_localEuler.z + degrees); }

    const Matrix2D& localToWorldMatrix() const;
    Matrix2D worldToLocalMatrix() const;  // identity when the world map cannot be inverted (a zero scale)
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector2 TransformVector(Vector2 local) const;         // with scale
    Vector2 InverseTransformVector(Vector2 world) const;
    Vector2 TransformDirection(Vector2 local) const;      // rotation only
    Vector2 InverseTransformDirection(Vector2 world) const;

    // Hierarchy.
    Transform* parent() const { return _parent; }
    // Keeps the world placement unless told otherwise. Refused (returns false) when it would make a cycle, when
    // either side is removed, or when the two belong to different scenes.
    bool SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    using Children = std::vector<Transform*, detail::PoolAllocator<Transform*>>;
    const Children& children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform& root();
    bool IsChildOf(const Transform& other) const;  // true for itself too
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    int Depth() const;

    // Change tracking for the physics module: every placement change made by game code stamps the transform with
    // a new value of a process-wide counter. A body knows it was moved by code when the newest stamp on it or an
    // ancestor is newer than its last sync.
    uint64_t changeStamp() const { return _changeStamp; }
    uint64_t LatestChangeUpward() const;
    static uint64_t changeCounter() { return _changeCounter; }
    // Placement written back by the physics step: sets the world position and angle without stamping a change.
    void SetWorldFromPhysics(Vector2 position, float degrees);

    // The physics module watches the transforms it mirrors (bodies, colliders, joints). Every transform moved by
    // code is also listed until the next call of TakeWatchedMoves, which empties the list and says whether any of
    // them is watched or has a watched one below it: a frame where only unwatched objects moved (an animated pose
    // skeleton, a new stain) then costs the physics sync the size of what moved, not of the whole world.
    void AddPlacementWatch() const { ++_watchers; }
    void RemovePlacementWatch() const { if (_watchers > 0) --_watchers; }
    bool placementWatched() const { return _watchers > 0; }
    static bool TakeWatchedMoves();

private:
    void Changed();          // stamps and invalidates the cached world maps of the subtree
    void Stamp();            // a new change stamp, and a place on the moved list
    void ListMoved();        // puts this transform on the list of those moved since the last TakeWatchedMoves
    void InvalidateWorld() const;
    void SetLocalFromWorld(const Matrix2D& world);
    float RootAngleFor(float worldDegrees) const;   // the local angle of a root with this world angle
    // The inverse of the world map, kept until the world map changes; null when it cannot be inverted.
    const Matrix2D* WorldInverse() const;
    Matrix2D LocalMatrix() const { return Matrix2D::TRS(_localPosition, _localEuler.z, _localScale); }

    // Grouped by what each walk reads: first what invalidating a subtree and walking the moved list read, then
    // what a clean or freshly computed world map reads, then the local scale and the inverse.
    Transform* _parent = nullptr;
    Children _children;
    mutable bool _worldDirty = true;
    mutable bool _inverseValid = false;   // _worldInverse matches _world
    mutable bool _invertible = false;
    // At least as many children as have a clean world map (a child that computes its map counts itself in):
    // invalidating this one stops walking its children once that many were made dirty, so a ragdoll segment
    // written back after each step does not visit the sprites, masks and stains hung below it that nobody read.
    mutable uint32_t _cleanChildren = 0;
    int32_t _movedIndex = -1;   // place in the moved list, -1 when not listed
    mutable int32_t _watchers = 0;
    uint32_t _walkMark = 0;     // the TakeWatchedMoves call that last looked at this subtree
    uint64_t _changeStamp = 0;

    mutable Matrix2D _world;
    // The newest stamp on this transform and its ancestors, valid while the world map is clean (every stamp
    // dirties the maps below it).
    mutable uint64_t _latestUpward = 0;
    Vector3 _localPosition{0, 0, 0};
    Vector3 _localEuler{0, 0, 0};

    Vector3 _localScale{1, 1, 1};
    mutable Matrix2D _worldInverse;
    static inline uint64_t _changeCounter = 0;

    friend class GameObject;
    friend class Scene;
    friend class TreeCopier;
};

}  // namespace engine
