// The medkit's bandage: a stroke across bleeding humans closes every segment it crosses and lays one bandage on each
// bleeding spot with a tearing sound, and a stroke that starts on the interface or while a finger drags something
// does nothing.
#include "core/audio.h"
#include "core/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/sprite_renderer.h"
#include "tools/editing_scene.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

using namespace engine;
using namespace Korvane;
using Korvane::testing::EditingScene;
using Korvane::testing::Part;

namespace {

struct MedkitScene : EditingScene {
    MedkitScene() {
        auto* audio = GameObject::Create("Audio")->AddComponent<Audio>();
        audio->_group = GameObject::Create("Sounds");
        panel = Open<MedkitPanel>(BuildMedkitPanel);
        panel->ChooseBandage();
    }

    static void Wound(BodyPart* part) {
        part->AddOpenWound(&part->gameObject(), Vector2(part->transform().position()));
    }

    // Bleeding emitters that belong to the segment itself.
    static std::vector<Blood*> OwnEmitters(BodyPart* part) {
        std::vector<Blood*> own;
        for (Blood* b : part->gameObject().GetComponentsInChildren<Blood>())
            if (b->_hingeJointBreaker.get() == part) own.push_back(b);
        return own;
    }

    int Bandages() const {
        int n = 0;
        for (GameObject* go : Scene::Active()->AllObjects()) n += go->IsAlive() && go->name() == "Bandage(Clone)";
        return n;
    }

    MedkitPanel* panel = nullptr;
};

}  // namespace

TEST(MedkitPanel, AStrokeAcrossTwoBleedingHumansStopsBothAndBandagesEveryBleedingSpot) {
    MedkitScene s;
    Human* a = s.Spawn({-1, 0});
    Human* b = s.Spawn({1, 0});
    s.Seconds(0.8);
    BodyPart* thighA = Part(a, "ThighFront");
    BodyPart* thighB = Part(b, "ThighFront");
    MedkitScene::Wound(thighA);
    MedkitScene::Wound(thighA);   // two bleeding spots on one segment
    MedkitScene::Wound(thighB);
    s.Frames(10);
    ASSERT_EQ(MedkitScene::OwnEmitters(thighA).size(), 2u);
    const float bloodA = a->CurrentBlood;
    s.Frames(10);
    ASSERT_LT(a->CurrentBlood, bloodA) << "bleeding";

    // A level stroke at thigh height from left of both to right of both.
    const float y = thighA->transform().position().y;
    s.MouseDown({-3, y});
    s.Frames();
    EXPECT_TRUE(MedkitPanel::IsApplyingBandage);
    EXPECT_TRUE(Korvane::Camera::AnyToolBusy()) << "the view holds still under a stroke";
    EXPECT_FALSE(s.panel->BandageMessageTip->activeSelf());
    s.MouseMove({3, y});
    s.Frames();
    EXPECT_TRUE(s.panel->_bandageLine->enabled()) << "the stroke is drawn";
    EXPECT_NEAR(s.panel->_bandageLine->GetPosition(1).x, 3, 1e-3f);
    s.MouseUp();
    s.Frames();
    EXPECT_FALSE(MedkitPanel::IsApplyingBandage);
    EXPECT_FALSE(s.panel->_bandageLine->enabled());

    EXPECT_EQ(thighA->_openWoundsCount, 0);
    EXPECT_EQ(thighB->_openWoundsCount, 0);
    for (BodyPart* thigh : {thighA, thighB})
        for (Blood* blood : MedkitScene::OwnEmitters(thigh))
            EXPECT_FALSE(blood->_particleSystem->isEmitting()) << thigh->Creature->gameObject().name();
    EXPECT_EQ(s.panel->bandagesPlaced(), 3) << "one per bleeding spot";
    EXPECT_EQ(s.Bandages(), 3);
    int tears = 0;
    for (const Audio::Request& r : Audio::Instance->recentRequests()) tears += r.clip == "bandage_tear";
    EXPECT_EQ(tears, 3) << "a tearing sound for each";

    GameObject* bandage = s.panel->lastBandage();
    ASSERT_NE(bandage, nullptr);
    EXPECT_EQ(bandage->transform().parent(), &thighB->GetComponent<SpriteRenderer>()->transform())
        << "laid on the segment's drawing";
    EXPECT_LE(std::abs(Mathf::DeltaAngle(0, bandage->transform().rotation())), 45.01f) << "at a slant";

    const float after = a->CurrentBlood;
    s.Seconds(1);
    EXPECT_FLOAT_EQ(a->CurrentBlood, after) << "no more blood is lost";
}

// A stroke across a segment without a bleeding emitter closes its wounds and lays no bandage; one that starts on
// the interface, or while a finger drags something, does nothing.
TEST(MedkitPanel, StrokesThatBandageNothing) {
    MedkitScene s;
    Human* h = s.Spawn({0, 0});
    s.Seconds(0.8);
    BodyPart* shin = Part(h, "ShinBack");
    shin->_blood = 0;
    MedkitScene::Wound(shin);   // counted, but nothing left to bleed
    ASSERT_EQ(shin->_openWoundsCount, 1);
    const float y = shin->transform().position().y;
    s.Drag({-2, y}, {2, y});
    EXPECT_EQ(shin->_openWoundsCount, 0);
    EXPECT_EQ(s.panel->bandagesPlaced(), 0);
    EXPECT_FALSE(s.panel->BandageRaycastHits.empty());

    BodyPart* thigh = Part(h, "ThighFront");
    MedkitScene::Wound(thigh);
    // From the chest (the finger drags the human): no stroke.
    s.Drag(Vector2(Part(h, "Chest")->transform().position()), {2, thigh->transform().position().y});
    EXPECT_EQ(thigh->_openWoundsCount, 1);
    EXPECT_FALSE(MedkitPanel::IsApplyingBandage);

    // The bandage put away: no stroke either.
    s.panel->ChooseBandage();
    EXPECT_FALSE(s.panel->IsUsingBandage);
    s.Seconds(1);
    const float ty = thigh->transform().position().y;
    s.Drag({-2, ty}, {2, ty});
    EXPECT_EQ(thigh->_openWoundsCount, 1);
}
