#pragma once
// What the blueprint reader and writer share: the record and type codes of MS-NRBF that a blueprint uses, and the
// five classes of the file with their member names, order and types. Only the codec includes this.
#include <array>
#include <cstdint>
#include <string_view>

namespace Korvane::blueprint_format {

enum RecordType : uint8_t {
    kSerializationHeader = 0,
    kClassWithId = 1,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kBinaryArray = 7,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
};

enum BinaryType : uint8_t { kPrimitive = 0, kString = 1, kClass = 4 };
enum PrimitiveType : uint8_t { kNoPrimitive = 0, kBoolean = 1, kDouble = 6, kSingle = 11 };
constexpr uint8_t kSingleDimensionArray = 0;   // BinaryArrayTypeEnum: one dimension, counted from 0

enum class ClassKind : uint8_t { Blueprint, Plank, Part, Rope, Vector };

struct MemberDef {
    std::string_view name;
    BinaryType type;
    PrimitiveType primitive;     // for kPrimitive
    std::string_view className;  // for kClass
};

struct ClassDef {
    std::string_view name;
    std::array<MemberDef, 5> members;
    uint8_t memberCount;
};

constexpr std::string_view kVectorClass = "Korvane.BlueprintsPanel+SVector3";
constexpr std::string_view kPlankClass = "Korvane.BlueprintsPanel+BlueprintPlank";
constexpr std::string_view kPartClass = "Korvane.BlueprintsPanel+BlueprintPart";
constexpr std::string_view kRopeClass = "Korvane.BlueprintsPanel+BlueprintRope";

// Member order is the file's order and the records' declaration order.
constexpr std::array<ClassDef, 5> kClasses = {{
    {"Korvane.BlueprintsPanel+Blueprint",
     {{{"BlueprintPlanks", kClass, kNoPrimitive, "Korvane.BlueprintsPanel+BlueprintPlank[]"},
       {"BlueprintParts", kClass, kNoPrimitive, "Korvane.BlueprintsPanel+BlueprintPart[]"},
       {"BlueprintRopes", kClass, kNoPrimitive, "Korvane.BlueprintsPanel+BlueprintRope[]"}}},
     3},
    {kPlankClass,
     {{{"Timestamp", kPrimitive, kDouble, {}},
       {"StartPosition", kClass, kNoPrimitive, kVectorClass},
       {"FinalPosition", kClass, kNoPrimitive, kVectorClass},
       {"Rotation", kPrimitive, kSingle, {}},
       {"IsFrozen", kPrimitive, kBoolean, {}}}},
     5},
    {kPartClass,
     {{{"TemplateName", kString, kNoPrimitive, {}},
       {"Position", kClass, kNoPrimitive, kVectorClass},
       {"Rotation", kPrimitive, kSingle, {}},
       {"Scale", kClass, kNoPrimitive, kVectorClass},
       {"IsFrozen", kPrimitive, kBoolean, {}}}},
     5},
    {kRopeClass,
     {{{"StartPosition", kClass, kNoPrimitive, kVectorClass},
       {"FinalPosition", kClass, kNoPrimitive, kVectorClass},
       {"Distance", kPrimitive, kSingle, {}}}},
     3},
    {kVectorClass, {{{"x", kPrimitive, kSingle, {}}, {"y", kPrimitive, kSingle, {}}}}, 2},
}};

constexpr const ClassDef& Definition(ClassKind kind) { return kClasses[static_cast<size_t>(kind)]; }

// The element class of each of the Blueprint's three arrays, in member order.
constexpr std::array<ClassKind, 3> kArrayElements = {ClassKind::Plank, ClassKind::Part, ClassKind::Rope};

}  // namespace Korvane::blueprint_format
