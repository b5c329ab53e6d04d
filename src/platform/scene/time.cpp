#include "platform/scene/time.h"
#include <cmath>

namespace engine {

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) return;
    _timeScale = scale;
}

void Time::BeginFrame(double realSeconds) {
    if (!std::isfinite(realSeconds) || realSeconds < 0) realSeconds = 0;
    ++_frameCount;
    _unscaledDeltaTime = static_cast<float>(realSeconds);
    _unscaledTime += realSeconds;
    double capped = realSeconds < maximumDeltaTime ? realSeconds : maximumDeltaTime;
    double scaled = capped * _timeScale;
    _deltaTime = static_cast<float>(scaled);
    _time += scaled;
    _accumulator += scaled;
}

int Time::TakeFixedSteps() {
    // A hair of tolerance so that frame times that add up to a whole step in decimal count as one.
    int steps = 0;
    const double step = _fixedDeltaTime;
    while (_accumulator + 1e-9 >= step) {
        _accumulator -= step;
        ++steps;
    }
    if (_accumulator < 0) _accumulator = 0;
    return steps;
}

void Time::Reset() {
    _deltaTime = _unscaledDeltaTime = 0;
    _timeScale = 1;
    _time = _fixedTime = _unscaledTime = _accumulator = 0;
    _frameCount = 0;
    _inFixedStep = false;
}

}  // namespace engine
