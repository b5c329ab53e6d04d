#pragma once
// The pictures of the explosives, the pointed things and the machines, and of what a blast leaves, painted in code
// at first use into the shared atlas at 200 pixels per unit, each at its world size with the pivot at its centre,
// in their own colours (a sprite colour of white shows them as they are), lit from the upper left like the props.
//
// Names: "Grenade" (an olive pineapple grenade, fuze on top), "Grenade Lever" (its spoon, along its right side),
// "Grenade Half Ring" (the pin's ring seen edge-on), "Grenade Full Ring" (the ring once pulled), "Mine" (a
// flat anti-personnel mine), "Mine Plate" (its pressure plate), "Bomb" (three sticks of dynamite taped together,
// wire terminals on the right), "Detonator" (a wooden plunger box), "Detonator Plunger" (its T handle), "Spike" (a
// steel stake pointing right), "Spikes Base" (the steel bed of a row of floor spikes), "Car" (a small red hatchback
// seen side-on, its nose to the left), "Car Wheel" and "Wheel" (a tyre on a steel rim), "Hammer" (a sledgehammer,
// head at the right end), "Saw Frame" (a circular saw's yellow body and stand), "Saw Blade" (its toothed disc).
// Blast pieces: "Blast Glow" (a white-hot flash), "Blast Ring" (the shock wave's pale ring), "Fire Puff", "Smoke
// Puff", "Debris 1".."Debris 3" (a stone chip, a metal shard, a charred splinter), "Scorch 1".."Scorch 3" (soot
// marks).
#include "platform/render/image.h"
#include "platform/render/sprite.h"
#include "platform/scene/math.h"
#include <string>
#include <string_view>
#include <vector>

namespace Korvane::Art {

// The sprite of that name; null (and a log line) for an unknown name.
engine::SpritePtr ItemPicture(std::string_view name);
// Its size in world units (zero for an unknown name).
engine::Vector2 ItemPictureSize(std::string_view name);
const std::vector<std::string>& ItemPictureNames();
// The picture itself, for tools and tests (not cached, not packed); empty for an unknown name.
engine::Image PaintItemPicture(std::string_view name);

}  // namespace Korvane::Art
