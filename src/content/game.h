#pragma once
// Makes the game known to the runner: the "Play" scene, its tool panels and the game's sections of the state report,
// with the ties between the game's parts (WireGame).
namespace Korvane {

void RegisterGame();
// What ties the game's parts together, once at start-up: the interface texts, and how a drag by the grab tool marks
// the human it holds. RegisterGame does it; test programs of the game do it before their tests.
void WireGame();

}  // namespace Korvane
