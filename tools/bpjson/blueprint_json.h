#pragma once
// A blueprint as JSON, the form players read and edit: {"BlueprintPlanks": [...], "BlueprintParts": [...],
// "BlueprintRopes": [...]}, every record an object of its members by name, points as {"x": .., "y": ..}. Numbers
// are written in the shortest form that reads back to the same value. Reading is as strict as the file reader:
// every array and member must be there, with its type, and nothing else.
#include "persistence/blueprint.h"
#include <nlohmann/json.hpp>
#include <string>

namespace bpjson {

nlohmann::ordered_json ToJson(const Korvane::BlueprintRecords::Blueprint& blueprint);
// False with the reason (naming the record and member) when the JSON is no blueprint.
bool FromJson(const nlohmann::json& json, Korvane::BlueprintRecords::Blueprint& out, std::string& error);

}  // namespace bpjson
