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

using namespace engine;

void Input::ResetFlags() { _isInputOverUI = _down = _hold = _up = false; }

void Input::Update() {
    if (Application::isMobilePlatform()) {
        // Without a touch the flags keep what the last touched frame left, so a lifted finger keeps Up set.
        if (RawInput::touchCount() < 1) return;
        _isInputOverUI = PointerOverInterface(0);
        Touch touch = GetAvailableTouch();
        _down = touch.phase == TouchPhase::Began;
        _hold = touch.phase == TouchPhase::Stationary || touch.phase == TouchPhase::Moved;
        _up = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        return;
    }
    _isInputOverUI = PointerOverInterface(kMousePointerId);
    _down = RawInput::GetMouseButtonDown(kMouseLeft);
    _hold = RawInput::GetMouseButton(kMouseLeft);
    _up = RawInput::GetMouseButtonUp(kMouseLeft);
}

Vector3 Input::WorldPosition() {
    engine::Camera* view = Camera::ViewCamera();
    if (!view) view = engine::Camera::main();
    if (!view) return {};
    Vector2 screen = RawInput::mousePosition();
    return view->ScreenToWorldPoint(Vector3(screen, 0));
}

bool Input::IsMouseOverUI() { return PointerOverInterface(kMousePointerId); }

Touch Input::GetAvailableTouch() { return RawInput::touchCount() > 0 ? RawInput::GetTouch(0) : Touch{}; }

Collider* Input::GetClosestCollider(Vector2 point, float radius) {
    if (_isInputOverUI || !point.IsFinite()) return nullptr;

    // A body under the point wins outright, whatever its kind.
    if (RaycastHit hit = Physics::Raycast(point, Vector2{0, 0}))
        if (hit.collider->attachedRigidbody()) return hit.collider;

    if (!(radius > 0)) return nullptr;
    GameObject* seeker = GameObject::Create("Seeker");
    seeker->transform().SetPosition(Vector3(point, 0));
    auto* circle = seeker->AddComponent<CircleCollider>();
    circle->SetTrigger(true);
    circle->SetRadius(radius);
    std::vector<Collider*> found;
    circle->Overlap(found, Physics::kAllLayers);
    Destroy(seeker);

    struct Candidate { Collider* collider; float distance; };
    std::vector<Candidate> candidates;
    for (Collider* c : found) {
        if (c->isTrigger()) continue;
        RigidBody* body = c->attachedRigidbody();
        if (!body || body->isKinematic()) continue;
        candidates.push_back({c, c->Distance(point)});
    }
    if (candidates.empty()) return nullptr;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    return candidates.front().collider;
}

bool Input::PointerOverInterface(int pointerId) {
    EventSystem* events = EventSystem::current();
    return events && events->IsPointerOverGameObject(pointerId);
}

}  // namespace Korvane
