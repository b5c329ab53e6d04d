#pragma once
// The control panel as the play scene shows it (layout in control_panel_ui.cpp), with its "Control" button on the
// tool bar.
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Korvane {

class ControlPanelUi {
public:
    // Builds the panel under the tool bar's canvas; the bar hides it until its button is pressed.
    static engine::GameObject* Build(engine::Transform& canvas);
    // Gives the panel its "Control" button on every tool bar built from now on.
    static void Register();
};

}  // namespace Korvane
