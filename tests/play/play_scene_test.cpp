// The play scene as it is built: it opens at rest, nothing thrown leaves the world, and whatever falls out of the
// bottom of it is removed.
#include "content/game.h"
#include "content/play_scene.h"
#include "content/props.h"
#include "creatures/body_part.h"
#include "creatures/human.h"
#include "core/button_sound_player.h"
#include "platform/input/input_feed.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/input/raw_input.h"
#include "platform/render/camera.h"
#include "creatures/rotate_to_surface.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "persistence/options_panel.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include "platform/services/service_settings.h"
#include "platform/services/services.h"
#include "support/scene_fixture.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <string>

using namespace engine;
using namespace Korvane;
using Korvane::testing::SceneFixture;

namespace {

struct PlaySceneFixture : SceneFixture {
    PlaySceneFixture() {
        FreshStore();
        // Played as a player outside the consent regions, so no consent dialog covers the scene.
        ServiceSettings settings = ServiceSettings::Get();
        settings.consentRequired = false;
        ServiceSettings::Set(settings);
        // Loaded as a run of the game loads it: built whole, then every component is created and enabled together.
        RegisterGame();
        scene().Load(PlayScene::kName);
        Frames(2);   // the first human is placed before the first frame
    }
    // The scene's online services leave their state with the process, as a run of the game hands it back at its end.
    ~PlaySceneFixture() {
        scene().Clear();
        Services::Reset();
        ServiceSettings::Reload();
    }
    Human* FirstHuman() { return Human::All().empty() ? nullptr : Human::All().front(); }
    GameObject* Find(const std::string& name) {
        for (GameObject* go : scene().AllObjects())
            if (go->IsAlive() && go->name() == name && go->transform().parent() == nullptr) return go;
        return nullptr;
    }
};

std::vector<engine::RigidBody*> Segments(Human* h) { return h->gameObject().GetComponentsInChildren<engine::RigidBody>(); }

}  // namespace

TEST(PlayScene, OpensAtRest) {
    PlaySceneFixture s;
    Human* h = s.FirstHuman();
    ASSERT_NE(h, nullptr);
    std::map<std::string, Vector2> start;
    for (const std::string& name : Props::Names()) {
        GameObject* prop = s.Find(name);
        ASSERT_NE(prop, nullptr) << name;
        start[name] = Vector2(prop->transform().position());
    }
    float blood = h->CurrentBlood;
    s.Frames(60);
    for (const std::string& name : Props::Names()) {
        Vector2 now = Vector2(s.Find(name)->transform().position());
        EXPECT_LT((now - start[name]).magnitude(), 0.01f) << name << " lies still where it was placed";
    }
    EXPECT_EQ(h->CurrentBlood, blood) << "nothing struck the first human";
    for (const auto& p : h->ConnectedBodyParts) EXPECT_GT(p->Influence, 0.4f) << p->gameObject().name() << " was hit";
}

// The hardest throw there is: every segment at the physics' top speed (two units a step), straight up, steeply up
// toward either end, and flat out sideways.
TEST(PlayScene, NoThrowLeavesTheWorld) {
    for (Vector2 velocity : {Vector2{0, 100}, Vector2{-35, 93}, Vector2{35, 93}, Vector2{100, 5}}) {
        PlaySceneFixture s;
        Human* h = s.FirstHuman();
        ASSERT_NE(h, nullptr);
        for (engine::RigidBody* body : Segments(h)) body->SetVelocity(velocity);
        Bounds2 reach{{0, 0}, {0, 0}};
        for (int i = 0; i < 150; ++i) {
            s.Frames();
            for (engine::RigidBody* body : Segments(h)) reach.Encapsulate(Vector2(body->transform().position()));
        }
        std::string what = "thrown at (" + std::to_string(velocity.x) + ", " + std::to_string(velocity.y) + ")";
        // At two units a step a body may dig into the roof or a cliff by about that much before it is pushed out.
        EXPECT_GT(reach.min.x, -32) << what;
        EXPECT_LT(reach.max.x, 32) << what;
        EXPECT_LT(reach.max.y, 34) << what << ": the roof stops it";
        for (engine::RigidBody* body : Segments(h)) {
            Vector2 at = Vector2(body->transform().position());
            EXPECT_TRUE(at.x > -30 && at.x < 30 && at.y > -0.5f && at.y < 32)
                << what << ": " << body->gameObject().name() << " ends at (" << at.x << ", " << at.y << ")";
        }
    }
}

TEST(PlayScene, WhatFallsOutOfTheBottomOfTheWorldIsRemoved) {
    PlaySceneFixture s;
    Human* h = s.FirstHuman();
    ASSERT_NE(h, nullptr);
    Ref<GameObject> human(&h->gameObject());
    // Below the ground and falling: a human (with every limb) and a crate; a crate held still under the ground, above
    // the bottom of the world, stays.
    human->transform().SetPosition({0, -40, 0});
    Ref<GameObject> falling(Instantiate(*Props::Template("Crate"), {3, -35, 0}, 0));
    Ref<GameObject> held(Instantiate(*Props::Template("Crate"), {6, -20, 0}, 0));
    held->GetComponent<engine::RigidBody>()->SetBodyType(BodyType::Kinematic);
    s.Frames(30);
    EXPECT_FALSE(human) << "the human is gone";
    EXPECT_TRUE(Human::All().empty());
    EXPECT_FALSE(falling) << "the falling crate is gone";
    EXPECT_TRUE(held) << "the crate above the bottom stays";
}

namespace {

BodyPart* PartNamed(Human* h, const std::string& name) {
    for (BodyPart* p : Scene::Active()->FindObjectsOfType<BodyPart>(true))
        if (p->Creature.get() == h && p->gameObject().name() == name) return p;
    return nullptr;
}

bool Hurt(Human* h) {
    if (h->IsDead) return true;
    for (BodyPart* p : Scene::Active()->FindObjectsOfType<BodyPart>(true))
        if (p->Creature.get() == h && (p->IsBroken || p->IsTornOff)) return true;
    return false;
}

// Up on its feet: head well above the hips, the hips at standing height, a foot on the ground.
bool Standing(Human* h) {
    float head = h->Head->transform().position().y, hips = PartNamed(h, "Hips")->transform().position().y;
    return head - hips > 0.6f && hips > 0.7f && hips < 1.4f && h->AnyFootTouching();
}

}  // namespace

// Thrown about by the pointer, landing every which way (on its back, its front, folded up, by a cliff): every time
// it comes down unhurt, it is standing again within five seconds.
TEST(PlayScene, AnUnhurtHumanThrownAboutStandsUpWithinFiveSeconds) {
    struct Throw {
        const char* by;
        Vector2 lift, flick;   // lifted to, then flicked toward
    };
    const Throw throws[] = {{"Head", {0.5f, 3.2f}, {-3.3f, 2.7f}},      {"Head", {1.3f, 4.2f}, {-1.1f, 5.5f}},
                            {"Head", {-2.2f, 3.6f}, {-8.4f, 6.9f}},     {"ThighFront", {1.5f, 5.5f}, {0.5f, 8.1f}},
                            {"Hips", {-0.6f, 3.3f}, {2.7f, 2.9f}},      {"Chest", {-1.8f, 5.4f}, {0.3f, 6.3f}}};
    int unhurt = 0;
    for (const Throw& t : throws) {
        std::string what = std::string("thrown by the ") + t.by + " toward (" + std::to_string(t.flick.x) + ", " +
                           std::to_string(t.flick.y) + ")";
        PlaySceneFixture s;
        Human* h = s.FirstHuman();
        s.Frames(60);
        Vector2 at = Vector2(PartNamed(h, t.by)->transform().position());
        s.MouseDown(at);
        s.Frames();
        for (int i = 1; i <= 20; ++i) {
            s.MouseMove(Vector2::Lerp(at, t.lift, i / 20.0f));
            s.Frames();
        }
        for (int i = 1; i <= 6; ++i) {
            s.MouseMove(Vector2::Lerp(t.lift, t.flick, i / 6.0f));
            s.Frames();
        }
        s.MouseUp();
        // Down on the ground first (a hand or a foot on it), then up within five seconds, and up for good.
        int frame = 0;
        while (frame < 300 && !(h->AnyLimbTouching() && PartNamed(h, "Hips")->transform().position().y < 1.5f)) {
            s.Frames();
            ++frame;
        }
        int stood = 0;
        for (int i = 0; i < 300 && stood < 30; ++i) {
            s.Frames();
            stood = Standing(h) ? stood + 1 : 0;
        }
        if (Hurt(h)) continue;
        ++unhurt;
        EXPECT_GE(stood, 30) << what << ": still down five seconds after landing";
    }
    EXPECT_GE(unhurt, 4) << "most throws leave it unhurt";
}

namespace {

int Damaged(Human* h, bool torn) {
    int n = 0;
    for (BodyPart* p : Scene::Active()->FindObjectsOfType<BodyPart>(true))
        if (p->Creature.get() == h && (torn ? p->IsTornOff : p->IsBroken)) ++n;
    return n;
}

// Presses at `by`'s place on the human, takes it to `lift` over `frames`, holds it there for `hold` frames, then
// sweeps it on to `to` over `flick` frames and lets go.
void Drag(PlaySceneFixture& s, Human* h, const char* by, Vector2 lift, int frames, int hold, Vector2 to, int flick) {
    Vector2 at = Vector2(PartNamed(h, by)->transform().position());
    s.MouseDown(at);
    s.Frames();
    for (int i = 1; i <= frames; ++i) {
        s.MouseMove(Vector2::Lerp(at, lift, static_cast<float>(i) / static_cast<float>(frames)));
        s.Frames();
    }
    s.Frames(hold);
    for (int i = 1; i <= flick; ++i) {
        s.MouseMove(Vector2::Lerp(lift, to, static_cast<float>(i) / static_cast<float>(flick)));
        s.Frames();
    }
    s.MouseUp();
}

}  // namespace

// What the default options promise, with the human as it is built: picked up and carried about at an ordinary pace
// it keeps every bone and limb; flung hard at a cliff it loses a limb; dropped from under the roof it breaks bones.
TEST(PlayScene, AtTheDefaultsDragsLeaveAHumanWholeAndHardFlingsAndHighFallsDoDamage) {
    for (const char* by : {"Chest", "HandFront", "Head", "FootBack"}) {
        PlaySceneFixture s;
        Human* h = s.FirstHuman();
        s.Frames(60);
        Drag(s, h, by, {-5, 4}, 30, 0, {-2, 3}, 30);   // about ten units a second
        s.Frames(90);
        EXPECT_EQ(Damaged(h, false) + Damaged(h, true), 0) << "carried about by the " << by;
    }
    int tore = 0;
    for (const char* by : {"Chest", "ThighFront", "Hips"}) {
        PlaySceneFixture s;
        Human* h = s.FirstHuman();
        s.Frames(60);
        Drag(s, h, by, {-10, 6}, 30, 30, {30, 7}, 5);   // flung at the right cliff
        s.Frames(120);
        tore += Damaged(h, true) > 0;
    }
    EXPECT_GE(tore, 2) << "of three hard flings";
    int broke = 0;
    for (float angle : {0.0f, 70.0f, 160.0f, 250.0f}) {
        PlaySceneFixture s;
        Human* h = s.FirstHuman();
        h->transform().SetPosition({0, 28, 0});
        h->transform().SetRotation(angle);
        s.Frames(170);
        broke += Damaged(h, false) > 0;
    }
    EXPECT_GE(broke, 1) << "of four falls from just under the roof";
}

TEST(PlayScene, ABarrelDroppedOnTheHeadOfALyingHumanBurstsIt) {
    PlaySceneFixture s;
    Human* h = s.FirstHuman();
    h->transform().SetPosition({0, 0.3f, 0});
    h->transform().SetRotation(90);
    h->Knockout(10);
    s.Frames(60);
    GameObject* head = h->Head.get();
    Vector2 at = Vector2(head->transform().position());
    Instantiate(*Props::Template("Barrel"), {at.x, at.y + 3, 0}, 0);
    s.Frames(60);
    EXPECT_FALSE(head->activeSelf()) << "the head burst";
    EXPECT_TRUE(h->IsDead);
}

TEST(PlayScene, ButtonClicksAreHeardWhileThePlayIsPaused) {
    PlaySceneFixture s;
    ButtonSoundPlayer* clicks = s.scene().FindObjectOfType<ButtonSoundPlayer>();
    ASSERT_NE(clicks, nullptr);
    ASSERT_NE(clicks->audioSource.get(), nullptr);
    AudioMixerGroup* group = clicks->audioSource->outputAudioMixerGroup();
    ASSERT_NE(group, nullptr);
    Time::SetTimeScale(0);
    s.Frames();
    float pitch = 0;
    ASSERT_TRUE(group->GetFloat("Pitch", pitch));
    EXPECT_GT(pitch, 0) << "the clicks' group (" << group->name() << ") does not stall with the game";
    Time::SetTimeScale(1);
}

// Dragging empty sky pans the view from the very frame the press lands: the point of the world that was under the
// pointer when it went down stays under it, move for move.
TEST(PlayScene, ThePanFollowsThePointerFromTheFrameItPresses) {
    PlaySceneFixture s;
    engine::Camera* view = engine::Camera::main();
    ASSERT_NE(view, nullptr);
    const Vector2 sky{2, 6};
    Vector2 at = s.ToScreen(sky);
    InputFeed::MouseMove(at);
    InputFeed::MouseButton(kMouseLeft, true);
    s.Frames();
    for (int i = 1; i <= 4; ++i) {
        at += Vector2{-60, -25};   // the pointer moves on every frame after the press, the first one included
        InputFeed::MouseMove(at);
        s.Frames();
        Vector3 under = view->ScreenToWorldPoint({at.x, at.y, 10});
        EXPECT_NEAR(under.x, sky.x, 0.01f) << "frame " << i;
        EXPECT_NEAR(under.y, sky.y, 0.01f) << "frame " << i;
    }
    s.MouseUp();
    s.Frames();
}

// "Interface size": toward the right end of its slider the interface grows.
TEST(PlayScene, TheInterfaceSizeSliderEnlargesTheInterfaceTowardItsRightEnd) {
    PlaySceneFixture s;
    OptionsPanel* page = s.scene().FindObjectOfType<OptionsPanel>(true);
    ASSERT_NE(page, nullptr);
    Slider* slider = nullptr;
    for (const OptionsPanel::Group& g : page->_slidersGroup)
        if (g.VariableName == "UISizeMultiplier") slider = dynamic_cast<Slider*>(g.UIElement.get());
    ASSERT_NE(slider, nullptr);
    Transform* button = s.Find("Canvas") ? s.Find("Canvas")->transform().Find("Options") : nullptr;
    ASSERT_NE(button, nullptr);
    GameObject* options = &button->gameObject();
    struct Seen { float handleX, buttonWidth; };
    // Set on the open page, taken into the layout when the page closes.
    auto at = [&](float multiplier) {
        page->gameObject().SetActive(true);
        slider->SetValue(multiplier);
        s.Frames();
        Canvas::ForceUpdateCanvases();
        float handle = slider->handleRect->screenRect().center().x;
        page->gameObject().SetActive(false);
        s.Frames();
        Canvas::ForceUpdateCanvases();
        return Seen{handle, options->GetComponent<RectTransform>()->screenRect().width};
    };
    Seen small = at(2), large = at(0.75f);
    EXPECT_GT(large.buttonWidth, small.buttonWidth * 2) << "a multiplier of 0.75 lays out a larger interface than 2";
    EXPECT_GT(large.handleX, small.handleX) << "and its handle stands further right";
}
