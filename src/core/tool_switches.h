#pragma once
// Which of the always-on tools the player has switched on. The camera and the grabber read them; the tool bar sets
// them (LeftPanel::CameraToolSelected and GrabToolSelected are these same two switches).
namespace Korvane {

struct ToolSwitches {
    // The camera tool is on: the view may be panned and zoomed.
    static inline bool CameraToolSelected = false;
    // The grab tool is on: fingers and the mouse drag bodies.
    static inline bool GrabToolSelected = false;
};

}  // namespace Korvane
