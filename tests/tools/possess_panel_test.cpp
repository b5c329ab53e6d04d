// The editing tool for one object: picking what the grabber took (never a human), floating while picked, the
// protected joints, turning, scaling and freezing, copying into an independent object, the use and flip buttons, and
// an object removed in the middle of an edit.
#include "content/art/editing_art.h"
#include "items/usable.h"
#include "platform/physics/joint.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/text.h"
#include "tools/edit_limits.h"
#include "tools/editing_scene.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace engine;
using namespace Korvane;
using Korvane::testing::EditingScene;

namespace {

// Something with a use action that counts its uses and flips.
struct Gadget : Usable {
    int uses = 0, flips = 0;
    void Use() override { ++uses; }
    void Flip() override {
        Usable::Flip();
        ++flips;
    }
};

// Holds a reference to another part of its own object, to see where a copy's references point.
struct Link : Component {
    Ref<GameObject> other;
};

struct EditScene : EditingScene {
    EditScene() { panel = Open<PossessPanel>(BuildEditPanel); }

    // A crate with a drawing, in the air at `at`.
    GameObject* Crate(Vector2 at) {
        GameObject* crate = AddBox("Crate", at, {0.8f, 0.8f});
        crate->AddComponent<SpriteRenderer>()->sprite = Korvane::Art::BandageStrip();
        return crate;
    }

    // Picks by pressing on the object and letting go at once, as a player does.
    void Pick(GameObject* go) { Tap(Vector2(go->transform().position())); }

    PossessPanel* panel = nullptr;
};

}  // namespace

TEST(PossessPanel, APickedObjectFloatsAndFallsOnceTheEditEnds) {
    EditScene s;
    GameObject* crate = s.Crate({0, 3});
    s.Frames();
    s.Pick(crate);
    ASSERT_EQ(s.panel->PossessedObject.get(), crate);
    EXPECT_TRUE(s.panel->WorldCanvas->activeSelf());
    EXPECT_FALSE(s.panel->Message->activeSelf()) << "the hint goes with the first pick";
    auto* body = crate->GetComponent<engine::RigidBody>();
    EXPECT_FLOAT_EQ(body->gravityScale(), 0);
    const float y = crate->transform().position().y;
    s.Seconds(1);
    EXPECT_NEAR(crate->transform().position().y, y, 0.05f) << "floats while picked";
    EXPECT_FLOAT_EQ(body->angularVelocity(), 0);

    s.panel->gameObject().SetActive(false);
    EXPECT_FLOAT_EQ(body->gravityScale(), 1);
    EXPECT_FALSE(s.panel->WorldCanvas->activeSelf());
    s.Seconds(1);
    EXPECT_LT(crate->transform().position().y, y - 1) << "falls once the panel closes";
}

TEST(PossessPanel, AHumanIsNeverPicked) {
    EditScene s;
    Human* h = s.Spawn({0, 0});
    s.Seconds(0.5);
    s.Tap(Vector2(Korvane::testing::Part(h, "Chest")->transform().position()));
    EXPECT_EQ(s.panel->PossessedObject.get(), nullptr);
    EXPECT_FALSE(s.panel->WorldCanvas->activeSelf());
    EXPECT_TRUE(s.panel->Message->activeSelf());
}

// The first joint of each body cannot break while the object is picked, and breaks as it did once it is let go; a
// second joint of the same body is not protected.
TEST(PossessPanel, TheFirstJointOfEachBodyHoldsWhilePicked) {
    EditScene s;
    GameObject* crate = s.Crate({0, 3});
    GameObject* anchor = s.AddBox("Anchor", {0, 5}, {0.3f, 0.3f}, BodyType::Kinematic);
    Ref<DistanceJoint> first = crate->AddComponent<DistanceJoint>();
    first->SetConnectedBody(anchor->GetComponent<engine::RigidBody>());
    first->SetBreakForce(50);
    // A second joint that takes none of a pull downward: a slide up and down.
    Ref<SliderJoint> second = crate->AddComponent<SliderJoint>();
    second->SetAutoConfigureAngle(false);
    second->SetAngle(90);
    second->SetBreakForce(70000);
    s.Frames();
    s.Pick(crate);
    EXPECT_EQ(first->breakForce(), Physics::kInfinity);
    EXPECT_FLOAT_EQ(second->breakForce(), 70000);

    // Hauled down far harder than the joint could bear.
    auto* body = crate->GetComponent<engine::RigidBody>();
    auto haul = [&] {
        for (int i = 0; i < 10; ++i) {
            body->AddForce({0, -3000});
            s.Frames();
        }
    };
    haul();
    EXPECT_TRUE(first) << "holds while picked";
    s.panel->gameObject().SetActive(false);
    EXPECT_FLOAT_EQ(first->breakForce(), 50);
    haul();
    EXPECT_FALSE(first) << "breaks once let go";
}

// A copy is an independent object exactly where the picked one is: its inner joint joins its own parts, its
// references point into it, nothing ties it to what the original was tied to, it falls, and its joints break as the
// original's did before the pick.
TEST(PossessPanel, ACopyIsAnIndependentObjectOfItsOwnParts) {
    EditScene s;
    GameObject* crate = s.Crate({0, 3});
    GameObject* lid = s.AddBox("Lid", {0, 3.5f}, {0.8f, 0.2f});
    lid->transform().SetParent(&crate->transform(), true);
    Ref<HingeJoint> hinge = lid->AddComponent<HingeJoint>();
    hinge->SetConnectedBody(crate->GetComponent<engine::RigidBody>());
    hinge->SetBreakForce(900);
    GameObject* post = s.AddBox("Post", {2, 3}, {0.2f, 0.2f}, BodyType::Kinematic);
    auto* tie = crate->AddComponent<DistanceJoint>();
    tie->SetConnectedBody(post->GetComponent<engine::RigidBody>());
    crate->AddComponent<Link>()->other = lid;
    crate->transform().SetLocalScale({1.5f, 1.5f, 1});
    s.Frames();
    s.Pick(crate);
    ASSERT_EQ(s.panel->PossessedObject.get(), crate);

    s.panel->Copy();
    GameObject* copy = s.panel->lastCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, crate);
    EXPECT_EQ(copy->transform().parent(), nullptr);
    EXPECT_NEAR(Vector2::Distance(Vector2(copy->transform().position()), Vector2(crate->transform().position())), 0, 1e-4f);
    EXPECT_NEAR(copy->transform().lossyScale().x, 1.5f, 1e-4f);
    Transform* copyLid = copy->transform().Find("Lid");
    ASSERT_NE(copyLid, nullptr);
    EXPECT_EQ(copy->GetComponent<Link>()->other.get(), &copyLid->gameObject()) << "its reference points at its own lid";
    auto* copyHinge = copyLid->gameObject().GetComponent<HingeJoint>();
    ASSERT_NE(copyHinge, nullptr);
    EXPECT_EQ(copyHinge->connectedBody().get(), copy->GetComponent<engine::RigidBody>()) << "joined to its own body";
    EXPECT_FLOAT_EQ(copyHinge->breakForce(), 900) << "the break force it had before the pick";
    EXPECT_EQ(hinge->breakForce(), Physics::kInfinity) << "the original stays protected";
    EXPECT_EQ(copy->GetComponent<DistanceJoint>(), nullptr) << "not tied to the original's post";
    EXPECT_FLOAT_EQ(copy->GetComponent<engine::RigidBody>()->gravityScale(), 1);

    // It starts inside the picked object, which pushes it out as it falls; the picked object is only jostled.
    const float y = crate->transform().position().y;
    s.Seconds(1.5);
    EXPECT_LT(copy->transform().position().y, y - 1.5f) << "the copy falls";
    EXPECT_NEAR(crate->transform().position().y, y, 1.0f) << "the picked object keeps floating";
}

// Turning runs at the set speed in the physics steps, and at once while paused; scaling keeps to its range; freezing
// is kept after the edit ends.
TEST(PossessPanel, TurningScalingAndFreezing) {
    EditScene s;
    GameObject* crate = s.Crate({0, 3});
    s.Frames();
    s.Pick(crate);
    auto* body = crate->GetComponent<engine::RigidBody>();
    for (int i = 0; i < 30; ++i) {
        s.panel->IncreaseAngle();
        s.Frames();
    }
    EXPECT_TRUE(s.panel->UseFixedAngle);
    // Half a second at 90 degrees a second, taken up by the physics steps there were in it.
    EXPECT_GT(body->rotation(), 30);
    EXPECT_LT(body->rotation(), 46);

    Time::SetTimeScale(0);
    const float paused = crate->transform().rotation();
    s.panel->DecreaseAngle();
    EXPECT_NEAR(Mathf::DeltaAngle(crate->transform().rotation(), paused - 1.5f), 0, 0.01f) << "paused: turned at once";
    Time::SetTimeScale(1);

    for (int i = 0; i < 600; ++i) {
        s.panel->ScaleDown();
        s.Frames();
    }
    EXPECT_FLOAT_EQ(crate->transform().localScale().x, EditLimits::kMinScale);
    for (int i = 0; i < 600; ++i) {
        s.panel->ScaleUp();
        s.Frames();
    }
    EXPECT_FLOAT_EQ(crate->transform().localScale().y, EditLimits::kMaxScale);

    s.panel->FreezeUnfreeze();
    EXPECT_TRUE(s.panel->IsFrozen);
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(s.panel->FreezeButtonText->text(), "Thaw");
    s.panel->gameObject().SetActive(false);
    const float y = crate->transform().position().y;
    s.Seconds(0.5);
    EXPECT_NEAR(crate->transform().position().y, y, 1e-3f) << "frozen in mid-air after the edit";
    EXPECT_FLOAT_EQ(body->gravityScale(), 1);
}

TEST(PossessPanel, TheUseButtonComesOnlyForThingsUsableWithoutAHuman) {
    for (bool alone : {false, true}) {
        EditScene s;
        GameObject* gun = s.Crate({0, 3});
        auto* gadget = gun->AddComponent<Gadget>();
        gadget->IsUsableWithoutCreature = alone;
        s.Frames();
        s.Pick(gun);
        EXPECT_EQ(s.panel->UseButton->activeSelf(), alone);
        s.panel->Use();
        EXPECT_EQ(gadget->uses, 1);
        s.panel->Flip();
        EXPECT_EQ(gadget->flips, 1);
        EXPECT_TRUE(gadget->IsFlipped);
        EXPECT_FLOAT_EQ(gun->transform().localScale().x, -1) << "flipped by its scale";
    }
    EditScene s;
    GameObject* crate = s.Crate({0, 3});
    s.Frames();
    s.Pick(crate);
    s.panel->Flip();
    EXPECT_FLOAT_EQ(crate->transform().localScale().x, 1) << "nothing to flip without a use action";
}

// The picked object removed by anything else during the frame: the panel lets go, and the buttons are hidden before
// the frame is drawn.
TEST(PossessPanel, AnObjectRemovedMidEditTakesTheButtonsWithItTheSameFrame) {
    EditScene s;
    GameObject* crate = s.Crate({0, 3});
    s.Frames();
    s.Pick(crate);
    ASSERT_TRUE(s.panel->WorldCanvas->activeSelf());
    struct Remover : Component {
        Ref<GameObject> victim;
        void Update() override {
            if (victim) Destroy(victim.get());
        }
    };
    GameObject::Create("Remover")->AddComponent<Remover>()->victim = crate;
    s.Frames();
    EXPECT_EQ(s.panel->PossessedObject.get(), nullptr);
    EXPECT_EQ(s.panel->PossessedRigidBody.get(), nullptr);
    EXPECT_FALSE(s.panel->WorldCanvas->activeSelf());
    s.panel->Copy();
    s.panel->ScaleUp();
    s.panel->FreezeUnfreeze();
    s.Frames();
    EXPECT_EQ(s.panel->lastCopy(), nullptr) << "nothing to act on, nothing done";
}

TEST(PossessPanel, TheOpenPanelIsKnownToOthers) {
    EditScene s;
    EXPECT_EQ(PossessPanel::Instance.get(), s.panel);
    EXPECT_TRUE(PossessPanel::IsOpen());
    s.panel->gameObject().SetActive(false);
    EXPECT_FALSE(PossessPanel::IsOpen()) << "guns recoil again";
}
