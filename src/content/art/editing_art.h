#pragma once
// The pictures of the editing tools: the pictograms on the buttons that float in the scene round a selection or a
// picked object (light shapes with a dark rim, in the tool bar's style, readable over sky, ground and objects), the
// round plate under them, the rubber band of an area selection, and the bandage the medkit lays on a wound. Each is
// painted once, at first use, into the shared atlas.
#include "platform/render/image.h"
#include "platform/render/sprite.h"
#include <string>
#include <string_view>
#include <vector>

namespace Korvane::Art {

// Pictograms by name: "Release", "Corner", "Bigger", "Smaller", "TurnLeft", "TurnRight", "Left", "Right", "Up",
// "Down", "Copy", "Flip", "Freeze", "Use", "Move", "Bandage". 128 pixels square; null for an unknown name.
engine::SpritePtr EditingIcon(std::string_view name);
engine::Image PaintEditingIcon(std::string_view name);   // empty for an unknown name
const std::vector<std::string>& EditingIconNames();

// The floating buttons' plate: a white disc with a soft rim, 128 pixels, to be tinted.
engine::SpritePtr ButtonPlate();
// The rubber band: one world unit square with its pivot at its top-left corner, a light blue wash with a rim.
engine::SpritePtr SelectorArea();
// A strip of gauze with a pad in its middle, `length` by a third of that, world units; pivot at its centre.
engine::SpritePtr BandageStrip(float length = 0.36f);

}  // namespace Korvane::Art
