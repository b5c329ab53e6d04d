#pragma once
// Keeps the colliders of one object tree (a human's segments) from touching each other, and on request from the
// colliders of another object (an item held or shot, a plank being built).
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include <vector>

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace Korvane {

class IgnoreCollisionBetweenChildren : public engine::Component {
public:
    std::vector<engine::Ref<engine::Collider>> _colliders;   // every collider below, inactive ones included

    void IgnoreAllChildrenBetweenEachOther();
    void UnIgnoreAllChildrenBetweenEachOther();
    void IgnoreObject(engine::GameObject* other);
    void UnIgnoreObject(engine::GameObject* other);

protected:
    void Awake() override;

private:
    void Refresh();
    void SetAll(bool ignore);
    void SetWith(engine::GameObject* other, bool ignore);
};

}  // namespace Korvane
