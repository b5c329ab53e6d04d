#pragma once
// The explosives as templates: "Grenade" (a hand grenade with its lever, the pin's ring to drag off and the loose
// ring that falls away), "Mine" (a land mine with a sprung pressure plate) and "Bomb" (a bundle of dynamite and the
// plunger detonator it is linked to, placed together), plus what their blasts show: the effect (a flash and its
// shock ring, a burst of fire and of smoke, flying debris, scorch marks), the debris "Blast Debris 1".."3" (on the
// "Garbage" layer, shrinking away) and the stains "Scorch 1".."3" (tagged "Splat", fading away). The bomb's blast is
// the mine template "Bomb Blast", which the catalogue does not offer. Registering puts the three in the spawn panel's
// "Explosives" category and adds the "explosives" report section.
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include <string>
#include <vector>

namespace Korvane {

// The object that places a bomb and its detonator together: once both have gone, it goes too.
class RemoveWhenEmpty : public engine::Component {
protected:
    void Update() override;
};

class ExplosiveTemplates {
public:
    // Registers every template above (once) and adds the three explosives to the spawn catalogue.
    static void Register();
    // "Grenade", "Mine", "Bomb": the catalogue's explosives, in its order.
    static const std::vector<std::string>& Names();
    // The template of that name (registering first); null for a name that is none of the above.
    static engine::GameObject* Template(const std::string& name);
};

// Adds the "explosives" report section: every grenade, mine, bomb and detonator with its template, position and
// state, and the blasts so far (explosives_report.cpp).
void RegisterExplosivesReportSection();

}  // namespace Korvane
