/*
 * Runs the life of objects and components from creation to deletion. Load lets a builder fill the
 * scene, then activation calls Awake on the whole batch, then enabling, which puts components on
 * the per-frame lists and queues their Start. The frame stages walk those lists by index, so
 * leaving a list only nulls a slot, and Compact closes the holes later. Removal has two steps: a
 * request marks things as gone and queues them, and ProcessRemovals runs the last hooks and frees
 * the memory. Raw pointers in the lists and queues rely on that delay.
 */
#include "platform/scene/scene.h"
#include "platform/scene/check.h"
#include "platform/scene/log.h"
#include "platform/scene/time.h"
#include <algorithm>
#include <map>

namespace engine {

namespace {
// Built on first use, so a builder registered during static initialisation already finds a live
// map.
std::map<std::string, Scene::Builder>& Builders() {
    static std::map<std::string, Scene::Builder> builders;
    return builders;
}
// The position here is the list number used throughout: 0 update, 1 late update, 2 fixed update.
// RunList's switch must keep the same order.
constexpr Hook kListHooks[3] = {Hook::Update, Hook::LateUpdate, Hook::FixedUpdate};
}  // namespace

Scene::Scene(std::string name, bool templateStore) : _name(std::move(name)), _templateStore(templateStore) {
    // The template store never claims the active slot, whichever scene is constructed first.
    if (!templateStore && !_active) _active = this;
}

Scene::~Scene() {
    Clear();
    if (_active == this) _active = nullptr;
}

Scene& Scene::TemplateStore() {
    static Scene store("Templates", true);
    return store;
}

void Scene::AddObject(GameObject* go) {
    go->_sceneIndex = _objects.size();
    _objects.push_back(go);
}

// Returns a fresh list, so callers can destroy objects or change the scene while walking it.
std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    for (GameObject* go : _objects)
        if (go && go->IsAlive() && !go->transform().parent()) roots.push_back(go);
    return roots;
}

// A plain name matches an active object at any depth. For "Arm/Hand", only a root called "Arm" is
// considered and "Hand" is looked up below it; if that fails, the search goes on with later roots
// of the same name.
GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* go : _objects) {
        if (!go || !go->activeInHierarchy()) continue;
        if (slash == std::string_view::npos) {
            if (go->name() == first) return go;
        } else if (!go->transform().parent() && go->name() == first) {
            Transform* t = go->transform().Find(path.substr(slash + 1));
            if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
    }
    return nullptr;
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
    for (GameObject* go : _objects)
        if (go && go->activeInHierarchy() && go->tag() == tag) return go;
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (GameObject* go : _objects)
        if (go && go->activeInHierarchy() && go->tag() == tag) out.push_back(go);
    return out;
}

// ---- loading ----

void Scene::RegisterBuilder(const std::string& name, Builder builder) { Builders()[name] = std::move(builder); }
bool Scene::HasBuilder(const std::string& name) { return Builders().count(name) != 0; }

void Scene::Load(const std::string& builderName) {
    auto it = Builders().find(builderName);
    if (it == Builders().end()) {
        Log::Error("no scene called \"{}\"", builderName);
        return;
    }
    _builderName = builderName;
    // Objects already in the scene sit below this index and are not passed to activation again.
    size_t firstNew = _objects.size();
    // While this is set, RunActivation and OnParentChanged return before calling hooks, so no
    // Awake sees a half-built scene.
    _loading = true;
    it->second(*this);
    _loading = false;
    std::vector<GameObject*> created(_objects.begin() + static_cast<std::ptrdiff_t>(firstNew), _objects.end());
    std::vector<GameObject*> active;
    for (GameObject* go : created)
        if (go && go->activeInHierarchy()) active.push_back(go);
    RunActivation(active);
}

// The mark goes on the root because ProcessReload looks only at roots; the whole tree is therefore
// kept.
void Scene::DontDestroyOnLoad(GameObject& go) { go.transform().root().gameObject()._keepOnReload = true; }

void Scene::ProcessReload() {
    if (!_reloadRequested) return;
    // Cleared before loading, so a reload requested by the builder or an Awake is kept for the
    // next call.
    _reloadRequested = false;
    for (GameObject* go : RootObjects())
        if (!go->_keepOnReload) Destroy(go);
    std::erase_if(_delayed, [](const Delayed& d) { return !d.object && !d.component; });
    // Erasing from the middle breaks the heap order that ProcessRemovals pops by, so it is rebuilt
    // first.
    std::make_heap(_delayed.begin(), _delayed.end(), DueLater);
    // The old objects are freed before the builder runs, so it does not find them in the scene.
    ProcessRemovals();
    if (!_builderName.empty()) Load(_builderName);
}

void Scene::Clear() {
    _delayed.clear();
    for (GameObject* go : RootObjects()) Destroy(go);
    ProcessRemovals();
    _pendingStart.clear();
}

// ---- activation ----

void Scene::OnParentChanged(GameObject& go) {
    Transform* parent = go.transform().parent();
    bool parentActive = parent ? parent->gameObject().activeInHierarchy() : true;
    std::vector<GameObject*> becameActive, becameInactive;
    go.UpdateActiveInHierarchy(parentActive, becameActive, becameInactive);
    // Templates and scenes being loaded get only their activity flags updated; no hooks run.
    if (_templateStore || _loading) return;
    for (GameObject* o : becameInactive)
        for (Component* c : o->_components) DisableComponent(*c);
    RunActivation(becameActive);
}

void Scene::RunActivation(const std::vector<GameObject*>& objects) {
    if (objects.empty() || _templateStore || _loading) return;
    std::vector<Component*> awake, enable;
    for (GameObject* go : objects) CollectForActivation(*go, awake, enable);
    ActivateComponents(awake, enable);
}

void Scene::CollectForActivation(GameObject& go, std::vector<Component*>& awake, std::vector<Component*>& enable) {
    for (Component* c : go._components) {
        if (c->_removed) continue;
        // Awake does not depend on the component being enabled: a disabled one on an active object
        // still wakes, but gets no OnEnable.
        if (!c->_awoken) awake.push_back(c);
        if (c->_enabled && !c->_enabledCalled) enable.push_back(c);
    }
}

void Scene::ActivateComponents(std::vector<Component*>& awake, std::vector<Component*>& enable) {
    // The stable sort keeps collection order among equals: orders 0, -5, 0 run as -5, then the two
    // zeros as collected.
    auto byOrder = [](Component* a, Component* b) { return a->ExecutionOrder() < b->ExecutionOrder(); };
    std::stable_sort(awake.begin(), awake.end(), byOrder);
    std::stable_sort(enable.begin(), enable.end(), byOrder);
    // Hold references: a creation moment may remove components of the batch.
    std::vector<Ref<Component>> awakeRefs(awake.begin(), awake.end()), enableRefs(enable.begin(), enable.end());
    // The whole batch wakes before any of it is enabled, so an OnEnable can count on its
    // neighbours' Awake having run.
    for (auto& ref : awakeRefs) {
        Component* c = ref.get();
        // An earlier Awake may have removed this component, woken it through a nested activation
        // or deactivated its object, so everything is tested again.
        if (!c || c->_awoken || !c->_gameObject->activeInHierarchy()) continue;
        c->_awoken = true;
        c->Awake();
    }
    for (auto& ref : enableRefs) {
        Component* c = ref.get();
        if (!c || !c->_awoken || !c->_enabled || c->_enabledCalled || !c->_gameObject->activeInHierarchy()) continue;
        EnableComponent(*c);
    }
}

void Scene::EnableComponent(Component& c) {
    if (c._enabledCalled || c._removed) return;
    // Set before OnEnable, so a component that disables itself inside that hook is seen as enabled
    // and gets its OnDisable.
    c._enabledCalled = true;
    Register(c);
    // Start runs once in a lifetime, and the queued flag stops a quick disable and enable from
    // adding a second entry.
    if (!c._started && !c._startQueued) {
        c._startQueued = true;
        _pendingStart.push_back(&c);
    }
    c.OnEnable();
}

void Scene::DisableComponent(Component& c) {
    // Pairs each OnDisable with an earlier OnEnable, which lets the deletion code call this on
    // every component without checking.
    if (!c._enabledCalled) return;
    c._enabledCalled = false;
    Unregister(c);
    Routines::StopAll(&c);
    c.OnDisable();
}

void Scene::Register(Component& c) {
    for (int i = 0; i < 3; ++i) {
        // An index of 0 or more means the component is already in that list, so it cannot be added
        // twice.
        if (c._listIndex[i] >= 0 || !c.WantsHook(kListHooks[i])) continue;
        c._listIndex[i] = static_cast<int32_t>(_lists[i].size());
        _lists[i].push_back(&c);
    }
}

void Scene::Unregister(Component& c) {
    for (int i = 0; i < 3; ++i) Unregister(c, i);
}

// Nulls the slot instead of erasing it, because RunList may be walking this list and erasing would
// shift the components after it.
void Scene::Unregister(Component& c, int list) {
    int32_t idx = c._listIndex[list];
    if (idx < 0) return;
    KV_CHECK(static_cast<size_t>(idx) < _lists[list].size() && _lists[list][static_cast<size_t>(idx)] == &c,
             "a component's place in an update list is its own");
    if (static_cast<size_t>(idx) < _lists[list].size() && _lists[list][static_cast<size_t>(idx)] == &c)
        _lists[list][static_cast<size_t>(idx)] = nullptr;
    c._listIndex[list] = -1;
    ++_listHoles[list];
}

// Closes holes in place, keeping order: A, null, B becomes A, B, and B's stored index drops from 2
// to 1. Must not run while the list is being walked.
void Scene::Compact(int list) {
    auto& v = _lists[list];
    size_t out = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i]) continue;
        v[out] = v[i];
        v[out]->_listIndex[list] = static_cast<int32_t>(out);
        ++out;
    }
    v.resize(out);
    _listHoles[list] = 0;
}

// ---- frame stages ----

void Scene::RunPendingStarts() {
    // A Start may enable further components; looping until the queue is empty starts those in this
    // same call.
    while (!_pendingStart.empty()) {
        std::vector<Component*> batch;
        // Swapping leaves the member empty for new entries, so pushes from a Start do not disturb
        // the batch being walked.
        batch.swap(_pendingStart);
        for (Component* c : batch) {
            c->_startQueued = false;
            if (c->_started || c->_removed) continue;
            if (!c->_enabledCalled) continue;  // queued again when next enabled
            // Set before the call, so disabling and enabling inside Start does not queue it again.
            c->_started = true;
            c->Start();
        }
    }
}

void Scene::RunList(int list) {
    ++_iterating[list];
    auto& v = _lists[list];
    size_t n = v.size();  // components that join during the pass wait for the next one
    for (size_t i = 0; i < n; ++i) {
        Component* c = v[i];
        // Components enabled after the last RunPendingStarts are listed but not started, and are
        // skipped until their Start has run.
        if (!c || c->_removed || !c->_started) continue;
        switch (list) {
            case 0: c->Update(); break;
            case 1: c->LateUpdate(); break;
            default: c->FixedUpdate(); break;
        }
    }
    // Compacts only when the outermost pass ends and at least an eighth of the slots are holes:
    // with 80 slots, 10 holes trigger it and 9 do not.
    if (--_iterating[list] == 0 && _listHoles[list] > 0 && _listHoles[list] * 8 >= v.size()) Compact(list);
}

void Scene::RunFixedUpdate() { RunList(2); }
void Scene::RunUpdate() { RunList(0); }
void Scene::RunLateUpdate() { RunList(1); }

// ---- removal ----

void Scene::MarkRemovedTree(GameObject& go) {
    go.MarkRemoved();
    for (Component* c : go._components) {
        c->_removed = true;
        c->MarkRemoved();
    }
    for (Transform* child : go.transform().children()) MarkRemovedTree(child->gameObject());
}

void Scene::RequestTree(GameObject& go) {
    for (Component* c : go._components) {
        Routines::StopAll(c);
        c->OnRemovalRequested();
    }
    for (Transform* child : go.transform().children()) RequestTree(child->gameObject());
}

void Scene::RequestRemoval(GameObject& go, float delay) {
    if (!go.IsAlive()) return;
    // A zero, negative or non-finite delay falls through and removes at once.
    if (delay > 0 && std::isfinite(delay)) {
        AddDelayed({Ref<GameObject>(&go), nullptr, Time::time() + delay, 0});
        return;
    }
    // The whole tree is marked before any hook runs, so OnRemovalRequested sees parents and
    // children alike as already gone.
    MarkRemovedTree(go);
    RequestTree(go);
    _removedObjects.push_back(&go);
    // Templates do not wait for a frame stage; their removal is completed here.
    if (_templateStore) ProcessRemovals();
}

void Scene::RequestRemoval(Component& c, float delay) {
    // A Transform cannot be removed by itself; it goes only with its object.
    if (!c.IsAlive() || dynamic_cast<Transform*>(&c)) return;
    if (delay > 0 && std::isfinite(delay)) {
        AddDelayed({nullptr, Ref<Component>(&c), Time::time() + delay, 0});
        return;
    }
    c._removed = true;
    c.MarkRemoved();
    Routines::StopAll(&c);
    c.OnRemovalRequested();
    _removedComponents.push_back(&c);
    if (_templateStore) ProcessRemovals();
}

void Scene::ProcessRemovals() {
    if (!_delayed.empty() && _delayed.front().due <= Time::time()) {
        double now = Time::time();
        std::vector<Delayed> due;
        // Due entries are moved out before any request is made, because the hooks those requests
        // call may add to the heap.
        while (!_delayed.empty() && _delayed.front().due <= now) {
            std::pop_heap(_delayed.begin(), _delayed.end(), DueLater);
            due.push_back(std::move(_delayed.back()));
            _delayed.pop_back();
        }
        // Those falling due together go in the order they were asked for.
        std::sort(due.begin(), due.end(), [](const Delayed& a, const Delayed& b) { return a.order < b.order; });
        for (auto& d : due) {
            if (GameObject* go = d.object.get()) RequestRemoval(*go, 0);
            if (Component* c = d.component.get()) RequestRemoval(*c, 0);
        }
    }
    // OnDisable and OnDestroy may remove more things, so this repeats until both queues stay
    // empty.
    while (!_removedObjects.empty() || !_removedComponents.empty()) {
        std::vector<Component*> comps;
        comps.swap(_removedComponents);
        for (Component* c : comps) {
            // A component whose object goes too is freed with the object.
            if (!c->_gameObject->IsAlive()) continue;
            DeleteComponent(c);
        }
        std::vector<GameObject*> objects;
        objects.swap(_removedObjects);
        for (GameObject* go : objects) {
            // When a child and then its parent are destroyed in one frame, both are queued. The
            // child is skipped here and freed with the parent's tree, so it is deleted only once.
            bool ancestorGoes = false;
            for (Transform* t = go->transform().parent(); t; t = t->parent())
                if (!t->gameObject().IsAlive()) { ancestorGoes = true; break; }
            if (!ancestorGoes) DeleteTree(go);
        }
    }
    if (_objectHoles > 0 && _objectHoles * 8 >= _objects.size()) CompactObjects();
}

// Keeps creation order and refreshes each stored index, which DeleteTree uses to find an object's
// slot. Const because AllObjects calls it; the list and the hole count are mutable.
void Scene::CompactObjects() const {
    if (_objectHoles == 0) return;
    size_t out = 0;
    for (GameObject* go : _objects) {
        if (!go) continue;
        go->_sceneIndex = out;
        _objects[out++] = go;
    }
    _objects.resize(out);
    _objectHoles = 0;
}

void Scene::AddDelayed(Delayed d) {
    // The rising number breaks ties, so of two removals due at the same time the one asked for
    // first is popped first.
    d.order = ++_delayedAsked;
    _delayed.push_back(std::move(d));
    std::push_heap(_delayed.begin(), _delayed.end(), DueLater);
}

namespace {
// Lists a parent before its children, the order DeleteTree relies on when it frees in reverse.
void CollectTree(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* child : go.transform().children()) CollectTree(child->gameObject(), out);
}
}  // namespace

void Scene::DeleteTree(GameObject* root) {
    std::vector<GameObject*> tree;
    CollectTree(*root, tree);
    // Disabling, then removal moments, for the whole tree, while every object still exists.
    for (GameObject* go : tree)
        for (Component* c : go->_components) DisableComponent(*c);
    for (GameObject* go : tree)
        for (Component* c : go->_components)
            if (c->_awoken && c != go->_transform) c->OnDestroy();
    // Comes after the removal hooks, so they run before the tree is detached.
    root->transform().Unlink();
    for (GameObject* go : tree) {
        for (Component* c : go->_components) {
            Unregister(*c);
            // The queue holds raw pointers; an entry left behind would be read after the delete
            // below.
            if (c->_startQueued) std::erase(_pendingStart, c);
        }
        size_t idx = go->_sceneIndex;
        if (idx < _objects.size() && _objects[idx] == go) {
            _objects[idx] = nullptr;  // the hole is closed later, keeping creation order
            ++_objectHoles;
        }
    }
    // Going backwards frees children before their parents.
    for (size_t i = tree.size(); i-- > 0;) delete tree[i];
}

void Scene::DeleteComponent(Component* c) {
    DisableComponent(*c);
    if (c->_awoken) c->OnDestroy();
    Unregister(*c);
    if (c->_startQueued) std::erase(_pendingStart, c);
    // The owner is fetched while the component still exists, since its list must be updated before
    // the delete.
    GameObject& go = *c->_gameObject;
    std::erase(go._components, c);
    go.ComponentsChanged();
    delete c;
}

void Destroy(GameObject* go, float delay) {
    if (!go || !go->IsAlive() || !go->scene()) return;
    go->scene()->RequestRemoval(*go, delay);
}

void Destroy(Component* c, float delay) {
    if (!c || !c->IsAlive()) return;
    Scene* scene = c->gameObject().scene();
    if (scene) scene->RequestRemoval(*c, delay);
}

// ---- layers ----

namespace {
// Does no range check: callers must pass 0 to 31.
std::string& LayerName(int i) {
    static std::string names[32] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    return names[i];
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // An empty name marks a free slot, so it must not match one.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (LayerName(i) == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    return layer >= 0 && layer < 32 ? LayerName(layer) : none;
}

// Adding a known name returns its existing number. New names take the first free slot from 8 to
// 31; when none is left, the error is logged and the result is 0, the number of "Default".
int Layers::Add(const std::string& name) {
    int existing = NameToLayer(name);
    if (existing >= 0) return existing;
    for (int i = 8; i < 32; ++i)
        if (LayerName(i).empty()) { LayerName(i) = name; return i; }
    Log::Error("no free layer for \"{}\"", name);
    return 0;
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // Unknown names add no bit. "Water" (4) and "UI" (5) together give 16 + 32 = 48.
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

}  // namespace engine
