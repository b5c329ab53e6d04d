#pragma once
// The tool bar: the column of buttons from which every editing tool is reached. It shows at most one tool panel at
// a time, keeps the highlight outlines of its buttons consistent, holds the camera and grab tool switches that the
// camera and the grabber read, and offers the one-shot actions: clean blood, clean garbage, clean both, restart
// and open a web address. Which button calls which operation, and with which panel, is laid out by the scene.
#include "core/tool_switches.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include <string>
#include <vector>

namespace engine {
class GameObject;
}  // namespace engine

namespace Korvane {

class LeftPanelButton;

class LeftPanel : public engine::Component {
public:
    // The newest tool bar; set when it is created.
    static inline engine::Ref<LeftPanel> Instance;
    // The camera tool is on: the view may be panned and zoomed.
    static inline bool& CameraToolSelected = ToolSwitches::CameraToolSelected;
    // The grab tool is on: fingers and the mouse drag bodies.
    static inline bool& GrabToolSelected = ToolSwitches::GrabToolSelected;

    // The consent button and the divider beside it; the scene starts both hidden and the tool bar shows them once
    // the player has seen the consent dialog.
    engine::Ref<engine::GameObject> ConsentButtonSeparator;
    engine::Ref<engine::GameObject> ConsentButton;
    // The outline material; every button draws its outline with its own copy.
    engine::Material Outline = engine::Material::SpriteOutline();

    // Shows `panel` as the only tool panel, or hides it when it is the one shown.
    void ShowOrHideOtherPanel(engine::GameObject* panel);
    void ShowOrHideOtherPanelAndDisableOutline(engine::GameObject* panel);
    void SelectOrDeselectCameraTool() { CameraToolSelected = !CameraToolSelected; }
    void SelectOrDeselectGrabTool() { GrabToolSelected = !GrabToolSelected; }
    // Back to a fresh scene, at normal speed whatever slow motion or pause was on.
    void RestartScene();
    void Clean();
    // Removes every active blood stain.
    void CleanBlood();
    // Removes every active object on the "Garbage" layer (debris).
    void CleanGarbage();
    // Switches off the outline of every button that is not a toggle, except `exceptedButton` (may be null).
    void DisableButtonsOutlineExceptToggledAndChosen(LeftPanelButton* exceptedButton);
    void OpenURL(const std::string& url);

    // The tool panel shown through the tool bar now (null when none, or when it has been removed).
    engine::GameObject* activePanel() const { return _activePanel.get(); }
    const std::vector<engine::Ref<LeftPanelButton>>& buttons() const { return _leftPanelButtons; }

    // The key-value store entry that says the consent dialog has been shown (1).
    static constexpr const char* kConsentDialogShownKey = "Consent Dialog Shown";

protected:
    void Awake() override;
    void Start() override;
    void Update() override;   // development builds: Shift+R restarts

private:
    std::vector<engine::Ref<LeftPanelButton>> _leftPanelButtons;
    engine::Ref<engine::GameObject> _activePanel;
};

// One button of the tool bar. Buttons that are not toggles behave as a radio group of outlines (a second click
// switches the chosen one off again); toggles keep their own outline whatever the others do.
class LeftPanelButton : public engine::Component, public engine::IPointerClickHandler {
public:
    bool IsToggle = false;               // set in the scene
    bool _enableOutlineOnStart = false;  // set in the scene: the button starts outlined

    // Shows (1) or hides (0) the outline.
    void SwitchOutline(int value);
    bool outlineShown() const { return IsOutlineEnabled(); }
    // The image whose material draws the outline (null when the button has fewer than two images).
    engine::UiImage* image() const { return _image.get(); }

    void OnPointerClick(engine::PointerEventData& eventData) override;

    static constexpr const char* kOutlineProperty = "_OutlineAlpha";

protected:
    void Awake() override;
    void Start() override;

private:
    bool IsOutlineEnabled() const;

    // The second image on the button and below it (the first is the button's background).
    engine::Ref<engine::UiImage> _image;
};

// On the root of a template that groups several independent objects: before its first frame every direct child
// becomes a top-level object where it stands, and the grouping root removes itself.
class TakeChildrenOutside : public engine::Component {
protected:
    void Start() override;
};

}  // namespace Korvane
