/*
 * Gives a game test a known start by resetting process-wide engine and game state in the
 * constructor, and puts engine settings back in the destructor. The pointer helpers turn world
 * points into screen points and push them into InputFeed, ahead of the frames that Frames runs.
 * The key-value store is optional: a non-empty _dataDir records that FreshStore was called and
 * tells the destructor to drop the store, delete the folder and restore the earlier data path.
 */
#include "support/scene_fixture.h"
#include "core/grabber.h"
#include "core/input.h"
#include "persistence/options_panel.h"
#include "platform/input/input_feed.h"
#include "platform/input/raw_input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/scene/application.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/random.h"
#include "platform/scene/time.h"
#include "platform/storage/key_value_store.h"
#include "tools/left_panel.h"
#include <unistd.h>
#include <filesystem>

namespace Korvane::testing {

using namespace engine;

SceneFixture::SceneFixture(bool mobile) {
    Physics::ResetWorld();
    Time::Reset();
    Time::SetTimeScale(1);
    Random::InitState(7);
    Application::SetMobilePlatform(mobile);
    Application::SetHeadless(true);
    FrameLoop::SetDrawEnabled(false);
    InputFeed::Reset();
    InputFeed::Install();
    // The flags and options from here to LeftPanel are reset only on construction, so what a test
    // leaves in them stays until the next fixture is built.
    Input::ResetFlags();
    Grabber::ResetState();
    OptionsPanel::RestoreDefaultValues();
    LeftPanel::CameraToolSelected = false;
    LeftPanel::GrabToolSelected = false;
    _scene = std::make_unique<Scene>("Test");
    Scene::SetActive(_scene.get());
}

SceneFixture::~SceneFixture() {
    _scene->Clear();
    // A different scene that the test made active is left in place; this one is deactivated before
    // reset() frees it, so no dangling pointer remains.
    if (Scene::Active() == _scene.get()) Scene::SetActive(nullptr);
    _scene.reset();
    InputFeed::Uninstall();
    InputFeed::Reset();
    Physics::ResetWorld();
    Application::SetMobilePlatform(false);
    Time::SetTimeScale(1);
    FrameLoop::SetDrawEnabled(true);
    if (!_dataDir.empty()) {
        KeyValueStore::CloseWithoutSaving();
        // With an error_code, a failed removal is reported there instead of thrown, since an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(_dataDir, ignored);
        Application::SetPersistentDataPath(_previousDataPath);
    }
}

void SceneFixture::FreshStore() {
    static int made = 0;
    // Only the first call picks a folder and remembers the old path; a second would otherwise
    // remember the test folder itself. Later calls empty the same folder.
    if (_dataDir.empty()) {
        _previousDataPath = Application::persistentDataPath();
        _dataDir = (std::filesystem::temp_directory_path() /
                    ("korvane-fixture-" + std::to_string(::getpid()) + "-" + std::to_string(made++)))
                       .string();
    }
    std::filesystem::remove_all(_dataDir);
    std::filesystem::create_directories(_dataDir);
    Application::SetPersistentDataPath(_dataDir);
    KeyValueStore::CloseWithoutSaving();
    KeyValueStore::DeleteAll();
}

void SceneFixture::Restart() { KeyValueStore::CloseWithoutSaving(); }

Camera* SceneFixture::AddMainCamera(Vector2 at, float size) {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform().SetPosition({at.x, at.y, -10});
    auto* camera = go->AddComponent<Camera>();
    camera->orthographicSize = size;
    return camera;
}

namespace {
GameObject* WithBody(GameObject* go, BodyType type) {
    if (type != BodyType::Static) go->AddComponent<RigidBody>()->SetBodyType(type);
    return go;
}
}  // namespace

GameObject* SceneFixture::AddBox(const std::string& name, Vector2 at, Vector2 size, BodyType type) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(Vector3(at, 0));
    WithBody(go, type);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
}

GameObject* SceneFixture::AddBall(const std::string& name, Vector2 at, float radius, BodyType type) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(Vector3(at, 0));
    WithBody(go, type);
    go->AddComponent<CircleCollider>()->SetRadius(radius);
    return go;
}

void SceneFixture::Frames(int count, double dt) {
    for (int i = 0; i < count; ++i) FrameLoop::RunFrame(dt);
}

Vector2 SceneFixture::ToScreen(Vector2 world) const {
    Camera* camera = Camera::main();
    // Without a main camera the point passes through unchanged, so world (3, 2) is pushed as
    // screen point (3, 2).
    if (!camera) return world;
    Vector3 s = camera->WorldToScreenPoint(Vector3(world, 0));
    return {s.x, s.y};
}

void SceneFixture::MouseMove(Vector2 world) { InputFeed::MouseMove(ToScreen(world)); }

void SceneFixture::MouseDown(Vector2 world) {
    // The move goes first so that the press lands at `world` and not where the pointer was before.
    InputFeed::MouseMove(ToScreen(world));
    InputFeed::MouseButton(kMouseLeft, true);
}

void SceneFixture::MouseUp() { InputFeed::MouseButton(kMouseLeft, false); }

void SceneFixture::FingerDown(int finger, Vector2 world) { InputFeed::ScriptedFingerDown(finger, ToScreen(world)); }

void SceneFixture::FingerMove(int finger, Vector2 world) { InputFeed::ScriptedFingerMove(finger, ToScreen(world)); }

void SceneFixture::FingerUp(int finger) { InputFeed::ScriptedFingerUp(finger); }

}  // namespace Korvane::testing
