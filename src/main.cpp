// The korvane program. The game registers its scenes here before the runner starts; until the play scene exists
// the runner shows the engine's demo scene.
#include "platform/app/app.h"

int main(int argc, char** argv) { return engine::App::Run(argc, argv); }
