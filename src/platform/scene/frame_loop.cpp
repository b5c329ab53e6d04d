/*
 * Runs a frame by calling lists of hooks, one list per stage, with the active scene's passes and
 * the routines placed between them. RunFrame drives everything and hands ranges of stages to Call,
 * which walks them by enum value, so the declaration order of Stage is part of the behaviour. The
 * hook lists, the id counter and the draw flag are static and shared by the whole program.
 */
#include "platform/scene/frame_loop.h"
#include "platform/scene/check.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include <algorithm>

namespace engine {

namespace {
// The stages left for tests, tools and benchmarks to watch; every other stage belongs to one engine module.
bool Shared(Stage s) {
    return s == Stage::FrameStart || s == Stage::BeforePhysics || s == Stage::AfterPhysicsStep ||
           s == Stage::AfterPhysics || s == Stage::BeforeUpdate || s == Stage::AfterLateUpdate ||
           s == Stage::AfterDraw;
}
}  // namespace

int FrameLoop::AddHook(Stage stage, Hook hook) {
    auto& hooks = _hooks[static_cast<size_t>(stage)];
    KV_CHECK(Shared(stage) || hooks.empty(), "an engine stage of the frame has one owner");
    hooks.push_back({++_nextId, std::move(hook)});
    return _nextId;
}

void FrameLoop::RemoveHook(int id) {
    // An id does not record its stage, so every list is searched; an id that is not found changes
    // nothing.
    for (auto& hooks : _hooks) std::erase_if(hooks, [id](const Entry& e) { return e.id == id; });
}

void FrameLoop::ClearHooks() {
    for (auto& hooks : _hooks) hooks.clear();
}

void FrameLoop::Call(Stage stage) {
    auto& hooks = _hooks[static_cast<size_t>(stage)];
    // The size is read again on each pass, so a hook added to this stage by a running hook is
    // called in the same walk.
    for (size_t i = 0; i < hooks.size(); ++i) {
        auto hook = hooks[i].hook;  // a hook may add or remove hooks
        hook();
    }
}

void FrameLoop::Call(Stage first, Stage last) {
    for (auto s = static_cast<size_t>(first); s <= static_cast<size_t>(last); ++s) Call(static_cast<Stage>(s));
}

void FrameLoop::RunFrame(double realSeconds) {
    // Without an active scene the hooks and routines still run; only the scene passes are skipped.
    Scene* scene = Scene::Active();
    Time::BeginFrame(realSeconds);
    Call(Stage::FrameStart, Stage::RunPosted);
    int steps = Time::TakeFixedSteps();
    // A short frame may owe no fixed step, and then the stages around the steps are skipped too.
    if (steps > 0) Call(Stage::RestorePlacements, Stage::BeforePhysics);
    for (int i = 0; i < steps; ++i) {
        Time::SetInFixedStep(true);
        Time::AdvanceFixed();
        if (scene) {
            scene->RunPendingStarts();
            scene->RunFixedUpdate();
        }
        Call(Stage::PhysicsStep, Stage::AfterPhysicsStep);
        Routines::ResumeFixed();
        Time::SetInFixedStep(false);
    }
    if (steps > 0) Call(Stage::AfterPhysics);
    Call(Stage::ShowInBetween, Stage::BeforeUpdate);
    if (scene) {
        scene->RunPendingStarts();
        scene->RunUpdate();
    }
    Routines::ResumeFrame();
    if (scene) scene->RunLateUpdate();
    Call(Stage::UpdateAudio, Stage::AfterLateUpdate);
    // Removals made during the updates are processed before painting and drawing; the second pass
    // below handles those made since.
    if (scene) scene->ProcessRemovals();
    Call(Stage::PaintPictures);
    if (_drawEnabled) Call(Stage::Draw, Stage::AfterDraw);
    Routines::ResumeEndOfFrame();
    if (scene) {
        scene->ProcessRemovals();
        scene->ProcessReload();
    }
}

}  // namespace engine
