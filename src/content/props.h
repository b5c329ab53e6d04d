#pragma once
// The draggable props of the play scene: a wooden crate, a rubber ball and a steel barrel. Each is a template
// ("Crate", "Ball", "Barrel") with a rigid body, a collider, its generated drawing and an impact sound of its
// material; Prop marks them, so the state report can list them.
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include <string>
#include <vector>

namespace Korvane {

class Prop : public engine::Component {};

class Props {
public:
    // The template names, in the order the scene places them.
    static const std::vector<std::string>& Names();
    // The template of that name, made on first use; null for a name that is no prop.
    static engine::GameObject* Template(const std::string& name);
};

}  // namespace Korvane
