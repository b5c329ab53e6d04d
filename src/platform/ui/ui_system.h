#pragma once
// Plugs the interface into the frame: before the per-frame updates every canvas is laid out and the event system
// reads this frame's pointers; screen canvases are drawn over the world as the render system's overlay; scripted
// clicks find their element through EventSystem::FindClickTarget. Enabling a canvas or an event system installs it,
// so a scene with an interface needs no set-up call; Install is idempotent.
namespace engine {

class UiSystem {
public:
    static void Install();
    static void Uninstall();
    static bool installed();
    // One pass as the frame makes it before its updates: lay out, then process the pointers.
    static void BeforeUpdate();
};

}  // namespace engine
