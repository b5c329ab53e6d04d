#pragma once
// The game's text table: every text the player reads, in English and Russian (game_texts.cpp).
#include "platform/services/localization.h"
#include <cstddef>

namespace Korvane {

struct GameTexts {
    static const engine::TextRow* rows();
    static size_t count();
    // Makes the table the interface's own: loaded now, and again whenever the tables are reset.
    static void Register();
};

}  // namespace Korvane
