#pragma once
// Leaves a stain on whatever stainable thing the object bumps into.
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include <vector>

namespace engine {
class GameObject;
}

namespace Korvane {

class SpawnOnCollision : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> _templates;   // stain templates

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace Korvane
