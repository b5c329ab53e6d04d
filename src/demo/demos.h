#pragma once
// Show-case scenes of the engine, apart from the game: "Demo" (a ground, shapes falling onto it, a hanging line, a
// particle burst and a masked stain) and "UiDemo" (one of each interface control in the game's look). The korvane
// program registers them beside the game's scenes, so `--scene Demo` runs one.
namespace engine::demo {

constexpr const char* kDemoScene = "Demo";
constexpr const char* kUiDemoScene = "UiDemo";

// Registers both scenes' builders (again is the same as once).
void RegisterDemos();

}  // namespace engine::demo
