#pragma once
// The blood of the game as templates: "Blood" (the bleeding emitter attached at a wound), "Pop Blood" (a short
// spray at a hit, a wound or a burst segment), the stains "Splat 1".."Splat 3" (tagged "Splat", fading away by
// themselves), the skin mark "Bruise" stamped where a segment is struck hard, and the debris "Gib 1".."Gib 3"
// (on the "Garbage" layer, shrinking away by themselves) left by a crushed segment.
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include <vector>

namespace Korvane {

// Removes its object a fixed time after it was made (short-lived sprays).
class RemoveAfter : public engine::Component {
public:
    float seconds = 2;

protected:
    void Start() override;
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
