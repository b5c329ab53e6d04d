/*
 * Copies the template once at start, with its position and rotation; an unset template places
 * nothing.
 */
#include "core/startup_spawn.h"
#include "platform/scene/game_object.h"
#include "platform/scene/templates.h"

namespace Korvane {

using namespace engine;

void StartupSpawn::Start() {
    GameObject* original = HumanTemplate.get();
    if (!original) return;
    Instantiate(*original, original->transform().position(), original->transform().rotation());
}

}  // namespace Korvane
