#pragma once
// The one place where sound effects start. Every request makes a short-lived positional sound player at a world
// point, optionally glued to a moving object (its leader) so the sound travels with it, with a slightly random
// pitch, and optionally backwards or cut to an excerpt of fixed length. Once per frame the service applies the two
// volume options and the time scale to the mixer (effects slow down in slow motion and stall while paused),
// removes the players that have finished and carries the glued ones along with their leaders.
#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioMixerGroup;
class AudioSource;
class AudioStopList;
class GameObject;
class Transform;
}  // namespace engine

namespace Korvane {

class Audio : public engine::Component {
public:
    // The sound service: the most recently created one.
    static inline engine::Ref<Audio> Instance;

    engine::AudioMixerGroup* _ambientMixer = nullptr;   // music and ambience (scene-set)
    engine::AudioMixerGroup* _soundsMixer = nullptr;    // every sound effect (scene-set)
    // The interface's clicks: as loud as the effects, but at their own pitch, so they are heard while the game is
    // paused or slowed (scene-set).
    engine::AudioMixerGroup* _interfaceMixer = nullptr;
    engine::Ref<engine::GameObject> _group;             // holds the sounds' objects (scene-set)

    // The sound service as a scene has it: an "Audio" object playing effects, ambience and interface clicks through
    // the engine's mixer groups, its players kept under a "Sounds" object made first.
    static Audio* CreateService();

    // Plays `audioClip` at `point` (z 0). With a leader the sound keeps its offset from it as it moves. Volume
    // above 1 plays at full. Priority: 0 most important, 128 normal, 255 least. Reverse plays backwards. With a
    // length above 0 an excerpt of that many seconds from a random place in the clip plays, then the sound is
    // removed. Returns the new player, or null when there is nothing to play or every sound slot holds a sound at
    // least as important (the request still counts in the started counts and the recent requests).
    engine::AudioSource* MakeSound(const engine::AudioClip& audioClip, engine::Vector2 point, engine::Transform* leader,
                                   float volume, uint8_t priority, bool reverse = false, float length = 0);
    // One clip picked uniformly at random, played once. Nothing happens for an empty list.
    engine::AudioSource* MakeRandomlyPickedSound(const std::vector<engine::AudioClip>& audioClips,
                                                 engine::Vector2 point, engine::Transform* leader, float volume,
                                                 uint8_t priority, bool reverse = false);

    // For the state report: how many sounds each clip started since this service was created, and how many
    // players are alive now.
    const std::map<std::string, int>& startedCounts() const { return _startedCounts; }
    int playingCount() const { return static_cast<int>(_audioSources->list.size()); }
    // The most recent requests that started a sound, oldest first: what was asked for, how loud, and what the
    // sound travels with. Kept for the state report, so a run can show that a hard hit sounded loud.
    struct Request {
        std::string clip;
        float volume = 0;
        int priority = 0;
        std::string leader;   // the leader's object name; empty without one
        int64_t frame = 0;
    };
    static constexpr size_t kRecentRequests = 256;
    const std::deque<Request>& recentRequests() const { return _recentRequests; }

protected:
    void Awake() override;
    void LateUpdate() override;   // mixer levels, clean-up, followers

private:
    // A live sound player, and what it travels with.
    struct Player {
        engine::Ref<engine::AudioSource> source;
        engine::Ref<engine::Transform> leader;   // null without one, or once the leader is gone
        // The sound's own placement. Good while the player is not on the stop list: a player that still holds
        // its sound (it would have reported letting go, and removing it lets go) has its object alive.
        engine::Transform* placement = nullptr;
        engine::Vector3 offset;                  // the start point in the leader's local coordinates
        uint64_t id = 0;                         // on the stop list; the players lie in the order of their ids
        bool glued = false;                      // has a leader that has not gone yet
        bool mayHaveStopped = true;              // to be asked whether it still plays (new, or on the stop list)
        bool placed = false;                     // put at its offset from the leader at least once
        engine::Matrix2D leaderWorld;            // the leader's world map when it was last put there
        engine::Vector3 placedAt;                // where the sound stood once put there
    };
    void Follow(Player& player, engine::Transform& sound);
    // The live players with the list they report to. A copy of the service starts with none: the players report
    // to the original only.
    struct Players {
        std::vector<Player> list;
        std::shared_ptr<engine::AudioStopList> stopList;   // where the players say they may have stopped
        std::vector<uint64_t> stopped;
        uint64_t nextId = 0;
    };
    engine::EngineState<Players> _audioSources;
    std::map<std::string, int> _startedCounts;
    std::deque<Request> _recentRequests;
};

// For templates that carry their own sound player: a random pitch, then play.
class RandomPitch : public engine::Component {
protected:
    void Awake() override;
    void Start() override;

private:
    engine::Ref<engine::AudioSource> _audioSource;
};

}  // namespace Korvane
