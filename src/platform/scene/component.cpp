/*
 * Stores a component's enabled and hook flags first and tells the scene second, so a change made
 * while detached or inactive is kept without a scene call. Name and tag come from the owner, which
 * must be set before they are asked for.
 */
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace engine {

// The copy starts with no owner, not awoken, and with no hook marked unused, whatever the source
// had stopped.
Component::Component(const Component& other) : Object(other), _enabled(other._enabled), _clone(other._clone) {}

Component::~Component() = default;

const std::string& Component::name() const { return _gameObject->name(); }
const std::string& Component::tag() const { return _gameObject->tag(); }
bool Component::CompareTag(const std::string& t) const { return _gameObject->CompareTag(t); }

void Component::SetEnabled(bool value) {
    if (dynamic_cast<Transform*>(this)) return;  // a transform is always on
    if (_enabled == value) return;
    _enabled = value;
    if (_removed || !_gameObject) return;
    Scene* scene = _gameObject->scene();
    if (!scene || scene->isTemplateStore() || scene->batching() || !_gameObject->activeInHierarchy()) return;
    if (!_awoken) return;  // creation has not run yet; the activation that runs it will enable us
    if (value)
        scene->EnableComponent(*this);
    else
        scene->DisableComponent(*this);
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!isActiveAndEnabled() || !_awoken) return 0;  // the routine is dropped, as nothing could ever resume it
    return Routines::Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { Routines::Stop(id); }
void Component::StopAllRoutines() { Routines::StopAll(this); }

// Ignoring a repeated value keeps the transform's count balanced: each component adds at most one.
void Component::WatchTransform(bool on) {
    if (on == _watchesTransform || !_ownerTransform) return;
    _watchesTransform = on;
    _ownerTransform->CountWatchers(on ? 1 : -1);
}

void Component::StopCalling(Hook h) {
    _unusedHooks |= 1u << static_cast<unsigned>(h);
    if (_gameObject && _gameObject->scene()) {
        // Numbers match `_listIndex`; a callback such as TriggerEnter gives -1, so its bit alone
        // silences it.
        int list = h == Hook::Update ? 0 : h == Hook::LateUpdate ? 1 : h == Hook::FixedUpdate ? 2 : -1;
        if (list >= 0) _gameObject->scene()->Unregister(*this, list);
    }
}

}  // namespace engine
