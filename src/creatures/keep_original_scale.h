#pragma once
// Lets an object be resized while marked children keep their size in the world.
#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace engine {
class GameObject;
}

namespace Korvane {

class KeepOriginalScale : public engine::Component {
public:
    engine::Vector2 _initialScale{1, 1};
    // Undoes the parent's world scale so the object keeps the size it had when created.
    void RetainScale();

protected:
    void Awake() override;
};

struct ExtensionMethods {
    // Sets the object's local scale, then lets every marked child (the first KeepOriginalScale in each direct
    // child's tree) keep its world size.
    static void ScaleBypassChildren(engine::GameObject* object, engine::Vector2 scale);
};

}  // namespace Korvane
