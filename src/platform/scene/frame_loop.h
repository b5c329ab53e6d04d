#pragma once
// One frame in the engine's order: input → physics steps (each: FixedUpdate of all → the physics step hook) →
// Update → routines → LateUpdate → removals → drawing → end-of-frame routines → a pending scene reload. Engine
// modules plug their work into the stages.
#include <functional>
#include <vector>

namespace engine {

enum class Stage { Input, BeforePhysics, PhysicsStep, AfterPhysics, BeforeUpdate, AfterLateUpdate, Draw, EndOfFrame,
                   Count };

class FrameLoop {
public:
    using Hook = std::function<void()>;
    static int AddHook(Stage stage, Hook hook);  // returns an id for RemoveHook
    static void RemoveHook(int id);
    static void ClearHooks();
    // Runs one frame of `realSeconds` of real time over the active scene.
    static void RunFrame(double realSeconds);
    // Whether drawing should happen in this frame (headless runs draw only the frames they capture).
    static void SetDrawEnabled(bool on) { _drawEnabled = on; }
    static bool drawEnabled() { return _drawEnabled; }

private:
    static void Call(Stage stage);
    struct Entry { int id; Stage stage; Hook hook; };
    static inline std::vector<Entry> _hooks;
    static inline int _nextId = 0;
    static inline bool _drawEnabled = true;
};

}  // namespace engine
