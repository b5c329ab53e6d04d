/*
 * Copies the template at its current position and rotation on start, or does nothing when none is
 * set.
 */
#include "core/startup_spawn.h"
#include "platform/scene/game_object.h"
#include "platform/scene/templates.h"

namespace Korvane {

void StartupSpawn::Start() {
    engine::GameObject* original = HumanTemplate.get();
    if (!original) return;
    engine::Instantiate(*original, original->transform().position(), original->transform().rotation());
}

}  // namespace Korvane
