#pragma once
// Frame and physics time. Game time is real time times the time scale; inside a physics step deltaTime is the
// step length. Frame time is capped at maximumDeltaTime so a stall never asks for dozens of physics steps.
#include <cstdint>

namespace engine {

class Time {
public:
    static float deltaTime() { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
    static float unscaledDeltaTime() { return _unscaledDeltaTime; }
    static float fixedDeltaTime() { return _fixedDeltaTime; }
    static float timeScale() { return _timeScale; }
    // Non-finite or negative scales are refused.
    static void SetTimeScale(float scale);
    static double time() { return _inFixedStep ? _fixedTime : _time; }  // game seconds since start
    static double fixedTime() { return _fixedTime; }
    static double unscaledTime() { return _unscaledTime; }
    static double realtimeSinceStartup() { return _unscaledTime; }
    static int64_t frameCount() { return _frameCount; }
    static bool inFixedStep() { return _inFixedStep; }
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;

    // Frame loop side.
    static void BeginFrame(double realSeconds);   // advances the clocks by one frame of that real length
    static int TakeFixedSteps();                  // physics steps owed by the accumulated game time
    static void SetInFixedStep(bool inside) { _inFixedStep = inside; }
    static void AdvanceFixed() { _fixedTime += _fixedDeltaTime; }
    static void Reset();  // back to zero (tests)

private:
    static inline float _deltaTime = 0, _unscaledDeltaTime = 0, _fixedDeltaTime = 0.02f, _timeScale = 1;
    static inline double _time = 0, _fixedTime = 0, _unscaledTime = 0, _accumulator = 0;
    static inline int64_t _frameCount = 0;
    static inline bool _inFixedStep = false;
};

}  // namespace engine
