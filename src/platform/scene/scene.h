#pragma once
// The running scene: its objects, the lists of components that want per-frame calls, removal at the end of the
// frame, and loading / reloading through registered builders. The template store is a second scene in which
// nothing ever runs; copies made from it (Instantiate) join the running scene.
#include "platform/scene/game_object.h"
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene {
public:
    explicit Scene(std::string name = "Scene", bool templateStore = false);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene that new objects join and that the frame loop runs. The first scene made becomes it.
    static Scene* Active() { return _active; }
    static void SetActive(Scene* scene) { _active = scene; }
    // The store that templates are built in.
    static Scene& TemplateStore();

    const std::string& name() const { return _name; }
    bool isTemplateStore() const { return _templateStore; }

    // Objects.
    std::vector<GameObject*> RootObjects() const;
    const std::vector<GameObject*>& AllObjects() const {
        CompactObjects();
        return _objects;
    }
    size_t ObjectCount() const { return _objects.size() - _objectHoles; }
    // An active object by name; a path "a/b" walks down from a root.
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* go : _objects) {
            if (!go || !go->IsAlive() || (!includeInactive && !go->activeInHierarchy())) continue;
            go->GetComponents(out);
        }
        return out;
    }
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* go : _objects) {
            if (!go || !go->IsAlive() || (!includeInactive && !go->activeInHierarchy())) continue;
            if (T* c = go->GetComponent<T>()) return c;
        }
        return nullptr;
    }

    // Loading. A builder fills an empty scene with objects; once it returns, every active component runs
    // creation, then enabling, and before-first-frame comes before its first update.
    using Builder = std::function<void(Scene&)>;
    static void RegisterBuilder(const std::string& name, Builder builder);
    static bool HasBuilder(const std::string& name);
    void Load(const std::string& builderName);
    // Discards every object not kept across reloads and loads the same builder again, at the end of the frame.
    void RequestReload() { _reloadRequested = true; }
    bool reloadRequested() const { return _reloadRequested; }
    const std::string& loadedBuilder() const { return _builderName; }
    static void DontDestroyOnLoad(GameObject& go);

    // Frame stages, driven by the frame loop.
    void RunPendingStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void ProcessRemovals();     // due delayed removals, then everything removed this frame
    void ProcessReload();       // a pending reload, if any
    // Removes every object now (tests, shutdown): runs disabling and removal moments.
    void Clear();

    // Lifecycle plumbing used by objects and components.
    void RequestRemoval(GameObject& go, float delay);
    void RequestRemoval(Component& c, float delay);
    bool batching() const { return _loading; }
    void OnParentChanged(GameObject& go);   // activity follows the new parent

private:
    friend class GameObject;
    friend class Component;
    friend class TreeCopier;

    void AddObject(GameObject* go);
    void RunActivation(const std::vector<GameObject*>& roots);
    void CollectForActivation(GameObject& go, std::vector<Component*>& awake, std::vector<Component*>& enable);
    void ActivateComponents(std::vector<Component*>& awake, std::vector<Component*>& enable);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void Register(Component& c);
    void Unregister(Component& c);
    void Unregister(Component& c, int list);
    static void MarkRemovedTree(GameObject& go);
    static void RequestTree(GameObject& go);
    void DeleteTree(GameObject* go);
    void DeleteComponent(Component* c);
    void RunList(int list);
    void Compact(int list);
    void CompactObjects() const;

    std::string _name;
    bool _templateStore;
    bool _loading = false;
    bool _reloadRequested = false;
    std::string _builderName;
    // Creation order. Removed objects leave holes (null) that are closed once they make up a good part of the
    // list, so a frame that removes a few stains does not shift every object after them.
    mutable std::vector<GameObject*> _objects;
    mutable size_t _objectHoles = 0;
    std::vector<Component*> _lists[3];   // update, late update, fixed update; holes closed the same way
    size_t _listHoles[3] = {0, 0, 0};
    int _iterating[3] = {0, 0, 0};
    std::vector<Component*> _pendingStart;
    std::vector<GameObject*> _removedObjects;
    std::vector<Component*> _removedComponents;
    // Removals asked for later, a heap on (due time, order asked).
    struct Delayed { Ref<GameObject> object; Ref<Component> component; double due; uint64_t order; };
    std::vector<Delayed> _delayed;
    uint64_t _delayedAsked = 0;
    void AddDelayed(Delayed d);
    static bool DueLater(const Delayed& a, const Delayed& b) {
        return a.due > b.due || (a.due == b.due && a.order > b.order);
    }

    static inline Scene* _active = nullptr;
};

// Removal: the object (with its children) or component reads as gone at once, leaves the physics world at once,
// and is freed at the end of the frame's updates. With a delay in game seconds, all that happens when the delay is
// over. Removing twice does nothing.
void Destroy(GameObject* go, float delay = 0);
void Destroy(Component* c, float delay = 0);
inline void Destroy(const Ref<GameObject>& go, float delay = 0) { Destroy(go.get(), delay); }

// Names of the 32 physics / drawing layers. "Default" is 0; games add their own by name.
class Layers {
public:
    static int NameToLayer(std::string_view name);          // -1 when unknown
    static const std::string& LayerToName(int layer);
    static int Add(const std::string& name);                 // the layer's number, adding it if new
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static constexpr uint32_t kAll = 0xffffffffu;
};

}  // namespace engine
