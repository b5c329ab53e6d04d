#pragma once
// Makes the game known to the runner: its texts, the "Play" scene and the game's sections of the state report.
namespace Korvane {

void RegisterGame();

}  // namespace Korvane
