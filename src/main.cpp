// The korvane program: the game registers its scenes and report sections, then the runner starts.
#include "content/game.h"
#include "platform/app/app.h"

int main(int argc, char** argv) {
    Korvane::RegisterGame();
    return engine::App::Run(argc, argv);
}
