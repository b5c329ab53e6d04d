/*
 * Runs the taking over of one human, from the tap that selects it to its death or the closing of
 * the panel. Each frame goes one of two ways: with the item controls shown, taps use what the
 * hands hold; otherwise taps select humans and the sliders and buttons follow the controlled one.
 * Arms, hands and thrown items reach the panel through static state and the callbacks set when it
 * wakes, so they need no pointer to it. Selecting rebuilds the pose previews and the head marker,
 * and resetting tears both down before the human is let go.
 */
#include "control/control_panel.h"
#include "core/camera.h"
#include "core/grabber.h"
#include "core/input.h"
#include "creatures/animator_event.h"
#include "creatures/arm.h"
#include "creatures/body_part.h"
#include "creatures/human.h"
#include "items/item.h"
#include "items/weapon.h"
#include "platform/anim/animator.h"
#include "platform/input/raw_input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/render_target.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/services/camera_follow.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include <algorithm>
#include <typeinfo>

namespace Korvane {

namespace {

// Alpha zero: the background of a pose that is not chosen is invisible.
const engine::Color kUnselected{1, 1, 1, 0};
// A preview's picture, in the shape of its button's (taller than wide), and how much of the world it shows: a
// standing figure fills most of its height, a crouch or a faint still fits across.
constexpr int kPreviewWidth = 400, kPreviewHeight = 504;
// Half of the visible height, so a preview shows 2.8 units of world top to bottom and 2.8 * 400 /
// 504, about 2.2, across.
constexpr float kPreviewHalfHeight = 1.4f;

void Show(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* go = object.get()) go->SetActive(on);
}

// Looks at the object's own switch, not its parents'; an object that is not set counts as
// inactive.
bool Active(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }

// The first two arms of a human with their hands: the arm, and whether its hand is usable and what it holds.
struct ArmState {
    Arm* arm = nullptr;
    Hand* hand = nullptr;
    bool intact = false, usable = false;
    Handheld* holds = nullptr;
};
// A human with fewer arms, or with an arm gone, gives an empty state, so callers can ask for
// indexes 0 and 1 without checking first.
ArmState StateOf(Human& h, size_t index) {
    ArmState s;
    if (index >= h.Arms.size() || !h.Arms[index]) return s;
    s.arm = h.Arms[index].get();
    s.hand = s.arm->Hand.get();
    s.intact = s.arm->IsIntact();
    // Usable asks whether the hand still connects to the head, which is a separate question from
    // the arm being intact. A hand that fails it can still have something in `holds`, so callers
    // test both.
    s.usable = s.hand && s.hand->BodyPart && !s.hand->BodyPart->DisconnectedFromHead;
    s.holds = s.hand ? s.hand->held() : nullptr;
    return s;
}

}  // namespace

void ControlPanel::Awake() {
    Instance = this;
    _generatedPreviews.clear();
    CreatureControl::ItemControls = ItemControls;
    // A pickup ends the give; a throw lets go through the panel so it can return to its base controls.
    CreatureControl::OnItemTaken = [] {
        // The callbacks capture nothing and look the panel up when called, so one that outlives
        // the panel finds null and does nothing.
        if (ControlPanel* panel = Instance.get()) {
            panel->CancelGive();
            panel->CheckGiveButton();
        }
    };
    Item::ThrowFromHand = [](Arm& arm) {
        // Without a panel the hand simply drops the item, as there are no controls to switch back.
        if (ControlPanel* panel = Instance.get()) panel->DropItem(arm);
        else if (Hand* hand = arm.Hand.get()) hand->Drop();
    };
    Camera::AddBusyFlag(IsAiming);
}

void ControlPanel::OnDestroy() {
    // A panel that woke later may have taken over as the instance; destroying the older one must
    // not clear it.
    if (Instance.get() == this) Instance = nullptr;
}

void ControlPanel::OnEnable() {
    UpdateBasePanelScale();
    Show(_selectCreatureMessage, !_selectMessageShown);
    Show(_interactWithScreenMessage, !_interactMessageShown);
}

void ControlPanel::OnDisable() {
    Reset();
    // Update does not run on a disabled panel, so the flag would otherwise stay set after closing.
    IsAiming = false;
}

// Back to an open panel without a human.
void ControlPanel::Reset() {
    Show(_baseControls, false);
    Show(ItemControls, false);
    // Runs while the human is still set, because the give button is worked out from its arms. The
    // human is cleared last for that reason.
    CancelGive();
    DestroyPointer();
    DestroyGeneratedPreviews();
    StopChasing();
    CreatureUnderControl = nullptr;
}

// The base controls fold away (they keep their state) while the item controls are shown.
void ControlPanel::UpdateBasePanelScale() {
    engine::GameObject* base = _baseControls.get();
    if (!base) return;
    engine::Vector3 s = base->transform().localScale();
    // Only the width goes to zero. The object stays active, which is how its children keep their
    // state.
    base->transform().SetLocalScale({Active(ItemControls) ? 0.0f : 1.0f, s.y, s.z});
}

void ControlPanel::CancelGive() {
    IsReadyToTakeAnItem = false;
    Show(_dragIntoHandMessage, false);
    // The give button comes back only if a hand can still take something. With no controlled human
    // the check leaves it as it was.
    CheckGiveButton();
    Show(_giveCancelButton, false);
}

// Only marks the give as pending. It ends when an item is taken, which calls CancelGive through
// the callback, or when it is cancelled.
void ControlPanel::Give() {
    IsReadyToTakeAnItem = true;
    Show(_dragIntoHandMessage, !_giveMessageShown);
    Show(_giveButton, false);
    Show(_giveCancelButton, true);
}

// A give is offered while an intact arm has an empty hand, and never while a two-handed item takes both.
void ControlPanel::CheckGiveButton() {
    Human* h = CreatureUnderControl.get();
    if (!h) return;
    ArmState first = StateOf(*h, 0), second = StateOf(*h, 1);
    // One free hand is enough. With an empty first hand and a rifle in the second this is true,
    // and the loop below turns it false if the rifle is two-handed.
    bool show = (first.intact && first.hand && !first.hand->Item) || (second.intact && second.hand && !second.hand->Item);
    for (const ArmState& s : {first, second})
        if (s.holds && s.holds->IsTwoHanded) show = false;
    Show(_giveButton, show);
}

// A toggle, not a close: callers that want the base controls back must call it while the item
// controls are shown. A pending give does not survive the switch.
void ControlPanel::SwitchItemPanel() {
    CancelGive();
    Show(ItemControls, !Active(ItemControls));
    UpdateBasePanelScale();
}

void ControlPanel::DropItem() {
    if (Human* h = CreatureUnderControl.get())
        for (const engine::Ref<Arm>& arm : h->Arms)
            if (arm && arm->IsIntact() && arm->Hand) arm->Hand->Drop();
    CheckGiveButton();
    SwitchItemPanel();
}

// Lets go with one arm only, so the other hand keeps its item, yet the panel switches all the
// same.
void ControlPanel::DropItem(Arm& arm) {
    if (arm.IsIntact() && arm.Hand) arm.Hand->Drop();
    CheckGiveButton();
    SwitchItemPanel();
}

void ControlPanel::Flip() {
    if (Human* h = CreatureUnderControl.get(); h && !h->IsDead) h->Flip();
}

void ControlPanel::Chase() {
    Show(_baseControlsChaseButton, false);
    Show(_baseControlsStopChasingButton, true);
    Human* h = CreatureUnderControl.get();
    engine::CameraFollow* follow = engine::CameraFollow::Instance();
    if (!h || !follow) return;
    // The camera gets each body part connected at this moment as a target, all with the same
    // settings, so it follows the whole figure and not one point.
    for (const engine::Ref<BodyPart>& part : h->ConnectedBodyParts)
        if (part) follow->AddCameraTarget(&part->transform(), 1, 1, 0, {});
}

void ControlPanel::StopChasing() {
    Show(_baseControlsChaseButton, true);
    Show(_baseControlsStopChasingButton, false);
    // Clears every camera target, including those that something other than Chase may have added.
    if (engine::CameraFollow* follow = engine::CameraFollow::Instance()) follow->RemoveAllCameraTargets(0);
}

void ControlPanel::SetRagdollPoseInfluence() {
    Human* h = CreatureUnderControl.get();
    engine::Slider* slider = _creaturePoseInfluenceSlider.get();
    if (h && slider) h->PoseInfluence = slider->value();
}

std::string ControlPanel::selectedPose() const {
    Human* h = CreatureUnderControl.get();
    return h ? h->CurrentPoseName() : std::string();
}

void ControlPanel::Update() {
    Human* h = CreatureUnderControl.get();
    // Death is checked before anything else. The reset clears the human, so this branch runs once
    // per death.
    if (h && h->IsDead) {
        Reset();
        IsAiming = false;
        return;
    }
    // Worked out anew each frame, so it drops as soon as the human or the item controls go.
    IsAiming = h && Active(ItemControls);
    if (Active(ItemControls)) {
        UseHeldItems();
        // Nothing left in a usable hand (the last item thrown or dropped): back to the base controls.
        if (h) {
            ArmState first = StateOf(*h, 0), second = StateOf(*h, 1);
            if (!(first.usable && first.holds) && !(second.usable && second.holds)) {
                CheckGiveButton();
                SwitchItemPanel();
            }
        }
        // No selecting while the item controls are shown: a tap there is a use, even when it lands
        // on another human.
        return;
    }
    if (Input::Down() && !Input::IsInputOverUI()) TrySelect();
    // Read again because the tap may just have changed the controlled human.
    h = CreatureUnderControl.get();
    if (h) FollowTheHuman(*h);
    if (engine::GameObject* marker = _pointerInstance.get())
        if (engine::Transform* head = _pointerObjectToFollow.get()) marker->transform().SetPosition(head->position());
}

// A tap on the scene uses every held item that is not a gun: guns are aimed and fired by their arm.
void ControlPanel::UseHeldItems() {
    Human* h = CreatureUnderControl.get();
    if (!h || !Input::Down() || Input::IsInputOverUI() || h->IsGrabbedByTool) return;
    // Pressing on the controlled human to drag it is not a use of its item.
    if (engine::GameObject* grabbed = Grabber::GrabbedObject(); grabbed && grabbed->GetComponentInParent<Human>() == h) return;
    Show(_interactWithScreenMessage, false);
    _interactMessageShown = true;
    for (const engine::Ref<Arm>& arm : h->Arms) {
        if (!arm || !arm->IsIntact() || !arm->Hand) continue;
        // The exact type is compared, so a class derived from Weapon would not count as a gun here
        // and would be used by the tap. With a knife in each hand, one tap uses both.
        if (Handheld* item = arm->Hand->held(); item && typeid(item->component()) != typeid(Weapon)) item->Use();
    }
}

// Returns false and leaves the present selection alone unless the tap finds a different, living
// human. A severed limb does not select its former owner.
bool ControlPanel::TrySelect() {
    engine::Collider* collider = Input::GetClosestCollider(engine::Vector2(Input::WorldPosition()), 1);
    engine::RigidBody* body = collider ? collider->attachedRigidbody() : nullptr;
    if (!body || !body->gameObject().CompareTag("Creature")) return false;
    BodyPart* part = collider->GetComponentInParent<BodyPart>();
    if (!part || part->DisconnectedFromHead) return false;
    Human* h = part->Creature.get();
    if (!h || h == CreatureUnderControl.get() || h->IsDead) return false;
    Select(*h);
    return true;
}

void ControlPanel::Select(Human& h) {
    Show(_selectCreatureMessage, false);
    StopChasing();
    CreatureUnderControl = &h;
    _selectMessageShown = true;
    CheckGiveButton();
    // Set without notifying, so that showing the new human's values does not count as the player
    // moving the slider.
    if (engine::Slider* influence = _creaturePoseInfluenceSlider.get()) influence->SetValueWithoutNotify(h.PoseInfluence);
    if (engine::Slider* blood = _creatureBloodSlider.get()) blood->SetValueWithoutNotify(h.CurrentBlood);
    Show(_baseControls, true);
    // The poses come from the human's own animator, so the old buttons go before new ones are
    // built.
    DestroyGeneratedPreviews();
    GeneratePosesPreviews();
    // Also stops the running marker routine; otherwise the two-second wait of an earlier selection
    // would end by destroying the new marker.
    DestroyPointer();
    _pointerObjectToFollow = h.Head ? &h.Head->transform() : nullptr;
    StartRoutine(ShowPointer());
}

// What the base controls show of the controlled human every frame.
void ControlPanel::FollowTheHuman(Human& h) {
    ArmState first = StateOf(h, 0), second = StateOf(h, 1);
    bool holds = (first.usable && first.holds) || (second.usable && second.holds);
    Show(_itemControlsUseButton, holds);
    if (holds) _giveMessageShown = true;

    // The blood slider only goes down by itself; the pose strength is capped by the blood left.
    engine::Slider* blood = _creatureBloodSlider.get();
    engine::Slider* influence = _creaturePoseInfluenceSlider.get();
    // With 3 units left of an initial 4 the fraction is 0.75: a blood slider at 1 drops to 0.75,
    // and a pose strength of 0.9 follows it down to 0.75. An initial amount of zero gives 0 and
    // avoids the division.
    float fraction = h._initialAmountOfBlood > 0 ? h.CurrentBlood / h._initialAmountOfBlood : 0;
    if (blood && blood->value() > fraction) blood->SetValueWithoutNotify(fraction);
    // SetValue and not the silent variant, so listeners hear of the lowered strength.
    if (blood && influence && influence->value() > blood->value()) influence->SetValue(blood->value());

    if (engine::Application::isDevelopmentBuild()) {
        if (engine::RawInput::GetKeyDown(engine::Key::Q)) h.PreviousPose();
        if (engine::RawInput::GetKeyDown(engine::Key::E)) h.NextPose();
        if (engine::RawInput::GetKeyDown(engine::Key::F)) Flip();
    }
}

// ---- pose previews ----

void ControlPanel::GeneratePosesPreviews() {
    Human* h = CreatureUnderControl.get();
    engine::GameObject* emptyButton = _posePreviewTemplate.get();
    if (!h) return;
    if (emptyButton)
        if (auto* button = emptyButton->GetComponentInChildren<engine::Button>(true)) {
            // The template is itself a button and is wired again on every selection; without this
            // its listeners would pile up and still address earlier humans.
            button->onClick.RemoveAllListeners();
            engine::Ref<Human> human = h;
            engine::Ref<ControlPanel> panel = this;
            engine::Ref<engine::GameObject> pressed = &button->gameObject();
            button->onClick.AddListener([human, panel, pressed] {
                if (human) human->PlayPose(engine::AnimatorController::kEmptyState);
                if (panel) panel->ChangeButtonBackground(pressed.get());
            });
        }

    std::vector<std::string> poses;
    if (engine::Animator* animator = h->_animator.get())
        for (const auto& clip : animator->animationClips()) poses.push_back(clip->name());
    // Sorted by name, so the buttons do not depend on the order of the animator's clips.
    std::stable_sort(poses.begin(), poses.end());
    // A failure means the animator, template or group is missing, which would fail every other
    // pose too, so the loop ends.
    for (size_t i = 0; i < poses.size(); ++i)
        if (!AddPosePreview(*h, poses[i], static_cast<int>(i))) break;
    HighlightCurrentPose(*h);
}

// One pose button: a copy of the human's pose skeleton far outside the scene plays the pose in real time, and a
// camera of its own draws it into the button's picture.
bool ControlPanel::AddPosePreview(Human& h, const std::string& pose, int index) {
    engine::Animator* live = h.gameObject().GetComponentInChildren<engine::Animator>();
    engine::GameObject* buttonTemplate = _posePreviewTemplate.get();
    engine::Transform* group = _previewsGroup.get();
    if (!live || !buttonTemplate || !group) return false;

    engine::GameObject* figure = engine::Instantiate(live->gameObject());
    engine::Vector3 s = figure->transform().localScale();
    // Forces the x scale negative, so each figure faces the same way whether or not the human is
    // flipped.
    figure->transform().SetLocalScale({-std::fabs(s.x), s.y, s.z});
    figure->transform().SetRotation(0);
    // Figures stand 100 units apart, index 0 at x -100000 and index 3 at -99700. A view about 2.2
    // wide never catches a neighbour.
    const engine::Vector3 at{static_cast<float>(index) * 100 - 100000, -100000, 0};
    figure->transform().SetPosition(at);
    if (auto* animator = figure->GetComponentInChildren<engine::Animator>(true)) {
        // Unscaled time keeps the previews moving while the game is paused.
        animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
        animator->Play(pose);
    }
    figure->AddComponent<ControlPanelPoseRepeater>()->StateName = pose;
    // The copy brings along whatever sits on the live skeleton; this component is removed because
    // the figure is only for show.
    if (auto* ghost = figure->GetComponent<PoseGhost>()) engine::Destroy(ghost);
    for (auto* sprite : figure->GetComponentsInChildren<engine::SpriteRenderer>(true)) sprite->color = engine::Color::white();

    engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->transform().SetPosition(at + engine::Vector3{0, 0, -1});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    // The planes reach ten units to both sides of the camera, so sprites at slightly different
    // depths are not cut off.
    camera->nearClipPlane = -10;
    camera->farClipPlane = 10;
    camera->orthographicSize = kPreviewHalfHeight;
    // A clear background lets the button's own highlight show behind the figure.
    camera->backgroundColor = engine::Color{0, 0, 0, 0};
    camera->targetTexture = engine::RenderTarget::Create(kPreviewWidth, kPreviewHeight, false);

    engine::GameObject* poseButton = engine::Instantiate(*buttonTemplate, group);
    // The name is more than a label: HighlightCurrentPose compares it with the current pose's
    // name.
    poseButton->SetName(pose);
    // Camera and figure keep their far-off world place but belong to the button, so destroying the
    // button removes all three.
    cameraObject->transform().SetParent(&poseButton->transform(), true);
    figure->transform().SetParent(&poseButton->transform(), true);
    if (auto* label = poseButton->GetComponentInChildren<engine::Text>(true)) label->SetText(pose);
    if (auto* picture = poseButton->GetComponentInChildren<engine::RawImage>(true); picture && camera->targetTexture) {
        picture->texture = camera->targetTexture->texture();
        picture->color = engine::Color::white();
    }
    if (auto* button = poseButton->GetComponentInChildren<engine::Button>(true)) {
        // Any listener that came with the template goes first, so a press plays this pose alone.
        button->onClick.RemoveAllListeners();
        engine::Ref<Human> human = &h;
        engine::Ref<ControlPanel> panel = this;
        engine::Ref<engine::GameObject> pressed = &button->gameObject();
        std::string name = pose;
        button->onClick.AddListener([human, panel, pressed, name] {
            if (human) human->PlayPose(name);
            if (panel) panel->ChangeButtonBackground(pressed.get());
        });
    }
    _generatedPreviews.emplace_back(poseButton);
    return true;
}

void ControlPanel::HighlightCurrentPose(Human& h) {
    engine::Transform* group = _previewsGroup.get();
    if (!group) return;
    std::string current = h.CurrentPoseName();
    for (engine::Button* button : group->gameObject().GetComponentsInChildren<engine::Button>(true)) {
        engine::Transform* root = button->transform().parent();
        auto* background = root ? root->gameObject().GetComponentInChildren<engine::UiImage>(true) : nullptr;
        // Matches by the name of the button's parent object, so renaming a preview would lose its
        // highlight.
        if (background) background->color = root->gameObject().name() == current ? _selectedPoseBackgroundColor : kUnselected;
    }
}

void ControlPanel::ChangeButtonBackground(engine::GameObject* pressed) {
    engine::Transform* group = _previewsGroup.get();
    if (!group) return;
    for (engine::UiImage* image : group->gameObject().GetComponentsInChildren<engine::UiImage>(true)) {
        engine::Transform* parent = image->transform().parent();
        // Relies on the preview's layout: the pressed button must be the second child of the
        // object that also holds the background. A null `pressed` clears every highlight.
        bool chosen = parent && pressed && parent->childCount() > 1 && parent->GetChild(1) == &pressed->transform();
        image->color = chosen ? _selectedPoseBackgroundColor : kUnselected;
    }
}

void ControlPanel::DestroyGeneratedPreviews() {
    for (const engine::Ref<engine::GameObject>& preview : _generatedPreviews)
        if (preview) engine::Destroy(preview.get());
    _generatedPreviews.clear();
}

// ---- the marker over the head ----

void ControlPanel::DestroyPointer() {
    if (_pointerInstance) engine::Destroy(_pointerInstance.get());
    _pointerInstance = nullptr;
    StopAllRoutines();
}

engine::Routine ControlPanel::ShowPointer() {
    if (engine::GameObject* marker = _pointerTemplate.get()) {
        _pointerInstance = engine::Instantiate(*marker);
        // Placed at once, so it does not appear at the template's position before the next Update
        // moves it.
        if (engine::Transform* head = _pointerObjectToFollow.get()) _pointerInstance->transform().SetPosition(head->position());
    }
    // Real time: the marker comes and goes also while the game is paused.
    engine::WaitForSecondsRealtime wait{2};
    co_await wait;
    // The marker may have been destroyed during the wait, hence the check.
    if (_pointerInstance) engine::Destroy(_pointerInstance.get());
    _pointerInstance = nullptr;
}

// ---- preview figures ----

void ControlPanelPoseRepeater::Awake() { _animator = GetComponent<engine::Animator>(); }

void ControlPanelPoseRepeater::Update() {
    engine::Animator* animator = _animator.get();
    // Normalized time reaches 1 when one pass is over; at 1.02, say, the pose starts again from 0.
    // The name is set after the component is added, so it is read here and not in Awake.
    if (animator && animator->GetCurrentAnimatorStateInfo(0).normalizedTime >= 1) animator->Play(StateName, 0, 0);
}

}  // namespace Korvane
