#include "scene_fixture.h"

using namespace scene_test;

namespace {

// Counts the scene's notices to its object.
struct Listener : Component {
    int moved = 0, components = 0, layers = 0;
    void Watch(bool on) { WatchTransform(on); }
    void OnTransformChanged() override { ++moved; }
    void OnComponentsChanged() override { ++components; }
    void OnLayerChanged() override { ++layers; }
};

struct Other : Component {};

}  // namespace

// What mirrors the scene elsewhere (the physics world) hears every move by code at or above its object, and
// nothing else: not moves below it or beside it, not the physics writing a placement back.
TEST(Notices, AWatcherHearsMovesByCodeAtOrAboveItsObjectOnly) {
    SceneFixture f;
    GameObject* root = GameObject::Create("Root");
    GameObject* body = GameObject::Create("Body", &root->transform());
    GameObject* stain = GameObject::Create("Stain", &body->transform());
    GameObject* bone = GameObject::Create("Bone", &root->transform());
    auto* watcher = body->AddComponent<Listener>();
    watcher->Watch(true);

    struct Case {
        const char* name;
        std::function<void()> change;
        int heard;
    };
    for (const Case& c : {
             Case{"a leaf below it", [&] { stain->transform().Translate({0.5f, 0, 0}); }, 0},
             Case{"a sibling branch", [&] { bone->transform().Rotate(10); }, 0},
             Case{"itself", [&] { body->transform().Translate({0.5f, 0, 0}); }, 1},
             Case{"its scale", [&] { body->transform().SetLocalScale({-1, 1, 1}); }, 1},
             Case{"an ancestor", [&] { root->transform().Rotate(5); }, 1},
             Case{"a leaf hung below it", [&] { stain->transform().SetParent(&bone->transform()); }, 0},
             Case{"the physics writing it back", [&] { body->transform().SetWorldFromPhysics({1, 2}, 30); }, 0},
             Case{"a move to where it is", [&] { body->transform().SetLocalPosition(body->transform().localPosition()); }, 0},
         }) {
        int before = watcher->moved;
        c.change();
        EXPECT_EQ(watcher->moved - before, c.heard) << c.name;
    }

    // Hung under another root, it hears that root and no longer the old one.
    GameObject* other = GameObject::Create("Other");
    int before = watcher->moved;
    body->transform().SetParent(&other->transform());
    EXPECT_EQ(watcher->moved - before, 1) << "re-parented";
    root->transform().Translate({1, 0, 0});
    EXPECT_EQ(watcher->moved - before, 1) << "the old root";
    other->transform().Translate({1, 0, 0});
    EXPECT_EQ(watcher->moved - before, 2) << "the new root";

    watcher->Watch(false);
    other->transform().Translate({1, 0, 0});
    EXPECT_EQ(watcher->moved - before, 2) << "no longer watching";
}

// The cached world maps below a move are invalidated only as far as they were read; whatever was read in between,
// and however often the parent moved, every move by code reaches the watcher.
TEST(Notices, EveryMoveIsHeardWhateverWasReadInBetween) {
    SceneFixture f;
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", &root->transform());
    GameObject* b = GameObject::Create("B", &a->transform());
    auto* watcher = b->AddComponent<Listener>();
    watcher->Watch(true);
    int expected = 0;
    for (int x = 0; x < 12; ++x) {
        root->transform().Translate({1, 0, 0});
        ++expected;
        if (x % 3 == 0) (void)b->transform().position();
        if (x % 4 == 1) a->transform().SetWorldFromPhysics({float(x), 0}, 10.0f * x);
        if (x % 5 == 2) {
            a->transform().SetLocalScale({x % 2 ? -1.0f - x : 1.0f + x, 1, 1});
            ++expected;
        }
        EXPECT_EQ(watcher->moved, expected) << "move " << x;
    }
}

// Watchers in a removed subtree leave the counts above it: moving what it hung from tells nobody and walks
// nothing.
TEST(Notices, ARemovedWatcherIsForgotten) {
    SceneFixture f;
    GameObject* root = GameObject::Create("Root");
    GameObject* keep = GameObject::Create("Keep", &root->transform());
    GameObject* gone = GameObject::Create("Gone", &root->transform());
    auto* kept = keep->AddComponent<Listener>();
    kept->Watch(true);
    gone->AddComponent<Listener>()->Watch(true);
    Destroy(gone);
    f.Frame();
    root->transform().Translate({1, 0, 0});
    EXPECT_EQ(kept->moved, 1);
}

// Components hear that their object gained or lost a component, or changed its layer.
TEST(Notices, ComponentsAndLayerChangesReachTheObjectsComponents) {
    SceneFixture f;
    GameObject* go = GameObject::Create("Thing");
    GameObject* child = GameObject::Create("Child", &go->transform());
    auto* listener = go->AddComponent<Listener>();
    auto* onChild = child->AddComponent<Listener>();
    int before = listener->components;
    Other* added = go->AddComponent<Other>();
    EXPECT_EQ(listener->components - before, 1) << "added";
    Destroy(added);
    EXPECT_EQ(listener->components - before, 1) << "removal counts once the component is gone";
    f.Frame();
    EXPECT_EQ(listener->components - before, 2) << "removed";
    EXPECT_EQ(onChild->components, 1) << "only its own object's (its own arrival)";

    go->SetLayer(5);
    go->SetLayer(5);
    EXPECT_EQ(listener->layers, 1) << "a change, not a repeat";
    EXPECT_EQ(onChild->layers, 0);
    go->SetLayerRecursively(7);
    EXPECT_EQ(listener->layers, 2);
    EXPECT_EQ(onChild->layers, 1);
}
