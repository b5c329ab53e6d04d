#pragma once
// A headless scene with humans: the shared scene fixture plus a camera, the pointer and the grab tool, a long
// stainable floor, and helpers to place humans from the game's "Human" template and to find their segments.
// Options read at creation are set by the test before it places a human.
#include "content/human/human_template.h"
#include "core/grabber.h"
#include "core/input.h"
#include "creatures/arm.h"
#include "creatures/body_part.h"
#include "creatures/human.h"
#include "creatures/rotate_to_surface.h"
#include "damage/blood.h"
#include "damage/splatter.h"
#include "persistence/options_panel.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include "support/scene_fixture.h"
#include "tools/left_panel.h"
#include <gtest/gtest.h>
#include <string>

namespace Korvane::testing {

// The stored templates go before the program's statics do: the drawings they hold unregister from the renderer
// registry, which static teardown may already have destroyed.
struct ClearTemplatesAtExit : ::testing::Environment {
    void TearDown() override { engine::Templates::Clear(); }
};
inline ::testing::Environment* const kClearTemplatesAtExit =
    ::testing::AddGlobalTestEnvironment(new ClearTemplatesAtExit);

struct HumanScene : SceneFixture {
    // The floor's top lies at y = 0.
    explicit HumanScene(bool withFloor = true) {
        AddMainCamera({0, 1}, 5);
        engine::GameObject::Create("Input")->AddComponent<Input>();
        engine::GameObject::Create("Grabber")->AddComponent<Grabber>();
        LeftPanel::GrabToolSelected = true;
        Human::InstallGrabMarks();   // as the game does where it is put together
        HumanTemplate::Register();
        if (withFloor) {
            floor = AddBox("Ground", {0, -1}, {60, 2}, engine::BodyType::Static);
            floor->SetLayer(engine::Layers::Add("Environment"));
            floor->AddComponent<Splatter>();
        }
    }
    ~HumanScene() { Grabber::Marks = {}; }

    // A human from the template with its feet at `at`.
    Human* Spawn(engine::Vector2 at = {0, 0}) {
        engine::GameObject* go = engine::Instantiate(*HumanTemplate::Register(), engine::Vector3(at, 0), 0);
        return go->GetComponent<Human>();
    }

    // Frames for `seconds` of game time at the fixture's frame length.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }

    engine::GameObject* floor = nullptr;
};

// The segment of that name ("Chest", "UpperArmFront", ...), wherever it hangs now (torn-off ones included).
inline BodyPart* Part(Human* h, const std::string& name) {
    for (BodyPart* p : engine::Scene::Active()->FindObjectsOfType<BodyPart>(true))
        if (p->Creature.get() == h && p->gameObject().name() == name) return p;
    return nullptr;
}

inline bool Lists(const std::vector<engine::Ref<BodyPart>>& list, const BodyPart* part) {
    for (const auto& p : list)
        if (p.get() == part) return true;
    return false;
}

// Bleeding emitters under an object.
inline int Emitters(engine::GameObject& go) {
    return static_cast<int>(go.GetComponentsInChildren<Blood>(true).size());
}

}  // namespace Korvane::testing
