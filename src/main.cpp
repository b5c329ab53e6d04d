// The korvane program: the game registers its scenes and report sections, the engine's show-case scenes join them,
// then the runner starts.
#include "content/game.h"
#include "demo/demos.h"
#include "platform/app/app.h"

int main(int argc, char** argv) {
    Korvane::RegisterGame();
    engine::demo::RegisterDemos();
    return engine::App::Run(argc, argv);
}
