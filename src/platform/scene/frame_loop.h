#pragma once
// One frame, in the one order written down here. The scene's own passes (FixedUpdate, Update, routines, LateUpdate,
// removals) run between the stages below; every engine module puts its work into the stage named for it, so the
// order of a frame never depends on which module happened to start first:
//
//   input:           FrameStart → ReadInput → MixAudio → DeliverHttp → RunPosted
//   physics steps:   RestorePlacements → BeforePhysics, then for each step: pending Starts → FixedUpdate of all →
//                    PhysicsStep → AfterPhysicsStep → fixed-step routines; then AfterPhysics
//   update:          ShowInBetween → UpdateInterface → InterstitialInput → DeliverFileWrites → BeforeUpdate →
//                    pending Starts → Update → routines → LateUpdate → UpdateAudio → AfterLateUpdate → removals
//   drawing:         Draw → Capture → AfterDraw (only in frames that draw)
//   end:             end-of-frame routines → removals → a pending scene reload
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

enum class Stage : uint8_t {
    FrameStart,          // for whatever watches the start of every frame (benchmarks)
    ReadInput,           // input: this frame's snapshot of the pointer, the touches and the keys
    MixAudio,            // audio: without a device, this frame's share of sound is mixed into the null one
    DeliverHttp,         // net: finished requests reach their callbacks
    RunPosted,           // services: work posted to the main thread by other threads
    RestorePlacements,   // physics: bodies drawn between steps take their real placements back
    BeforePhysics,       // for whatever watches the frame's steps (benchmarks)
    PhysicsStep,         // physics: one step, then joint breaks and contact callbacks
    AfterPhysicsStep,    // for whatever watches each step (tests, benchmarks)
    AfterPhysics,        // once the frame's steps are done
    ShowInBetween,       // physics: interpolated bodies drawn between the last two steps
    UpdateInterface,     // ui: canvases laid out, pointer events delivered
    InterstitialInput,   // services: the game's own full-screen ad answers its close button
    DeliverFileWrites,   // storage: finished background writes reach their callbacks
    BeforeUpdate,        // for whatever watches the start of the frame's updates
    UpdateAudio,         // audio: voices follow their sources
    AfterLateUpdate,     // for whatever watches the end of the frame's updates
    PaintPictures,       // render: a few pictures waiting for their first use are painted, after the first frame
    Draw,                // render: every camera, then the overlays
    Capture,             // app: a picture of the frame just drawn
    AfterDraw,           // for whatever watches the frames that draw
    Count
};

class FrameLoop {
public:
    using Hook = std::function<void()>;
    // Hooks of one stage run in the order they were added; an engine stage has one owner.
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
    static void Call(Stage first, Stage last);   // the stages from first to last, in order
    struct Entry {
        int id;
        Hook hook;
    };
    static inline std::vector<Entry> _hooks[static_cast<size_t>(Stage::Count)];
    static inline int _nextId = 0;
    static inline bool _drawEnabled = true;
};

}  // namespace engine
