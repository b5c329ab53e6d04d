#pragma once
// The interface's show-case scene: a panel with one of each control in the game's look over a small world, a raw
// image showing a second camera's picture, and a world-space canvas that rides on a moving crate.
namespace engine {

constexpr const char* kUiDemoScene = "UiDemo";
void RegisterUiDemoScene();

}  // namespace engine
