#include "physics_fixture.h"

using namespace physics_test;

namespace {
// Static scenery box of `size` at `center`, turned by `degrees`, on `layer`.
Collider* Scenery(Vector2 center, Vector2 size, float degrees = 0, int layer = 0, const char* name = "Block") {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(Vector3(center, 0));
    go->transform().SetRotation(degrees);
    go->SetLayer(layer);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
}
}  // namespace

TEST(Queries, RayDownFindsTheGroundTop) {
    PhysicsFixture f;
    GameObject* ground = f.Ground({0, 0}, {20, 1});
    RaycastHit hit = Physics::Raycast({1, 5}, {0, -1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit.collider->gameObject(), ground);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.point.x, 1, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.fraction, 0.45f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({1, 5}, {0, -1}, 4));   // too short
    EXPECT_FALSE(Physics::Raycast({1, 5}, {0, 1}, 10));   // away from it
}

TEST(Queries, RaycastAllReportsEveryHitNearestFirstWithinTheMask) {
    PhysicsFixture f;
    // Created far-to-near, so the world's own order is not the answer.
    Collider* far = Scenery({9, 0}, {1, 4}, 0, 0, "Far");
    Collider* masked = Scenery({6, 0}, {1, 4}, 0, 8, "Masked");
    Collider* trigger = Scenery({4, 0}, {1, 4}, 0, 0, "Trigger");
    trigger->SetTrigger(true);
    Collider* nearBody = f.Box({2, 0}, {1, 1}, 0, "Near")->GetComponent<Collider>();
    auto all = Physics::RaycastAll({0, 0}, {1, 0}, 20, Physics::kAllLayers);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].collider, nearBody);
    EXPECT_EQ(all[1].collider, trigger);   // queries see triggers
    EXPECT_EQ(all[2].collider, masked);
    EXPECT_EQ(all[3].collider, far);
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].distance, all[i].distance) << i;
    EXPECT_NEAR(all[0].distance, 1.5f, 1e-3f);
    EXPECT_EQ(all[0].rigidbody, nearBody->attachedRigidbody());
    EXPECT_NEAR(all[3].point.x, 8.5f, 1e-3f);
    EXPECT_NEAR(all[3].normal.x, -1, 1e-4f);

    struct Case {
        uint32_t mask;
        QueryTriggers triggers;
        std::vector<Collider*> expected;
    };
    for (const Case& c : {Case{~(1u << 8), QueryTriggers::Include, {nearBody, trigger, far}},
                          Case{Physics::kAllLayers, QueryTriggers::Ignore, {nearBody, masked, far}},
                          Case{1u << 8, QueryTriggers::Include, {masked}}, Case{0, QueryTriggers::Include, {}}}) {
        std::vector<RaycastHit> hits;
        int n = Physics::RaycastAll({0, 0}, {1, 0}, 20, c.mask, hits, c.triggers);
        ASSERT_EQ(size_t(n), c.expected.size()) << "mask " << c.mask;
        for (size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(hits[i].collider, c.expected[i]) << "mask " << c.mask;
        RaycastHit first = Physics::Raycast({0, 0}, {1, 0}, 20, c.mask, c.triggers);
        EXPECT_EQ(first.collider, c.expected.empty() ? nullptr : c.expected[0]) << "mask " << c.mask;
    }
    // The default mask leaves out the "Ignore Raycast" layer, from the moment the layer changes.
    masked->gameObject().SetLayer(2);
    auto byDefault = Physics::RaycastAll({0, 0}, {1, 0}, 20);
    EXPECT_EQ(byDefault.size(), 3u);
    EXPECT_FALSE(Physics::Raycast({5.0f, 0}, {1, 0}, 2));
    EXPECT_EQ(Physics::Raycast({5.0f, 0}, {1, 0}, 2, 1u << 2).collider, masked);
    EXPECT_EQ(Physics::RaycastAll({5.0f, 0}, {1, 0}, 2, 1u << 2).size(), 1u);
}

TEST(Queries, TheFirstHitIsTheNearestOfAllHitsInAClutteredScene) {
    // Overlapping boxes, turned boxes, balls, triggers, a concave outline in several pieces and masked layers;
    // rays from everywhere (many start inside something), in every direction.
    PhysicsFixture f;
    for (int i = 0; i < 40; ++i) {
        float x = static_cast<float>((i * 37) % 23) - 11, y = static_cast<float>((i * 53) % 17) - 8;
        if (i % 3 == 0) {
            f.Ball({x, y}, 0.4f + 0.1f * static_cast<float>(i % 5));
        } else {
            Collider* c = Scenery({x, y}, {1.5f + static_cast<float>(i % 4), 0.6f}, static_cast<float>(i * 29 % 90),
                                  i % 7 == 0 ? 8 : 0);
            if (i % 5 == 0) c->SetTrigger(true);
        }
    }
    GameObject* outline = GameObject::Create("Outline");
    outline->AddComponent<PolygonCollider>()->SetPoints({{-3, -3}, {3, -3}, {3, 3}, {2, 3}, {2, -2}, {-2, -2}, {-2, 3}, {-3, 3}});
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        Vector2 from{static_cast<float>((i * 71) % 29) - 14 + 0.13f, static_cast<float>((i * 43) % 21) - 10 + 0.29f};
        Vector2 dir = Vector2::FromAngle(static_cast<float>(i * 47 % 360));
        uint32_t mask = i % 4 == 0 ? ~(1u << 8) : Physics::kAllLayers;
        QueryTriggers triggers = i % 6 == 0 ? QueryTriggers::Ignore : QueryTriggers::Include;
        auto all = Physics::RaycastAll(from, dir, 12, mask, triggers);
        RaycastHit first = Physics::Raycast(from, dir, 12, mask, triggers);
        ASSERT_EQ(first.collider, all.empty() ? nullptr : all[0].collider) << i;
        if (all.empty()) continue;
        ++hits;
        EXPECT_EQ(first.point, all[0].point) << i;
        EXPECT_EQ(first.normal, all[0].normal) << i;
        EXPECT_EQ(first.fraction, all[0].fraction) << i;
        EXPECT_EQ(first.distance, all[0].distance) << i;
    }
    EXPECT_GT(hits, 100);   // the scene is dense enough for the comparison to mean something
}

TEST(Queries, ARayDoesNotReportTheColliderItStartsIn) {
    // A foot standing on the ground casts down from its own centre: it finds the ground, not itself.
    PhysicsFixture f;
    GameObject* ground = f.Ground({0, 0}, {20, 1});
    RigidBody* foot = f.Box({0, 0.75f}, {0.4f, 0.5f}, 0, "Foot");
    RaycastHit hit = Physics::Raycast(Pos(foot), {0, -1}, 2);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit.collider->gameObject(), ground);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    // Starting inside the ground itself, nothing below is left.
    EXPECT_FALSE(Physics::Raycast({0, 0}, {0, -1}, 5));
    // Upward from inside the ground: the foot above is found.
    EXPECT_EQ(Physics::Raycast({0, 0}, {0, 1}, 5).rigidbody, foot);
}

TEST(Queries, AZeroLengthRayIsAPointQuery) {
    PhysicsFixture f;
    Collider* a = Scenery({0, 0}, {2, 2}, 0, 0, "A");
    Collider* b = f.Ball({0.5f, 0}, 0.6f, "B")->GetComponent<Collider>();
    struct Case {
        Vector2 point, direction;
        float distance;
        std::vector<Collider*> expected;
    };
    for (const Case& c : {Case{{0.8f, 0}, {0, 0}, 5, {a, b}}, Case{{-0.5f, 0}, {0, 0}, 5, {a}},
                          Case{{0.8f, 0}, {1, 0}, 0, {a, b}}, Case{{5, 5}, {0, 0}, 5, {}}}) {
        auto hits = Physics::RaycastAll(c.point, c.direction, c.distance, Physics::kAllLayers);
        ASSERT_EQ(hits.size(), c.expected.size()) << c.point.x;
        for (const RaycastHit& h : hits) {
            EXPECT_NE(std::find(c.expected.begin(), c.expected.end(), h.collider), c.expected.end()) << c.point.x;
            EXPECT_EQ(h.point, c.point);
            EXPECT_EQ(h.distance, 0);
        }
    }
    EXPECT_EQ(Physics::Raycast({-0.5f, 0}, {0, 0}).collider, a);
}

TEST(Queries, OverlapsOfPointCircleBoxAndArea) {
    PhysicsFixture f;
    Collider* box = Scenery({0, 0}, {2, 1}, 0, 0, "Box");
    Collider* tilted = Scenery({5, 0}, {2, 0.2f}, 45, 0, "Tilted");
    Collider* ball = f.Ball({0, 3}, 0.5f, "Ball")->GetComponent<Collider>();
    Collider* hidden = Scenery({-5, 0}, {1, 1}, 0, 9, "Hidden");
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> n;
        for (Collider* c : found) n.push_back(c->gameObject().name());
        std::sort(n.begin(), n.end());
        return n;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(Physics::OverlapPointAll({0.9f, 0.4f})), Names{"Box"});
    EXPECT_EQ(names(Physics::OverlapPointAll({1.1f, 0})), Names{});
    EXPECT_EQ(names(Physics::OverlapPointAll({5.5f, 0.5f})), Names{"Tilted"});   // on the diagonal
    EXPECT_EQ(names(Physics::OverlapPointAll({5.5f, -0.5f})), Names{});         // inside its bounds only
    EXPECT_EQ(names(Physics::OverlapCircleAll({0, 1.5f}, 1.05f)), (Names{"Ball", "Box"}));
    EXPECT_EQ(names(Physics::OverlapCircleAll({0, 1.5f}, 0.9f)), Names{});
    EXPECT_EQ(names(Physics::OverlapBoxAll({0, 1.75f}, {0.2f, 2.6f}, 0)), (Names{"Ball", "Box"}));
    EXPECT_EQ(names(Physics::OverlapBoxAll({1.5f, 1.5f}, {3, 0.1f}, 0)), Names{});
    EXPECT_EQ(names(Physics::OverlapBoxAll({1.5f, 1.5f}, {3, 0.1f}, 45)), Names{"Box"});   // turned, it reaches
    EXPECT_EQ(names(Physics::OverlapAreaAll({6, 6}, {-1, 0.4f})), (Names{"Ball", "Box", "Tilted"}));
    EXPECT_EQ(names(Physics::OverlapAreaAll({-6, -1}, {6, 6}, ~(1u << 9))), (Names{"Ball", "Box", "Tilted"}));
    EXPECT_EQ(names(Physics::OverlapAreaAll({-6, -1}, {6, 6}, Physics::kAllLayers)),
              (Names{"Ball", "Box", "Hidden", "Tilted"}));
    EXPECT_EQ(Physics::OverlapPoint({0, 3}), ball);
    EXPECT_EQ(Physics::OverlapCircle({5, 0}, 0.1f), tilted);
    EXPECT_EQ(Physics::OverlapBox({0, 0}, {0.1f, 0.1f}, 0), box);
    EXPECT_EQ(Physics::OverlapArea({-5.1f, 0}, {-4.9f, 0.1f}, Physics::kAllLayers), hidden);
    EXPECT_EQ(Physics::OverlapArea({-5.1f, 0}, {-4.9f, 0.1f}), hidden);   // layer 9 is in the default mask
    // The collider's own overlap lists what touches its shape, not itself.
    std::vector<Collider*> touching;
    EXPECT_EQ(box->Overlap(touching), 0);
    ball->transform().SetPosition({0, 0.9f, 0});
    EXPECT_EQ(box->Overlap(touching), 1);
    EXPECT_EQ(touching[0], ball);
}

TEST(Queries, ClosestPointIsOnTheSurfaceOrThePointItself) {
    PhysicsFixture f;
    Collider* box = Scenery({0, 0}, {2, 1}, 0, 0, "Box");
    Collider* tilted = Scenery({5, 0}, {2, 2}, 45, 0, "Tilted");
    Collider* ball = f.Ball({0, 5}, 0.5f)->GetComponent<Collider>();
    struct Case {
        Collider* collider;
        Vector2 point, expected;
    };
    for (const Case& c : {Case{box, {1.2f, 0.1f}, {1, 0.1f}},      // 0.2 outside the right side
                          Case{box, {0.3f, -0.7f}, {0.3f, -0.5f}},  // 0.2 below
                          Case{box, {1.2f, 0.7f}, {1, 0.5f}},       // off a corner: the corner
                          Case{box, {0.5f, 0.2f}, {0.5f, 0.2f}},    // inside: itself
                          Case{ball, {0, 6}, {0, 5.5f}},
                          Case{ball, {0.1f, 5}, {0.1f, 5}},
                          Case{tilted, {5, 2}, {5, std::sqrt(2.0f)}}}) {
        Vector2 got = Physics::ClosestPoint(c.point, *c.collider);
        EXPECT_NEAR(got.x, c.expected.x, 1e-4f) << c.collider->gameObject().name() << " " << c.point.x << "," << c.point.y;
        EXPECT_NEAR(got.y, c.expected.y, 1e-4f) << c.collider->gameObject().name() << " " << c.point.x << "," << c.point.y;
    }
    EXPECT_NEAR(box->Distance({1.2f, 0.1f}), 0.2f, 1e-4f);
    EXPECT_EQ(box->Distance({0, 0}), 0);
    // Rounded corners count: a box with an edge radius reaches further.
    auto* rounded = Scenery({0, -5}, {2, 2}, 0, 0, "Rounded")->gameObject().GetComponent<BoxCollider>();
    rounded->SetEdgeRadius(0.25f);
    EXPECT_NEAR(rounded->Distance({1.5f, -5}), 0.25f, 2e-3f);
    EXPECT_TRUE(rounded->OverlapPoint({1.2f, -5}));
    Bounds2 b = rounded->bounds();
    EXPECT_NEAR(b.max.x, 1.25f, 2e-2f);
    // Bounds of a turned box: the square's diagonal.
    Bounds2 tb = tilted->bounds();
    EXPECT_NEAR(tb.max.y, std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(tb.min.x, 5 - std::sqrt(2.0f), 1e-3f);
}

TEST(Queries, SeeChangesMadeThisFrameAtOnce) {
    // No step between the changes and the questions: created, moved, scaled, mirrored and re-parented colliders
    // are found where their objects are now.
    PhysicsFixture f;
    Collider* block = Scenery({0, 0}, {1, 1}, 0, 0, "Block");
    EXPECT_EQ(Physics::OverlapPoint({0.4f, 0}), block);
    block->transform().SetPosition({10, 0, 0});
    EXPECT_FALSE(Physics::OverlapPoint({0.4f, 0}));
    EXPECT_EQ(Physics::OverlapPoint({10.4f, 0}), block);
    block->transform().SetLocalScale({3, 1, 1});
    EXPECT_EQ(Physics::OverlapPoint({11.4f, 0}), block);
    EXPECT_NEAR(Physics::Raycast({20, 0}, {-1, 0}).point.x, 11.5f, 1e-3f);
    // An offset shape mirrored with its object lands on the other side.
    auto* box = block->gameObject().GetComponent<BoxCollider>();
    box->SetOffset({1, 0});
    EXPECT_EQ(Physics::OverlapPoint({13.4f, 0}), block);
    block->transform().SetLocalScale({-3, 1, 1});
    EXPECT_FALSE(Physics::OverlapPoint({13.4f, 0}));
    EXPECT_EQ(Physics::OverlapPoint({6.6f, 0}), block);
    // A body moved under a moved parent.
    GameObject* parent = GameObject::Create("Parent");
    RigidBody* child = f.Box({0, 5}, {1, 1}, 0, "Child", &parent->transform());
    parent->transform().SetPosition({-20, 0, 0});
    EXPECT_EQ(Physics::OverlapPoint({-20, 5}), child->GetComponent<Collider>());
    EXPECT_EQ(child->position(), Vector2(-20, 5));
}

TEST(Queries, ShapeCastsMeetWhatTheirPathCrosses) {
    PhysicsFixture f;
    GameObject* ground = f.Ground({0, 0}, {20, 1});   // top at 0.5
    Collider* post = Scenery({3, 2}, {0.5f, 3}, 0, 8, "Post");   // left face at 2.75
    // A ball of radius 0.5 dropped from 4 meets the ground after 3 units (Box2D stops a skin short).
    RaycastHit down = Physics::CircleCast({0, 4}, 0.5f, {0, -1}, 10);
    ASSERT_TRUE(down);
    EXPECT_EQ(&down.collider->gameObject(), ground);
    EXPECT_NEAR(down.distance, 3, 0.02f);
    EXPECT_NEAR(down.point.y, 0.5f, 0.02f);
    EXPECT_NEAR(down.normal.y, 1, 1e-3f);
    EXPECT_FALSE(Physics::CircleCast({0, 4}, 0.5f, {0, -1}, 2.5f));   // too short
    // Sideways, a thin box passes over the ground and meets the post; the mask can leave the post out.
    std::vector<RaycastHit> hits;
    ASSERT_EQ(Physics::BoxCastAll({0, 2}, {1, 0.2f}, 0, {1, 0}, 10, Physics::kAllLayers, hits), 1);
    EXPECT_EQ(hits[0].collider, post);
    EXPECT_NEAR(hits[0].distance, 2.25f, 0.02f);
    EXPECT_NEAR(hits[0].normal.x, -1, 1e-3f);
    EXPECT_FALSE(Physics::BoxCast({0, 2}, {1, 0.2f}, 0, {1, 0}, 10, ~(1u << 8)));
    // Turned upright, it still meets the post; lowered, it overlaps the ground from the start.
    ASSERT_EQ(Physics::BoxCastAll({0, 2}, {1, 0.2f}, 90, {1, 0}, 10, Physics::kAllLayers, hits), 1);
    EXPECT_EQ(hits[0].collider, post);
    ASSERT_EQ(Physics::BoxCastAll({0, 0.9f}, {1, 0.2f}, 90, {1, 0}, 10, Physics::kAllLayers, hits), 2);
    EXPECT_EQ(&hits[0].collider->gameObject(), ground);
    EXPECT_EQ(hits[0].distance, 0);
    EXPECT_NEAR(hits[0].normal.x, -1, 1e-4f);
    EXPECT_EQ(hits[1].collider, post);
    // No direction: only what the shape overlaps where it stands.
    EXPECT_EQ(Physics::CircleCastAll({0, 0.8f}, 0.5f, {0, 0}, 5, Physics::kAllLayers, hits), 1);
    EXPECT_EQ(Physics::CircleCastAll({0, 4}, 0.5f, {0, 0}, 5, Physics::kAllLayers, hits), 0);
    // Refused input answers nothing.
    EXPECT_FALSE(Physics::CircleCast({0, 4}, std::nanf(""), {0, -1}));
    EXPECT_FALSE(Physics::BoxCast({0, 4}, {1, 1}, 0, {0, -std::numeric_limits<float>::infinity()}));
    EXPECT_TRUE(Physics::CircleCast({0, 4}, 0, {0, -1}));   // a point swept is a ray
}
