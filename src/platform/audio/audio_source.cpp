/*
 * Plays a clip by binding a component to a slot of the audio core and talking to the mixer through
 * that slot's atomics. Play claims a slot, fills it in and publishes a new serial; the setters
 * keep their value locally and push it again while the binding holds. The mixer reports its
 * position and the serial it has finished with, which time and isPlaying read. Every way of ending
 * or pausing a bound sound also puts the player's id on its stop list, if it has one.
 */
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_core.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/scene/game_object.h"
#include <algorithm>
#include <cmath>

namespace engine {

// The binding, the paused flag and the stop list stay at their defaults. A copy of a playing
// source starts from 0, while a copy of an idle one keeps the chosen start time.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      _clip(other._clip),
      _volume(other._volume),
      _priority(other._priority),
      _pitch(other._pitch),
      _startTime(other.isPlaying() ? 0.0f : other._startTime),
      _loop(other._loop),
      _group(other._group),
      _spatialBlend(other._spatialBlend),
      _minDistance(other._minDistance),
      _maxDistance(other._maxDistance),
      _rolloff(other._rolloff) {}

AudioSource::~AudioSource() { Release(); }

// A slot number alone proves nothing, since the slot may have passed to another sound. The owner
// and the serial must both still match before anything is written to it.
bool AudioSource::Bound() const {
    if (_voice->slot < 0) return false;
    const AudioCore& core = AudioCore::Get();
    if (!core.mixer) return false;
    const AudioCore::MainSlot& m = core.slots[static_cast<size_t>(_voice->slot)];
    return m.owner == this && m.serial == _voice->serial;
}

// Detach comes before the binding is cleared because it needs the slot number. A source that holds
// no slot reports nothing, so repeated stops add no ids.
void AudioSource::Release() {
    if (Bound()) {
        AudioCore::Get().Detach(_voice->slot);
        ReportStop();
    }
    _voice = Binding{};
    _paused = false;
}

// Unlike Release, this does not detach the slot; it resets the player's own state and reports.
void AudioSource::Finished() {
    _voice = Binding{};
    _paused = false;
    _startTime = 0;
    ReportStop();
}

void AudioSource::ReportStop() {
    if (_stopList) _stopList->_ids.push_back(_stopId);
}

void AudioSource::ReportStopsTo(std::shared_ptr<AudioStopList> list, uint64_t id) {
    _stopList = std::move(list);
    _stopId = id;
}

// The same id can come out more than once, for instance after pausing, resuming and pausing again
// between two calls.
void AudioStopList::Take(std::vector<uint64_t>& ids) {
    AudioCore& core = AudioCore::Get();
    if (core.device == AudioSystem::Device::Sdl && core.mixer) {
        // The audio thread lets go of finished sounds between the main thread's collections: those still bound
        // here have stopped playing too.
        for (int s : core.live) {
            const AudioCore::MainSlot& m = core.slots[static_cast<size_t>(s)];
            if (m.owner && m.owner->_stopList.get() == this &&
                core.mixer->slots[s].doneSerial.load(std::memory_order_acquire) == m.serial)
                _ids.push_back(m.owner->_stopId);
        }
    }
    ids.insert(ids.end(), _ids.begin(), _ids.end());
    _ids.clear();
}

// Sends every setting again, whichever one changed. The gains use the listener's and the object's
// positions at this moment.
void AudioSource::PushSettings() const {
    if (!Bound()) return;
    AudioCore& core = AudioCore::Get();
    detail::SharedSlot& sh = core.mixer->slots[_voice->slot];
    if (const auto& stream = core.slots[static_cast<size_t>(_voice->slot)].stream)
        stream->loop.store(_loop, std::memory_order_relaxed);
    sh.pitch.store(_pitch, std::memory_order_relaxed);
    sh.priority.store(static_cast<uint8_t>(_priority), std::memory_order_relaxed);
    sh.group.store(static_cast<uint8_t>(_group ? _group->index() : 0), std::memory_order_relaxed);
    sh.loop.store(_loop, std::memory_order_relaxed);
    AudioListener* listener = AudioListener::current();
    float l, r;
    ComputeGains(listener != nullptr, listener ? Vector2(listener->transform().position()) : Vector2{}, l, r);
    sh.gainL.store(l, std::memory_order_relaxed);
    sh.gainR.store(r, std::memory_order_relaxed);
}

// The old sound is released before the clip is replaced, because the slot's position and stream
// belong to the old clip. Setting the same clip again leaves playback and the start time alone.
void AudioSource::SetClip(AudioClip clip) {
    if (clip == _clip) return;
    Release();
    _clip = std::move(clip);
    _startTime = 0;
}

void AudioSource::SetVolume(float volume) {
    if (!std::isfinite(volume)) return;
    _volume = volume < 0 ? 0 : volume;
    PushSettings();
}

void AudioSource::SetPriority(int priority) {
    _priority = std::clamp(priority, 0, 255);
    // The core counts sounds by priority, so it has to hear of the change as well as the mixer.
    if (Bound()) AudioCore::Get().SetPriority(_voice->slot, _priority);
    PushSettings();
}

void AudioSource::SetPitch(float pitch) {
    if (!std::isfinite(pitch)) return;
    _pitch = std::clamp(pitch, -10.0f, 10.0f);
    PushSettings();
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    PushSettings();
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group) {
    _group = group;
    PushSettings();
}

void AudioSource::SetSpatialBlend(float blend) {
    if (!std::isfinite(blend)) return;
    _spatialBlend = std::clamp(blend, 0.0f, 1.0f);
    PushSettings();
}

void AudioSource::SetMinDistance(float distance) {
    if (!std::isfinite(distance) || distance <= 0) return;
    _minDistance = distance;
    // Raising the minimum carries the maximum along: with 10 and 100, a minimum of 150 makes both
    // 150.
    if (_maxDistance < _minDistance) _maxDistance = _minDistance;
    PushSettings();
}

void AudioSource::SetMaxDistance(float distance) {
    if (!std::isfinite(distance)) return;
    _maxDistance = std::max(distance, _minDistance);
    PushSettings();
}

float AudioSource::time() const {
    if (!Bound() || !_clip) return _startTime;
    const detail::SharedSlot& sh = AudioCore::Get().mixer->slots[_voice->slot];
    // The mixer's position is kept within the clip before conversion; frame 22050 at 44100 Hz
    // reads as 0.5 s.
    double frame = std::clamp(sh.position.load(std::memory_order_relaxed), 0.0, static_cast<double>(_clip.samples()));
    return static_cast<float>(frame / _clip.frequency());
}

void AudioSource::SetTime(float seconds) {
    if (!std::isfinite(seconds)) return;
    float length = _clip ? _clip.length() : 0.0f;
    _startTime = std::clamp(seconds, 0.0f, length);
    if (!Bound()) return;
    AudioCore& core = AudioCore::Get();
    detail::SharedSlot& sh = core.mixer->slots[_voice->slot];
    const double frame = static_cast<double>(_startTime) * _clip.frequency();
    // A stream is asked for the new place before the mixer is told to go there.
    if (const auto& stream = core.slots[static_cast<size_t>(_voice->slot)].stream)
        stream->Jump(static_cast<int>(frame));
    // The start frame too, for a mixer that has yet to take up the start this seek follows.
    sh.startFrame.store(frame, std::memory_order_relaxed);
    sh.seekFrame.store(frame, std::memory_order_relaxed);
    // Raised last, with release order, so a thread that acquires the new count also sees the frame
    // stored above.
    sh.seekSerial.fetch_add(1, std::memory_order_release);
}

// A sound the mixer has finished counts as stopped even while it is still bound and waiting to be
// collected.
bool AudioSource::isPlaying() const {
    if (!Bound() || _paused) return false;
    const detail::SharedSlot& sh = AudioCore::Get().mixer->slots[_voice->slot];
    return sh.doneSerial.load(std::memory_order_acquire) != _voice->serial;
}

bool AudioSource::isVirtual() const {
    return isPlaying() && !AudioCore::Get().mixer->slots[_voice->slot].audible.load(std::memory_order_relaxed);
}

// A source that is still bound restarts in its own slot; otherwise it must claim one, and a
// refusal leaves its state as it was.
void AudioSource::Play() {
    if (!_clip || !isActiveAndEnabled() || gameObject().isTemplate()) return;
    AudioCore& core = AudioCore::Get();
    core.EnsureOpen();
    bool freshStream = false;
    if (!Bound()) {
        int slot = core.Claim(_priority);
        if (slot < 0) return;
        AudioCore::MainSlot& m = core.slots[static_cast<size_t>(slot)];
        m.clip = _clip;
        m.owner = this;
        m.stream = _clip.TakeStream();
        freshStream = m.stream != nullptr;
        _voice->slot = slot;
    }
    AudioCore::MainSlot& m = core.slots[static_cast<size_t>(_voice->slot)];
    detail::SharedSlot& sh = core.mixer->slots[_voice->slot];
    const double frames = _clip.samples();
    double start = static_cast<double>(_startTime) * _clip.frequency();
    // Backwards from the end unless a start point was chosen (a stream plays forwards only).
    if (_pitch < 0 && start <= 0 && !m.stream) start = frames - 1;
    // A start at the very end moves back to the last frame. The inner max keeps the upper bound
    // from going below 0 for an empty clip.
    start = std::clamp(start, 0.0, std::max(0.0, frames - 1));
    if (m.stream) {
        // A playing already under way starts its stream again from there; a new one is handed to the feeder.
        if (freshStream)
            m.stream->Begin(static_cast<int>(start));
        else
            m.stream->Jump(static_cast<int>(start));
        // Added after Begin, so the feeder is given a stream that already has its starting frame.
        if (freshStream) core.feeder.Add(m.stream);
    }
    sh.stream.store(m.stream.get(), std::memory_order_relaxed);
    sh.clip.store(_clip._data.get(), std::memory_order_relaxed);
    sh.position.store(start, std::memory_order_relaxed);   // what time() reads until the mixer moves it on
    sh.startFrame.store(start, std::memory_order_relaxed);
    sh.order.store(++core.order, std::memory_order_relaxed);
    sh.want.store(detail::kWantPlay, std::memory_order_relaxed);
    // Each start gets its own serial, so a finish reported for the previous one, say 4, does not
    // end the new one, 5.
    m.serial += 1;
    _voice->serial = m.serial;
    _paused = false;
    PushSettings();
    // This release store must stay last: whoever acquires the new serial then sees the clip,
    // stream, start frame and settings written before it.
    sh.serial.store(m.serial, std::memory_order_release);
}

void AudioSource::Stop() {
    Release();
    _startTime = 0;
}

// The slot stays claimed while paused, and the pause is reported as a stop because isPlaying now
// reads false.
void AudioSource::Pause() {
    if (!Bound() || _paused || !isPlaying()) return;
    _paused = true;
    AudioCore::Get().mixer->slots[_voice->slot].want.store(detail::kWantPause, std::memory_order_release);
    ReportStop();
}

void AudioSource::UnPause() {
    if (!Bound() || !_paused) return;
    _paused = false;
    AudioCore::Get().mixer->slots[_voice->slot].want.store(detail::kWantPlay, std::memory_order_release);
}

// With volume 1, blend 1, distances 10 and 100, logarithmic rolloff and an offset of (30, 40), the
// distance is 50 and fall is 0.2. Pan is 30 / 40 = 0.75, so the far ear gets cos(67.5°), about
// 0.38: left is about 0.077 and right 0.2. At blend 0.5 they become about 0.54 and 0.6.
void AudioSource::ComputeGains(bool hasListener, Vector2 listener, float& left, float& right) const {
    float volume = std::min(_volume, 1.0f);
    left = right = volume;
    if (!hasListener || _spatialBlend <= 0) return;
    Vector2 offset = Vector2(transform().position()) - listener;
    float distance = offset.magnitude();
    float fall = 1;
    if (distance > _minDistance) {
        // Past the maximum the logarithmic level stays at min / max, here 0.1. The linear one
        // reaches 0, and equal distances skip the division by zero.
        if (_rolloff == AudioRolloffMode::Logarithmic)
            fall = _minDistance / std::min(distance, _maxDistance);
        else
            fall = _maxDistance > _minDistance
                       ? std::max(0.0f, 1.0f - (distance - _minDistance) / (_maxDistance - _minDistance))
                       : 0.0f;
    }
    float pan = offset.x / (std::fabs(offset.x) + AudioListener::kPanDistance);
    float far = std::cos(std::fabs(pan) * kPi * 0.5f);
    float l3 = fall * (pan > 0 ? far : 1.0f);
    float r3 = fall * (pan < 0 ? far : 1.0f);
    left = volume * (1.0f + (l3 - 1.0f) * _spatialBlend);
    right = volume * (1.0f + (r3 - 1.0f) * _spatialBlend);
}

// These hooks may follow one another for the same source; after the first Stop the rest find
// nothing bound.
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnRemovalRequested() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
