/*
 * Reduces the mouse or the first touch to shared flags once per frame, and answers where the
 * pointer lies in the world and which body is nearest to a point. The flags are as fresh as the
 * last Update, while WorldPosition and IsMouseOverUI ask the engine when called.
 * GetClosestCollider depends on the interface flag that Update left.
 */
#include "core/input.h"
#include "core/camera.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/scene/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/event_system.h"
#include <algorithm>

namespace Korvane {

void Input::ResetFlags() { _isInputOverUI = _down = _hold = _up = false; }

void Input::Update() {
    if (engine::Application::isMobilePlatform()) {
        // Without a touch the flags keep what the last touched frame left, so a lifted finger keeps Up set.
        if (engine::RawInput::touchCount() < 1) return;
        _isInputOverUI = PointerOverInterface(0);
        engine::Touch touch = GetAvailableTouch();
        _down = touch.phase == engine::TouchPhase::Began;
        _hold = touch.phase == engine::TouchPhase::Stationary || touch.phase == engine::TouchPhase::Moved;
        _up = touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled;
        return;
    }
    _isInputOverUI = PointerOverInterface(engine::kMousePointerId);
    _down = engine::RawInput::GetMouseButtonDown(engine::kMouseLeft);
    _hold = engine::RawInput::GetMouseButton(engine::kMouseLeft);
    _up = engine::RawInput::GetMouseButtonUp(engine::kMouseLeft);
}

engine::Vector3 Input::WorldPosition() {
    // Until a view camera has been recorded the engine's main camera stands in; with neither, a
    // default vector is returned.
    engine::Camera* view = Camera::ViewCamera();
    if (!view) view = engine::Camera::main();
    if (!view) return {};
    engine::Vector2 screen = engine::RawInput::mousePosition();
    return view->ScreenToWorldPoint(engine::Vector3(screen, 0));
}

bool Input::IsMouseOverUI() { return PointerOverInterface(engine::kMousePointerId); }

engine::Touch Input::GetAvailableTouch() {
    return engine::RawInput::touchCount() > 0 ? engine::RawInput::GetTouch(0) : engine::Touch{};
}

engine::Collider* Input::GetClosestCollider(engine::Vector2 point, float radius) {
    if (_isInputOverUI || !point.IsFinite()) return nullptr;

    // A body under the point wins outright, whatever its kind.
    if (engine::RaycastHit hit = engine::Physics::Raycast(point, engine::Vector2{0, 0}))
        if (hit.collider->attachedRigidbody()) return hit.collider;

    // Written as a negation so that a NaN radius is turned away too, which a test for radius <= 0
    // would let through.
    if (!(radius > 0)) return nullptr;
    // A temporary circle collects everything within the radius. Being a trigger it pushes nothing,
    // and it is no longer needed once the list is filled.
    engine::GameObject* seeker = engine::GameObject::Create("Seeker");
    seeker->transform().SetPosition(engine::Vector3(point, 0));
    auto* circle = seeker->AddComponent<engine::CircleCollider>();
    circle->SetTrigger(true);
    circle->SetRadius(radius);
    std::vector<engine::Collider*> found;
    circle->Overlap(found, engine::Physics::kAllLayers);
    engine::Destroy(seeker);

    struct Candidate { engine::Collider* collider; float distance; };
    std::vector<Candidate> candidates;
    for (engine::Collider* c : found) {
        // Triggers are not solid and joint forces do not move a kinematic body, so neither is
        // offered as a near miss.
        if (c->isTrigger()) continue;
        engine::RigidBody* body = c->attachedRigidbody();
        if (!body || body->isKinematic()) continue;
        candidates.push_back({c, c->Distance(point)});
    }
    if (candidates.empty()) return nullptr;
    // Stable, so equal distances keep the overlap's order: with 0.2, 0.1 and 0.1 the second
    // collider found is returned.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    return candidates.front().collider;
}

bool Input::PointerOverInterface(int pointerId) {
    engine::EventSystem* events = engine::EventSystem::current();
    // Without an event system the pointer counts as being over no interface.
    return events && events->IsPointerOverGameObject(pointerId);
}

}  // namespace Korvane
