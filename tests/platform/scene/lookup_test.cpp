/*
 * Checks which components and objects the searches up, down and across the scene return. Markers
 * carry numbers so that a result shows which object it came from and in what order. Searches down
 * and across skip inactive objects unless passed true, whereas a disabled component on an active
 * object still counts. Removed items must vanish from every search tried here at the Destroy call,
 * before any frame runs.
 */
#include "scene_fixture.h"

using namespace scene_test;

namespace {
struct Marker : Component {
    int id = 0;
    explicit Marker(int i = 0) : id(i) {}
};
// Never attached to anything, so a search for it must come back null.
struct Other : Component {};
}  // namespace

TEST(Lookup, NearestAtOrAboveAndFirstDepthFirstBelow) {
    SceneFixture f;
    // Root(1) ─ A ─ AA(3)
    //          └ B(4, inactive)
    //          └ C(5)
    GameObject* root = GameObject::Create("Root");
    root->AddComponent<Marker>(1);
    GameObject* a = GameObject::Create("A", &root->transform());
    GameObject* aa = GameObject::Create("AA", &a->transform());
    aa->AddComponent<Marker>(3);
    GameObject* b = GameObject::Create("B", &root->transform());
    b->AddComponent<Marker>(4);
    b->SetActive(false);
    GameObject* c = GameObject::Create("C", &root->transform());
    c->AddComponent<Marker>(5);

    EXPECT_EQ(aa->GetComponentInParent<Marker>()->id, 3) << "the object itself comes first";
    // A has no marker of its own, so the search climbs to Root.
    EXPECT_EQ(a->GetComponentInParent<Marker>()->id, 1);
    EXPECT_EQ(a->GetComponentInChildren<Marker>()->id, 3);
    EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 1);
    root->GetComponent<Marker>()->SetEnabled(false);
    EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 1) << "a disabled component on an active object counts";

    std::vector<int> ids;
    for (auto* m : root->GetComponentsInChildren<Marker>()) ids.push_back(m->id);
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 5})) << "depth first, inactive objects skipped";
    ids.clear();
    for (auto* m : root->GetComponentsInChildren<Marker>(true)) ids.push_back(m->id);
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 4, 5}));
    EXPECT_EQ(b->GetComponentInChildren<Marker>(), nullptr) << "an inactive object is not searched";
    EXPECT_EQ(b->GetComponentInChildren<Marker>(true)->id, 4);
    // Unlike the search downwards, this one finds the marker on an inactive object without being
    // asked to.
    EXPECT_EQ(b->GetComponentInParent<Marker>()->id, 4);
    // Markers 3 and 1: A adds none, and Root's counts although it is disabled.
    EXPECT_EQ(aa->GetComponentsInParent<Marker>().size(), 2u);
    EXPECT_EQ(aa->GetComponentInParent<Other>(), nullptr);

    // Markers 1, 3 and 5; passing true adds the 4 on inactive B.
    EXPECT_EQ(f.scene.FindObjectsOfType<Marker>().size(), 3u);
    EXPECT_EQ(f.scene.FindObjectsOfType<Marker>(true).size(), 4u);
}

TEST(Lookup, RemovedObjectsAndComponentsAreNotFound) {
    SceneFixture f;
    GameObject* root = GameObject::Create("Root");
    root->SetTag("Creature");
    auto* m = root->AddComponent<Marker>(1);
    GameObject* child = GameObject::Create("Child", &root->transform());
    child->AddComponent<Marker>(2);
    Destroy(m);
    EXPECT_EQ(root->GetComponent<Marker>(), nullptr);
    // Root's own marker is gone, so the search goes on to the child instead of stopping at the
    // removed one.
    EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 2);
    Destroy(root);
    // Removing Root took the child with it, so even the child's own marker is no longer found.
    EXPECT_EQ(child->GetComponentInParent<Marker>(), nullptr);
    EXPECT_EQ(child->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(f.scene.FindWithTag("Creature"), nullptr);
    EXPECT_EQ(f.scene.Find("Root"), nullptr);
    f.Frame();
    // The count is read after a frame, once the removals have been carried out.
    EXPECT_EQ(f.scene.ObjectCount(), 0u);
}

TEST(Lookup, TagsAndLayers) {
    SceneFixture f;
    GameObject* a = GameObject::Create("A");
    a->SetTag("Splat");
    GameObject* b = GameObject::Create("B");
    b->SetTag("Splat");
    b->SetActive(false);
    // B has the tag too but is inactive, so only A is returned.
    EXPECT_EQ(f.scene.FindGameObjectsWithTag("Splat").size(), 1u);
    int garbage = Layers::Add("Garbage");
    // Adding a name a second time returns the number it already has and uses up no further layer.
    EXPECT_EQ(Layers::Add("Garbage"), garbage);
    EXPECT_EQ(Layers::NameToLayer("Garbage"), garbage);
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
    // Each layer sets the bit of its number: Default is 0 and gives 1, so a layer numbered 8
    // beside it would make 1 + 256 = 257.
    EXPECT_EQ(Layers::GetMask({"Default", "Garbage"}), 1u | (1u << garbage));
    // A valid layer is set first, so the refused call can be seen to leave it in place rather than
    // fall back to 0.
    a->SetLayer(garbage);
    a->SetLayer(99);
    EXPECT_EQ(a->layer(), garbage) << "a layer outside 0..31 is refused";
}
