#pragma once
// Background music: the tracks play one after another, starting after a randomly chosen one, and wrap around. A
// track made on demand starts once it is made; the next track is made during the last seconds of the current one.
#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include <vector>

namespace engine {
class AudioSource;
}

namespace Korvane {

class Playlist : public engine::Component {
public:
    std::vector<engine::AudioClip> _audioClips;   // the music (scene-set)
    static constexpr float kMakeAheadSeconds = 10;   // before the current track's end, the next one is made
    int _currentTrackIndex = 0;
    float _currentTrackPosition = 0;   // seconds into the current track
    float _currentFinalPosition = 0;   // length of the current track

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::AudioSource> _audioSource;
};

}  // namespace Korvane
