#include "tools/move_panel.h"
#include "core/camera.h"
#include "platform/render/camera.h"
#include "core/grabber.h"
#include "core/input.h"
#include "creatures/keep_original_scale.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "tools/area_selector.h"
#include "tools/edit_limits.h"
#include "tools/world_buttons.h"
#include <algorithm>
#include <cmath>

namespace Korvane {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

float SignOf(float v) { return v >= 0 ? 1.0f : -1.0f; }

}  // namespace

void MovePanel::Awake() {
    if (!_outline) _outline = GetComponentInChildren<engine::LineRenderer>(true);
    Camera::AddBusyFlag(IsUsingSelector);
}

void MovePanel::OnEnable() {
    if (GameObject* hint = _selectAreaMessage.get()) hint->SetActive(!_selectAreaMessageShown);
}

void MovePanel::OnDisable() {
    _selectionRect = {{0, 0, 0}, {0, 0, 0}};
    HideHandles();
    // A rectangle still being dragged goes with the panel, so the view is free to pan again.
    _rubberBand.End();
    ReleasePairs();
}

void MovePanel::Update() {
    DropRemoved();
    if (SelectedPairs.empty()) {
        HideHandles();
        Select();
    } else {
        LayOut();
    }
}

void MovePanel::LateUpdate() {
    if (!SelectedPairs.empty()) DropRemoved();
}

// ---- selecting ----

void MovePanel::Select() {
    // While something is selected nothing here runs: the player releases first.
    if (!_rubberBand.band() && !Input::IsInputOverUI() && !Grabber::HasGrabbedSomething() && Input::Down()) {
        if (GameObject* band = _selectorTemplate.get()) {
            ReleasePairs();
            if (GameObject* hint = _selectAreaMessage.get()) hint->SetActive(false);
            _rubberBand.Begin(*band);
        }
    }
    if (_rubberBand.Follow()) FinishSelection();
}

void MovePanel::FinishSelection() {
    const Vector3 start = _rubberBand.start(), end = Input::WorldPosition();
    const Vector2 lo{std::min(start.x, end.x), std::min(start.y, end.y)};
    const Vector2 hi{std::max(start.x, end.x), std::max(start.y, end.y)};
    _selectionRect.SetMinMax(Vector3(lo, -2), Vector3(hi, 0));

    for (engine::Collider* collider : AreaSelector::BodyColliders(start, end)) {
        _selectAreaMessageShown = true;
        // The whole object the body belongs to: a whole human, a whole plank group, a whole vehicle.
        AddRoot(collider->attachedRigidbody()->transform().root().gameObject());
    }
    if (!SelectedPairs.empty()) CarrySelection();

    _rubberBand.End();
    if (GameObject* hint = _selectAreaMessage.get()) hint->SetActive(!_selectAreaMessageShown);
    // The handles come in the frame the finger lifts.
    if (!SelectedPairs.empty()) LayOut();
}

void MovePanel::AddRoot(GameObject& root) {
    for (const SelectedPair& pair : SelectedPairs)
        if (pair.root.get() == &root) return;
    SelectedPair pair{&root, {}};
    for (engine::RigidBody* body : root.GetComponentsInChildren<engine::RigidBody>()) {
        body->SetSimulated(false);
        SelectedBody entry{body, nullptr, {}};
        if (auto* sprite = body->gameObject().GetComponentInChildren<engine::SpriteRenderer>()) {
            entry.sprite = sprite;
            entry.material = sprite->material;
            sprite->material = SelectionMaterial;
        }
        pair.bodies.push_back(std::move(entry));
    }
    SelectedPairs.push_back(std::move(pair));
}

// The temporary parent carries the selection: moving, turning and scaling it moves, turns and scales them all.
void MovePanel::CarrySelection() {
    GameObject* parent = GameObject::Create("Transform Parent");
    parent->transform().SetPosition(Vector3(_selectionRect.center.x, _selectionRect.center.y, -1));
    _createdParent = parent;
    for (const SelectedPair& pair : SelectedPairs) {
        GameObject* root = pair.root.get();
        if (!root) continue;
        root->transform().SetParent(&parent->transform(), true);
        // Bodies switched off at selection time stay out of the simulation too, until they are switched on.
        for (engine::RigidBody* body : root->GetComponentsInChildren<engine::RigidBody>(true)) body->SetSimulated(false);
    }
}

void MovePanel::ReleasePairs() {
    if (GameObject* parent = _createdParent.get()) {
        std::vector<Transform*> children(parent->transform().children().begin(), parent->transform().children().end());
        for (Transform* child : children) child->SetParent(nullptr, true);
        Destroy(parent);
    }
    _createdParent = nullptr;
    for (SelectedPair& pair : SelectedPairs)
        for (SelectedBody& entry : pair.bodies) {
            engine::RigidBody* body = entry.body.get();
            if (!body) continue;   // removed while selected
            body->SetSimulated(true);
            if (engine::Renderer* sprite = entry.sprite.get()) sprite->material = entry.material;
        }
    SelectedPairs.clear();
}

// Objects removed by another tool leave the selection; with the last of them the handles go too.
void MovePanel::DropRemoved() {
    if (SelectedPairs.empty()) return;
    std::erase_if(SelectedPairs, [](const SelectedPair& pair) { return !pair.root; });
    if (SelectedPairs.empty()) {
        ReleasePairs();
        HideHandles();
    }
}

// ---- the handles' operations ----

// A press that began this frame (the handle was not held in the frame before) notes where on the handle it landed.
bool MovePanel::HeldOn(int64_t& lastFrame) {
    const int64_t now = engine::Time::frameCount();
    const bool continued = now - lastFrame <= 1;
    lastFrame = now;
    return continued;
}

void MovePanel::SetCenter(Vector2 center) {
    Vector2 kept = EditLimits::KeepInReach(center);
    _selectionRect.center.x = kept.x;
    _selectionRect.center.y = kept.y;
}

void MovePanel::Move() {
    if (!_createdParent) return;
    const Vector2 pointer = Input::WorldPosition();
    const Vector2 center = _selectionRect.center;
    if (!HeldOn(_moveHeldFrame)) _moveGrabOffset = pointer - center;
    SetCenter(pointer - _moveGrabOffset);
}

void MovePanel::MoveX(float value) {
    if (!_createdParent || !std::isfinite(value)) return;
    SetCenter(Vector2(_selectionRect.center) + Vector2{value * engine::Time::unscaledDeltaTime(), 0});
}

void MovePanel::MoveY(float value) {
    if (!_createdParent || !std::isfinite(value)) return;
    SetCenter(Vector2(_selectionRect.center) + Vector2{0, value * engine::Time::unscaledDeltaTime()});
}

void MovePanel::IncreaseAngle() {
    if (GameObject* parent = _createdParent.get()) parent->transform().Rotate(kAngleSpeed * engine::Time::unscaledDeltaTime());
}

void MovePanel::DecreaseAngle() {
    if (GameObject* parent = _createdParent.get()) parent->transform().Rotate(-kAngleSpeed * engine::Time::unscaledDeltaTime());
}

// The scale changes by the corner's movement in world units (not in proportion to the rectangle), and by no more
// than the scale's range allows; the rectangle's corner moves by what the scale took.
void MovePanel::FreeTransform() {
    GameObject* parent = _createdParent.get();
    if (!parent) return;
    const Vector2 pointer = Input::WorldPosition();
    const Vector3 oldMax = _selectionRect.max();
    if (!HeldOn(_cornerHeldFrame)) _cornerGrabOffset = pointer - Vector2(oldMax);
    const Vector2 delta = pointer - _cornerGrabOffset - Vector2(oldMax);
    if (!delta.IsFinite()) return;
    const Vector3 s = parent->transform().localScale();
    const Vector2 scale{EditLimits::ClampScale(s.x + delta.x, delta.x), EditLimits::ClampScale(s.y + delta.y, delta.y)};
    const Vector3 newMax = oldMax + Vector3(scale.x - s.x, scale.y - s.y, 0);
    _selectionRect.SetMinMax(_selectionRect.min(), newMax);
    ExtensionMethods::ScaleBypassChildren(parent, scale);
}

void MovePanel::ScaleUp() { StepScale(1); }

void MovePanel::ScaleDown() { StepScale(-1); }

// A step grows or shrinks the group's size whichever way it is mirrored: the x step follows the sign of the x scale.
void MovePanel::StepScale(float direction) {
    GameObject* parent = _createdParent.get();
    if (!parent) return;
    const float dt = engine::Time::unscaledDeltaTime();
    const Vector3 s = parent->transform().localScale();
    const float sx = SignOf(s.x);
    const Vector2 scale{EditLimits::ClampScale(s.x + direction * sx * dt, direction * sx),
                        EditLimits::ClampScale(s.y + direction * dt, direction)};
    _selectionRect.size.x += scale.x - s.x;
    _selectionRect.size.y += scale.y - s.y;
    ExtensionMethods::ScaleBypassChildren(parent, scale);
}

// ---- layout ----

void MovePanel::HideHandles() {
    if (GameObject* buttons = MoveButtons.get()) buttons->SetActive(false);
    if (GameObject* canvas = WorldCanvas.get()) canvas->SetActive(false);
    if (GameObject* nudges = NudgeButtons.get()) nudges->SetActive(false);
    DrawOutline(false);
}

void MovePanel::LayOut() {
    if (GameObject* buttons = MoveButtons.get()) buttons->SetActive(true);
    if (GameObject* nudges = NudgeButtons.get()) nudges->SetActive(true);
    if (GameObject* parent = _createdParent.get())
        parent->transform().SetPosition(Vector3(_selectionRect.center.x, _selectionRect.center.y, -1));
    if (GameObject* canvas = WorldCanvas.get()) canvas->SetActive(true);
    LayOutHandles(WorldButtons::WorldSize(HandleSize, ScreenCanvas.get()));
    DrawOutline(true);
}

// The handles stand round the rectangle at the margin; on a small rectangle, or with the view zoomed in, they stand
// further out so that none covers another or the rectangle, and every one stays where the player can reach it.
void MovePanel::LayOutHandles(float handle) {
    const Vector3 lo = _selectionRect.min(), hi = _selectionRect.max();
    const Vector2 c = _selectionRect.center;
    const Vector2 side{SignOf(_selectionRect.size.x), SignOf(_selectionRect.size.y)};
    const float gap = handle * 0.15f;
    const float mx = std::max(kHandleMargin, handle / 2 + gap);
    const float my = std::max({kHandleMargin, handle / 2 + gap, handle + gap - std::abs(_selectionRect.size.y) / 2});
    const engine::Bounds2 reach = WorldButtons::ReachableView(ToolBar.get());

    struct Spot {
        const engine::Ref<Transform>& handle;
        Vector2 at;
        float depth;
    };
    const Spot spots[] = {
        {ReleaseButton, {hi.x + side.x * mx, lo.y - side.y * my}, 0},
        {FreeTransformButton, {hi.x + side.x * mx, hi.y + side.y * my}, 0},
        {ScaleUpButton, {lo.x - side.x * mx, hi.y + side.y * my}, 0},
        {ScaleDownButton, {lo.x - side.x * mx, lo.y - side.y * my}, -2},
        {IncreaseAngleButton, {lo.x - side.x * mx, c.y}, 0},
        {DecreaseAngleButton, {hi.x + side.x * mx, c.y}, 0},
    };
    for (const Spot& spot : spots)
        if (Transform* t = spot.handle.get())
            WorldButtons::Place(*t, WorldButtons::KeepInside(spot.at, reach, handle / 2), spot.depth, handle);

    // The move handle covers the rectangle, and never less than a thumb.
    if (Transform* move = MoveButton.get()) move->SetPosition(Vector3(c, -1));
    if (engine::RectTransform* area = MoveButtonRect.get()) {
        const Transform* canvas = area->transform().parent();
        const float unit = canvas ? std::abs(canvas->lossyScale().y) : 1.0f;
        if (unit > 0)
            area->sizeDelta = Vector2{std::max(std::abs(_selectionRect.size.x), handle),
                                      std::max(std::abs(_selectionRect.size.y), handle)} / unit;
    }
}

void MovePanel::DrawOutline(bool on) {
    engine::LineRenderer* line = _outline.get();
    if (!line) return;
    line->SetEnabled(on);
    if (!on) return;
    const Vector3 lo = _selectionRect.min(), hi = _selectionRect.max();
    line->loop = true;
    line->SetPositions({{hi.x, hi.y, 0}, {hi.x, lo.y, 0}, {lo.x, lo.y, 0}, {lo.x, hi.y, 0}});
}

}  // namespace Korvane
