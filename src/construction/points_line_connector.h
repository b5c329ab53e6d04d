#pragma once
// Draws straight lines through a list of scene points that move with their objects: a wire over a nail, a cable
// from a bomb to its detonator. Set up on a template beside a line renderer; nothing else calls it. A point whose
// object is gone keeps the place where the line last had it.
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include <vector>

namespace engine {
class GameObject;
class LineRenderer;
}  // namespace engine

namespace Korvane {

class PointsLineConnector : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> Points;   // in drawing order (template data)

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::LineRenderer> _line;
};

}  // namespace Korvane
