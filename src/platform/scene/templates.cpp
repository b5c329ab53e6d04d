#include "platform/scene/templates.h"
#include "platform/scene/check.h"
#include "platform/scene/scene.h"
#include <map>

namespace engine {

namespace {
std::map<std::string, Ref<GameObject>>& Registry() {
    static std::map<std::string, Ref<GameObject>> registry;
    return registry;
}
}  // namespace

GameObject* Templates::Create(const std::string& name) {
    Scene& store = Scene::TemplateStore();
    Scene* previous = Scene::Active();
    GameObject* root = nullptr;
    {
        // Objects made with Create(name) join the active scene; templates must join the store instead.
        Scene::SetActive(&store);
        root = GameObject::Create(name);
        Scene::SetActive(previous);
    }
    Register(name, root);
    return root;
}

void Templates::Register(const std::string& name, GameObject* root) { Registry()[name] = Ref<GameObject>(root); }

GameObject* Templates::Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second.get();
}

std::vector<std::string> Templates::Names() {
    std::vector<std::string> names;
    for (auto& [name, ref] : Registry())
        if (ref) names.push_back(name);
    return names;
}

void Templates::Clear() {
    for (auto& [name, ref] : Registry())
        if (GameObject* go = ref.get()) Destroy(go);
    Registry().clear();
}

// Copies an object tree. Every source slot is first stamped with the slot its copy will take, so references
// copied while the tree is built (Ref's copy constructor) land inside the copy when they pointed inside the
// original, containers included, without any per-class lists.
class TreeCopier {
public:
    static GameObject* Copy(const GameObject& original, Scene& target) {
        uint32_t copy = detail::SlotTable::BeginCopy();
        Stamp(original, copy);
        GameObject* root = Build(original, nullptr, target);
        detail::SlotTable::EndCopy();
        ReleaseUnused(original, copy);
        return root;
    }

    // Names, places and parents the copy, then lets it become active: its bodies see their final placement
    // before any creation moment runs.
    static GameObject* Place(GameObject* root, const GameObject& original, Transform* parent, const Vector3* position,
                             const float* rotation) {
        root->SetName(original.name() + "(Clone)");
        // Linked without counting: nothing in a copy watches its transform before its components wake.
        KV_CHECK(root->_transform->_watchers == 0, "a copy is placed before its components wake");
        if (parent) {
            root->_transform->_parent = parent;
            parent->_children.push_back(root->_transform);
        }
        if (position) root->_transform->SetPosition(*position);
        if (rotation) root->_transform->SetRotation(*rotation);
        root->_scene->OnParentChanged(*root);
        return root;
    }

private:
    static void StampSlot(uint32_t slot, uint32_t copy) {
        uint32_t target = detail::SlotTable::Allocate();  // may grow the table: index again afterwards
        detail::SlotBook& b = detail::SlotTable::book(slot);
        b.copyStamp = copy;
        b.copyTarget = target;
    }
    static void Stamp(const GameObject& go, uint32_t copy) {
        StampSlot(go.slot(), copy);
        for (Component* c : go._components)
            if (!c->_removed) StampSlot(c->slot(), copy);
        for (Transform* child : go._transform->children())
            if (child->gameObject().IsAlive()) Stamp(child->gameObject(), copy);
    }
    static void ReleaseUnused(const GameObject& go, uint32_t copy) {
        // Every stamped slot was taken by a copy; clear the stamps so a later lookup cannot follow them.
        auto clear = [copy](uint32_t slot) {
            detail::SlotBook& b = detail::SlotTable::book(slot);
            if (b.copyStamp == copy) b.copyStamp = 0;
        };
        clear(go.slot());
        for (Component* c : go._components) clear(c->slot());
        for (Transform* child : go._transform->children()) ReleaseUnused(child->gameObject(), copy);
    }
    static GameObject* Build(const GameObject& src, GameObject* parentCopy, Scene& target) {
        auto* go = new GameObject(src);
        go->_scene = &target;
        go->_activeInHierarchy = false;  // becomes active once placed
        go->_transform = new Transform(*src._transform);
        go->_transform->_gameObject = go;
        go->_transform->_ownerTransform = go->_transform;
        go->_transform->_ownerActive = false;
        go->_transform->_awoken = go->_transform->_enabledCalled = go->_transform->_started = true;
        go->_components.push_back(go->_transform);
        for (Component* c : src._components) {
            if (c == src._transform || c->_removed) continue;
            Component* k = c->_clone(*c);
            k->_gameObject = go;
            k->_ownerTransform = go->_transform;
            k->_ownerActive = false;
            go->_components.push_back(k);
        }
        target.AddObject(go);
        if (parentCopy) {
            go->_transform->_parent = parentCopy->_transform;
            parentCopy->_transform->_children.push_back(go->_transform);
        }
        for (Transform* child : src._transform->children())
            if (child->gameObject().IsAlive()) Build(child->gameObject(), go, target);
        return go;
    }
};

namespace {
GameObject* CopyInto(const GameObject& original, Transform* parent, const Vector3* position, const float* rotation) {
    if (!original.IsAlive()) return nullptr;
    if (parent && !parent->gameObject().IsAlive()) return nullptr;
    Scene* target = parent ? parent->gameObject().scene() : Scene::Active();
    if (!target) target = &Scene::TemplateStore();
    return TreeCopier::Place(TreeCopier::Copy(original, *target), original, parent, position, rotation);
}
}  // namespace

GameObject* Instantiate(const GameObject& original) { return CopyInto(original, nullptr, nullptr, nullptr); }

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    return CopyInto(original, parent, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject& original, Vector3 position, float rotation, Transform* parent) {
    return CopyInto(original, parent, &position, &rotation);
}

}  // namespace engine
