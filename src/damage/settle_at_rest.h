#pragma once
// Small debris that lies still (a spent shell on the floor) gives up its body and its shape and stays where it
// came to rest, a picture on the floor, until it is cleaned away: a heap of casings under a machine gun then costs
// the simulation nothing.
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace engine {
class RigidBody;
}

namespace Korvane {

class SettleAtRest : public engine::Component {
public:
    float _stillSpeed = 0.25f;     // units per second below which the debris counts as still
    float _stillTime = 0.2f;       // seconds it must stay still before it settles
    bool IsSettled() const { return _settled; }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::RigidBody> _body;
    float _still = 0;
    bool _settled = false;
};

}  // namespace Korvane
