#include "core/audio.h"
#include "core/options.h"
#include "core/settings.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/random.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace Korvane {

void Audio::Awake() { Instance = this; }

Audio* Audio::CreateService() {
    engine::GameObject* sounds = engine::GameObject::Create("Sounds");
    auto* audio = engine::GameObject::Create("Audio")->AddComponent<Audio>();
    audio->_soundsMixer = &engine::AudioMixer::effects();
    audio->_ambientMixer = &engine::AudioMixer::ambient();
    audio->_interfaceMixer = &engine::AudioMixer::ui();
    audio->_group = sounds;
    return audio;
}

engine::AudioSource* Audio::MakeSound(const engine::AudioClip& audioClip, engine::Vector2 point,
                                      engine::Transform* leader, float volume, uint8_t priority, bool reverse,
                                      float length) {
    if (!audioClip || !point.IsFinite()) return nullptr;
    float pitch = engine::Random::Range(Settings::MinMaxAudioPitch.x, Settings::MinMaxAudioPitch.y);
    bool excerpt = length > 0 && std::isfinite(length);
    float start = 0;
    if (excerpt) {
        // The excerpt starts where the rest of the clip still holds the whole excerpt at this pitch, so a short
        // request never ends early because the clip ran out first (backwards, that rest lies before the start).
        float clipLength = audioClip.length();
        float covered = std::min(clipLength, length * pitch);
        start =
            reverse ? engine::Random::Range(covered, clipLength) : engine::Random::Range(0.0f, clipLength - covered);
    }
    ++_startedCounts[audioClip.name()];
    if (_recentRequests.size() >= kRecentRequests) _recentRequests.pop_front();
    _recentRequests.push_back({audioClip.name(), volume, priority, leader ? leader->gameObject().name() : std::string(),
                               engine::Time::frameCount()});
    // While every sound slot holds a sound at least as important, the request makes no player: a pile of humans
    // asks for hundreds more impacts a frame than can play.
    if (!engine::AudioSystem::HasRoomFor(priority)) return nullptr;

    engine::GameObject* go = engine::GameObject::Create(audioClip.name(), _group ? &_group->transform() : nullptr);
    go->transform().SetPosition(engine::Vector3(point, 0));
    auto* source = go->AddComponent<engine::AudioSource>();
    source->SetClip(audioClip);
    source->SetOutputAudioMixerGroup(_soundsMixer);
    source->SetSpatialBlend(1);
    source->SetPriority(priority);
    source->SetVolume(volume);
    source->SetPitch(reverse ? -pitch : pitch);
    if (excerpt) {
        source->SetTime(start);
        engine::Destroy(go, length);
    }
    Players& live = *_audioSources;
    if (!live.stopList) live.stopList = std::make_shared<engine::AudioStopList>();
    source->ReportStopsTo(live.stopList, ++live.nextId);
    source->Play();
    Player player;
    player.source = source;
    player.leader = leader;
    player.glued = leader != nullptr;
    player.offset = leader ? leader->InverseTransformPoint(engine::Vector3(point, 0)) : engine::Vector3{};
    player.id = live.nextId;
    live.list.push_back(player);
    return source;
}

engine::AudioSource* Audio::MakeRandomlyPickedSound(const std::vector<engine::AudioClip>& audioClips,
                                                    engine::Vector2 point, engine::Transform* leader, float volume,
                                                    uint8_t priority, bool reverse) {
    if (audioClips.empty()) return nullptr;
    int index = engine::Random::Range(0, static_cast<int>(audioClips.size()));
    return MakeSound(audioClips[static_cast<size_t>(index)], point, leader, volume, priority, reverse, 0);
}

void Audio::LateUpdate() {
    if (_ambientMixer) _ambientMixer->SetFloat("Volume", Options::AmbientVolume);
    if (_soundsMixer) {
        _soundsMixer->SetFloat("Volume", Options::SoundsVolume);
        _soundsMixer->SetFloat("Pitch", engine::Time::timeScale());
    }
    if (_interfaceMixer) _interfaceMixer->SetFloat("Volume", Options::SoundsVolume);

    // Finished sounds go; a paused game stalls its effects, so they stay until they have really played out. The
    // others follow their leaders. Only a new player and one that said it may have stopped are asked: every other
    // one still plays.
    Players& live = *_audioSources;
    live.stopped.clear();
    if (live.stopList) live.stopList->Take(live.stopped);
    for (uint64_t id : live.stopped) {
        auto it = std::lower_bound(live.list.begin(), live.list.end(), id,
                                   [](const Player& p, uint64_t v) { return p.id < v; });
        if (it != live.list.end() && it->id == id) it->mayHaveStopped = true;
    }
    std::erase_if(live.list, [this](Player& p) {
        if (p.mayHaveStopped) {
            engine::AudioSource* s = p.source.get();
            if (!s || !s->isPlaying()) {
                if (s) engine::Destroy(&s->gameObject());
                return true;
            }
            p.mayHaveStopped = false;
            p.placement = &s->transform();
        }
        if (p.glued) Follow(p, *p.placement);
        return false;
    });
}

// A glued sound keeps its offset from its leader. Where neither the leader nor the sound (nor what it hangs
// under) has moved since it was last put there, it already stands where it would be put again.
void Audio::Follow(Player& p, engine::Transform& t) {
    engine::Transform* leader = p.leader.get();
    if (!leader) {
        p.glued = false;   // gone for good
        return;
    }
    const engine::Matrix2D& world = leader->localToWorldMatrix();
    if (p.placed && std::memcmp(&world, &p.leaderWorld, sizeof world) == 0 && t.position() == p.placedAt) return;
    t.SetPosition(world.MultiplyPoint(p.offset));
    p.placed = true;
    p.leaderWorld = world;
    p.placedAt = t.position();
}

void RandomPitch::Awake() { _audioSource = GetComponent<engine::AudioSource>(); }

void RandomPitch::Start() {
    if (!_audioSource) return;
    _audioSource->SetPitch(engine::Random::Range(Settings::MinMaxAudioPitch.x, Settings::MinMaxAudioPitch.y));
    _audioSource->Play();
}

}  // namespace Korvane
