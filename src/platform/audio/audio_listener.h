#pragma once
// Where the player's ears are: the game puts one on the view camera. Positional sounds are heard by their offset
// from the listener in the x/y plane (depth does not count: the camera stands back from the scene). With no
// listener, positional sounds play as if they stood at the listener. The most recently enabled listener hears.
//
// Pan: a sound `dx` to the right has pan p = dx / (|dx| + kPanDistance); the ear on the sound's side keeps the
// full level and the other falls to cos(|p|·π/2), so a sound at the listener is equal in both ears and one far to
// the side is mostly in one.
#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace engine {

class AudioListener final : public Component {
public:
    static constexpr float kPanDistance = 10;

    // The listener that hears, or null.
    static AudioListener* current();
    ~AudioListener() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
