/*
 * Runs the side bar: switches between the panels it opens, lights its buttons' outlines, and
 * clears or reloads the scene. LeftPanel publishes itself as Instance and gathers its buttons in
 * Awake; the buttons go through Instance for their outline material in Start and to darken their
 * neighbours on a click. Panels and outlines are switched by separate calls. TakeChildrenOutside
 * stands apart, freeing an object's children before destroying it.
 */
#include "tools/left_panel.h"
#include "platform/input/raw_input.h"
#include "platform/net/network.h"
#include "platform/scene/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/graphic.h"

namespace Korvane {

void LeftPanel::Awake() {
    Instance = this;
    _leftPanelButtons.clear();
    for (LeftPanelButton* button : gameObject().GetComponentsInChildren<LeftPanelButton>(true))
        _leftPanelButtons.emplace_back(button);
    // The consent button appears only once the player has been through the consent dialog.
    if (engine::KeyValueStore::GetInt(kConsentDialogShownKey, 0) == 1) {
        if (ConsentButtonSeparator) ConsentButtonSeparator->SetActive(true);
        if (ConsentButton) ConsentButton->SetActive(true);
    }
}

void LeftPanel::Start() {
    // Every fresh scene, restarts included, begins with both tools on.
    CameraToolSelected = true;
    GrabToolSelected = true;
}

void LeftPanel::Update() {
    if (!engine::Application::isDevelopmentBuild()) return;
    if (engine::RawInput::GetKey(engine::Key::LeftShift) && engine::RawInput::GetKeyDown(engine::Key::R))
        RestartScene();
}

void LeftPanel::ShowOrHideOtherPanel(engine::GameObject* panel) {
    if (!panel) return;
    // A second press on the shown panel's button hides it, so no panel is shown.
    if (panel == _activePanel.get()) {
        panel->SetActive(false);
        _activePanel = nullptr;
        return;
    }
    if (engine::GameObject* shown = _activePanel.get()) shown->SetActive(false);
    panel->SetActive(true);
    _activePanel = panel;
}

void LeftPanel::ShowOrHideOtherPanelAndDisableOutline(engine::GameObject* panel) {
    ShowOrHideOtherPanel(panel);
    // Null spares no button, so every outline goes dark except those of toggles.
    DisableButtonsOutlineExceptToggledAndChosen(nullptr);
}

void LeftPanel::RestartScene() {
    engine::Time::SetTimeScale(1);
    if (engine::Scene* scene = gameObject().scene()) scene->RequestReload();
}

void LeftPanel::Clean() {
    CleanBlood();
    CleanGarbage();
}

void LeftPanel::CleanBlood() {
    engine::Scene* scene = gameObject().scene();
    if (!scene) return;
    for (engine::GameObject* stain : scene->FindGameObjectsWithTag("Splat")) Destroy(stain);
}

void LeftPanel::CleanGarbage() {
    engine::Scene* scene = gameObject().scene();
    int garbage = engine::Layers::NameToLayer("Garbage");
    if (!scene || garbage < 0) return;
    // Matches are gathered first and destroyed in a second pass, so destroying cannot disturb the
    // walk over the scene's objects. Inactive objects are left alone.
    std::vector<engine::GameObject*> found;
    for (engine::GameObject* go : scene->AllObjects())
        if (go->IsAlive() && go->activeInHierarchy() && go->layer() == garbage) found.push_back(go);
    for (engine::GameObject* go : found) Destroy(go);
}

void LeftPanel::DisableButtonsOutlineExceptToggledAndChosen(LeftPanelButton* exceptedButton) {
    for (const engine::Ref<LeftPanelButton>& ref : _leftPanelButtons) {
        LeftPanelButton* button = ref.get();
        if (button && !button->IsToggle && button != exceptedButton) button->SwitchOutline(0);
    }
}

void LeftPanel::OpenURL(const std::string& url) { engine::Browser::OpenURL(url); }

// ---- LeftPanelButton ----

void LeftPanelButton::Awake() {
    std::vector<engine::UiImage*> images = gameObject().GetComponentsInChildren<engine::UiImage>(true);
    // The second image found carries the outline. With fewer than two there is none, and the
    // outline then ignores switching and reads as off.
    _image = images.size() > 1 ? images[1] : nullptr;
}

void LeftPanelButton::Start() {
    // Each button gets its own copy of the outline, so switching one never lights another.
    if (engine::UiImage* image = _image.get())
        if (LeftPanel* bar = LeftPanel::Instance.get()) image->material = bar->Outline;
    // Must follow the material assignment, which would overwrite the value set here.
    if (_enableOutlineOnStart) SwitchOutline(1);
}

void LeftPanelButton::SwitchOutline(int value) {
    if (engine::UiImage* image = _image.get()) image->material.SetFloat(kOutlineProperty, static_cast<float>(value));
}

bool LeftPanelButton::IsOutlineEnabled() const {
    engine::UiImage* image = _image.get();
    // Exact comparison works because SwitchOutline writes whole numbers, which a float holds
    // exactly.
    return image && image->material.GetFloat(kOutlineProperty) == 1.0f;
}

void LeftPanelButton::OnPointerClick(engine::PointerEventData& eventData) {
    engine::GameObject* selected = eventData.selectedObject();
    if (!selected) return;
    LeftPanelButton* chosen = selected->GetComponent<LeftPanelButton>();
    if (chosen && !chosen->IsToggle)
        if (LeftPanel* bar = LeftPanel::Instance.get()) bar->DisableButtonsOutlineExceptToggledAndChosen(this);
    // This button was spared above so that its old state survives to be flipped. With A lit, a
    // click on B darkens A and lights B; a second click on B finds it still lit and turns it off.
    // Had B been darkened too, that second click would light it again.
    SwitchOutline(IsOutlineEnabled() ? 0 : 1);
}

// ---- TakeChildrenOutside ----

void TakeChildrenOutside::Start() {
    // Walks a copy, since SetParent takes each child out of the original list. The children must
    // leave before the object is destroyed, or they would go with it.
    std::vector<engine::Transform*> children(transform().children().begin(), transform().children().end());
    for (engine::Transform* child : children) child->SetParent(nullptr, true);
    Destroy(&gameObject());
}

}  // namespace Korvane
