#include "core/playlist.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/game_object.h"
#include "platform/scene/random.h"

namespace Korvane {

void Playlist::Awake() { _audioSource = GetComponent<engine::AudioSource>(); }

void Playlist::Start() { _currentTrackIndex = engine::Random::Range(0, static_cast<int>(_audioClips.size())); }

void Playlist::Update() {
    engine::AudioSource* source = _audioSource.get();
    if (!source || _audioClips.empty()) return;
    const size_t count = _audioClips.size();
    const size_t after = static_cast<size_t>(_currentTrackIndex + 1) % count;
    if (!source->isPlaying()) {
        // The first track heard is the one after the random start. A track still being made (music is made when
        // it is wanted) is waited for frame by frame, never within a frame.
        if (_audioClips[after].IsReady()) {
            _currentTrackIndex = static_cast<int>(after);
            source->SetClip(_audioClips[after]);
            source->SetTime(0);
            source->Play();
        }
    } else if (source->clip().length() - source->time() < kMakeAheadSeconds) {
        // The next one is readied toward the end of this one (opening a track takes a few hundredths of a second,
        // and what it holds while it waits to play, a megabyte), so one track follows the other without a gap.
        _audioClips[after].IsReady();
    }
    _currentTrackPosition = source->time();
    _currentFinalPosition = source->clip() ? source->clip().length() : 0;
}

}  // namespace Korvane
