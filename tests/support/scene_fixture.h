#pragma once
// A headless scene for game tests: an empty running scene with a fresh physics world, zeroed clocks and input, every
// option at its default and the process-wide flags of the core frame cleared; helpers to add a main camera and
// bodies, to drive frames, to press the mouse or fingers at world points, and an empty store of its own.
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"
#include "platform/scene/math.h"
#include "platform/scene/scene.h"
#include <memory>
#include <string>

namespace engine {
class Camera;
class RigidBody;
}  // namespace engine

namespace Korvane::testing {

class SceneFixture {
public:
    static constexpr double kFrame = 1.0 / 60;

    explicit SceneFixture(bool mobile = false);
    ~SceneFixture();
    SceneFixture(const SceneFixture&) = delete;
    SceneFixture& operator=(const SceneFixture&) = delete;

    engine::Scene& scene() { return *_scene; }

    // A main camera ("MainCamera" tag) at (at, -10) seeing `size` units up and down from its centre.
    engine::Camera* AddMainCamera(engine::Vector2 at = {0, 0}, float size = 5);
    // A box or a ball with a rigid body of the given kind (Static: a collider without a body).
    engine::GameObject* AddBox(const std::string& name, engine::Vector2 at, engine::Vector2 size,
                               engine::BodyType type = engine::BodyType::Dynamic);
    engine::GameObject* AddBall(const std::string& name, engine::Vector2 at, float radius,
                                engine::BodyType type = engine::BodyType::Dynamic);

    // Runs frames of `dt` real seconds each.
    void Frames(int count = 1, double dt = kFrame);

    // Pointer input, pushed for the next frame. World points go through the main camera.
    engine::Vector2 ToScreen(engine::Vector2 world) const;
    void MouseMove(engine::Vector2 world);
    void MouseDown(engine::Vector2 world);
    void MouseUp();
    void FingerDown(int finger, engine::Vector2 world);
    void FingerMove(int finger, engine::Vector2 world);
    void FingerUp(int finger);

    // An empty key-value store in a data folder of this fixture's own, removed again with the fixture.
    // Restart() then drops the store from memory without saving, as a new process would find it.
    void FreshStore();
    void Restart();
    const std::string& dataDir() const { return _dataDir; }

private:
    std::unique_ptr<engine::Scene> _scene;
    std::string _dataDir;
    std::string _previousDataPath;
};

}  // namespace Korvane::testing
