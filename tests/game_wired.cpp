// Compiled into every test program of the game: the game's parts are tied together as they are once the game has
// registered itself at start-up (WireGame: the interface texts, the grab tool's marks on humans), so tests that
// build the game's panels read the player's texts and a dragged human hangs limp.
#include "content/game.h"

namespace {
const bool kGameWired = [] {
    Korvane::WireGame();
    return true;
}();
}  // namespace
