#include "core/frames_counter.h"
#include "core/options.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include "platform/ui/text.h"
#include <cmath>
#include <fmt/format.h>

namespace Korvane {

void FramesCounter::Awake() {
    _text = GetComponent<engine::Text>();
    timeleft = updateInterval;
}

void FramesCounter::Update() {
    if (_text) _text->SetEnabled(Options::ShowFramesPerSecond);
    if (!Options::ShowFramesPerSecond) return;

    ++frames;
    // Game frame time over the time scale is the real frame rate; a paused frame counts as no rate at all, so a
    // paused game reads 0.
    float frameTime = engine::Time::deltaTime();
    accum += frameTime > 0 ? engine::Time::timeScale() / frameTime : 0;
    timeleft -= engine::Time::unscaledDeltaTime();
    if (timeleft > 0) return;

    FPS = frames > 0 ? accum / static_cast<float>(frames) : 0;
    if (_text) _text->SetText(FPS > 0 ? fmt::format("{}", static_cast<long>(std::lround(FPS))) : "0");
    frames = 0;
    accum = 0;
    timeleft = updateInterval;
}

}  // namespace Korvane
