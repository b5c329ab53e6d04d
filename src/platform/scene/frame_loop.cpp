/*
 * Holds one process-wide list of stage hooks and drives a frame by interleaving them with scene
 * passes and routines. The scene is fetched once, before the clock advances, and serves the whole
 * frame; without one, hooks and routines still run. Physics stages repeat or vanish with the
 * number of fixed steps due.
 */
#include "platform/scene/frame_loop.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include <algorithm>

namespace engine {

int FrameLoop::AddHook(Stage stage, Hook hook) {
    _hooks.push_back({++_nextId, stage, std::move(hook)});
    return _nextId;
}

void FrameLoop::RemoveHook(int id) {
    std::erase_if(_hooks, [id](const Entry& e) { return e.id == id; });
}

void FrameLoop::ClearHooks() { _hooks.clear(); }

void FrameLoop::Call(Stage stage) {
    // Indexing with a fresh size() survives a hook that makes the vector reallocate, and a hook
    // added for this stage runs in this same pass.
    for (size_t i = 0; i < _hooks.size(); ++i)
        if (_hooks[i].stage == stage) {
            auto hook = _hooks[i].hook;  // a hook may add or remove hooks
            hook();
        }
}

void FrameLoop::RunFrame(double realSeconds) {
    Scene* scene = Scene::Active();
    Time::BeginFrame(realSeconds);
    Call(Stage::Input);
    int steps = Time::TakeFixedSteps();
    if (steps > 0) Call(Stage::BeforePhysics);
    for (int i = 0; i < steps; ++i) {
        Time::SetInFixedStep(true);
        Time::AdvanceFixed();
        if (scene) {
            scene->RunPendingStarts();
            scene->RunFixedUpdate();
        }
        Call(Stage::PhysicsStep);
        Routines::ResumeFixed();
        Time::SetInFixedStep(false);
    }
    if (steps > 0) Call(Stage::AfterPhysics);
    Call(Stage::BeforeUpdate);
    if (scene) {
        // Needed here too, since a frame may have no fixed steps.
        scene->RunPendingStarts();
        scene->RunUpdate();
    }
    Routines::ResumeFrame();
    if (scene) scene->RunLateUpdate();
    Call(Stage::AfterLateUpdate);
    if (scene) scene->ProcessRemovals();
    if (_drawEnabled) Call(Stage::Draw);
    Routines::ResumeEndOfFrame();
    if (scene) {
        scene->ProcessRemovals();
        scene->ProcessReload();
    }
}

}  // namespace engine
