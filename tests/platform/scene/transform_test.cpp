/*
 * Checks how local and world placements convert into each other through a tree of parents, above
 * all where scales are negative, zero or uneven. The tests write through one side (local values,
 * world setters, the physics write or a change of parent) and read back through the other. Angles
 * are compared the short way round and positions within a small tolerance, because the values pass
 * through sines, cosines and divisions. The last test moves a parent between reads, so that world
 * maps kept from an earlier read are put to the test as well.
 */
#include "scene_fixture.h"

using namespace scene_test;

namespace {
constexpr float kEps = 1e-4f;
// DeltaAngle goes the short way round, so 359.9999 and 0 count as close, where a plain difference
// would give almost 360.
float AngleDiff(float a, float b) { return std::fabs(Mathf::DeltaAngle(a, b)); }
}  // namespace

TEST(Transform, MirroredParentsGiveTheRotationAndSignedScaleOfTheMirroringRules) {
    struct Case {
        const char* name;
        Vector3 parentScale;
        float parentAngle;
        float childAngle;
        float worldAngle;
        Vector2 worldScale;
    };
    // In these rows the child's own scale is 1, and its world angle is that of its y axis less
    // 90°. With y mirrored and the child at 30°, the y axis points to 240°, which gives 150°. The
    // x axis then points against right(), and this is why the mirror shows as a negative x scale
    // even when the parent mirrors y. Two mirrors make a half turn: 210° and no negative scale.
    for (const Case& c : {
             Case{"plain", {1, 1, 1}, 0, 30, 30, {1, 1}},
             Case{"x mirrored", {-1, 1, 1}, 0, 30, 330, {-1, 1}},
             Case{"y mirrored", {1, -1, 1}, 0, 30, 150, {-1, 1}},
             Case{"doubly mirrored", {-1, -1, 1}, 0, 30, 210, {1, 1}},
             Case{"x mirrored and turned", {-1, 1, 1}, 90, 30, 60, {-1, 1}},
             Case{"x mirrored and scaled", {-2, 2, 1}, 0, 45, 315, {-2, 2}},
         }) {
        SceneFixture f;
        GameObject* parent = GameObject::Create("Parent");
        parent->transform().SetLocalScale(c.parentScale);
        parent->transform().SetLocalRotation(c.parentAngle);
        GameObject* child = GameObject::Create("Child", &parent->transform());
        child->transform().SetLocalRotation(c.childAngle);
        child->transform().SetLocalPosition({1, 0, 0});
        Transform& t = child->transform();
        EXPECT_LT(AngleDiff(t.rotation(), c.worldAngle), kEps) << c.name << ": " << t.rotation();
        EXPECT_NEAR(t.lossyScale().x, c.worldScale.x, kEps) << c.name;
        EXPECT_NEAR(t.lossyScale().y, c.worldScale.y, kEps) << c.name;
        // right() is (cos r, sin r) and up() is (-sin r, cos r), so one cosine serves for both
        // checks.
        float r = c.worldAngle * kDeg2Rad;
        EXPECT_NEAR(t.right().x, std::cos(r), kEps) << c.name;
        EXPECT_NEAR(t.up().y, std::cos(r), kEps) << c.name;
        // The object's own x axis in the world is the signed scale's sign times right.
        Vector2 xAxis = t.TransformVector({1, 0}).normalized();
        // For "x mirrored" the child's x axis points to 150° while right() points to 330°. The two
        // are opposite, and the sign of -1 brings them together.
        float sign = c.worldScale.x < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(xAxis.x, sign * t.right().x, kEps) << c.name;
        EXPECT_NEAR(xAxis.y, sign * t.right().y, kEps) << c.name;
        // The angle is reported from 0 up to but not including 360, so a turn of -30° reads 330.
        EXPECT_GE(t.rotation(), 0.0f);
        EXPECT_LT(t.rotation(), 360.0f);
    }
}

TEST(Transform, SettingAWorldRotationUnderAMirroredParentWritesTheMatchingLocalAngle) {
    // The last scale is both mirrored and uneven. It skews the child's axes, so there the local
    // angle is not just a difference of two angles.
    for (Vector3 parentScale : {Vector3{-1, 1, 1}, Vector3{1, -1, 1}, Vector3{-1, -1, 1}, Vector3{-3, 0.5f, 1}}) {
        for (float target : {0.0f, 45.0f, 170.0f, 300.0f}) {
            SceneFixture f;
            GameObject* parent = GameObject::Create("Parent");
            parent->transform().SetLocalScale(parentScale);
            parent->transform().SetLocalRotation(20);
            GameObject* child = GameObject::Create("Child", &parent->transform());
            // With an x mirror and the parent at 20°, the world angle is 20 minus the local one. A
            // target of 45 therefore needs a local angle of -25, which is 335.
            child->transform().SetRotation(target);
            EXPECT_LT(AngleDiff(child->transform().rotation(), target), 1e-3f)
                << "parent scale " << parentScale.x << "," << parentScale.y << " target " << target;
        }
    }
    SceneFixture f;
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().SetLocalScale({-1, 1, 1});
    GameObject* child = GameObject::Create("Child", &parent->transform());
    child->transform().SetRotation(40);
    // The parent is not turned here, so the local angle is simply -40, read as 320.
    EXPECT_NEAR(child->transform().localRotation(), 320, kEps) << "an x mirror turns angles the other way";
}

TEST(Transform, APlacementWrittenBackByPhysicsReadsBackAsGivenUnderMovedMirroredAndTurnedParents) {
    struct Case {
        const char* name;
        Vector3 parentScale;
        float parentAngle;
        // A negative value turns the child itself upside down, apart from any mirror in the
        // parent. The angle read back must still be the one written.
        float childScaleY;
    };
    for (const Case& c : {
             Case{"moved", {1, 1, 1}, 0, 1},
             Case{"moved, child upside down", {1, 1, 1}, 0, -1},
             Case{"x mirrored", {-1, 1, 1}, 0, 1},
             Case{"x mirrored, child upside down", {-1, 1, 1}, 0, -1},
             Case{"y mirrored", {1, -1, 1}, 0, 1},
             Case{"doubly mirrored", {-1, -1, 1}, 0, 1},
             Case{"doubly mirrored, child upside down", {-1, -1, 1}, 0, -1},
             Case{"x mirrored, turned", {-1, 1, 1}, 35, 1},
             Case{"scaled", {2, 0.5f, 1}, 0, 1},
         }) {
        // -50 reads back as 310, which AngleDiff treats as the same angle.
        for (float degrees : {0.0f, 30.0f, 135.0f, 270.0f, -50.0f}) {
            SceneFixture f;
            GameObject* parent = GameObject::Create("Parent");
            parent->transform().SetPosition({3, -2, 4});
            parent->transform().SetLocalScale(c.parentScale);
            parent->transform().SetLocalRotation(c.parentAngle);
            GameObject* child = GameObject::Create("Child", &parent->transform());
            child->transform().SetLocalScale({1, c.childScaleY, 1});
            // The child starts away from the target, so a write that did nothing would be noticed.
            // The local depth of -7 also differs from the parent's 4, so mixing up the two would
            // show.
            child->transform().SetLocalPosition({0.5f, 1, -7});
            Transform& t = child->transform();
            t.SetWorldFromPhysics({-1.25f, 6.5f}, degrees);
            EXPECT_NEAR(t.position().x, -1.25f, kEps) << c.name << " at " << degrees;
            EXPECT_NEAR(t.position().y, 6.5f, kEps) << c.name << " at " << degrees;
            EXPECT_LT(AngleDiff(t.rotation(), degrees), 1e-3f) << c.name << " at " << degrees << ": " << t.rotation();
            // The comparison is exact on purpose: the local depth has to stay as it was, not go
            // out through the parent's map and come back rounded.
            EXPECT_EQ(t.localPosition().z, -7) << c.name << ": physics leaves the depth alone";
        }
    }
    // Roots, upside down or mirrored themselves, read back the angle written, by physics or by code.
    for (Vector3 scale : {Vector3{1, 1, 1}, Vector3{1, -1, 1}, Vector3{-1, 1, 1}, Vector3{-2, -0.5f, 1}})
        for (float degrees : {0.0f, 30.0f, 200.0f}) {
            SceneFixture f;
            Transform& t = GameObject::Create("Root")->transform();
            t.SetLocalScale(scale);
            t.SetWorldFromPhysics({1, 2}, degrees);
            EXPECT_LT(AngleDiff(t.rotation(), degrees), 1e-3f) << "root " << scale.x << "," << scale.y << " at "
                                                               << degrees << ": " << t.rotation();
            // The second write goes to a root that is already turned, so the new angle must
            // replace the old one and not add to it.
            t.SetRotation(degrees + 15);
            EXPECT_LT(AngleDiff(t.rotation(), degrees + 15), 1e-3f) << "root " << scale.x << "," << scale.y;
        }
}

TEST(Transform, ReparentingKeepsTheWorldPlacementUnlessToldNot) {
    SceneFixture f;
    GameObject* a = GameObject::Create("A");
    a->transform().SetPosition({5, 2, 0});
    a->transform().SetLocalRotation(90);
    a->transform().SetLocalScale({-2, 2, 1});
    GameObject* b = GameObject::Create("B");
    b->transform().SetPosition({1, 1, 0});
    b->transform().SetLocalRotation(10);
    // The world values are taken before the parent changes, since afterwards they are worked out
    // through a.
    Vector3 before = b->transform().position();
    float rotBefore = b->transform().rotation();
    ASSERT_TRUE(b->transform().SetParent(&a->transform()));
    EXPECT_NEAR(b->transform().position().x, before.x, kEps);
    EXPECT_NEAR(b->transform().position().y, before.y, kEps);
    EXPECT_LT(AngleDiff(b->transform().rotation(), rotBefore), 1e-3f);
    // The parent doubles and mirrors, so the local scale has to halve and mirror to bring the
    // world x scale back to 1.
    EXPECT_NEAR(b->transform().lossyScale().x, 1, kEps);
    b->transform().SetParent(nullptr, false);
    EXPECT_EQ(b->transform().parent(), nullptr);
    // Without keeping the world placement the local values stay.
    GameObject* c = GameObject::Create("C");
    c->transform().SetLocalPosition({1, 0, 0});
    c->transform().SetParent(&a->transform(), false);
    EXPECT_EQ(c->transform().localPosition(), (Vector3{1, 0, 0}));
    // The parent's place (5, 2) plus the turned offset (0, -2) gives (5, 0).
    EXPECT_NEAR(c->transform().position().x, 5, kEps);
    EXPECT_NEAR(c->transform().position().y, 0, kEps);  // (1,0) under x·-2 turned by 90° is (0,-2)
}


// A zero depth scale (a flat stain, a child kept at its size when its parent is rescaled) flattens depth only: in
// the plane the object and its children place, re-parent and convert points as under any other scale.
TEST(Transform, AZeroDepthScaleLeavesThePlaneMapIntact) {
    SceneFixture f;
    GameObject* flat = GameObject::Create("Flat");
    flat->transform().SetPosition({2, 1, -5});
    flat->transform().SetLocalRotation(90);
    flat->transform().SetLocalScale({0.5f, 0.5f, 0});
    GameObject* child = GameObject::Create("Child", &flat->transform());
    // The offset from the parent is (1, 0). Turned back by 90° and divided by 0.5 it becomes the
    // local place (0, -2). The depth cannot be converted like this, as it would need a division by
    // the zero scale, so the 7 asked for is lost and the child stays at -5.
    child->transform().SetPosition({3, 1, 7});
    EXPECT_NEAR(child->transform().position().x, 3, kEps) << "a world position under a flat parent is kept";
    EXPECT_NEAR(child->transform().position().y, 1, kEps);
    EXPECT_NEAR(child->transform().position().z, -5, kEps) << "at the parent's depth, the only one it has";
    // (2, 2) lies (0, 1) from the centre. Turning back by 90° gives (1, 0), and dividing by 0.5
    // gives (2, 0).
    EXPECT_NEAR(flat->transform().InverseTransformPoint({2, 2, 0}).x, 2, kEps) << "(0, 1) from the centre, turned";
    EXPECT_NEAR(flat->transform().InverseTransformPoint({2, 2, 0}).y, 0, kEps);

    GameObject* loose = GameObject::Create("Loose");
    loose->transform().SetPosition({1, 1, 0});
    loose->transform().SetLocalRotation(30);
    ASSERT_TRUE(loose->transform().SetParent(&flat->transform()));
    EXPECT_NEAR(loose->transform().position().x, 1, kEps) << "re-parenting under it keeps the world placement";
    EXPECT_NEAR(loose->transform().position().y, 1, kEps);
    EXPECT_LT(AngleDiff(loose->transform().rotation(), 30), 1e-3f);
    // Under a parent at half size the local x scale must become 2 for the world scale to stay 1.
    EXPECT_NEAR(loose->transform().lossyScale().x, 1, kEps);
    // No local value times the parent's 0 gives a world depth scale of 1, so the object keeps the
    // one it had.
    EXPECT_EQ(loose->transform().localScale().z, 1) << "and its own depth scale";
}
TEST(Transform, BadInputIsRefusedAndLeavesThePlacementAlone) {
    SceneFixture f;
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", &a->transform());
    GameObject* c = GameObject::Create("C", &b->transform());
    // The valid placement comes first and differs from the defaults, so that a refused write can
    // be told from one that reset the object.
    a->transform().SetPosition({1, 2, 3});
    a->transform().SetLocalRotation(30);
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        // A vector is refused as a whole. Had the two zeros beside the bad value been written, the
        // position would no longer read (1, 2, 3).
        a->transform().SetPosition({bad, 0, 0});
        a->transform().SetLocalPosition({0, bad, 0});
        a->transform().SetRotation(bad);
        a->transform().SetLocalScale({bad, 1, 1});
        // c lies two levels down, so its world position has to pass through the maps of a and b
        // before it is stored.
        c->transform().SetPosition({0, 0, bad});
    }
    EXPECT_EQ(a->transform().position(), (Vector3{1, 2, 3}));
    EXPECT_NEAR(a->transform().rotation(), 30, kEps);
    EXPECT_EQ(a->transform().localScale(), (Vector3{1, 1, 1}));
    EXPECT_TRUE(c->transform().position().IsFinite());

    // c hangs below b, which hangs below a. Accepting this would close a ring, and a walk up the
    // parents would never reach a root.
    EXPECT_FALSE(a->transform().SetParent(&c->transform())) << "a parent cycle must be refused";
    EXPECT_FALSE(a->transform().SetParent(&a->transform()));
    EXPECT_EQ(a->transform().parent(), nullptr);
    // A refused change must leave the whole chain as it was, not only the object it was asked of.
    EXPECT_EQ(c->transform().parent(), &b->transform());

    // A zero scale collapses the children; the placement of a child can still be read, and setting a world
    // position under it is refused rather than producing NaN.
    a->transform().SetLocalScale({0, 0, 1});
    c->transform().SetPosition({9, 9, 0});
    EXPECT_TRUE(c->transform().position().IsFinite());
    EXPECT_TRUE(std::isfinite(c->transform().rotation()));
}

TEST(Transform, HierarchyQueries) {
    SceneFixture f;
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", &root->transform());
    GameObject* b = GameObject::Create("B", &root->transform());
    GameObject* deep = GameObject::Create("Deep", &a->transform());
    // The path starts below the object that is asked, so it does not name Root, while the scene's
    // own Find below begins with the root's name.
    EXPECT_EQ(root->transform().Find("A/Deep"), &deep->transform());
    EXPECT_EQ(root->transform().Find("A/Missing"), nullptr);
    EXPECT_EQ(&deep->transform().root(), &root->transform());
    EXPECT_TRUE(deep->transform().IsChildOf(root->transform()));
    EXPECT_FALSE(b->transform().IsChildOf(a->transform()));
    // Children stand in the order they were created, so b follows a until it is moved to the
    // front.
    EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
    b->transform().SetAsFirstSibling();
    EXPECT_EQ(root->transform().GetChild(0), &b->transform());
    // Depth counts the steps up to the root: Deep to A, then A to Root.
    EXPECT_EQ(deep->transform().Depth(), 2);
    EXPECT_EQ(f.scene.Find("Root/A/Deep"), deep);
}

// World maps are cached and invalidated down the tree; reading some levels and not others between moves must never
// leave a stale one below.
TEST(Transform, WorldPlacementsFollowEveryMoveWhateverWasReadInBetween) {
    SceneFixture f;
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", &root->transform());
    GameObject* b = GameObject::Create("B", &a->transform());
    GameObject* c = GameObject::Create("C", &b->transform());
    // Together the three offsets put c 1 along the root's x axis and 1.5 along its y axis. The
    // expected value below is built from these two numbers alone, without reading any level
    // between.
    a->transform().SetLocalPosition({1, 0, 0});
    b->transform().SetLocalPosition({0, 1, 0});
    c->transform().SetLocalPosition({0, 0.5f, 0});
    Transform* levels[] = {&a->transform(), &b->transform(), &c->transform()};
    for (int x = 0; x < 12; ++x) {
        root->transform().SetPosition({static_cast<float>(x), 0, 0});
        // The root turns at x = 1, 4, 7 and 10 and only moves at the other values, so both kinds
        // of change have to reach the levels below.
        if (x % 3 == 1) root->transform().Rotate(90);
        // Read a different level (or none) each time.
        if (x % 4 < 3) (void)levels[x % 4]->position();
        float angle = root->transform().rotation() * kDeg2Rad;
        Vector2 along{std::cos(angle), std::sin(angle)}, up{-std::sin(angle), std::cos(angle)};
        // At x = 1 the root has turned by 90°, so along is (0, 1) and up is (-1, 0). That gives
        // (1, 0) + (0, 1) + (-1.5, 0) = (-0.5, 1).
        Vector2 expected = Vector2(static_cast<float>(x), 0) + along * 1.0f + up * 1.5f;
        Vector3 got = c->transform().position();
        EXPECT_NEAR(got.x, expected.x, kEps) << "move " << x;
        EXPECT_NEAR(got.y, expected.y, kEps) << "move " << x;
        if (x % 2) (void)b->transform().position();
    }
    // b lies 1 along and 1 up from the root, so with the root at the origin its x is cos - sin.
    // After four quarter turns that is 1.
    root->transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(b->transform().position().x, std::cos(root->transform().rotation() * kDeg2Rad) -
                                                 std::sin(root->transform().rotation() * kDeg2Rad), kEps);
}
