#pragma once
// The spawn tool: the player picks a template from a panel of preview buttons and places copies of it by tapping
// the scene. In single mode one tap places one copy and ends the selection; in multiple mode every tap places one
// until another template is picked or the panel closes. Only the frame a finger goes down places, and never a tap
// on the interface.
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include <string>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Korvane {

class SpawnPanel : public engine::Component {
public:
    // Set in the scene.
    engine::Ref<engine::GameObject> _previewsPanel;     // the preview buttons; shown while the panel is open
    engine::Ref<engine::Text> _toggleText;              // the label of the mode switch
    engine::Ref<engine::GameObject> _tapToPlaceMessage; // "tap to place" hint
    bool _isToggle = false;                             // multiple mode

    // The hint has done its job once anything was placed in this run of the game.
    static inline bool _tapToPlaceMessageShown = false;

    // Bound to each preview button with its template.
    void Select(engine::GameObject* templateRoot);
    // Bound to the mode switch.
    void SwitchToggle();

    engine::GameObject* selectedTemplate() const { return _selectedTemplate.get(); }
    // The mode switch's label for a mode in a language: "Много" / "Один" in Russian, "Many" / "One" otherwise.
    static const char* ModeLabel(bool multiple, const std::string& language);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void WriteToggleLabel();

    engine::Ref<engine::GameObject> _selectedTemplate;
};

}  // namespace Korvane
