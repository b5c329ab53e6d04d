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

    // Placement written back by the physics step: sets the world position and angle without telling anyone, as
    // it is no change by code.
    void SetWorldFromPhysics(Vector2 position, float degrees);

private:
    void Changed();          // invalidates the cached world maps of the subtree and tells its watchers
    // Tells every component at or below this transform that watches its transform (OnTransformChanged).
    void NotifyChanged();
    void NotifyParentChanged();   // OnParentChanged for every component here and below
    // `delta` more components on this object watch their transform (counted in every transform above it too).
    void CountWatchers(int delta);
    // Takes this transform out of its parent's children, and its watchers out of the counts above it.
    void Unlink();
    void InvalidateWorld() const;
    void SetLocalFromWorld(const Matrix2D& world);
    float RootAngleFor(float worldDegrees) const;   // the local angle of a root with this world angle
    // The inverse of the world map, kept until the world map changes; null when it cannot be inverted.
    const Matrix2D* WorldInverse() const;
    Matrix2D LocalMatrix() const { return Matrix2D::TRS(_localPosition, _localEuler.z, _localScale); }

    Transform* _parent = nullptr;
    Children _children;
    mutable bool _worldDirty = true;
    mutable bool _inverseValid = false;   // _worldInverse matches _world
    mutable bool _rotationValid = false;  // _worldRotation matches _world
    mutable bool _invertible = false;
    // At least as many children as have a clean world map (a child that computes its map counts itself in):
    // invalidating this one stops walking its children once that many were made dirty, so a ragdoll segment
    // written back after each step does not visit the sprites, masks and stains hung below it that nobody read.
    mutable uint32_t _cleanChildren = 0;
    // Components that watch their transform, on this object and below it (and on this object alone): a change
    // tells nobody, and walks nothing, where there are none.
    int32_t _watchers = 0;
    int32_t _watchingHere = 0;
    mutable Matrix2D _world;
    Vector3 _localPosition{0, 0, 0};
    Vector3 _localEuler{0, 0, 0};
    Vector3 _localScale{1, 1, 1};
    mutable Matrix2D _worldInverse;
    mutable float _worldRotation = 0;     // the world angle, read far more often than the world map changes

    friend class Component;
    friend class GameObject;
    friend class Scene;
    friend class TreeCopier;
};

}  // namespace engine
