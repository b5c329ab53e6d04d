#pragma once
// The drawings of a human, painted once with the raster canvas and packed into the shared atlas: the segments of
// the body (clothes painted near-white so the random clothes colour tints them; skin, face and hair in colour),
// and the thin bone strokes of the pose skeleton. 100 pixels to a world unit; every pivot is the centre.
#include "platform/render/sprite.h"
#include "platform/scene/math.h"

namespace Korvane::HumanArt {

constexpr float kPixelsPerUnit = 100;

struct Sprites {
    engine::SpritePtr head, chest, navel, hips, upperArm, forearm, hand, thigh, shin, foot, bone;
};

// Made on first use and shared by every human.
const Sprites& Get();

// The skin colour of heads and hands.
constexpr engine::Color kSkin = engine::Color(0.96f, 0.80f, 0.66f, 1);

}  // namespace Korvane::HumanArt
