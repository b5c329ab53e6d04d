#pragma once
// The poses of a human: clips of the pose skeleton's bones, with the events that push, knock out and loosen the
// body, and the state machine that plays them. The bones below the skeleton's root (the hips) are named as in
// BonePath; the root itself is "".
#include "platform/anim/animator.h"
#include <memory>
#include <string>

namespace Korvane::HumanPoses {

// The controller shared by every human: "Empty", then one state per clip; it starts in "Idle".
std::shared_ptr<const engine::AnimatorController> Controller();

}  // namespace Korvane::HumanPoses
