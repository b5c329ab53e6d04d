#pragma once
// Body settings for a whole template: smoothing between physics steps for every body below, and continuous
// collision detection when the template is marked as a bullet or the option to make every body continuous is on.
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include <vector>

namespace engine {
class RigidBody;
}

namespace Korvane {

class RigidBody : public engine::Component {
public:
    bool IsBullet = false;
    std::vector<engine::Ref<engine::RigidBody>> _rigidBodies;

protected:
    void Awake() override;
};

}  // namespace Korvane
