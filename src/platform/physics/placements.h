#pragma once
// Inside the physics module only: the placements the transforms show. After each step every body that moved writes
// its placement back to its object's transform, parents before children (a written parent moves its children's
// transforms, so they are written after it even when they slept). Between steps, for drawing only, an
// interpolated body shows a placement between the last two steps (or ahead of the last), and takes its real one
// back before the next steps (drawn or not, so a frame shows the same whether it is drawn).
#include "platform/physics/records.h"

namespace engine::physics_detail {

class Placements {
public:
    void SetInterpolation(BodyRuntime& b, Interpolation mode);   // keeps the count of interpolated bodies
    // Before a step: where the interpolated bodies start from.
    void RememberStart(const std::vector<BodyRuntime*>& bodies);
    // `bodies` lie parents before children and may hold nulls.
    void WriteBack(const std::vector<BodyRuntime*>& bodies);
    void ShowInBetween(const std::vector<BodyRuntime*>& bodies);   // before the frame's updates
    void RestoreShown(const std::vector<BodyRuntime*>& bodies);    // before the frame's steps

private:
    uint32_t _pass = 0;         // counts the passes over the bodies: a body written in this pass has this mark
    int _interpolating = 0;     // bodies whose drawn placement is in between steps
    bool _anyDisplayed = false;
    bool _saidOutOfRange = false;   // a body has left the world's range, and the log has said so
};

}  // namespace engine::physics_detail
