/*
 * Drives the global time scale from a slider and a pause toggle that share one saved scale. While
 * paused, slider moves change only the saved value, so time stays stopped until unpausing writes
 * it back.
 */
#include "core/time_panel.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include "platform/ui/slider.h"

namespace Korvane {

void TimePanel::Awake() {
    _slider = GetComponentInChildren<engine::Slider>(true);
    if (_slider) _slider->SetValueWithoutNotify(engine::Time::timeScale());
}

void TimePanel::ChangeTimeScale() {
    if (!_slider) return;
    if (_isPaused) _timeScaleBeforePause = _slider->value();
    else engine::Time::SetTimeScale(_slider->value());
}

void TimePanel::PauseOrUnpause() {
    if (_isPaused) {
        if (_pauseButton) _pauseButton->SetActive(true);
        if (_unpauseButton) _unpauseButton->SetActive(false);
        _isPaused = false;
        engine::Time::SetTimeScale(_timeScaleBeforePause);
    } else {
        if (_pauseButton) _pauseButton->SetActive(false);
        if (_unpauseButton) _unpauseButton->SetActive(true);
        _isPaused = true;
        // Read before the zero is written, or unpausing would bring back a stopped clock.
        _timeScaleBeforePause = engine::Time::timeScale();
        engine::Time::SetTimeScale(0);
    }
}

}  // namespace Korvane
