#pragma once
// Places the first thing in the play scene: a copy of its template at the template's own place and angle.
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace Korvane {

class StartupSpawn : public engine::Component {
public:
    engine::Ref<engine::GameObject> HumanTemplate;   // what is placed (scene-set)

protected:
    void Start() override;
};

}  // namespace Korvane
