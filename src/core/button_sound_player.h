#pragma once
// The click of the interface: when the pointer goes down while a button is the selected element, the sound player on
// this object plays its click. The interface never swallows the press, so this sees it like every tool does.
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace engine {
class AudioSource;
}

namespace Korvane {

class ButtonSoundPlayer : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;   // holds the click sound

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace Korvane
