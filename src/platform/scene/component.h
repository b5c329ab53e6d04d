#pragma once
// The base of every behaviour. A component sits on one scene object and is called by the engine at fixed moments:
// creation (Awake), enabling (OnEnable), before its first frame (Start), every frame (Update), after all per-frame
// updates (LateUpdate), every physics step (FixedUpdate), disabling (OnDisable) and removal (OnDestroy), and on
// physics callbacks. A component that is done with a moment says so (StopCalling), and is not called there again;
// the base versions of the moments say it for a class that leaves them alone, so it costs nothing per frame.
#include "platform/scene/object.h"
#include "platform/scene/physics_events.h"
#include "platform/scene/routine.h"
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Scene;

enum class Hook : uint8_t {
    Update, LateUpdate, FixedUpdate,
    CollisionEnter, CollisionStay, CollisionExit,
    TriggerEnter, TriggerStay, TriggerExit,
    JointBreak, ParticleCollision,
    Count
};

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const { return *_ownerTransform; }
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool value);
    // Enabled, not removed, and its object active in the hierarchy (kept here, so asking reads no other memory).
    bool isActiveAndEnabled() const { return _enabled && !_removed && _ownerActive; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    // Routines: the routine starts at once and runs until it first waits. Disabling or removing the component, or
    // deactivating its object, ends all of them.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Whether the engine still calls this moment: false once StopCalling(h) was said (by the component, or by the
    // base version of the moment the first time the engine called it).
    bool WantsHook(Hook h) const { return (_unusedHooks & (1u << static_cast<unsigned>(h))) == 0; }
    // Engine components run their moments before game components of the same batch (bodies exist before the
    // game's Awake sees them; joints after bodies).
    virtual int ExecutionOrder() const { return 0; }

protected:
    // Takes this component off a moment for good: the engine does not call `moment` on it again (an Update,
    // LateUpdate or FixedUpdate leaves its list at once; a callback is skipped from its next delivery on).
    void StopCalling(Hook moment);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The per-frame moments and the callbacks: a class that does not override one is never called there after the
    // first time.
    virtual void Update() { StopCalling(Hook::Update); }
    virtual void LateUpdate() { StopCalling(Hook::LateUpdate); }
    virtual void FixedUpdate() { StopCalling(Hook::FixedUpdate); }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnCollisionEnter(const Collision& collision) { StopCalling(Hook::CollisionEnter); }
    virtual void OnCollisionStay(const Collision& collision) { StopCalling(Hook::CollisionStay); }
    virtual void OnCollisionExit(const Collision& collision) { StopCalling(Hook::CollisionExit); }
    virtual void OnTriggerEnter(Collider& other) { StopCalling(Hook::TriggerEnter); }
    virtual void OnTriggerStay(Collider& other) { StopCalling(Hook::TriggerStay); }
    virtual void OnTriggerExit(Collider& other) { StopCalling(Hook::TriggerExit); }
    virtual void OnJointBreak(Joint& joint) { StopCalling(Hook::JointBreak); }
    // A particle of an emitter on this object (or of one hitting this object) struck `other`.
    virtual void OnParticleCollision(GameObject& other) { StopCalling(Hook::ParticleCollision); }

    // Engine moment: the object is being removed; called at the Destroy call, before the end-of-frame removal, so
    // engine components can leave the physics world at once.
    virtual void OnRemovalRequested() {}

    // Scene notices, for components that mirror the scene elsewhere (the physics world's bodies, colliders and
    // joints). Code moved, turned, scaled or re-parented this object or one above it (a physics step writing a
    // body's placement back is not a change by code); heard only while WatchTransform is on.
    virtual void OnTransformChanged() {}
    void WatchTransform(bool on);
    // A component was added to this object or removed from it.
    virtual void OnComponentsChanged() {}
    // This object or one above it was given another parent by code.
    virtual void OnParentChanged() {}
    // This object's layer changed.
    virtual void OnLayerChanged() {}

private:

    GameObject* _gameObject = nullptr;
    Transform* _ownerTransform = nullptr;   // the object's transform, kept at hand (read on every hot path)
    bool _enabled = true;
    bool _awoken = false;
    bool _enabledCalled = false;   // OnEnable ran and OnDisable has not yet
    bool _started = false;
    bool _startQueued = false;
    bool _removed = false;
    bool _ownerActive = false;     // the object's active-in-hierarchy flag, mirrored by the object
    bool _watchesTransform = false;
    uint32_t _unusedHooks = 0;
    int32_t _listIndex[3] = {-1, -1, -1};  // positions in the scene's update, late-update, fixed-update lists
    Component* (*_clone)(const Component&) = nullptr;

    friend class GameObject;
    friend class Transform;
    friend class Scene;
    friend class ComponentDispatch;
    friend class TreeCopier;
    template <class T> friend Component* CloneComponent(const Component&);
};

template <class T>
Component* CloneComponent(const Component& c) {
    return new T(static_cast<const T&>(c));
}

// Lets engine modules call a component's moments and callbacks.
class ComponentDispatch {
public:
    static void CollisionEnter(Component& c, const Collision& col) { c.OnCollisionEnter(col); }
    static void CollisionStay(Component& c, const Collision& col) { c.OnCollisionStay(col); }
    static void CollisionExit(Component& c, const Collision& col) { c.OnCollisionExit(col); }
    static void TriggerEnter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
    static void TriggerStay(Component& c, Collider& other) { c.OnTriggerStay(other); }
    static void TriggerExit(Component& c, Collider& other) { c.OnTriggerExit(other); }
    static void JointBreak(Component& c, Joint& j) { c.OnJointBreak(j); }
    static void ParticleCollision(Component& c, GameObject& other) { c.OnParticleCollision(other); }
};

}  // namespace engine
