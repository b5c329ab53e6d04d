#pragma once
// Templates are stored object trees, registered by name. Instantiate copies a template or a live object deeply:
// the copy's root is named after the original + "(Clone)"; references between objects and components inside the
// copied tree point into the copy, references outside stay; each component copies its state (a live copy moves
// the way its original did). A copy made while the scene runs runs creation and enabling inside the call.
#include "platform/scene/game_object.h"
#include <string>
#include <vector>

namespace engine {

class Templates {
public:
    // A new, registered template root in the template store.
    static GameObject* Create(const std::string& name);
    static void Register(const std::string& name, GameObject* root);
    static GameObject* Find(const std::string& name);
    static std::vector<std::string> Names();
    static void Clear();
};

GameObject* Instantiate(const GameObject& original);                        // same local placement, no parent
GameObject* Instantiate(const GameObject& original, Transform* parent);    // same local placement under parent
GameObject* Instantiate(const GameObject& original, Vector3 position, float rotation, Transform* parent = nullptr);

}  // namespace engine
