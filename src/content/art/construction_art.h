#pragma once
// The pictures of the construction pieces, painted in code at first use and packed into the shared atlas (cached
// like the rest of the game's art): the board a plank is tiled from, the strand a rope is drawn with, a dab of glue,
// a sticky pad, and the hanging fixtures (a lamp on its chain, a sign on a wire). Painted in their own colours.
#include "platform/render/image.h"
#include "platform/render/sprite.h"
#include "platform/scene/math.h"

namespace Korvane::Art {

// The plank's board tile, `thickness` units high and two long, with its pivot at the middle of its left edge: a
// plank is drawn tiled from its start end along its x axis.
engine::SpritePtr PlankBoard(float thickness);
// Across the width of a rope: dark edges, a lit strand in the middle and twisted fibres, as a short strip that a
// line stretches along its length.
engine::SpritePtr RopeStrand();
// A lump of amber glue with a glossy top, `size` units.
engine::SpritePtr GlueBlob(engine::Vector2 size);
// A grey foam pad with its yellow sticky layer along the bottom edge, `size` units.
engine::SpritePtr StickyPad(engine::Vector2 size);
// The hanging lamp: the ceiling plate it hangs from, its enamelled shade (pivot at the top of the shade), the
// bulb, and the soft light around it.
engine::SpritePtr CeilingPlate();
engine::SpritePtr LampShade();
engine::SpritePtr LampBulb();
engine::SpritePtr LampGlow();
// The hanging sign: a wooden board with an arrow painted on it, `size` units, and the nail it hangs from.
engine::SpritePtr SignBoard(engine::Vector2 size);
engine::SpritePtr Nail();

// The pictures themselves, for tests.
engine::Image PaintRopeStrand(int lengthPixels, int widthPixels);
engine::Image PaintGlue(int widthPixels, int heightPixels);

}  // namespace Korvane::Art
