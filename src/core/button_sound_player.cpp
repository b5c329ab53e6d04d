/*
 * Polls raw input every frame instead of listening to the buttons, so one component can click for
 * whichever button the event system has selected.
 */
#include "core/button_sound_player.h"
#include "platform/audio/audio_source.h"
#include "platform/input/raw_input.h"
#include "platform/scene/application.h"
#include "platform/scene/game_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"

namespace Korvane {

using namespace engine;

void ButtonSoundPlayer::Awake() {
    // A source set beforehand is kept; the lookup only fills an empty reference.
    if (!audioSource) audioSource = GetComponent<AudioSource>();
}

void ButtonSoundPlayer::Update() {
    EventSystem* events = EventSystem::current();
    if (!events || !audioSource) return;
    GameObject* selected = events->currentSelectedGameObject();
    if (!selected || !selected->GetComponent<Button>()) return;
    // Only the first touch counts, so a second finger makes no click.
    bool pressed = RawInput::GetMouseButtonDown(kMouseLeft) ||
                   (RawInput::touchCount() > 0 && RawInput::GetTouch(0).phase == TouchPhase::Began);
    if (pressed) audioSource->Play();
}

}  // namespace Korvane
