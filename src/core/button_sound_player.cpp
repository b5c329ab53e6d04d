/*
 * Polls the raw pointer each frame and plays one audio source when a press begins while the event
 * system's selected object carries a Button.
 */
#include "core/button_sound_player.h"
#include "platform/audio/audio_source.h"
#include "platform/input/raw_input.h"
#include "platform/scene/application.h"
#include "platform/scene/game_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"

namespace Korvane {

void ButtonSoundPlayer::Awake() {
    // A source assigned beforehand is kept; otherwise the one on this object is taken, and with
    // neither Update does nothing.
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
}

void ButtonSoundPlayer::Update() {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events || !audioSource) return;
    engine::GameObject* selected = events->currentSelectedGameObject();
    if (!selected || !selected->GetComponent<engine::Button>()) return;
    bool pressed =
        engine::RawInput::GetMouseButtonDown(engine::kMouseLeft) ||
        (engine::RawInput::touchCount() > 0 && engine::RawInput::GetTouch(0).phase == engine::TouchPhase::Began);
    if (pressed) audioSource->Play();
}

}  // namespace Korvane
