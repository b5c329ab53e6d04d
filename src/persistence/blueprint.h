#pragma once
// A blueprint: a saved construction, the planks, loose objects and ropes that lay inside the rectangle the player
// drew, each with its positions relative to the rectangle's centre, so the construction can be made again
// anywhere. Plain values, copied whole; BlueprintsPanel names them as its own (BlueprintsPanel::Blueprint), and
// blueprint_codec.h reads and writes them in the game's file format. Member order is the order in the file.
#include "platform/scene/math.h"
#include <string>
#include <vector>

namespace Korvane::BlueprintRecords {

// A 2D point; z is never stored.
struct SVector3 {
    float x = 0;
    float y = 0;

    engine::Vector3 GetV() const { return {x, y, 0}; }
    void SetV(engine::Vector3 v) {
        x = v.x;
        y = v.y;
    }
    bool operator==(const SVector3&) const = default;
};

struct BlueprintPlank {
    double Timestamp = 0;      // when the plank was built, ms since 1970-01-01 UTC: planks are made again in this order
    SVector3 StartPosition;    // its first end in the world, minus the selection centre
    SVector3 FinalPosition;    // its second end
    float Rotation = 0;        // degrees about the view axis, 0 to 360
    bool IsFrozen = false;     // its body had all motion frozen
    bool operator==(const BlueprintPlank&) const = default;
};

struct BlueprintPart {
    std::string TemplateName;  // the template to copy: the body's object name with every "(Clone)" removed
    SVector3 Position;         // the body's position minus the selection centre
    float Rotation = 0;        // the body's rotation, degrees
    SVector3 Scale;            // the object's world scale in x and y
    bool IsFrozen = false;
    bool operator==(const BlueprintPart&) const = default;
};

struct BlueprintRope {
    SVector3 StartPosition;    // the joint's anchor on its own body, in the world, minus the selection centre
    SVector3 FinalPosition;    // its anchor on the connected body
    float Distance = 0;        // the rope's length
    bool operator==(const BlueprintRope&) const = default;
};

// The whole file. The arrays are never absent (an empty category is an empty array) and keep the order in which
// the capture met their records.
struct Blueprint {
    std::vector<BlueprintPlank> BlueprintPlanks;
    std::vector<BlueprintPart> BlueprintParts;
    std::vector<BlueprintRope> BlueprintRopes;
    bool operator==(const Blueprint&) const = default;
};

}  // namespace Korvane::BlueprintRecords
