#pragma once
// A fresh running scene with the clocks at zero, and a probe component that writes its moments to a log.
#include "platform/scene/frame_loop.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace scene_test {

using namespace engine;

struct SceneFixture {
    SceneFixture() {
        Time::Reset();
        Routines::Clear();
        Scene::SetActive(&scene);
    }
    ~SceneFixture() {
        scene.Clear();
        Templates::Clear();
        Routines::Clear();
        Scene::SetActive(nullptr);
        Time::Reset();
    }
    void Frame(double dt = 1.0 / 60) { FrameLoop::RunFrame(dt); }
    Scene scene{"test"};
};

using Log = std::vector<std::string>;

// Logs "<object>.<moment>" for each moment it sees.
struct Probe : Component {
    explicit Probe(Log* l = nullptr, bool updates = true) : log(l), logUpdates(updates) {}
    Log* log = nullptr;
    bool logUpdates = true;
    void Write(const char* moment) {
        if (log) log->push_back(name() + "." + moment);
    }
    void Awake() override { Write("Awake"); }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override { Write("Start"); }
    void Update() override { if (logUpdates) Write("Update"); }
    void LateUpdate() override { if (logUpdates) Write("LateUpdate"); }
    void FixedUpdate() override { if (logUpdates) Write("FixedUpdate"); }
    void OnDisable() override { Write("OnDisable"); }
    void OnDestroy() override { Write("OnDestroy"); }
};

inline GameObject* WithProbe(GameObject* go, Log& log, bool logUpdates = true) {
    go->AddComponent<Probe>(&log, logUpdates);
    return go;
}

// The entries of `log` that start with `prefix` (one object's moments).
inline Log Only(const Log& log, const std::string& prefix) {
    Log out;
    for (auto& e : log)
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

}  // namespace scene_test
