// Planks: what Build welds to, the construction groups planks gather into, welds that tear and the group upkeep
// after them, and the ends and sizes a blueprint reads and writes.
#include "construction_scene.h"
#include "creatures/ignore_collision_between_children.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/log.h"
#include <gtest/gtest.h>
#include <chrono>

using namespace engine;
using construction_test::ConstructionScene;
using Korvane::Plank;

namespace {

// This reads the ignore flag set for the pair of colliders, not a contact, so it also answers for
// planks that are nowhere near each other.
bool Collide(Plank* a, Plank* b) {
    return !Physics::GetIgnoreCollision(a->collisionCollider(), b->collisionCollider());
}

// Wall-clock milliseconds since the epoch. Taken just before and just after a build, they bracket
// the Timestamp the plank gives itself.
double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// The crates cover x from -2.5 to -1.5 and from 1.5 to 2.5 with their tops at y = 1, so both ends
// of the plank lie inside a crate. The plank's own colliders lie along the same line and must not
// count as something to weld to.
TEST(Plank, DrawnAcrossTwoCratesWeldsToBothAndNotToItself) {
    ConstructionScene s;
    GameObject* left = s.AddBox("Left", {-2, 0.5f}, {1, 1});
    GameObject* right = s.AddBox("Right", {2, 0.5f}, {1, 1});
    double before = NowMs();
    // From inside the left crate's top to inside the right one's.
    Plank* plank = s.BuildPlank({-2.3f, 0.9f}, {2.3f, 0.9f});
    double after = NowMs();

    std::vector<FixedJoint*> welds = ConstructionScene::Welds(plank->gameObject());
    ASSERT_EQ(welds.size(), 2u);
    EXPECT_EQ(welds[0]->connectedBody().get(), left->GetComponent<RigidBody>()) << "nearest first: the start crate";
    EXPECT_EQ(welds[1]->connectedBody().get(), right->GetComponent<RigidBody>());
    // Both welds have their anchor at the plank's origin, which is its start end, even the one to
    // the crate at the far end.
    for (FixedJoint* weld : welds) {
        EXPECT_FLOAT_EQ(weld->breakForce(), 10000);
        EXPECT_FALSE(weld->autoConfigureConnectedAnchor());
        EXPECT_EQ(weld->anchor(), Vector2(0, 0)) << "welded at the plank's start end";
    }
    EXPECT_FALSE(plank->rigidBody()->isKinematic());
    EXPECT_TRUE(plank->collisionCollider()->enabled());
    EXPECT_FALSE(plank->triggerCollider()->enabled());
    EXPECT_GE(plank->Timestamp, before);
    EXPECT_LE(plank->Timestamp, after);

    // The welds carry it: the bridge stays where it was built.
    s.Frames(90);
    EXPECT_NEAR(plank->transform().position().y, 0.9f, 0.05f);
    EXPECT_EQ(ConstructionScene::Welds(plank->gameObject()).size(), 2u);
}

// Welds are counted per collider crossed, not per body, so one body can be welded twice. A static
// box has no body here and gets none.
TEST(Plank, WeldsOncePerCrossedColliderOfABodyAndNeverToScenery) {
    struct Case { const char* what; int colliders; BodyType type; size_t welds; };
    for (auto [what, colliders, type, expected] : {Case{"scenery without a body", 1, BodyType::Static, 0},
                                                    Case{"a body with one collider", 1, BodyType::Dynamic, 1},
                                                    Case{"a body with two colliders", 2, BodyType::Dynamic, 2}}) {
        ConstructionScene s({0, 0});
        GameObject* thing = s.AddBox("Thing", {0, 2}, {0.4f, 0.4f}, type);
        if (colliders == 2) {
            // As a child of the first box, the second collider belongs to the same body. It sits
            // at x = 1, and the plank drawn from -1 to 2 crosses both.
            GameObject* second = GameObject::Create("Second", &thing->transform());
            second->transform().SetLocalPosition({1, 0, 0});
            second->AddComponent<BoxCollider>()->SetSize({0.4f, 0.4f});
        }
        Plank* plank = s.BuildPlank({-1, 2}, {2, 2});
        EXPECT_EQ(ConstructionScene::Welds(plank->gameObject()).size(), expected) << what;
    }
}

// Welding happens when the plank is built, not on later contact. The plank starts 2 above the
// crate's top and centred over it, so it comes down on the crate and would show a weld if landing
// made one.
TEST(Plank, DrawnOverEmptySpaceFallsFreelyAndWeldsToNothingItLandsOn) {
    ConstructionScene s;
    GameObject* crate = s.AddBox("Crate", {0, 0.5f}, {1, 1});
    Plank* plank = s.BuildPlank({-1.5f, 3}, {1.5f, 3});
    EXPECT_TRUE(ConstructionScene::Welds(plank->gameObject()).empty());
    EXPECT_EQ(plank->transform().parent(), nullptr);
    s.Frames(90);
    EXPECT_LT(plank->transform().position().y, 1.2f) << "it fell onto the crate";
    EXPECT_TRUE(ConstructionScene::Welds(plank->gameObject()).empty()) << "landing welds nothing";
    EXPECT_TRUE(crate->GetComponents<FixedJoint>().empty());
}

// The planks cross at (0, 2). The first was built over nothing and has no weld; the second finds
// it, holds the weld and brings both into a new group.
TEST(Plank, CrossingPlanksJoinOneGroupWhoseMembersIgnoreEachOther) {
    ConstructionScene s({0, 0});
    Plank* a = s.BuildPlank({-2, 2}, {2, 2});
    Plank* b = s.BuildPlank({0, 1}, {0, 3});
    Transform* group = a->transform().parent();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->gameObject().name(), "Construction");
    EXPECT_EQ(b->transform().parent(), group);
    EXPECT_FALSE(Collide(a, b));
    EXPECT_NE(group->gameObject().GetComponent<Korvane::IgnoreCollisionBetweenChildren>(), nullptr);
    ASSERT_EQ(ConstructionScene::Welds(b->gameObject()).size(), 1u);
    EXPECT_EQ(ConstructionScene::Welds(b->gameObject())[0]->connectedBody().get(), a->rigidBody());
    EXPECT_TRUE(ConstructionScene::Welds(a->gameObject()).empty()) << "the first plank welds to nothing";

    // A third across the second joins the same group; re-parenting kept everyone where they were.
    Plank* c = s.BuildPlank({-1, 2.8f}, {1, 2.8f});
    EXPECT_EQ(c->transform().parent(), group);
    EXPECT_EQ(group->childCount(), 3);
    EXPECT_FALSE(Collide(a, c));
    // A plank's position is its start end, so these values are the start points given to
    // BuildPlank. They would shift if joining the group did not keep the world position.
    EXPECT_NEAR(a->transform().position().x, -2, 1e-4f);
    EXPECT_NEAR(b->transform().position().y, 1, 1e-4f);
}

TEST(Plank, AcrossTwoGroupsEndsInTheGroupOfTheFarthestPlankWithoutMerging) {
    ConstructionScene s({0, 0});
    Plank* a1 = s.BuildPlank({-3, 1}, {-3, 3});
    Plank* a2 = s.BuildPlank({-3.5f, 2}, {-2.5f, 2});
    Plank* b1 = s.BuildPlank({3, 1}, {3, 3});
    Plank* b2 = s.BuildPlank({2.5f, 2}, {3.5f, 2});
    Transform* first = a1->transform().parent();
    Transform* second = b1->transform().parent();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);

    // At y = 1.5 the plank misses a2 and b2, which lie at y = 2. It crosses a1 at a distance of 1
    // from its start and b1 at a distance of 7, so b1 is the farthest and its group wins.
    Plank* across = s.BuildPlank({-4, 1.5f}, {4, 1.5f});
    EXPECT_EQ(across->transform().parent(), second);
    EXPECT_EQ(ConstructionScene::Welds(across->gameObject()).size(), 2u);
    EXPECT_EQ(a2->transform().parent(), first);
    EXPECT_EQ(b2->transform().parent(), second);
    // The first group keeps its two planks although the new plank is also welded to one of them.
    EXPECT_EQ(first->childCount(), 2);
}

TEST(Plank, ATornWeldCracksAndTheLoosePlankLeavesItsGroup) {
    // Group of two: the second plank's only weld tears; the group dissolves and both collide again.
    {
        ConstructionScene s({0, 0});
        Plank* a = s.BuildPlank({-2, 2}, {2, 2});
        // Freezing the first plank keeps it from being dragged along, so the push on the second
        // loads the weld instead of moving the pair.
        a->rigidBody()->SetConstraints(RigidbodyConstraints::FreezeAll);
        Plank* b = s.BuildPlank({0, 1}, {0, 3}, 50);
        GameObject* group = &a->transform().parent()->gameObject();
        // The Ref turns false once the group is destroyed, which a raw pointer could not show.
        Ref<GameObject> groupRef = group;
        s.Frames();
        // The second plank's weld holds a force of only 50, so a sudden 30 units per second
        // against the frozen plank tears it within the next few frames.
        b->rigidBody()->SetVelocity({30, 0});
        s.Frames(3);
        EXPECT_TRUE(ConstructionScene::Welds(b->gameObject()).empty()) << "the weld tore";
        EXPECT_EQ(s.Started("plank_break"), 1);
        EXPECT_EQ(a->transform().parent(), nullptr);
        EXPECT_EQ(b->transform().parent(), nullptr);
        EXPECT_FALSE(groupRef) << "a group left with one plank is removed";
        EXPECT_TRUE(Collide(a, b));
    }
    // Group of three: only the loose plank leaves; the other two still ignore each other.
    {
        ConstructionScene s({0, 0});
        Plank* a = s.BuildPlank({-2, 2}, {2, 2});
        a->rigidBody()->SetConstraints(RigidbodyConstraints::FreezeAll);
        Plank* b = s.BuildPlank({-1, 1}, {-1, 3});
        // Only this plank gets the weak weld. The one before it keeps the default strength of
        // 10000, so the push further down cannot free it as well.
        Plank* c = s.BuildPlank({1, 1}, {1, 3}, 50);
        // The plain pointer can still be compared after the tear, because two planks remain and
        // the group therefore stays.
        Transform* group = a->transform().parent();
        s.Frames();
        c->rigidBody()->SetVelocity({30, 0});
        s.Frames(3);
        EXPECT_EQ(s.Started("plank_break"), 1);
        EXPECT_EQ(c->transform().parent(), nullptr);
        EXPECT_EQ(a->transform().parent(), group);
        EXPECT_EQ(b->transform().parent(), group);
        // The loose plank has to collide again with both former members, including the one it was
        // never welded to.
        EXPECT_TRUE(Collide(c, a));
        EXPECT_TRUE(Collide(c, b));
        EXPECT_FALSE(Collide(a, b));
    }
}

TEST(Plank, APlankThatStillHoldsAWeldStaysInItsGroup) {
    ConstructionScene s({0, 0});
    Plank* a = s.BuildPlank({-2, 2}, {2, 2});
    a->rigidBody()->SetConstraints(RigidbodyConstraints::FreezeAll);
    GameObject* crate = s.AddBox("Crate", {0, 3.5f}, {0.5f, 0.5f});
    // Welded to the frozen plank (for good) and to the crate (weakly): the crate knocked away tears only its weld.
    Plank* b = s.BuildPlank({0, 1.95f}, {0, 3.6f}, 50);
    std::vector<FixedJoint*> welds = ConstructionScene::Welds(b->gameObject());
    ASSERT_EQ(welds.size(), 2u);
    // The order matters because the next step strengthens the first weld. The start end at y =
    // 1.95 is next to the frozen plank at y = 2, and the crate begins only at 3.25, so nearest
    // first puts the frozen plank in front.
    ASSERT_EQ(welds[0]->connectedBody().get(), a->rigidBody());
    welds[0]->SetBreakForce(Physics::kInfinity);
    s.Frames();
    crate->GetComponent<RigidBody>()->SetVelocity({30, 0});
    s.Frames(3);
    // The list is fetched again because the torn weld is gone, and its old pointer must not be
    // used.
    welds = ConstructionScene::Welds(b->gameObject());
    ASSERT_EQ(welds.size(), 1u);
    EXPECT_EQ(welds[0]->connectedBody().get(), a->rigidBody());
    EXPECT_EQ(s.Started("plank_break"), 1);
    ASSERT_NE(b->transform().parent(), nullptr);
    EXPECT_EQ(b->transform().parent(), a->transform().parent());
}

TEST(Plank, EndsFollowThePlankAndABlueprintPlankIsSizedFromThem) {
    ConstructionScene s({0, 0});
    Plank* plank = s.BuildPlank({1, 1}, {1, 5});   // no build panel: sized from its ends
    EXPECT_NEAR(plank->Length(), 4, 1e-4f);
    EXPECT_NEAR(plank->collisionCollider()->size().x, 4, 1e-4f);
    // The plank's origin is at its start end, so a collider 4 long has to be centred 2 along the x
    // axis to reach from one end to the other.
    EXPECT_NEAR(plank->collisionCollider()->offset().x, 2, 1e-4f);
    EXPECT_NEAR(plank->triggerCollider()->size().x, 4, 1e-4f);
    // The argument true includes inactive children in the search, so the mask is found whether or
    // not it is showing.
    auto* mask = plank->GetComponentInChildren<SpriteMask>(true);
    ASSERT_NE(mask, nullptr);
    EXPECT_NEAR(mask->transform().localScale().x, 4, 1e-4f);
    EXPECT_NEAR(mask->transform().localScale().y, plank->collisionCollider()->size().y, 1e-4f);
    EXPECT_NEAR(plank->From.x, 0, 1e-4f);
    EXPECT_NEAR(plank->To.x, 4, 1e-4f) << "the far end lies along the plank's own x axis";
    EXPECT_NEAR(plank->To.y, 0, 1e-4f);

    // From and To are local, so the world ends follow any later move. Turned by 180 degrees at x =
    // -3, the far end 4 along the plank's own axis lands at -3 - 4 = -7, still at y = 2.
    plank->transform().SetPositionAndRotation({-3, 2, 0}, 180);
    EXPECT_NEAR(plank->WorldFrom().x, -3, 1e-4f);
    EXPECT_NEAR(plank->WorldTo().x, -7, 1e-4f);
    EXPECT_NEAR(plank->WorldTo().y, 2, 1e-4f);
}

TEST(Plank, BadEndsAreCutToAPlankOrLeaveItOut) {
    ConstructionScene s({0, 0});
    struct Case { const char* what; Vector2 to; float length; };
    // A span of 10000 is cut to kMaxLength and a span of zero is raised to kMinLength, and the
    // world ends must then lie exactly that far apart.
    for (auto [what, to, length] : {Case{"absurdly long", {10000, 0}, Plank::kMaxLength},
                                    Case{"no length at all", {0, 0}, Plank::kMinLength}}) {
        Plank* plank = s.BuildPlank({0, 0}, to);
        EXPECT_NEAR(plank->Length(), length, 1e-3f) << what;
        EXPECT_NEAR(Vector2::Distance(plank->WorldFrom(), plank->WorldTo()), length, 1e-3f) << what;
        // Both cases start at the origin, so the first plank is removed before the second is built
        // there.
        Destroy(&plank->gameObject());
    }

    Log::SetCapture(true);
    GameObject* copy = Instantiate(*Korvane::ConstructionTemplates::PlankTemplate(), {0, 0, 0}, 0);
    Ref<GameObject> ref = copy;
    // Build is called directly here, because BuildPlank would first work out an angle from the NaN
    // end and would then hand back a plank that has been left out.
    copy->GetComponent<Plank>()->Build({0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0});
    EXPECT_FALSE(ref) << "a plank with an end that is no point is left out";
    bool logged = false;
    for (const std::string& line : Log::Captured()) logged = logged || line.find("finite") != std::string::npos;
    EXPECT_TRUE(logged);
    Log::SetCapture(false);
}

TEST(Plank, APlankPlacedAsItIsBuildsItselfAtItsTemplateLength) {
    ConstructionScene s({0, 0});
    GameObject* copy = Instantiate(*Korvane::ConstructionTemplates::PlankTemplate(), {0, 3, 0}, 0);
    Plank* plank = copy->GetComponent<Plank>();
    EXPECT_FALSE(plank->IsBuilt());
    EXPECT_TRUE(plank->rigidBody()->isKinematic()) << "a ghost until its first frame";
    // Nobody called Build on this copy, so its first frame has to do it, with the length the
    // template came with.
    s.Frames();
    EXPECT_TRUE(plank->IsBuilt());
    EXPECT_FALSE(plank->rigidBody()->isKinematic());
    EXPECT_NEAR(plank->Length(), Korvane::ConstructionTemplates::kPlankLength, 1e-4f);
    EXPECT_FLOAT_EQ(plank->GetComponent<SpriteRenderer>()->color.a, 1);
}
