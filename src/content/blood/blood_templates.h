#pragma once
// The blood of the game as templates: "Blood" (the bleeding emitter attached at a wound), "Pop Blood" (a short
// spray at a hit, a wound or a burst segment), the stains "Splat 1".."Splat 3" (tagged "Splat", fading away by
// themselves), the skin mark "Bruise" stamped where a segment is struck hard, and the debris "Gib 1".."Gib 3"
// (on the "Garbage" layer, shrinking away by themselves) left by a crushed segment.
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include <cstdint>
#include <vector>

namespace engine {
class ParticleEmitter;
}

namespace Korvane {

// Removes its object a fixed time after it was made (short-lived sprays).
class RemoveAfter : public engine::Component {
public:
    float seconds = 2;

protected:
    void Start() override;
};

// Keeps the drops of every blood spray and bleeding wound in the scene within one shared number: before the
// emitters spray, each frame, the room left below kMaxLiveDrops is handed out, the sprays made this frame or the
// last first and then the older ones, oldest first within each, each getting what it sprays in one frame (up to its
// own dropLimit; nothing once it has stopped spraying), so the live total never passes the limit and a fresh hit
// sprays even while a pile of old wounds streams. A hard landing that bruises every segment at once then sprays a
// couple of hundred drops instead of thousands, and a firefight into a pile keeps the drops in the air (each one a
// ray a frame) within the same.
class BloodDropLimit : public engine::Component {
public:
    static constexpr int kMaxLiveDrops = 200;
    int dropLimit = 20;                                     // the most drops this emitter keeps alive by itself
    // Live drops of all limited emitters right now.
    static int LiveDrops();

protected:
    int ExecutionOrder() const override { return -10; }   // before the emitters spawn this frame's drops
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    static void ShareOut();
    bool Fresh() const;   // made this frame or the last: its opening bursts are still to come
    // Hands this emitter its room for the frame out of `free`.
    void Grant(int& free) const;
    engine::Ref<engine::ParticleEmitter> _emitter;
    int64_t _bornOnFrame = 0;
    bool _sharing = false;   // in the share: new, spraying, or holding drops
};

class BloodTemplates {
public:
    // Registers every template above (once; later calls return at once).
    static void Register();
    static engine::GameObject* BleedingEmitter();
    static engine::GameObject* PopBlood();
    static std::vector<engine::GameObject*> Splats();
    static engine::GameObject* Bruise();
    static std::vector<engine::GameObject*> Gibs();
    // The layer debris lives on.
    static int GarbageLayer();
};

}  // namespace Korvane
