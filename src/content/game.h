#pragma once
// Makes the game known to the runner: the "Play" scene and the game's sections of the state report.
namespace Korvane {

void RegisterGame();

}  // namespace Korvane
