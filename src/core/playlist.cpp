/*
 * Keeps music going by polling: whenever the source is not playing, Update steps to the next clip,
 * rewinds and plays it.
 */
#include "core/playlist.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/game_object.h"
#include "platform/scene/random.h"

namespace Korvane {

using namespace engine;

void Playlist::Awake() { _audioSource = GetComponent<AudioSource>(); }

void Playlist::Start() { _currentTrackIndex = Random::Range(0, static_cast<int>(_audioClips.size())); }

void Playlist::Update() {
    AudioSource* source = _audioSource.get();
    // The empty check also keeps the remainder below from dividing by zero.
    if (!source || _audioClips.empty()) return;
    // With three clips and index 2, the step gives (2 + 1) % 3 = 0.
    if (!source->isPlaying()) {
        // The first track heard is the one after the random start.
        _currentTrackIndex = (_currentTrackIndex + 1) % static_cast<int>(_audioClips.size());
        source->SetClip(_audioClips[static_cast<size_t>(_currentTrackIndex)]);
        source->SetTime(0);
        source->Play();
    }
    _currentTrackPosition = source->time();
    _currentFinalPosition = source->clip() ? source->clip().length() : 0;
}

}  // namespace Korvane
