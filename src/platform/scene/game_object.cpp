/*
 * Builds, copies and destroys scene objects and passes changes of layer, active state and
 * component list on to their components. An object owns its components, with the Transform at
 * index 0 from construction on. Its effective active flag combines its own flag with its parent's
 * and is copied into each component, so the two must change together. Creation moments are left to
 * the scene, which is called only when the object can run.
 */
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene) : _name(std::move(name)), _scene(scene) {
    _transform = new Transform();
    _transform->_gameObject = this;
    // The Transform is marked as already awoken, enabled and started, and it does not go through
    // Attach.
    _transform->_ownerTransform = _transform;
    _transform->_awoken = true;
    _transform->_enabledCalled = true;
    _transform->_started = true;
    _transform->_ownerActive = _activeInHierarchy;
    _components.push_back(_transform);
}

// Components, Transform and scene are not copied and stay empty for the tree copier to fill in.
// The effective flag starts from the object's own flag, as if its parent were active.
GameObject::GameObject(const GameObject& other)
    : Object(other),
      _name(other._name),
      _tag(other._tag),
      _layer(other._layer),
      _activeSelf(other._activeSelf),
      _activeInHierarchy(other._activeSelf) {}

GameObject::~GameObject() {
    // Backwards, so the Transform at index 0 goes last, after the other components' destructors
    // have run.
    for (size_t i = _components.size(); i-- > 0;) delete _components[i];
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Scene* scene = parent ? parent->gameObject().scene() : Scene::Active();
    // With neither a parent nor a running scene, the object lands in the template store.
    if (!scene) scene = &Scene::TemplateStore();
    auto* go = new GameObject(std::move(name), scene);
    scene->AddObject(go);
    if (parent) go->_transform->SetParent(parent, false);
    return go;
}

bool GameObject::isTemplate() const { return _scene && _scene->isTemplateStore(); }

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) return;
    if (layer == _layer) return;
    _layer = layer;
    for (Component* c : _components)
        if (!c->_removed) c->OnLayerChanged();
}

void GameObject::ComponentsChanged() {
    for (Component* c : _components)
        if (!c->_removed) c->OnComponentsChanged();
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* c : _transform->children()) c->gameObject().SetLayerRecursively(layer);
}

// Runs no callbacks: it updates the flags and collects the objects that flipped, parents before
// children. With an active parent and an own flag of false, an active object goes into
// becameInactive and its children are visited with false.
void GameObject::UpdateActiveInHierarchy(bool parentActive, std::vector<GameObject*>& becameActive,
                                         std::vector<GameObject*>& becameInactive) {
    bool now = parentActive && _activeSelf;
    if (now == _activeInHierarchy) return;  // nothing below changes either
    SetActiveInHierarchy(now);
    (now ? becameActive : becameInactive).push_back(this);
    for (Transform* c : _transform->children()) c->gameObject().UpdateActiveInHierarchy(now, becameActive, becameInactive);
}

void GameObject::SetActiveInHierarchy(bool now) {
    _activeInHierarchy = now;
    for (Component* c : _components) c->_ownerActive = now;
}

void GameObject::SetActive(bool value) {
    if (_activeSelf == value) return;
    _activeSelf = value;
    if (!IsAlive()) return;
    if (_scene) _scene->OnParentChanged(*this);
}

void GameObject::Attach(Component* c) {
    c->_gameObject = this;
    c->_ownerTransform = _transform;
    c->_ownerActive = _activeInHierarchy;
    _components.push_back(c);
    ComponentsChanged();
    // In these cases the component is only attached, and no activation is requested here.
    if (!_scene || _scene->isTemplateStore() || _scene->batching() || !activeInHierarchy()) return;
    std::vector<Component*> awake{c}, enable;
    // A disabled component is still passed on for waking, but not for enabling.
    if (c->_enabled) enable.push_back(c);
    _scene->ActivateComponents(awake, enable);
}

}  // namespace engine
