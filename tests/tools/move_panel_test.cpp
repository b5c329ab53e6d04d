// The area move tool: what a rectangle selects, where moved, turned and scaled objects land, the scale's range and
// the selection's reach, objects removed while selected, and closing the panel.
#include "core/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/rect_transform.h"
#include "tools/edit_limits.h"
#include "tools/editing_scene.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace engine;
using namespace Korvane;
using Korvane::testing::EditingScene;

namespace {

struct MoveScene : EditingScene {
    MoveScene() { panel = Open<MovePanel>(BuildMovePanel); }

    // Drags a selection rectangle from one corner to the other.
    void Select(Vector2 a, Vector2 b) { Drag(a, b); }

    // Calls a handle's operation every frame while "held" with the pointer at `at` (as its press-and-hold button
    // does).
    void Hold(void (MovePanel::*operation)(), int frames, Vector2 at = {0, 0}) {
        MouseMove(at);
        for (int i = 0; i < frames; ++i) {
            Frames();
            (panel->*operation)();
        }
        Frames();
    }

    bool Selected(const GameObject* root) const {
        for (const MovePanel::SelectedPair& pair : panel->SelectedPairs)
            if (pair.root.get() == root) return true;
        return false;
    }

    MovePanel* panel = nullptr;
};

bool Simulated(GameObject* root) {
    for (engine::RigidBody* body : root->GetComponentsInChildren<engine::RigidBody>(true))
        if (!body->simulated()) return false;
    return true;
}

}  // namespace

// Only whole objects are selected: a rectangle that takes in part of a human selects all of it; one over empty
// space, or a tap without a drag, selects nothing and the hint stays.
TEST(MovePanel, ARectangleSelectsWholeObjectsOrNothing) {
    struct Case {
        const char* what;
        Vector2 a, b;
        bool human, crate;
    };
    for (const Case& c : {Case{"the human's legs only", {-0.6f, 0.05f}, {0.6f, 0.5f}, true, false},
                          Case{"the legs and the crate", {-0.6f, 0.05f}, {3.0f, 0.5f}, true, true},
                          Case{"empty sky", {-3, 3}, {3, 4}, false, false},
                          Case{"a tap on the crate", {2.0f, 0.4f}, {2.0f, 0.4f}, false, false}}) {
        MoveScene s;
        Human* h = s.Spawn({0, 0});
        GameObject* crate = s.AddBox("Crate", {2, 0.4f}, {0.8f, 0.8f});
        s.Seconds(0.5);
        // A press on the crate would grab it rather than start a rectangle.
        LeftPanel::GrabToolSelected = false;
        s.Select(c.a, c.b);
        EXPECT_EQ(s.Selected(&h->gameObject()), c.human) << c.what;
        EXPECT_EQ(s.Selected(crate), c.crate) << c.what;
        EXPECT_EQ(Simulated(&h->gameObject()), !c.human) << c.what << ": selected bodies are frozen";
        EXPECT_EQ(s.panel->_selectAreaMessage->activeSelf(), !c.human && !c.crate) << c.what;
        EXPECT_EQ(s.panel->WorldCanvas->activeSelf(), c.human || c.crate) << c.what << ": the handles";
        EXPECT_EQ(s.panel->selectorInstance(), nullptr) << c.what << ": the rubber band is gone";
        EXPECT_FALSE(MovePanel::IsUsingSelector);
        if (c.human) {
            EXPECT_EQ(h->transform().parent(), &s.panel->createdParent()->transform()) << "carried by the group";
            for (BodyPart* p : h->gameObject().GetComponentsInChildren<BodyPart>())
                EXPECT_EQ(p->GetComponent<SpriteRenderer>()->material.shader(), s.panel->SelectionMaterial.shader())
                    << p->gameObject().name() << " is tinted";
        }
    }
}

TEST(MovePanel, TheCameraHoldsStillWhileTheRectangleIsDrawn) {
    MoveScene s;
    s.MouseDown({-2, 2});
    s.Frames();
    s.MouseMove({2, 3});
    s.Frames();
    EXPECT_TRUE(MovePanel::IsUsingSelector);
    EXPECT_TRUE(Korvane::Camera::AnyToolBusy());
    ASSERT_NE(s.panel->selectorInstance(), nullptr);
    EXPECT_NEAR(s.panel->selectorInstance()->transform().localScale().x, 4, 1e-3f) << "the band spans to the finger";
    EXPECT_NEAR(s.panel->selectorInstance()->transform().localScale().y, -1, 1e-3f);
    // Closing the panel in the middle of a drag takes the band with it and frees the view.
    s.panel->gameObject().SetActive(false);
    EXPECT_FALSE(MovePanel::IsUsingSelector);
    EXPECT_FALSE(Korvane::Camera::AnyToolBusy());
    s.Frames();
    EXPECT_EQ(s.scene().Find("Selector(Clone)"), nullptr);
}

// A crate moved up, turned a quarter and scaled to twice its size lands where the handles put it and collides with
// the floor again once released.
TEST(MovePanel, MovedTurnedAndScaledObjectsLandWhereTheHandlesPutThemAndCollideAgain) {
    MoveScene s;
    GameObject* crate = s.AddBox("Crate", {0, 0.5f}, {1, 1});
    s.Seconds(0.5);
    s.Select({-1, 0.05f}, {1, 1.2f});
    ASSERT_TRUE(s.Selected(crate));
    const Vector2 start = Vector2(crate->transform().position());

    // Pressed off the middle and dragged 3 up: the group follows the finger without jumping to it.
    s.MouseDown({0.4f, 0.9f});
    s.Frames();
    s.panel->Move();
    for (int i = 1; i <= 10; ++i) {
        s.MouseMove({0.4f, 0.9f + 0.3f * i});
        s.Frames();
        s.panel->Move();
    }
    s.MouseUp();
    s.Frames(2);
    EXPECT_NEAR(crate->transform().position().x, start.x, 1e-3f);
    EXPECT_NEAR(crate->transform().position().y, start.y + 3, 1e-3f);

    s.Hold(&MovePanel::IncreaseAngle, 120);   // two seconds at 45 degrees a second
    EXPECT_NEAR(Mathf::DeltaAngle(crate->transform().rotation(), 90), 0, 1.5f);
    s.Hold(&MovePanel::ScaleUp, 60);          // one second: one scale unit more
    EXPECT_NEAR(crate->transform().lossyScale().x, 2, 0.03f);
    EXPECT_NEAR(s.panel->selectionRect().size.x, 3, 0.03f) << "the rectangle grows by as much";

    const Vector3 placed = crate->transform().position();
    s.panel->ReleasePairs();
    EXPECT_EQ(crate->transform().parent(), nullptr);
    EXPECT_TRUE(Simulated(crate));
    EXPECT_NEAR(crate->transform().position().y, placed.y, 1e-3f) << "released where it was left";
    EXPECT_NEAR(crate->transform().lossyScale().x, 2, 0.03f) << "at its new size";
    EXPECT_EQ(s.scene().Find("Transform Parent"), nullptr);
    s.Seconds(2.5);
    EXPECT_NEAR(crate->transform().position().y, 1, 0.05f) << "a crate now 2 across rests on the floor";
}

// The free corner pushed past the opposite edge mirrors the group; a human in it keeps its size and facing, and comes
// out whole.
TEST(MovePanel, AHumanKeepsItsSizeInAScaledOrMirroredGroup) {
    MoveScene s;
    Human* h = s.Spawn({0, 0});
    GameObject* crate = s.AddBox("Crate", {1.5f, 0.4f}, {0.8f, 0.8f});
    s.Seconds(0.5);
    const Vector3 size = h->transform().lossyScale();   // each human is made a little larger or smaller
    s.Select({-0.6f, 0.05f}, {2.2f, 0.6f});
    ASSERT_TRUE(s.Selected(&h->gameObject()) && s.Selected(crate));

    const Vector2 corner = Vector2(s.panel->selectionRect().max());
    s.MouseDown(corner);
    s.Frames();
    s.panel->FreeTransform();
    EXPECT_NEAR(s.panel->createdParent()->transform().localScale().x, 1, 1e-4f) << "pressing alone changes nothing";
    for (int i = 1; i <= 20; ++i) {
        s.MouseMove(corner - Vector2{0.15f * i, 0});
        s.Frames();
        s.panel->FreeTransform();
    }
    s.MouseUp();
    s.Frames();
    EXPECT_LT(s.panel->createdParent()->transform().localScale().x, 0) << "3 units left of the corner: mirrored";
    EXPECT_LT(crate->transform().lossyScale().x, 0);
    EXPECT_NEAR(h->transform().lossyScale().x, size.x, 1e-4f) << "the human keeps its size and facing";
    EXPECT_NEAR(h->transform().lossyScale().y, size.y, 1e-4f);
    s.panel->ReleasePairs();
    EXPECT_NEAR(h->transform().localScale().x, size.x, 1e-4f);
    EXPECT_NEAR(h->transform().localScale().y, size.y, 1e-4f);
}

// Scaling stops at a tenth and at ten times; nudges and drags keep the selection within reach of the play area.
TEST(MovePanel, ScaleStaysInItsRangeAndTheSelectionWithinReach) {
    MoveScene s;
    GameObject* crate = s.AddBox("Crate", {0, 0.5f}, {1, 1});
    s.Seconds(0.3);
    s.Select({-1, 0.05f}, {1, 1.2f});
    ASSERT_TRUE(s.Selected(crate));
    Transform& group = s.panel->createdParent()->transform();

    s.Hold(&MovePanel::ScaleDown, 120);
    EXPECT_FLOAT_EQ(group.localScale().x, EditLimits::kMinScale);
    EXPECT_FLOAT_EQ(group.localScale().y, EditLimits::kMinScale);
    EXPECT_GT(crate->transform().lossyScale().x, 0) << "never through zero by steps";
    s.MouseDown(Vector2(s.panel->selectionRect().max()));
    s.Frames();
    s.panel->FreeTransform();
    s.MouseMove({400, 300});
    s.Frames();
    s.panel->FreeTransform();
    s.MouseUp();
    s.Frames();
    EXPECT_FLOAT_EQ(group.localScale().x, EditLimits::kMaxScale);
    EXPECT_FLOAT_EQ(group.localScale().y, EditLimits::kMaxScale);

    for (int i = 0; i < 5; ++i) {
        s.panel->MoveX(1e7f);
        s.panel->MoveY(-1e7f);
        s.panel->MoveX(std::nanf(""));
        s.Frames();
    }
    EXPECT_FLOAT_EQ(s.panel->selectionRect().center.x, EditLimits::kReach.max.x);
    EXPECT_FLOAT_EQ(s.panel->selectionRect().center.y, EditLimits::kReach.min.y);
    EXPECT_FLOAT_EQ(group.position().x, EditLimits::kReach.max.x) << "the objects went as far as the rectangle";
    EXPECT_TRUE(s.panel->MoveButtons->activeSelf());
    for (const Ref<Transform>* handle : {&s.panel->ReleaseButton, &s.panel->FreeTransformButton})
        EXPECT_TRUE((*handle)->position().IsFinite());
}

// An object removed while selected leaves the selection; with the last one removed the handles go the same frame,
// before anything is drawn.
TEST(MovePanel, ObjectsRemovedWhileSelectedTakeTheirHandlesWithThem) {
    MoveScene s;
    GameObject* a = s.AddBox("A", {-1, 0.4f}, {0.8f, 0.8f});
    GameObject* b = s.AddBox("B", {1, 0.4f}, {0.8f, 0.8f});
    s.Seconds(0.3);
    s.Select({-2, 0.05f}, {2, 1});
    ASSERT_EQ(s.panel->SelectedPairs.size(), 2u);

    Destroy(a);
    s.Frames();
    EXPECT_EQ(s.panel->SelectedPairs.size(), 1u);
    EXPECT_TRUE(s.panel->WorldCanvas->activeSelf()) << "the other is still selected";

    // Removed by another component during the frame's updates: the panel's late step lets go before drawing.
    struct Remover : Component {
        Ref<GameObject> victim;
        void Update() override {
            if (victim) Destroy(victim.get());
        }
    };
    GameObject::Create("Remover")->AddComponent<Remover>()->victim = b;
    s.Frames();
    EXPECT_TRUE(s.panel->SelectedPairs.empty());
    EXPECT_FALSE(s.panel->WorldCanvas->activeSelf());
    EXPECT_FALSE(s.panel->MoveButtons->activeSelf());
    EXPECT_EQ(s.panel->createdParent(), nullptr);
}

// Closing the panel lets go of the selection: the objects fall from where they were left with their own materials.
TEST(MovePanel, ClosingThePanelReleasesTheSelection) {
    MoveScene s;
    GameObject* crate = s.AddBox("Crate", {0, 0.5f}, {1, 1});
    auto* sprite = crate->AddComponent<SpriteRenderer>();
    const ShaderPtr own = sprite->material.shader();
    s.Seconds(0.3);
    s.Select({-1, 0.05f}, {1, 1.2f});
    ASSERT_TRUE(s.Selected(crate));
    EXPECT_NE(sprite->material.shader(), own);
    s.panel->MoveY(200);   // one frame's nudge
    s.Frames();
    const float lifted = crate->transform().position().y;
    EXPECT_GT(lifted, 0.8f);

    s.panel->gameObject().SetActive(false);
    EXPECT_EQ(sprite->material.shader(), own);
    EXPECT_TRUE(Simulated(crate));
    EXPECT_FALSE(s.panel->WorldCanvas->activeSelf());
    s.Seconds(1.5);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f) << "fell back to the floor";
}
