#pragma once
// Slow motion and pause. The slider sets the global time scale; the pause button stops time and swaps itself for
// the unpause button, which brings back the scale from before the pause, or the one the slider was moved to meanwhile.
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace engine {
class Slider;
}

namespace Korvane {

class TimePanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> _pauseButton;     // shown while running (scene-set)
    engine::Ref<engine::GameObject> _unpauseButton;   // shown while paused (scene-set)

    // Bound to the slider's value change.
    void ChangeTimeScale();
    // Bound to both buttons.
    void PauseOrUnpause();

    bool isPaused() const { return _isPaused; }
    engine::Slider* slider() const { return _slider.get(); }

protected:
    void Awake() override;

private:
    engine::Ref<engine::Slider> _slider;
    float _timeScaleBeforePause = 1;
    bool _isPaused = false;
};

}  // namespace Korvane
