#pragma once
// The frame-rate label: while the option ShowFramesPerSecond is on it shows the frame rate averaged over
// updateInterval seconds of real time; while it is off the label is hidden and nothing is counted.
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace engine {
class Text;
}

namespace Korvane {

class FramesCounter : public engine::Component {
public:
    // The last averaged frame rate.
    static inline float FPS = 0;

    float updateInterval = 1;   // real seconds over which the rate is averaged
    int frames = 0;
    float accum = 0;
    float timeleft = 0;

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Text> _text;
};

}  // namespace Korvane
