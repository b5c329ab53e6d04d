#pragma once
// A scene object: name, tag, layer, active flag, one Transform and a list of components that can change at run
// time. Objects live in a scene (the running one, or the template store, where no moment ever runs).
#include "platform/scene/component.h"
#include "platform/scene/transform.h"
#include <string>
#include <vector>

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    // A new active object at the origin, in the running scene, or as a child of `parent` in the parent's scene.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return _tag == tag; }
    int layer() const { return _layer; }
    void SetLayer(int layer);
    void SetLayerRecursively(int layer);

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy && IsAlive(); }
    // Deactivating runs the disabling moment of every enabled component below and ends their routines;
    // activating runs creation (the first time) and enabling.
    void SetActive(bool value);

    Transform& transform() const { return *_transform; }
    Scene* scene() const { return _scene; }
    bool isTemplate() const;  // part of a stored template, never run
    const std::vector<Component*>& components() const { return _components; }  // Transform first

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        static_assert(!std::is_same_v<T, Transform>, "an object has exactly one Transform");
        T* c = new T(std::forward<A>(args)...);
        c->_clone = &CloneComponent<T>;
        Attach(c);
        return c;
    }

    // The first component of type T on this object (enabled or not).
    template <class T> T* GetComponent() const {
        for (Component* c : _components)
            if (!c->_removed)
                if (T* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T> bool TryGetComponent(T*& out) const { out = GetComponent<T>(); return out != nullptr; }
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (Component* c : _components)
            if (!c->_removed)
                if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // The nearest component of type T at or above this object: this object first, then its ancestors.
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = _transform; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInParent() const {
        std::vector<T*> out;
        for (const Transform* t = _transform; t; t = t->parent()) t->gameObject().GetComponents(out);
        return out;
    }
    // The first component of type T on this object or its descendants, depth first, on active objects only
    // unless includeInactive.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* c = GetComponent<T>()) return c;
        for (Transform* child : _transform->children())
            if (T* c = child->gameObject().GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        GetComponents(out);
        for (Transform* child : _transform->children())
            child->gameObject().GetComponentsInChildren(out, includeInactive);
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }

    ~GameObject() override;

private:
    GameObject(std::string name, Scene* scene);
    GameObject(const GameObject& other);  // used by the tree copier only
    void Attach(Component* c);
    void SetActiveInHierarchy(bool now);   // the flag, mirrored into every component
    void UpdateActiveInHierarchy(bool parentActive, std::vector<GameObject*>& becameActive,
                                 std::vector<GameObject*>& becameInactive);

    // Tells the object's components that its list of components changed (OnComponentsChanged).
    void ComponentsChanged();

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _keepOnReload = false;
    Transform* _transform = nullptr;
    std::vector<Component*> _components;
    Scene* _scene = nullptr;
    size_t _sceneIndex = 0;  // position in the scene's object list

    friend class Scene;
    friend class Transform;
    friend class Component;
    friend class TreeCopier;
};

template <class T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInParent() const { return _gameObject->GetComponentInParent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
