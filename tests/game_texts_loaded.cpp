// Compiled into every test program of the game: the game's texts are the interface's, as they are once the game
// has registered itself at start-up (RegisterGame), so tests that build the game's panels read the player's texts.
#include "content/game_texts.h"

namespace {
const bool kGameTextsRegistered = [] {
    Korvane::GameTexts::Register();
    return true;
}();
}  // namespace
