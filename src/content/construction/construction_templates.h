#pragma once
// The construction templates, made on first use and registered by name:
//   "Plank"       a wooden board the build tool draws (kinematic ghost, solid collider off, trigger on, until built);
//                 a copy placed by the spawn tool builds itself at its template length, 3 units
//   "Rope"        a rope: RopeAttacher beside its line
//   "Glue"        a lump of glue that sticks on any side to two things at most
//   "StickyPad"   a foam pad sticky on its bottom side only, which turns flat against what it sticks to and holds one
//   "HangingLamp" a lamp on a swinging chain under a ceiling plate that stays where it is put (drawn by CurvedLine)
//   "HangingSign" a sign board hanging from a nail by a wire over it (drawn by PointsLineConnector)
#include "platform/scene/game_object.h"
#include <string>
#include <vector>

namespace Korvane {

class ConstructionTemplates {
public:
    static engine::GameObject* PlankTemplate();
    static engine::GameObject* RopeTemplate();
    static engine::GameObject* GlueTemplate();
    static engine::GameObject* StickyPadTemplate();
    static engine::GameObject* HangingLampTemplate();
    static engine::GameObject* HangingSignTemplate();
    // Registers every template above.
    static void RegisterAll();

    static constexpr float kPlankThickness = 0.2f;
    static constexpr float kPlankLength = 3;   // a plank placed by a tap

    // Readies the play scene for building: the templates, their entries in the spawn panel ("Plank", "Glue" and
    // "StickyPad" under "Building", the lamp and the sign under "Props"), the "Build" and "Rope" tool panels, and
    // the "constructions" section of the state report. Call before the tool bar is built.
    static void SetUpPlayScene();
};

// A cable, wire or chain on a template, drawn through `points` (objects of the template that move with it) as a
// child of `parent` named `name`: a smooth curve through them (CurvedLine) or straight lines between them
// (PointsLineConnector), `width` wide in `color`. For instance a bomb's cable to its detonator. (hanging_fixtures.cpp)
engine::GameObject* AddCable(engine::GameObject& parent, const std::string& name,
                             const std::vector<engine::GameObject*>& points, bool curved, float width,
                             engine::Color color, int sortingOrder = 0);

// Builds the two tool panels under the tool bar's canvas (construction_panels.cpp).
engine::GameObject* BuildBuildPanel(engine::Transform& canvas);
engine::GameObject* BuildRopePanel(engine::Transform& canvas);

// Adds the "constructions" section to the state report (constructions_report.cpp).
void RegisterConstructionsReport();

}  // namespace Korvane
