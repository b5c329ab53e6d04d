#pragma once
// The creature control panel: the player takes charge of one human. While the panel is open a tap on a living
// human selects it: a marker shows over its head for two seconds and the base controls appear: a row of pose
// buttons, each a live animated preview of its pose, buttons to flip the human, to make the camera chase it and to
// give it an item, and sliders for its pose strength and its blood. When the human holds an item the panel offers
// its item controls: taps on the scene then use held knives and grenades, while the holding arm aims and fires
// guns by itself. The panel's state is scene-wide, read by the arms and hands.
#include "creatures/handheld.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <string>
#include <vector>

namespace engine {
class Animator;
class GameObject;
class Slider;
class Transform;
}  // namespace engine

namespace Korvane {

class Arm;
class Human;

class ControlPanel : public engine::Component {
public:
    static inline engine::Ref<ControlPanel> Instance;
    // The controlled human and the pending give live where the arms and hands read them.
    static inline engine::Ref<Human>& CreatureUnderControl = CreatureControl::CreatureUnderControl;
    static inline bool& IsReadyToTakeAnItem = CreatureControl::IsReadyToTakeAnItem;
    // The tips have done their job (for this run of the game).
    static inline bool _selectMessageShown = false, _giveMessageShown = false, _interactMessageShown = false;
    // The item controls are shown for a controlled human: presses aim and use, so the view does not pan.
    static inline bool IsAiming = false;

    // Laid out by the scene.
    engine::Ref<engine::GameObject> _baseControls;
    engine::Ref<engine::GameObject> _baseControlsChaseButton, _baseControlsStopChasingButton;
    engine::Ref<engine::GameObject> ItemControls;
    engine::Ref<engine::GameObject> _itemControlsUseButton;
    engine::Ref<engine::GameObject> _selectCreatureMessage, _interactWithScreenMessage, _dragIntoHandMessage;
    engine::Ref<engine::GameObject> _giveButton, _giveCancelButton;
    engine::Ref<engine::Transform> _previewsGroup;
    engine::Ref<engine::GameObject> _posePreviewTemplate;   // also the button of the empty pose
    engine::Color _selectedPoseBackgroundColor{0.95f, 0.72f, 0.2f, 0.9f};
    engine::Ref<engine::Slider> _creaturePoseInfluenceSlider, _creatureBloodSlider;
    engine::Ref<engine::GameObject> _pointerTemplate;       // the marker over a newly selected human
    std::vector<engine::Ref<engine::GameObject>> _generatedPreviews;
    engine::Ref<engine::Transform> _pointerObjectToFollow;
    engine::Ref<engine::GameObject> _pointerInstance;

    // The panel's controls.
    void Give();
    void CancelGive();
    void SwitchItemPanel();
    void DropItem();
    void DropItem(Arm& arm);
    void Flip();
    void Chase();
    void StopChasing();
    void SetRagdollPoseInfluence();
    void CheckGiveButton();
    void ChangeButtonBackground(engine::GameObject* pressed);

    // The state report: the pose the controlled human plays ("" without one).
    std::string selectedPose() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Reset();
    void UpdateBasePanelScale();
    void UseHeldItems();
    bool TrySelect();
    void Select(Human& human);
    void FollowTheHuman(Human& human);
    void GeneratePosesPreviews();
    bool AddPosePreview(Human& human, const std::string& pose, int index);
    void HighlightCurrentPose(Human& human);
    void DestroyGeneratedPreviews();
    void DestroyPointer();
    engine::Routine ShowPointer();
};

// On each pose preview figure: plays its pose over and over, also the poses that play once on a human.
class ControlPanelPoseRepeater : public engine::Component {
public:
    std::string StateName;
    engine::Ref<engine::Animator> _animator;

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace Korvane
