/*
 * Checks what becomes of a component's handles when its object tree is copied and when a handle's
 * target is removed. A copy points handles whose target lies inside the copied tree at the copied
 * counterpart and leaves outside ones as they were, in single fields and in containers alike.
 * Removing a target makes its handles read null, and a copy taken afterwards keeps that null. Each
 * test builds a SceneFixture first, because it sets the active scene and resets the clocks.
 */
#include "scene_fixture.h"
#include <array>
#include <map>

using namespace scene_test;

namespace {
// The handles sit in single fields, a vector, a map's values and a fixed array, so a copy has to
// reach into containers as well; speed stands for plain data that is copied by value.
struct Limb : Component {
    Ref<Limb> otherLimb;
    Ref<GameObject> head;
    Ref<Transform> bone;
    Ref<GameObject> outside;
    std::vector<Ref<Limb>> chain;
    std::map<int, Ref<GameObject>> byIndex;
    std::array<Ref<Transform>, 2> pair;
    float speed = 0;
};
}  // namespace

TEST(References, CopiesPointInsideTheCopyAndLeaveOutsideReferencesAlone) {
    SceneFixture f;
    GameObject* world = GameObject::Create("World");
    GameObject* root = Templates::Create("Body");
    GameObject* headObj = GameObject::Create("Head", &root->transform());
    GameObject* armA = GameObject::Create("ArmA", &root->transform());
    GameObject* armB = GameObject::Create("ArmB", &armA->transform());
    auto* a = armA->AddComponent<Limb>();
    auto* b = armB->AddComponent<Limb>();
    a->otherLimb = b;
    b->otherLimb = a;
    a->head = headObj;
    a->bone = &armB->transform();
    a->outside = world;
    a->chain = {a, b};
    a->byIndex = {{0, headObj}, {1, world}};
    // One target inside the tree and one outside it share an array, so remapping has to be decided
    // element by element.
    a->pair = {&root->transform(), &world->transform()};
    a->speed = 3.5f;

    GameObject* copy = Instantiate(*root);
    GameObject* cHead = &copy->transform().Find("Head")->gameObject();
    GameObject* cArmA = &copy->transform().Find("ArmA")->gameObject();
    GameObject* cArmB = &copy->transform().Find("ArmA/ArmB")->gameObject();
    auto* ca = cArmA->GetComponent<Limb>();
    auto* cb = cArmB->GetComponent<Limb>();
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(ca->otherLimb.get(), cb);
    EXPECT_EQ(cb->otherLimb.get(), ca);
    EXPECT_EQ(ca->head.get(), cHead);
    EXPECT_EQ(ca->bone.get(), &cArmB->transform());
    EXPECT_EQ(ca->outside.get(), world) << "a reference outside the copied tree must stay";
    ASSERT_EQ(ca->chain.size(), 2u);
    EXPECT_EQ(ca->chain[0].get(), ca);
    EXPECT_EQ(ca->chain[1].get(), cb);
    EXPECT_EQ(ca->byIndex[0].get(), cHead);
    EXPECT_EQ(ca->byIndex[1].get(), world);
    EXPECT_EQ(ca->pair[0].get(), &copy->transform());
    EXPECT_EQ(ca->pair[1].get(), &world->transform());
    EXPECT_EQ(ca->speed, 3.5f);
    // The original is untouched.
    EXPECT_EQ(a->otherLimb.get(), b);
    EXPECT_EQ(a->head.get(), headObj);

    // A copy of a copy remaps again, and a copy of part of a tree keeps references to the rest of the original.
    GameObject* second = Instantiate(*copy);
    // The expected head is second's own. Finding copy's Head here would mean the handles still
    // followed the tree they were copied from.
    EXPECT_EQ(second->transform().Find("ArmA")->gameObject().GetComponent<Limb>()->head.get(),
              &second->transform().Find("Head")->gameObject());
    GameObject* armOnly = Instantiate(*cArmA);
    // Head lies outside the ArmA subtree, so the handle keeps it; ArmB lies inside, so otherLimb
    // moves to the new child.
    EXPECT_EQ(armOnly->GetComponent<Limb>()->head.get(), cHead);
    EXPECT_EQ(armOnly->GetComponent<Limb>()->otherLimb.get(),
              armOnly->transform().GetChild(0)->gameObject().GetComponent<Limb>());
}

TEST(References, HandlesReadNullOnceTheirTargetIsRemovedEvenWhenTheSlotIsReused) {
    SceneFixture f;
    GameObject* go = GameObject::Create("G");
    auto* limb = go->AddComponent<Limb>();
    Ref<GameObject> objRef(go);
    Ref<Limb> compRef(limb);
    Ref<Component> baseRef = compRef;
    EXPECT_EQ(baseRef.get(), limb);
    Destroy(go);
    // No frame has run since Destroy, so the handles must turn null at the call itself.
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(baseRef);
    EXPECT_EQ(objRef, nullptr);
    f.Frame();
    for (int i = 0; i < 10; ++i) GameObject::Create("Reuser");  // takes freed slots
    // A handle that compared nothing but its slot could now find one of the new objects and read
    // non-null.
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef);
    Ref<GameObject> made(GameObject::Create("Late"));
    Ref<GameObject> assigned;
    assigned = made;
    EXPECT_EQ(assigned.get(), made.get());
    Ref<GameObject> empty;
    EXPECT_FALSE(empty);
}

TEST(References, AStaleHandleCopiedDuringACopyStaysNull) {
    SceneFixture f;
    GameObject* root = Templates::Create("R");
    GameObject* child = GameObject::Create("C", &root->transform());
    auto* limb = root->AddComponent<Limb>();
    limb->head = child;
    Destroy(child);  // the template store removes at once
    EXPECT_FALSE(limb->head);
    GameObject* copy = Instantiate(*root);
    EXPECT_FALSE(copy->GetComponent<Limb>()->head);
    // The removed child must not come back as an object in the copy either.
    EXPECT_EQ(copy->transform().childCount(), 0);
}
