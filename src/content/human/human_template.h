#pragma once
// The human template "Human": sixteen segments on limited hinges (head, chest, navel, hips, and per side upper
// arm, forearm, hand, thigh, shin and foot), skin layers, impact sounds and crushable segments, two arms with
// hands, random clothes, the invisible pose skeleton with its poses, the blood templates, and stains that stay
// inside the body's outline. Its root stands at the feet; it faces right.
#include "platform/scene/game_object.h"

namespace Korvane {

class HumanTemplate {
public:
    // Registers "Human" and the blood templates (once; later calls return the same template).
    static engine::GameObject* Register();
    // The layer the segments are on, and the layers a human's ground ray looks at (everything a default ray sees
    // except humans and debris), so the pose stands on the ground and not on its own legs.
    static int SegmentLayer();
    static uint32_t GroundRayMask();
    // Readies a scene for humans: registers the templates and the report sections, and lets blood stain the
    // scenery and the props already in it (each gets a Splatter whose mask covers its whole drawing, tiled ones
    // included). Returns the human template, for the start-up spawn.
    static engine::GameObject* SetUpPlayScene();
    // Gives `object` a Splatter (once) whose outline mask covers its drawing.
    static void MakeStainable(engine::GameObject& object);
};

// Adds the report sections "humans", "stains" and "debris" (see humans_report.cpp).
void RegisterHumanReportSections();

}  // namespace Korvane
