#include "physics_fixture.h"
#include "platform/physics/records.h"
#include "recorder.h"

using namespace physics_test;

TEST(Bodies, BoxComesToRestOnTheGround) {
    PhysicsFixture f;
    f.Ground({0, 0}, {20, 1});
    RigidBody* box = f.Box({0.3f, 3});
    f.Step(150);
    // Ground top at 0.5, box half height 0.5; Box2D keeps a skin of about 0.01 between them.
    EXPECT_NEAR(Pos(box).y, 1.0f, 0.03f);
    EXPECT_NEAR(Pos(box).x, 0.3f, 1e-3f);
    EXPECT_NEAR(Mathf::DeltaAngle(0, box->transform().rotation()), 0, 0.1f);
    EXPECT_LT(box->velocity().magnitude(), 0.05f);
    EXPECT_EQ(box->position(), Pos(box));
    EXPECT_EQ(Physics::BodyCount(), 1);
}

TEST(Bodies, MovingAParentTeleportsTheBodiesBelowIt) {
    PhysicsFixture f;
    GameObject* root = GameObject::Create("Root");
    RigidBody* a = f.Box({0, 5}, {0.5f, 0.5f}, 0, "A", &root->transform());
    RigidBody* b = f.Box({2, 5}, {0.5f, 0.5f}, 0, "B", &root->transform());
    f.Step(10);
    Vector2 fallenA = Pos(a);
    Vector2 velocity = a->velocity();
    root->transform().SetPosition({100, 50, 0});
    // At once: the bodies, their shapes and queries all see the new place.
    EXPECT_NEAR(a->position().x, fallenA.x + 100, 1e-4f);
    EXPECT_NEAR(a->position().y, fallenA.y + 50, 1e-4f);
    EXPECT_EQ(Physics::OverlapPoint(Pos(b)), b->GetComponent<Collider>());
    // A teleport keeps the velocity; the bodies fall on from there.
    EXPECT_EQ(a->velocity(), velocity);
    f.Step();
    EXPECT_LT(Pos(a).y, fallenA.y + 50);
    EXPECT_NEAR(Pos(b).x - Pos(a).x, 2, 1e-4f);
    // Turning the parent carries them round it.
    root->transform().SetRotation(90);
    Vector2 relative = Pos(b) - Pos(a);
    EXPECT_NEAR(relative.x, 0, 1e-3f);
    EXPECT_NEAR(relative.y, 2, 1e-3f);
    EXPECT_NEAR(a->rotation(), 90, 1e-3f);
    // Moves of objects without physics in between (a stain, a pose bone) neither hide nor fake a move.
    GameObject* stain = GameObject::Create("Stain");
    Vector2 before = a->position();
    stain->transform().Translate({1, 0, 0});
    EXPECT_EQ(a->position(), before);
    root->transform().Translate({0, 3, 0});
    stain->transform().Translate({1, 0, 0});
    EXPECT_NEAR(a->position().y, before.y + 3, 1e-4f) << "read after an unwatched move that followed the real one";
    EXPECT_NEAR(b->position().y, Pos(b).y, 1e-4f);
}

TEST(Bodies, AllFrozenBodyHoldsUnderAFallingLoad) {
    PhysicsFixture f;
    RigidBody* shelf = f.Box({0, 2}, {3, 0.2f}, 0, "Shelf");
    shelf->SetConstraints(RigidbodyConstraints::FreezeAll);
    RigidBody* load = f.Box({1, 6}, {1, 1}, 0, "Load");   // off centre: it would tip the shelf
    load->SetMass(500);
    shelf->AddForce({0, -1e6f}, ForceMode::Impulse);   // nothing pushes it
    shelf->SetVelocity({3, 3});
    f.Step(150);
    EXPECT_EQ(Pos(shelf), Vector2(0, 2));
    EXPECT_EQ(shelf->rotation(), 0);
    EXPECT_NEAR(Pos(load).y, 2.6f, 0.03f);   // resting on the shelf
    EXPECT_EQ(shelf->velocity(), Vector2{});
    // Thawed, the load pushes it down.
    shelf->SetConstraints(RigidbodyConstraints::None);
    f.Step(20);
    EXPECT_LT(Pos(shelf).y, 1.5f);
}

TEST(Bodies, APushRightAfterABodyIsMadeMovesIt) {
    // A bullet copied from a template is fired in the same call: its push must not wait for the mass.
    PhysicsFixture f;
    Physics::SetGravity({0, 0});
    GameObject* stored = Templates::Create("Bullet");
    stored->AddComponent<RigidBody>()->SetMass(0.002f);
    stored->AddComponent<CircleCollider>()->SetRadius(0.02f);
    RigidBody* bullet = Instantiate(*stored, Vector3(0, 0, 0), 0)->GetComponent<RigidBody>();
    bullet->AddForce({0.1f, 0}, ForceMode::Impulse);
    EXPECT_NEAR(bullet->velocity().x, 50, 0.01f);
    RigidBody* box = f.Box({5, 0});
    box->AddForceAtPosition({0, 2}, {5, 0}, ForceMode::Impulse);
    EXPECT_NEAR(box->velocity().y, 2, 0.01f);
}

TEST(Bodies, PartialConstraintsFreezeOnlyTheirMotion) {
    struct Case {
        RigidbodyConstraints constraints;
        bool xMoves, yMoves, turns;
    };
    const Case cases[] = {
        {RigidbodyConstraints::FreezePositionX, false, true, true},
        {RigidbodyConstraints::FreezePositionY, true, false, true},
        {RigidbodyConstraints::FreezeRotation, true, true, false},
        {RigidbodyConstraints::FreezePosition, false, false, true},
    };
    for (const Case& c : cases) {
        PhysicsFixture f;
        RigidBody* body = f.Box({0, 3});
        body->SetConstraints(c.constraints);
        body->SetGravityScale(0);
        for (int i = 0; i < 30; ++i) {
            body->AddForceAtPosition({10, 10}, Pos(body) + Vector2{0.5f, -0.5f});
            f.Step();
        }
        int k = static_cast<int>(c.constraints);
        EXPECT_EQ(std::fabs(Pos(body).x) > 0.1f, c.xMoves) << "constraints " << k;
        EXPECT_EQ(std::fabs(Pos(body).y - 3) > 0.1f, c.yMoves) << "constraints " << k;
        EXPECT_EQ(std::fabs(Mathf::DeltaAngle(0, body->rotation())) > 1, c.turns) << "constraints " << k;
    }
}

TEST(Bodies, MoveRotationReachesTheAngleByTheEndOfTheStep) {
    PhysicsFixture f;
    RigidBody* free = f.Box({0, 50}, {1, 0.2f}, 350, "Free");
    free->SetAngularDrag(2);   // damping must not keep it short of the angle
    free->MoveRotation(30);    // by the shorter arc: +40°
    f.Step();
    EXPECT_NEAR(free->rotation(), 30, 0.05f);
    EXPECT_GT(free->angularVelocity(), 0);
    // A kinematic body stops at the angle; a moved position is reached as well.
    RigidBody* lift = f.Box({5, 0}, {1, 1}, 0, "Lift");
    lift->SetBodyType(BodyType::Kinematic);
    lift->MovePosition({5, 1});
    lift->MoveRotation(-20);
    f.Step();
    EXPECT_NEAR(Pos(lift).y, 1, 1e-4f);
    EXPECT_NEAR(lift->rotation(), 340, 0.01f);
    f.Step();
    EXPECT_NEAR(Pos(lift).y, 1, 1e-4f);
    EXPECT_EQ(lift->velocity(), Vector2{});
    // Joints still act on a driven body: a hinged link turned toward 90° swings on its pin, not its centre.
    RigidBody* link = f.Box({10.5f, 5}, {1, 0.2f}, 0, "Link");
    link->SetGravityScale(0);
    auto* pin = link->gameObject().AddComponent<HingeJoint>();
    pin->SetAnchor({-0.5f, 0});
    f.Step();
    for (int i = 0; i < 20; ++i) {
        link->MoveRotation(90);
        f.Step();
    }
    EXPECT_NEAR(link->rotation(), 90, 2);
    EXPECT_NEAR(Pos(link).x, 10, 0.05f);
    EXPECT_NEAR(Pos(link).y, 5.5f, 0.05f);
}

TEST(Bodies, ADrivenTurnThatChangesNothingLetsTheBodySleep) {
    // A box lying flat on the ground, turned every step toward an angle: to the angle it lies at, it falls asleep
    // and stays asleep; a real turn wakes it (from its sleep, too) and is carried out.
    struct Case {
        const char* what;
        float aim;        // degrees
        bool sleeps;
    };
    for (Case c : {Case{"the angle it lies at", 0, true}, Case{"ten degrees", 10, false}}) {
        PhysicsFixture f;
        f.Ground();
        RigidBody* box = f.Box({0, 1}, {1, 1}, 0, "Box");
        f.Step(60);
        ASSERT_TRUE(box->IsSleeping()) << c.what;
        for (int i = 0; i < 60; ++i) {
            box->MoveRotation(c.aim);
            f.Step();
        }
        EXPECT_EQ(box->IsSleeping(), c.sleeps) << c.what;
        EXPECT_NEAR(Mathf::DeltaAngle(c.aim, box->rotation()), 0, 1) << c.what;
    }
}

TEST(Bodies, IgnoredPairsPassThroughAndLiveContactsEnd) {
    PhysicsFixture f;
    GameObject* ground = f.Ground();
    auto* groundLog = ground->AddComponent<Recorder>();
    RigidBody* resting = f.Box({-3, 1}, {1, 1}, 0, "Resting");
    RigidBody* other = f.Box({3, 1}, {1, 1}, 0, "Other");
    f.Step(30);
    ASSERT_EQ(groundLog->Count("enter"), 2);
    Collider* g = ground->GetComponent<Collider>();
    Physics::IgnoreCollision(resting->GetComponent<Collider>(), g);
    EXPECT_TRUE(Physics::GetIgnoreCollision(g, resting->GetComponent<Collider>()));
    f.Step(30);
    EXPECT_EQ(groundLog->Count("exit"), 1);
    EXPECT_EQ(groundLog->First("exit")->other, resting->GetComponent<Collider>());
    EXPECT_LT(Pos(resting).y, 0);   // falling through
    EXPECT_NEAR(Pos(other).y, 1, 0.03f);   // the other pair still holds
    // Colliding again: it is pushed back out of the ground it overlaps.
    resting->transform().SetPosition({-3, 0.6f, 0});
    resting->SetVelocity({});
    Physics::IgnoreCollision(resting->GetComponent<Collider>(), g, false);
    EXPECT_FALSE(Physics::GetIgnoreCollision(g, resting->GetComponent<Collider>()));
    f.Step(60);
    EXPECT_NEAR(Pos(resting).y, 1, 0.05f);
    EXPECT_EQ(groundLog->Count("enter"), 3);
    // The layer matrix works the same way.
    other->gameObject().SetLayer(8);
    Physics::IgnoreLayerCollision(0, 8);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 0));
    f.Step(30);
    EXPECT_LT(Pos(other).y, 0);
}

TEST(Bodies, CollidersIgnoredAmongThemselvesActAsEveryPairIgnored) {
    // Four colliders a, b, c, d; after each story, exactly the pairs listed ignore each other.
    struct Case {
        const char* what;
        void (*story)(std::vector<Collider*>& c);
        std::vector<std::pair<int, int>> ignored;
    };
    const Case cases[] = {
        {"a group of three", [](auto& c) { Physics::IgnoreCollisionAmong({c[0], c[1], c[2]}); },
         {{0, 1}, {0, 2}, {1, 2}}},
        {"one pair let go", [](auto& c) {
             Physics::IgnoreCollisionAmong({c[0], c[1], c[2]});
             Physics::IgnoreCollision(c[2], c[0], false);
         }, {{0, 1}, {1, 2}}},
        {"all let go", [](auto& c) {
             Physics::IgnoreCollisionAmong({c[0], c[1], c[2]});
             Physics::IgnoreCollisionAmong({c[2], c[1], c[0]}, false);
         }, {}},
        {"a member in a second group keeps its first", [](auto& c) {
             Physics::IgnoreCollisionAmong({c[0], c[1]});
             Physics::IgnoreCollisionAmong({c[1], c[2], c[3]});
         }, {{0, 1}, {1, 2}, {1, 3}, {2, 3}}},
        {"a pair beside a group", [](auto& c) {
             Physics::IgnoreCollisionAmong({c[0], c[1], c[1]});
             Physics::IgnoreCollision(c[1], c[3]);
             Physics::IgnoreCollision(c[0], c[1]);
         }, {{0, 1}, {1, 3}}},
        {"a member leaving", [](auto& c) {
             Physics::IgnoreCollisionAmong({c[0], c[1], c[2], c[3]});
             Destroy(&c[3]->gameObject());
             c.pop_back();
         }, {{0, 1}, {0, 2}, {1, 2}}},
    };
    for (const Case& k : cases) {
        PhysicsFixture f;
        std::vector<Collider*> c;
        for (int i = 0; i < 4; ++i) c.push_back(f.Box({3.0f * static_cast<float>(i), 0})->GetComponent<Collider>());
        k.story(c);
        f.Step();
        for (size_t i = 0; i < c.size(); ++i)
            for (size_t j = i + 1; j < c.size(); ++j) {
                bool want = std::find(k.ignored.begin(), k.ignored.end(), std::pair<int, int>(int(i), int(j))) !=
                            k.ignored.end();
                EXPECT_EQ(Physics::GetIgnoreCollision(c[i], c[j]), want) << k.what << ": " << i << "-" << j;
                EXPECT_EQ(Physics::GetIgnoreCollision(c[j], c[i]), want) << k.what << ": " << j << "-" << i;
            }
    }
    // In the world: a group dropped onto one another falls through itself onto the floor, and a pair let go
    // stands on each other again.
    PhysicsFixture f;
    f.Ground({0, 0}, {20, 1});
    RigidBody* low = f.Box({0, 1}, {1, 1}, 0, "Low");
    RigidBody* high = f.Box({0, 2.2f}, {1, 1}, 0, "High");
    Collider* lowCollider = low->GetComponent<Collider>();
    Collider* highCollider = high->GetComponent<Collider>();
    Physics::IgnoreCollisionAmong({lowCollider, highCollider});
    f.Step(60);
    EXPECT_NEAR(Pos(high).y, 1, 0.05f) << "through the lower box";
    high->transform().SetPosition({0, 2.2f, 0});
    Physics::IgnoreCollision(lowCollider, highCollider, false);
    f.Step(60);
    EXPECT_NEAR(Pos(high).y, 2, 0.05f) << "on the lower box";
}

TEST(Bodies, AnIgnoredPairGoesWithTheColliderThatLeaves) {
    // A gun ignores every shot it fires; the shots go, and what the gun keeps of them must go too, or a long
    // fight fills its lists. The pairs that stay still hold.
    PhysicsFixture f;
    RigidBody* gun = f.Box({0, 0}, {1, 0.3f}, 0, "Gun");
    gun->SetGravityScale(0);
    Collider* grip = gun->GetComponent<Collider>();
    Collider* hand = f.Box({0, 0.2f}, {0.3f, 0.3f}, 0, "Hand")->GetComponent<Collider>();
    Physics::IgnoreCollision(grip, hand);
    for (int shot = 0; shot < 200; ++shot) {
        RigidBody* bullet = f.Ball({0.2f, 0}, 0.05f, "Bullet");
        Physics::IgnoreCollision(grip, bullet->GetComponent<Collider>());
        f.Step();
        Destroy(&bullet->gameObject());
        f.Step();
    }
    const physics_detail::ColliderRuntime* record = physics_detail::Runtimes::Of(*grip);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->ignoredWith.size(), 1u) << "the hand alone";
    EXPECT_TRUE(Physics::GetIgnoreCollision(grip, hand));
    // Leaving, the hand takes its pair with it from the gun's side too.
    Destroy(&hand->gameObject());
    f.Step();
    EXPECT_TRUE(record->ignoredWith.empty());
}

TEST(Bodies, ScaleChangesRebuildShapesInPlaceAndKeepContacts) {
    PhysicsFixture f;
    GameObject* ground = f.Ground();
    auto* log = ground->AddComponent<Recorder>();
    RigidBody* box = f.Box({0, 1}, {1, 1});
    f.Step(30);
    ASSERT_EQ(log->Count("enter"), 1);
    for (int i = 1; i <= 20; ++i) {
        box->transform().SetLocalScale({1 - i * 0.02f, 1, 1});
        f.Step();
    }
    // Narrowing debris keeps touching the floor: its shape is edited, not made again (which would end and begin
    // the contact every frame).
    EXPECT_EQ(log->Count("enter"), 1);
    EXPECT_EQ(log->Count("exit"), 0);
    EXPECT_NEAR(box->GetComponent<Collider>()->bounds().size().x, 0.6f, 1e-3f);
    // Shrunk in height too, it settles lower.
    box->transform().SetLocalScale({0.6f, 0.6f, 1});
    f.Step(40);
    EXPECT_NEAR(Pos(box).y, 0.5f + 0.3f, 0.03f);
    EXPECT_NEAR(box->mass(), 1, 1e-5f);   // a set mass stays what it was set to
}

TEST(Bodies, CollidersBelongToTheNearestBodyAboveThemAsTheTreeChanges) {
    PhysicsFixture f;
    f.Ground();
    RigidBody* cart = f.Box({0, 3}, {1, 0.5f}, 0, "Cart");
    GameObject* crate = f.Ground({4, 3}, {0.5f, 0.5f}, "Crate");   // scenery: hangs in the air
    EXPECT_EQ(cart->attachedColliderCount(), 1);
    // Put under the cart, the crate's collider becomes part of the cart's body and falls with it.
    crate->transform().SetParent(&cart->transform());
    EXPECT_EQ(cart->attachedColliderCount(), 2);
    EXPECT_EQ(crate->GetComponent<Collider>()->attachedRigidbody(), cart);
    f.Step(60);
    EXPECT_LT(Pos(crate).y, 2);
    EXPECT_NEAR(Pos(crate).x - Pos(cart).x, 4, 0.05f);
    // Taken out again it is scenery once more, where it is now.
    crate->transform().SetParent(nullptr);
    EXPECT_EQ(cart->attachedColliderCount(), 1);
    Vector2 left = Pos(crate);
    f.Step(30);
    EXPECT_EQ(Pos(crate), left);
    EXPECT_EQ(Physics::OverlapPoint(left), crate->GetComponent<Collider>());
    // A body added to scenery takes the colliders below it; removing it gives them back to the world.
    GameObject* shelf = f.Ground({-4, 4}, {1, 0.2f}, "Shelf");
    GameObject* book = f.Ground({-4, 4.3f}, {0.2f, 0.4f}, "Book");
    book->transform().SetParent(&shelf->transform());
    auto* shelfBody = shelf->AddComponent<RigidBody>();
    EXPECT_EQ(shelfBody->attachedColliderCount(), 2);
    f.Step(30);
    EXPECT_LT(Pos(book).y, 3.5f);
    Destroy(shelfBody);
    EXPECT_EQ(Physics::BodyCount(), 1);
    Vector2 rest = Pos(book);
    f.Step(10);
    EXPECT_EQ(Pos(book), rest);
}

TEST(Bodies, AJointWaitsForItsConnectedBody) {
    PhysicsFixture f;
    GameObject* post = GameObject::Create("Post");
    post->SetActive(false);   // its body joins the world only when it is switched on
    post->transform().SetPosition({0, 5, 0});
    auto* postBody = post->AddComponent<RigidBody>();
    postBody->SetBodyType(BodyType::Kinematic);
    post->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f});
    RigidBody* ball = f.Ball({1, 5}, 0.2f);
    auto* hinge = ball->gameObject().AddComponent<HingeJoint>();
    hinge->SetAutoConfigureConnectedAnchor(false);
    hinge->SetAnchor({0, 0});
    hinge->SetConnectedAnchor({1, 0});
    hinge->SetConnectedBody(postBody);
    f.Step(5);
    EXPECT_FALSE(hinge->isInWorld());
    EXPECT_LT(Pos(ball).y, 5);   // nothing holds it yet
    post->SetActive(true);
    f.Step(60);
    EXPECT_TRUE(hinge->isInWorld());
    EXPECT_LT(Vector2::Distance(Pos(ball), {1, 5}), 0.02f);   // pulled back onto the pin
}

TEST(Bodies, BodiesLeavingInAnyOrderLeaveTheRestWhole) {
    PhysicsFixture f;
    f.Ground();
    // Boxes come and go in a scrambled order, between syncs and steps: the ones left are all still in the world,
    // each found where it lies and falling.
    std::vector<RigidBody*> boxes;
    for (int i = 0; i < 24; ++i) boxes.push_back(f.Box({i * 1.5f - 18, 4}, {0.5f, 0.5f}));
    int left = 24;
    for (int round = 0; round < 3; ++round) {
        for (int i = round; i < static_cast<int>(boxes.size()); i += 5)
            if (boxes[(i * 7) % boxes.size()]) {
                Destroy(&boxes[(i * 7) % boxes.size()]->gameObject());
                boxes[(i * 7) % boxes.size()] = nullptr;
                --left;
            }
        boxes.push_back(f.Box({20.0f + round * 1.5f, 4}, {0.5f, 0.5f}));
        ++left;
        f.Step(2);
        EXPECT_EQ(Physics::BodyCount(), left) << "round " << round;
    }
    f.Step(30);
    for (RigidBody* box : boxes) {
        if (!box) continue;
        EXPECT_LT(Pos(box).y, 3.5f) << box->transform().position().x;
        EXPECT_EQ(Physics::OverlapPoint(Pos(box)), box->GetComponent<Collider>()) << box->transform().position().x;
    }
}

TEST(Bodies, ABodyThatGoesHandsWhatHungOnItToTheBodyAboveIt) {
    PhysicsFixture f;
    f.Ground();
    // A cart carries a crate body, which carries a bulb body, a lamp (a collider) and a hinge; a second body on
    // the cart's own object waits behind its first.
    RigidBody* cart = f.Box({0, 3}, {2, 0.5f}, 0, "Cart");
    cart->SetInterpolation(Interpolation::Interpolate);
    RigidBody* crate = f.Box({0, 4}, {0.5f, 0.5f}, 0, "Crate", &cart->transform());
    RigidBody* bulb = f.Box({-0.2f, 4.8f}, {0.1f, 0.1f}, 0, "Bulb", &crate->transform());
    GameObject* lamp = f.Ground({0.2f, 4.8f}, {0.2f, 0.2f}, "Lamp");
    lamp->transform().SetParent(&crate->transform());
    auto* hinge = lamp->AddComponent<HingeJoint>();
    RigidBody* post = f.Box({3, 6}, {0.2f, 0.2f}, 0, "Post");
    post->SetBodyType(BodyType::Kinematic);
    hinge->SetConnectedBody(post);
    // What each record holds on to, as the world keeps it.
    auto owner = [](const physics_detail::BodyRuntime* b) { return b ? b->owner : nullptr; };
    auto host = [&] { return owner(physics_detail::Runtimes::Of(*lamp->GetComponent<Collider>())->host); };
    auto own = [&] { return owner(physics_detail::Runtimes::Of(*hinge)->own); };
    auto above = [&] { return owner(physics_detail::Runtimes::Of(*bulb)->parent); };
    f.Step(2);
    EXPECT_EQ(host(), crate);
    EXPECT_EQ(own(), crate);
    EXPECT_EQ(above(), crate);

    Destroy(crate);
    f.Step(2);
    EXPECT_EQ(host(), cart);
    EXPECT_EQ(own(), cart);
    EXPECT_EQ(above(), cart);
    EXPECT_TRUE(hinge->isInWorld());
    EXPECT_EQ(Physics::BodyCount(), 3);

    auto* spare = cart->gameObject().AddComponent<RigidBody>();
    f.Step();
    Destroy(cart);
    f.Step(2);
    EXPECT_EQ(host(), spare);
    EXPECT_EQ(own(), spare);
    EXPECT_EQ(above(), spare);
    EXPECT_TRUE(hinge->isInWorld());
    EXPECT_EQ(Physics::BodyCount(), 3);
}
