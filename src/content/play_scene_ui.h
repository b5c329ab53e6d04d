#pragma once
// The play scene's interface: the screen canvas with its event system, the time panel (pause, unpause, time
// scale), the frame-rate label, the button named "Options" and the options page it opens and closes, and the click
// sound of buttons.
namespace Korvane {

class OptionsPanel;

class PlaySceneUi {
public:
    // Builds the interface in the running scene; returns the options page (inactive until opened).
    static OptionsPanel* Build();
};

}  // namespace Korvane
