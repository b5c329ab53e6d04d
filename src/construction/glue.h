#pragma once
// Makes an object sticky: when it first touches another collider it welds itself to that collider's body (or to
// the world, for scenery without a body) with a stiff springy weld that tears when pulled harder than the glue
// strength option. An object may hold a limited number of welds at once. An object with a second, trigger
// collider is sticky only on the side that trigger covers, and turns to lie flat against what it sticks to.
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace engine {
class Collider;
}  // namespace engine

namespace Korvane {

class Glue : public engine::Component {
public:
    float DetachForce = 50;    // break force of every weld; the glue strength option when created
    int MaxConnections = 0;    // most welds held at once; 0 or less: no limit (template data)

    // Welds held now: made minus broken.
    int connections() const { return _connections; }
    engine::Collider* triggerCollider() const;

    // The welds: stiff springs, fully damped.
    static constexpr float kWeldFrequency = 100;
    static constexpr float kWeldDampingRatio = 1;

protected:
    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnJointBreak(engine::Joint& joint) override;

private:
    int _connections = 0;
    engine::Ref<engine::Collider> _triggerCollider;
};

}  // namespace Korvane
