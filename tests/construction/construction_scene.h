#pragma once
// A headless scene for the construction tests: gravity, a static floor along y = 0, a camera over it, the pointer
// input, the grabber (grab tool off unless a test turns it on), the sound service, and the game's construction
// templates.
#include "construction/attach_panel.h"
#include "construction/build_panel.h"
#include "construction/plank.h"
#include "content/construction/construction_templates.h"
#include "core/audio.h"
#include "core/grabber.h"
#include "core/input.h"
#include "platform/audio/audio_mixer.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/templates.h"
#include "support/scene_fixture.h"
#include <vector>

namespace construction_test {

struct ConstructionScene : Korvane::testing::SceneFixture {
    explicit ConstructionScene(engine::Vector2 gravity = {0, -9.81f}) {
        engine::Physics::SetGravity(gravity);
        AddMainCamera({0, 2}, 5);
        floor = AddBox("Floor", {0, -0.5f}, {40, 1}, engine::BodyType::Static);
        engine::GameObject::Create("Input")->AddComponent<Korvane::Input>();
        grabber = engine::GameObject::Create("Grabber")->AddComponent<Korvane::Grabber>();
        audio = engine::GameObject::Create("Audio")->AddComponent<Korvane::Audio>();
        audio->_soundsMixer = &engine::AudioMixer::effects();
        audio->_group = engine::GameObject::Create("Sounds");
        Korvane::BuildPanel::IsBuilding = false;
        Korvane::BuildPanel::_messageShown = false;
        Korvane::AttachPanel::IsBuilding = false;
        Korvane::AttachPanel::_messageShown = false;
    }

    // A copy of the plank template standing at `from`, turned toward `to`, built there.
    Korvane::Plank* BuildPlank(engine::Vector2 from, engine::Vector2 to, float breakForce = 10000) {
        engine::Vector2 along = to - from;
        float angle = engine::Vector2::SignedAngle({1, 0}, along);
        engine::GameObject* copy =
            engine::Instantiate(*Korvane::ConstructionTemplates::PlankTemplate(), engine::Vector3(from, 0), angle);
        auto* plank = copy->GetComponent<Korvane::Plank>();
        plank->ForceToBreakJoint = breakForce;
        plank->Build(from, to);
        return plank;
    }

    int Started(const std::string& clip) const {
        auto it = audio->startedCounts().find(clip);
        return it == audio->startedCounts().end() ? 0 : it->second;
    }

    static std::vector<engine::FixedJoint*> Welds(const engine::GameObject& go) {
        return go.GetComponents<engine::FixedJoint>();
    }

    engine::GameObject* floor = nullptr;
    Korvane::Grabber* grabber = nullptr;
    Korvane::Audio* audio = nullptr;
};

}  // namespace construction_test
