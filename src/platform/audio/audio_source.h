#pragma once
// A sound player on a scene object. It plays one clip at a time through a mixer group, at its object's position:
// loudness falls off with distance from the listener and the sound pans toward the side it is on. Cheap to make
// and remove: it holds nothing per frame and a started sound takes a slot from a fixed pool, so short-lived
// one-shot players are fine by the hundred.
//
// Playback rules:
// - volume: 0..1; above 1 plays at full (the value is kept as given).
// - priority: 0 most important .. 255 least, 128 normal. When more sounds play than the mixer has voices (32),
//   the least important are silenced first (they keep time and come back when voices free up); among equal
//   priorities the one quieter where it has got to (volume, distance and the clip's own level at that point,
//   with a small edge for a sound already heard), and then the newer one, gives way.
// - pitch: multiplies the playback rate; negative plays backwards, starting from the clip's end unless a start
//   time was set; 0 stalls the sound where it is (it stays playing, in silence).
// - time: the position in the clip in seconds. Set before Play it is the start point; set while playing it jumps
//   there. Stopping, or reaching the end, puts it back to 0.
// - A disabled or removed player stops at once (with a 5 ms fade, so nothing clicks).
#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AudioMixerGroup;

// For a service that keeps many sound players: instead of asking each of them every frame whether it still plays,
// it hands its players one of these lists, and each puts its id on it every time it may have stopped playing
// (finished, stopped, paused, disabled, removed, or made room for a more important sound). A player not listed
// since the last Take plays as it did then. A listed one may have started again since: ask it. Shared by the
// service and its players, so either may go first.
class AudioStopList {
public:
    // Moves the ids listed since the last call to the end of `ids`.
    void Take(std::vector<uint64_t>& ids);

private:
    std::vector<uint64_t> _ids;
    friend class AudioSource;
};

enum class AudioRolloffMode {
    Logarithmic,  // full up to minDistance, then minDistance / distance, no quieter than at maxDistance
    Linear,       // full up to minDistance, then down in a straight line to silence at maxDistance
};

class AudioSource final : public Component {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);  // copies the settings; a copy is never playing
    ~AudioSource() override;

    const AudioClip& clip() const { return _clip; }
    void SetClip(AudioClip clip);  // a different clip stops the sound that plays
    float volume() const { return _volume; }
    void SetVolume(float volume);  // negative counts as 0; non-finite is refused
    int priority() const { return _priority; }
    void SetPriority(int priority);  // kept within 0..255
    float pitch() const { return _pitch; }
    void SetPitch(float pitch);  // kept within -10..10; non-finite is refused
    float time() const;
    void SetTime(float seconds);  // kept within the clip; non-finite is refused
    bool loop() const { return _loop; }
    void SetLoop(bool loop);
    AudioMixerGroup* outputAudioMixerGroup() const { return _group; }
    void SetOutputAudioMixerGroup(AudioMixerGroup* group);

    // 0: heard as it is, centred, wherever it is; 1: fully positional. In between, a blend.
    float spatialBlend() const { return _spatialBlend; }
    void SetSpatialBlend(float blend);
    float minDistance() const { return _minDistance; }
    void SetMinDistance(float distance);  // above 0
    float maxDistance() const { return _maxDistance; }
    void SetMaxDistance(float distance);  // at least minDistance
    AudioRolloffMode rolloffMode() const { return _rolloff; }
    void SetRolloffMode(AudioRolloffMode mode) { _rolloff = mode; }

    bool isPlaying() const;
    // Playing but silenced by the voice limit.
    bool isVirtual() const;

    // Starts the clip from the start time (restarting it if it already plays). Does nothing without a clip, on a
    // disabled player or an inactive object, or when every slot holds a sound at least as important.
    void Play();
    void Stop();
    void Pause();    // holds the position; isPlaying reads false until UnPause
    void UnPause();

    // From now on, `id` goes on `list` whenever this player may stop playing (see AudioStopList). A copy of the
    // player reports nowhere.
    void ReportStopsTo(std::shared_ptr<AudioStopList> list, uint64_t id);

    // Left and right gains this player would have now for a listener at `listener` (or with none).
    void ComputeGains(bool hasListener, Vector2 listener, float& left, float& right) const;

protected:
    void OnDisable() override;
    void OnRemovalRequested() override;
    void OnDestroy() override;

private:
    struct Binding {
        int slot = -1;
        uint32_t serial = 0;
    };
    bool Bound() const;
    void PushSettings() const;
    void Release();
    void Finished();  // the system saw the mixer let go: back to the start
    void ReportStop();

    AudioClip _clip;
    float _volume = 1;
    int _priority = 128;
    float _pitch = 1;
    float _startTime = 0;
    bool _timeSet = false;
    bool _loop = false;
    bool _paused = false;
    AudioMixerGroup* _group = nullptr;
    float _spatialBlend = 0;
    float _minDistance = 10;
    float _maxDistance = 100;
    AudioRolloffMode _rolloff = AudioRolloffMode::Logarithmic;
    EngineState<Binding> _voice;
    std::shared_ptr<AudioStopList> _stopList;   // not copied
    uint64_t _stopId = 0;

    friend class AudioSystem;
    friend class AudioStopList;
    friend struct AudioCore;
};

}  // namespace engine
