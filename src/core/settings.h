#pragma once
// Start-up settings of the play scene and the tuning constants the sound code shares. When the scene starts it asks
// for a high frame rate, settles the interface language and has the options page load the stored options; every
// frame it applies the option Gravity to the physics world.
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <string>

namespace Korvane {

class OptionsStore;

class Settings : public engine::Component {
public:
    // Lower and upper bound of the random pitch of every sound effect.
    static constexpr engine::Vector2 MinMaxAudioPitch{0.9f, 1.1f};
    // The impact strength (a squared speed) that plays at full volume.
    static constexpr float VelocitySqrMagnitudeCapForTheLoudestVolume = 15;
    static constexpr int kTargetFrameRate = 300;

    engine::Ref<OptionsStore> _optionsPanel;   // the options page (scene-set)

    // The language stored under "Language", or at first start "Russian" for a Russian device and "English" for
    // any other, which is then stored.
    static std::string SettleLanguage();

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace Korvane
