// Pose clip events acting on the body, the invisible skeleton, and the small helpers humans are assembled from.
#include "content/blood/blood_templates.h"
#include "creatures/animator_event.h"
#include "creatures/human_scene.h"
#include "creatures/ignore_collision_between_children.h"
#include "creatures/keep_original_scale.h"
#include "creatures/random_color.h"
#include "creatures/rigid_body.h"
#include "platform/render/sprite_renderer.h"
#include <gtest/gtest.h>

using namespace engine;
using namespace Korvane;
using Korvane::testing::HumanScene;
using Korvane::testing::Part;

namespace {

// Exercises the events that pose clips raise, then the helper components humans are built with.
// The event receiver sits on the human's separate pose object, while its effects are read on the
// body parts. Some tests call the receiver directly to control the moment and the argument; one
// plays whole clips with PlayPose and lets them raise the events. The helper tests check which
// colliders ignore one another, how clothes are shaded, which bodies become continuous and how
// marked children hold their size when the parent is scaled.
AnimatorEvent* Events(Human* h) { return h->_pose->GetComponent<AnimatorEvent>(); }

// Velocities after a push, in the air, so nothing but the push moves the body.
struct PushScene : HumanScene {
    PushScene() : HumanScene(false) {
        Physics::SetGravity({0, 0});
        h = Spawn({0, 0});
        Frames();
        // Clears whatever the first frame gave the parts, so a velocity read later is the push
        // alone.
        for (BodyPart* p : h->gameObject().GetComponentsInChildren<BodyPart>()) p->RigidBody->SetVelocity({0, 0});
    }
    // There is no ground contact here, so the flag is set by hand; one foot is enough to allow a
    // push.
    void FootDown() { h->_backFoot->IsTouchingSomething = true; }
    Human* h = nullptr;
};

}  // namespace

TEST(AnimatorEvent, PushesOnlyWithAFootDownAndMirroredWhenFacingLeft) {
    PushScene s;
    BodyPart* chest = Part(s.h, "Chest");
    Events(s.h)->PushY(10);
    EXPECT_FLOAT_EQ(chest->RigidBody->velocity().y, 0) << "both feet free: no push";

    s.FootDown();
    Events(s.h)->PushY(12);
    // The push acts as an impulse, so the speed gained is the push divided by the mass: 12 on a
    // chest of mass 2 would give 6.
    EXPECT_NEAR(chest->RigidBody->velocity().y, 12 / chest->RigidBody->mass(), 1e-4f);
    // The other connected parts are pushed as well, not just the chest.
    for (const auto& p : s.h->ConnectedBodyParts) EXPECT_GT(p->RigidBody->velocity().y, 0) << p->gameObject().name();

    s.h->IsTurnedToLeft = true;
    // The argument is positive for forward; the facing decides the sign in the world.
    Events(s.h)->PushX(30);
    EXPECT_NEAR(chest->RigidBody->velocity().x, -30 / chest->RigidBody->mass(), 1e-4f) << "facing left: toward -x";
}

TEST(AnimatorEvent, TornOffSegmentsAreNotPushed) {
    PushScene s;
    BodyPart* shin = Part(s.h, "ShinBack");
    shin->TearOff();
    // Clears any speed the tearing itself gave the shin before the push is tried.
    shin->RigidBody->SetVelocity({0, 0});
    s.FootDown();
    Events(s.h)->PushY(12);
    EXPECT_FLOAT_EQ(shin->RigidBody->velocity().y, 0);
}

TEST(AnimatorEvent, FreezeTextForcesInfluenceForItsTime) {
    struct Case { const char* text; float time, influence; };
    // The text is seconds, a dash, then influence. In "0.5-0.2-9" the third piece changes neither
    // value.
    for (auto [text, time, influence] : {Case{"1.5-0.3", 1.5f, 0.3f}, {"0.5-0.2-9", 0.5f, 0.2f}, {"2-1", 2, 1}}) {
        HumanScene s;
        Human* h = s.Spawn();
        s.Frames();
        Events(h)->FreezeBodyPartsInfluence(text);
        for (const auto& p : h->ConnectedBodyParts) {
            EXPECT_TRUE(p->HasForcedInfluence) << text;
            EXPECT_FLOAT_EQ(p->ForcedInfluence, influence) << text;
        }
        // Checks fall 0.1 s either side of the end: for 1.5 s, still forced at 1.4 and free at
        // 1.6.
        s.Seconds(time - 0.1);
        EXPECT_TRUE(h->ConnectedBodyParts[3]->HasForcedInfluence) << text << " still forced";
        s.Seconds(0.2);
        EXPECT_FALSE(h->ConnectedBodyParts[3]->HasForcedInfluence) << text << " over";
    }
}

TEST(AnimatorEvent, ClipEventsReachTheBodyAndPlayPoseRestoresTheTurning) {
    HumanScene s;
    Human* h = s.Spawn({0, 0});
    s.Seconds(0.5);
    h->PlayPose("Lie");   // the lying clip stops both turns at its start
    // Lets the events at the start of the clip be raised.
    s.Frames(2);
    EXPECT_FALSE(h->RotatePoseToSurface);
    EXPECT_FALSE(h->RotatePoseToHipsOrNonTornOffPart);
    h->PlayPose("Idle");
    // No frame runs in between, so PlayPose itself turns both back on rather than an event in the
    // idle clip.
    EXPECT_TRUE(h->RotatePoseToSurface);
    EXPECT_TRUE(h->RotatePoseToHipsOrNonTornOffPart);

    h->PlayPose("Faint");   // knocks itself out part way through
    s.Seconds(0.5);
    EXPECT_FALSE(h->ConnectedBodyParts[0]->CopyPoseReferenceRotation);
    EXPECT_TRUE(h->HasEmptyPose());
}

TEST(PoseGhost, SkeletonDrawingsAreInvisible) {
    HumanScene s;
    Human* h = s.Spawn();
    s.Frames();
    std::vector<SpriteRenderer*> bones = h->_pose->GetComponentsInChildren<SpriteRenderer>(true);
    // Guards the loop below, which would pass on an empty list.
    ASSERT_GE(bones.size(), 15u);
    for (SpriteRenderer* bone : bones) EXPECT_FLOAT_EQ(bone->color.a, 0);
}

// ---- assembly helpers ----

TEST(IgnoreCollisionBetweenChildren, HumanNeverCollidesWithItselfButDoesWithOthersUntilTold) {
    HumanScene s;
    Human* a = s.Spawn({0, 0});
    Human* b = s.Spawn({3, 0});
    s.Frames();
    Collider* chestA = Part(a, "Chest")->GetComponent<Collider>();
    EXPECT_TRUE(Physics::GetIgnoreCollision(chestA, Part(a, "UpperArmFront")->GetComponent<Collider>()));
    Collider* chestB = Part(b, "Chest")->GetComponent<Collider>();
    EXPECT_FALSE(Physics::GetIgnoreCollision(chestA, chestB));
    // Given the other human's root object, the call reaches the colliders of the parts beneath it;
    // the undo below does the same.
    a->IgnoreCollisionWith(&b->gameObject());
    EXPECT_TRUE(Physics::GetIgnoreCollision(chestA, chestB));
    a->UnIgnoreCollisionWith(&b->gameObject());
    EXPECT_FALSE(Physics::GetIgnoreCollision(chestA, chestB));
}

TEST(RandomColor, HumansGetTheirOwnClothesDarkerOnTheFarSide) {
    HumanScene s;
    Human* a = s.Spawn({0, 0});
    Human* b = s.Spawn({3, 0});
    auto color = [](Human* h, const char* part) {
        return Part(h, part)->GetComponentInChildren<SpriteRenderer>()->color;
    };
    // The shade step between layers, bounded so that it darkens visibly without swallowing the
    // colour.
    const float d = a->GetComponent<RandomColor>()->_difference;
    EXPECT_GT(d, 0);
    EXPECT_LT(d, 0.5f);
    for (Human* h : {a, b}) {
        // Arms sit one step either side of the chest. With a step of 0.1 and a chest channel of
        // 0.4, the front arm has 0.5 and the back arm 0.3, two steps apart. Legs and feet differ
        // by one step only.
        Color front = color(h, "UpperArmFront"), middle = color(h, "Chest"), back = color(h, "UpperArmBack");
        EXPECT_NEAR(front.r - middle.r, d, 1e-5f);
        EXPECT_NEAR(front.g - back.g, 2 * d, 1e-5f);
        EXPECT_NEAR(color(h, "ThighFront").b - color(h, "ThighBack").b, d, 1e-5f);
        EXPECT_NEAR(color(h, "FootFront").r - color(h, "FootBack").r, d, 1e-5f);
        // Darkening leaves the alpha alone.
        EXPECT_FLOAT_EQ(back.a, 1);
    }
    Color ca = color(a, "Chest"), cb = color(b, "Chest");
    EXPECT_TRUE(ca.r != cb.r || ca.g != cb.g || ca.b != cb.b) << "two humans, two shirts";
}

TEST(RigidBodyHelper, BulletMakesBodiesContinuousOnlyThoseThereAtCreation) {
    HumanScene s(false);
    GameObject* root = GameObject::Create("Thing");
    GameObject* child = s.AddBox("Part", {0, 0}, {1, 1});
    // Attached before the helper wakes, so this child is among the bodies it changes.
    child->transform().SetParent(&root->transform());
    root->SetActive(false);
    // Two classes are called RigidBody and both namespaces are open, hence the full names. The
    // flag is set while the object is inactive because the helper acts on it at creation.
    root->AddComponent<Korvane::RigidBody>()->IsBullet = true;
    root->SetActive(true);
    EXPECT_EQ(child->GetComponent<engine::RigidBody>()->collisionDetectionMode(), CollisionDetectionMode::Continuous);
    // Joins after the helper has done its work and keeps the default mode.
    GameObject* late = s.AddBox("Late", {2, 0}, {1, 1});
    late->transform().SetParent(&root->transform());
    EXPECT_EQ(late->GetComponent<engine::RigidBody>()->collisionDetectionMode(), CollisionDetectionMode::Discrete);

    GameObject* plain = s.AddBox("Plain", {4, 0}, {1, 1});
    plain->AddComponent<Korvane::RigidBody>();
    EXPECT_EQ(plain->GetComponent<engine::RigidBody>()->collisionDetectionMode(), CollisionDetectionMode::Discrete);
}

TEST(KeepOriginalScale, ScalingAnObjectKeepsMarkedChildrenAtTheirSize) {
    HumanScene s(false);
    GameObject* parent = GameObject::Create("Parent");
    GameObject* marked = GameObject::Create("Marked", &parent->transform());
    // This scale is set before the first scaling of the parent, so 0.5 is the size to keep.
    marked->transform().SetLocalScale({0.5f, 0.5f, 1});
    marked->AddComponent<KeepOriginalScale>();
    GameObject* plain = GameObject::Create("Plain", &parent->transform());

    // The marked child's local scale becomes 0.5 / 2 = 0.25, and 2 * 0.25 gives back 0.5 in the
    // world.
    ExtensionMethods::ScaleBypassChildren(parent, {2, 2});
    EXPECT_FLOAT_EQ(parent->transform().localScale().x, 2);
    EXPECT_FLOAT_EQ(marked->transform().lossyScale().x, 0.5f) << "the marked child keeps its world size";
    EXPECT_FLOAT_EQ(marked->transform().lossyScale().y, 0.5f);
    EXPECT_FLOAT_EQ(plain->transform().lossyScale().x, 2) << "others grow with the parent";

    // Both are flat in depth now; in the plane they still take what is put on them where it is put.
    GameObject* held = GameObject::Create("Held");
    held->transform().SetPosition({1, 1, 0});
    // Re-parenting in place has to undo the parent's scale, and a depth scale of zero cannot be
    // divided by. In the plane, world position 1 under a scale of 0.5 becomes local position 2.
    ASSERT_TRUE(held->transform().SetParent(&marked->transform()));
    EXPECT_NEAR(held->transform().position().x, 1, 1e-5f) << "re-parented under the kept-size child in place";
    EXPECT_NEAR(held->transform().position().y, 1, 1e-5f);
    parent->AddComponent<Splatter>()->AddSplat(BloodTemplates::Splats().front(), {0.5f, 0.25f});
    // The newest stain is at the back of the shared list.
    GameObject* stain = Splatter::SplatsTotal->back().get();
    EXPECT_EQ(stain->transform().parent(), &parent->transform());
    EXPECT_NEAR(stain->transform().position().x, 0.5f, 1e-5f) << "a stain lands where the scaled object was struck";
    EXPECT_NEAR(stain->transform().position().y, 0.25f, 1e-5f);

    // The quotient comes from the original size, 0.5 / -2 = -0.25, not from the 0.25 left by the
    // previous scaling, which would shrink the child with repeated calls.
    ExtensionMethods::ScaleBypassChildren(parent, {-2, 2});
    EXPECT_FLOAT_EQ(marked->transform().localScale().x, -0.25f) << "under a mirrored parent the quotient is negative";
    EXPECT_FLOAT_EQ(marked->transform().lossyScale().x, 0.5f) << "so the marked child keeps its size and facing";
    EXPECT_FLOAT_EQ(marked->transform().localScale().y, 0.25f);
    // Leaving the parent with the world transform kept turns the world scale of 0.5 into the local
    // one.
    marked->transform().SetParent(nullptr, true);
    EXPECT_FLOAT_EQ(marked->transform().localScale().x, 0.5f) << "and comes out of the group whole";
}
