#include "tools/spawn_panel.h"
#include "core/input.h"
#include "platform/scene/game_object.h"
#include "platform/scene/templates.h"
#include "platform/services/localization.h"
#include "platform/ui/text.h"

namespace Korvane {

const char* SpawnPanel::ModeLabel(bool multiple, const std::string& language) {
    if (language == engine::Localization::kRussian) return multiple ? "Много" : "Один";
    return multiple ? "Many" : "One";
}

void SpawnPanel::Select(engine::GameObject* templateRoot) {
    _selectedTemplate = templateRoot;
    if (engine::GameObject* hint = _tapToPlaceMessage.get()) hint->SetActive(!_tapToPlaceMessageShown);
}

void SpawnPanel::SwitchToggle() {
    _isToggle = !_isToggle;
    WriteToggleLabel();
}

void SpawnPanel::OnEnable() {
    if (engine::GameObject* previews = _previewsPanel.get()) previews->SetActive(true);
    WriteToggleLabel();
}

void SpawnPanel::OnDisable() {
    // The mode is kept for the next opening; the selection is not.
    _selectedTemplate = nullptr;
    if (engine::GameObject* previews = _previewsPanel.get()) previews->SetActive(false);
    if (engine::GameObject* hint = _tapToPlaceMessage.get()) hint->SetActive(false);
}

void SpawnPanel::Update() {
    engine::GameObject* chosen = _selectedTemplate.get();
    if (!chosen) return;
    // Only the frame of touch-down places, so holding or dragging a finger never lays a trail of copies, and a
    // tap on a button or a panel never reaches the scene.
    if (Input::IsInputOverUI() || !Input::Down()) return;

    Instantiate(*chosen, Input::WorldPosition(), chosen->transform().localRotation());
    if (!_isToggle) _selectedTemplate = nullptr;
    if (engine::GameObject* hint = _tapToPlaceMessage.get()) hint->SetActive(false);
    _tapToPlaceMessageShown = true;
}

void SpawnPanel::WriteToggleLabel() {
    if (engine::Text* label = _toggleText.get())
        label->SetText(ModeLabel(_isToggle, engine::Localization::currentLanguage()));
}

}  // namespace Korvane
