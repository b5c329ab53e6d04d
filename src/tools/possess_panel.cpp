#include "tools/possess_panel.h"
#include "core/grabber.h"
#include "core/input.h"
#include "creatures/keep_original_scale.h"
#include "items/usable.h"
#include "items/weapon.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include "platform/services/localization.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tools/edit_limits.h"
#include "tools/world_buttons.h"
#include <algorithm>
#include <cmath>

namespace Korvane {

using engine::GameObject;
using engine::Joint;
using engine::RigidBody;
using engine::Vector2;
using engine::Vector3;

namespace {

// The finger's own pull is no part of the object: the joints worth protecting hold the object together or to
// something.
Joint* FirstStructuralJoint(GameObject& top) {
    for (Joint* joint : top.GetComponentsInChildren<Joint>(true))
        if (!dynamic_cast<engine::TargetJoint*>(joint)) return joint;
    return nullptr;
}

}  // namespace

bool PossessPanel::IsOpen() {
    PossessPanel* panel = Instance.get();
    return panel && panel->gameObject().activeInHierarchy();
}

const char* PossessPanel::FreezeLabel(bool frozen, const std::string& language) {
    if (language == engine::Localization::kRussian) return frozen ? "Растопить" : "Заморозить";
    return frozen ? "Thaw" : "Freeze";
}

void PossessPanel::Awake() {
    Instance = this;
    Weapon::PossessPanel = &gameObject();   // a gun held for editing kicks nothing back
}

void PossessPanel::OnEnable() {
    if (GameObject* hint = Message.get()) hint->SetActive(!_messageShown);
    _possessedRigidBodiesJointsBreakForce.clear();
}

void PossessPanel::OnDisable() { Unpick(); }

void PossessPanel::Update() {
    if (!PossessedObject) Unpick();
}

void PossessPanel::LateUpdate() {
    // Removed by any tool this frame: the buttons go before the frame is drawn.
    if (!PossessedObject) Unpick();
    GameObject* grabbed = Grabber::GrabbedObject();
    if (!Input::IsInputOverUI() && Input::Down() && grabbed && !grabbed->CompareTag("Creature")) Pick(*grabbed);
    if (PossessedObject) LayOutButtons();
}

void PossessPanel::FixedUpdate() {
    RigidBody* body = PossessedRigidBody.get();
    if (!body || !PossessedObject) return;
    if (Input::Down() || Input::Up()) body->SetVelocity({0, 0});
    body->SetAngularVelocity(0);
    if (UseFixedAngle) body->MoveRotation(Angle);
}

// ---- picking ----

void PossessPanel::Pick(GameObject& grabbed) {
    if (RigidBody* previous = PossessedRigidBody.get(); previous && &grabbed != PossessedObject.get()) {
        previous->SetGravityScale(1);
        SetGravityScaleBelow(previous->transform().root().gameObject(), 1);
    }
    RestoreBreakForces();
    UseFixedAngle = false;
    IsFrozen = false;
    if (GameObject* hint = Message.get()) hint->SetActive(false);
    _messageShown = true;
    if (GameObject* canvas = WorldCanvas.get()) canvas->SetActive(true);

    PossessedObject = &grabbed;
    RigidBody* body = grabbed.GetComponentInChildren<RigidBody>();
    PossessedRigidBody = body;
    if (body) {
        body->SetGravityScale(0);
        SetGravityScaleBelow(body->gameObject(), 0);
    }
    ProtectFirstJoints(grabbed);
    if (body) {
        Angle = body->rotation();
        IsFrozen = body->constraints() == engine::RigidbodyConstraints::FreezeAll;
    }
    WriteFreezeLabel();

    PossessedSprites.clear();
    for (engine::SpriteRenderer* sprite : grabbed.GetComponentsInChildren<engine::SpriteRenderer>())
        if (sprite->enabled() && !sprite->CompareTag("Splat")) PossessedSprites.emplace_back(sprite);

    Usable* usable = FindUsable();
    if (GameObject* use = UseButton.get()) use->SetActive(usable && usable->IsUsableWithoutCreature);
}

// The first joint of each body holds whatever load the floating puts on it, until the object is let go.
void PossessPanel::ProtectFirstJoints(GameObject& picked) {
    _possessedRigidBodiesJointsBreakForce.clear();
    for (RigidBody* body : picked.GetComponentsInChildren<RigidBody>(true)) {
        Joint* joint = FirstStructuralJoint(body->gameObject());
        if (!joint) continue;
        auto& recorded = _possessedRigidBodiesJointsBreakForce;
        bool known = std::any_of(recorded.begin(), recorded.end(), [joint](const auto& e) { return e.first.get() == joint; });
        if (known) continue;
        recorded.emplace_back(joint, joint->breakForce());
        joint->SetBreakForce(engine::Physics::kInfinity);
    }
}

void PossessPanel::RestoreBreakForces() {
    for (auto& [joint, force] : _possessedRigidBodiesJointsBreakForce)
        if (Joint* j = joint.get()) j->SetBreakForce(force);
}

void PossessPanel::ProtectAgain() {
    for (auto& [joint, force] : _possessedRigidBodiesJointsBreakForce)
        if (Joint* j = joint.get()) j->SetBreakForce(engine::Physics::kInfinity);
}

// Gravity comes back at the scale of 1, whatever scale a body had before it was picked.
void PossessPanel::Unpick() {
    PossessedObject = nullptr;
    if (RigidBody* body = PossessedRigidBody.get()) {
        body->SetGravityScale(1);
        SetGravityScaleBelow(body->transform().root().gameObject(), 1);
    }
    RestoreBreakForces();
    _possessedRigidBodiesJointsBreakForce.clear();
    PossessedRigidBody = nullptr;
    PossessedSprites.clear();
    if (GameObject* canvas = WorldCanvas.get()) canvas->SetActive(false);
}

void PossessPanel::SetGravityScaleBelow(GameObject& top, float scale) {
    for (RigidBody* body : top.GetComponentsInChildren<RigidBody>(true)) body->SetGravityScale(scale);
}

Usable* PossessPanel::FindUsable() const {
    GameObject* picked = PossessedObject.get();
    return picked ? picked->GetComponentInChildren<Usable>() : nullptr;
}

// ---- the buttons ----

void PossessPanel::IncreaseAngle() { Turn(1); }

void PossessPanel::DecreaseAngle() { Turn(-1); }

// Running, the physics step turns the body to the held angle; paused, the object turns at once.
void PossessPanel::Turn(float direction) {
    RigidBody* body = PossessedRigidBody.get();
    if (!body) return;
    UseFixedAngle = true;
    const float step = direction * AngleChangeSpeed * engine::Time::unscaledDeltaTime();
    if (engine::Time::timeScale() != 0) Angle = body->rotation() + step;
    else body->transform().Rotate(step);
}

void PossessPanel::ScaleUp() { StepScale(1); }

void PossessPanel::ScaleDown() { StepScale(-1); }

void PossessPanel::StepScale(float direction) {
    RigidBody* body = PossessedRigidBody.get();
    if (!body) return;
    const Vector3 s = body->transform().localScale();
    const float sx = s.x >= 0 ? 1.0f : -1.0f;
    const float k = ScaleChangeSpeed * engine::Time::unscaledDeltaTime();
    ExtensionMethods::ScaleBypassChildren(&body->gameObject(),
                                          {EditLimits::ClampScale(s.x + direction * sx * k, direction * sx),
                                           EditLimits::ClampScale(s.y + direction * k, direction)});
}

void PossessPanel::FreezeUnfreeze() {
    RigidBody* body = PossessedRigidBody.get();
    if (!body) return;
    IsFrozen = !IsFrozen;
    body->SetConstraints(IsFrozen ? engine::RigidbodyConstraints::FreezeAll : engine::RigidbodyConstraints::None);
    WriteFreezeLabel();
}

// The copy is a new, independent object exactly where the picked one is: the same size even under a scaled parent,
// nothing tying it to what the original is tied to, falling under gravity, and with the break forces its joints had
// before the pick made them unbreakable.
void PossessPanel::Copy() {
    GameObject* original = PossessedObject.get();
    if (!original) return;
    RestoreBreakForces();
    engine::Transform& from = original->transform();
    GameObject* copy = engine::Instantiate(*original, from.position(), from.rotation());
    ProtectAgain();
    copy->transform().SetLocalScale(from.lossyScale());

    engine::Transform& root = copy->transform();
    for (Joint* joint : copy->GetComponentsInChildren<Joint>()) {
        RigidBody* other = joint->connectedBody().get();
        if (!other || !other->transform().IsChildOf(root)) Destroy(joint);
    }
    SetGravityScaleBelow(*copy, 1);
    _lastCopy = copy;
}

void PossessPanel::Use() {
    if (Usable* usable = FindUsable()) usable->Use();
}

void PossessPanel::Flip() {
    Usable* usable = FindUsable();
    GameObject* picked = PossessedObject.get();
    if (!usable || !picked) return;
    Vector3 s = picked->transform().localScale();
    picked->transform().SetLocalScale({-s.x, s.y, s.z});
    usable->Flip();
}

void PossessPanel::WriteFreezeLabel() {
    if (engine::Text* label = FreezeButtonText.get())
        label->SetText(FreezeLabel(IsFrozen, engine::Localization::currentLanguage()));
}

// ---- layout ----

// The buttons go round the drawing of the object: the sprite reaching farthest left gives the left edge and its
// bottom, the one reaching farthest right the right edge and its top. Round a small object, or with the view zoomed
// in, they stand further out so none covers another, and every one stays where the player can reach it. Without a
// drawing to go by they stay where they are.
void PossessPanel::LayOutButtons() {
    engine::SpriteRenderer* left = nullptr;
    engine::SpriteRenderer* right = nullptr;
    for (const engine::Ref<engine::SpriteRenderer>& ref : PossessedSprites) {
        engine::SpriteRenderer* s = ref.get();
        if (!s || !s->isActiveAndEnabled()) continue;
        if (!left || s->bounds().min.x < left->bounds().min.x) left = s;
        if (!right || s->bounds().max.x > right->bounds().max.x) right = s;
    }
    if (!left || !right) return;
    const Vector2 lo = left->bounds().min, hi = right->bounds().max;
    if (!lo.IsFinite() || !hi.IsFinite()) return;
    const Vector2 mid = (lo + hi) * 0.5f;

    const float size = WorldButtons::WorldSize(ButtonSize, ScreenCanvas.get());
    const float gap = size * 0.15f;
    const float ox = std::max({ButtonsOffset, size / 2 + gap, size + gap - std::abs(hi.x - lo.x) / 2});
    const float oy = std::max({ButtonsOffset, size / 2 + gap, size + gap - std::abs(hi.y - lo.y) / 2});
    const engine::Bounds2 reach = WorldButtons::ReachableView(ToolBar.get());
    struct Spot {
        const engine::Ref<GameObject>& button;
        Vector2 at;
    };
    const Spot spots[] = {
        {LeftButton, {lo.x - ox, mid.y}},        {RightButton, {hi.x + ox, mid.y}},
        {FlipButton, {mid.x, lo.y - oy}},        {UseButton, {mid.x, hi.y + oy}},
        {CopyButton, {hi.x + ox, hi.y + oy}},    {FreezeButton, {lo.x - ox, hi.y + oy}},
        {ScaleUpButton, {hi.x + ox, lo.y - oy}}, {ScaleDownButton, {lo.x - ox, lo.y - oy}},
    };
    for (const Spot& spot : spots)
        if (GameObject* b = spot.button.get())
            WorldButtons::Place(b->transform(), WorldButtons::KeepInside(spot.at, reach, size / 2), WorldCanvasZOffset,
                                size);
}

}  // namespace Korvane
