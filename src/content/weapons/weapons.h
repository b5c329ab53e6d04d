#pragma once
// The weapons catalogue: the hand-held weapons a human can be given, as templates named "Knife", "Machete",
// "Sword", "Axe", "Bat", "Spear", "Pistol", "Revolver", "Shotgun", "Rifle", "SniperRifle" and "MachineGun", with
// what they shoot and throw out: "Bullet", "Heavy Bullet", "Pellet", "Shell" and "Shotgun Shell" (spent shells lie
// on the "Garbage" layer and shrink away, or go with the clean-garbage button). Each weapon is a believable object:
// its own drawing, grip points, mass, colliders and impact sound; the guns have their shot clip, muzzle flash and
// report. Registering puts them in the spawn panel's "Weapons" category.
#include "platform/scene/game_object.h"
#include <string>
#include <vector>

namespace Korvane {

class Weapons {
public:
    // Registers every template above (once) and adds the weapons to the spawn catalogue.
    static void Register();
    // The weapon templates' names, in the order the catalogue shows them.
    static const std::vector<std::string>& Names();
    // The template of that name (registering first); null for a name that is no weapon.
    static engine::GameObject* Template(const std::string& name);
};

// Adds the report section "items" (see items_report.cpp).
void RegisterItemsReportSection();

}  // namespace Korvane
