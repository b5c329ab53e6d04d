/*
 * Converts a blueprint to a JSON tree and back. ToJson copies the records into a tree that keeps
 * its members in the order they were added. FromJson walks a parsed tree through the checks of
 * Reader, whose first complaint is thrown as a Refusal and turned into a false return with its
 * reason. The member names are spelled out in both directions and must stay in step, since reading
 * refuses a missing or an unknown member.
 */
#include "blueprint_json.h"
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <initializer_list>

namespace bpjson {

using namespace Korvane::BlueprintRecords;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// A float in its shortest decimal form, so 0.1f is written 0.1 rather than 0.10000000149011612; whole values keep
// a point (2.0), as they are no counts.
ordered_json Number(float v) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    std::string shortest(text, end);
    // The "e" counts too: 1e+10 is left as it is, since 1e+10.0 would be no number, while 2
    // becomes 2.0.
    if (shortest.find_first_of(".e") == std::string::npos) shortest += ".0";
    // Parsing gives the double nearest the short text, which prints as 0.1 again; widening the
    // float itself would bring its extra digits back.
    return ordered_json::parse(shortest);
}

ordered_json Point(const SVector3& v) { return {{"x", Number(v.x)}, {"y", Number(v.y)}}; }

// Not derived from std::exception, so the catch in FromJson takes only these and lets others, such
// as a failed allocation, pass through.
struct Refusal {
    std::string reason;
};

class Reader {
public:
    // Checks that `j` is an object holding exactly `members`.
    static void Members(const json& j, const std::string& where, std::initializer_list<const char*> members) {
        if (!j.is_object()) throw Refusal{fmt::format("{} is not an object", where)};
        // Callers index a const json with [], which requires the key to exist. This loop
        // guarantees that, so Members has to run before a member is read.
        for (const char* m : members)
            if (!j.contains(m)) throw Refusal{fmt::format("{} lacks \"{}\"", where, m)};
        for (const auto& [key, value] : j.items()) {
            bool known = false;
            for (const char* m : members) known = known || key == m;
            if (!known) throw Refusal{fmt::format("{} has an unknown member \"{}\"", where, key)};
        }
    }

    static double Double(const json& j, const std::string& where) {
        if (!j.is_number()) throw Refusal{fmt::format("{} is not a number", where)};
        const double v = j.get<double>();
        if (!std::isfinite(v)) throw Refusal{fmt::format("{} is not a finite number", where)};
        return v;
    }

    static float Float(const json& j, const std::string& where) {
        // 1e39 is a finite double but beyond the largest float, about 3.4e38, so it turns to
        // infinity here and is refused.
        const auto v = static_cast<float>(Double(j, where));
        if (!std::isfinite(v)) throw Refusal{fmt::format("{} is too large for the file", where)};
        return v;
    }

    static bool Bool(const json& j, const std::string& where) {
        if (!j.is_boolean()) throw Refusal{fmt::format("{} is not true or false", where)};
        return j.get<bool>();
    }

    static SVector3 Point(const json& j, const std::string& where) {
        Members(j, where, {"x", "y"});
        return {Float(j["x"], where + ".x"), Float(j["y"], where + ".y")};
    }

    // Expects the member to exist, as Members has checked by then. The result refers into `j` and
    // must not outlive it.
    static const json& Array(const json& j, const char* name) {
        const json& a = j[name];
        if (!a.is_array()) throw Refusal{fmt::format("\"{}\" is not an array", name)};
        return a;
    }
};

}  // namespace

ordered_json ToJson(const Blueprint& blueprint) {
    ordered_json out = ordered_json::object();
    // Set to an empty array at once: without records the member would otherwise stay null, which
    // Reader::Array refuses.
    ordered_json& planks = out["BlueprintPlanks"] = ordered_json::array();
    for (const BlueprintPlank& p : blueprint.BlueprintPlanks)
        planks.push_back({{"Timestamp", p.Timestamp},
                          {"StartPosition", Point(p.StartPosition)},
                          {"FinalPosition", Point(p.FinalPosition)},
                          {"Rotation", Number(p.Rotation)},
                          {"IsFrozen", p.IsFrozen}});
    // ordered_json holds its members in a vector, so adding one may move the earlier ones:
    // `planks` must not be used from here on.
    ordered_json& parts = out["BlueprintParts"] = ordered_json::array();
    for (const BlueprintPart& p : blueprint.BlueprintParts)
        parts.push_back({{"TemplateName", p.TemplateName},
                         {"Position", Point(p.Position)},
                         {"Rotation", Number(p.Rotation)},
                         {"Scale", Point(p.Scale)},
                         {"IsFrozen", p.IsFrozen}});
    ordered_json& ropes = out["BlueprintRopes"] = ordered_json::array();
    for (const BlueprintRope& r : blueprint.BlueprintRopes)
        ropes.push_back({{"StartPosition", Point(r.StartPosition)},
                         {"FinalPosition", Point(r.FinalPosition)},
                         {"Distance", Number(r.Distance)}});
    return out;
}

// Builds into a local blueprint, so `out` is untouched on a refusal; `error` is written only then.
bool FromJson(const json& j, Blueprint& out, std::string& error) {
    try {
        Reader::Members(j, "the blueprint", {"BlueprintPlanks", "BlueprintParts", "BlueprintRopes"});
        Blueprint b;
        size_t i = 0;
        for (const json& p : Reader::Array(j, "BlueprintPlanks")) {
            const std::string at = fmt::format("BlueprintPlanks[{}]", i++);
            Reader::Members(p, at, {"Timestamp", "StartPosition", "FinalPosition", "Rotation", "IsFrozen"});
            // The values are matched to the fields by position. The two points have the same type,
            // so swapping them would compile unnoticed. Timestamp is read as a double, without the
            // narrowing that Rotation gets.
            b.BlueprintPlanks.push_back({Reader::Double(p["Timestamp"], at + ".Timestamp"),
                                         Reader::Point(p["StartPosition"], at + ".StartPosition"),
                                         Reader::Point(p["FinalPosition"], at + ".FinalPosition"),
                                         Reader::Float(p["Rotation"], at + ".Rotation"),
                                         Reader::Bool(p["IsFrozen"], at + ".IsFrozen")});
        }
        i = 0;
        for (const json& p : Reader::Array(j, "BlueprintParts")) {
            const std::string at = fmt::format("BlueprintParts[{}]", i++);
            Reader::Members(p, at, {"TemplateName", "Position", "Rotation", "Scale", "IsFrozen"});
            // On another type get<std::string> would throw the library's own exception, which the
            // catch below does not take.
            if (!p["TemplateName"].is_string()) throw Refusal{at + ".TemplateName is not a string"};
            b.BlueprintParts.push_back({p["TemplateName"].get<std::string>(),
                                        Reader::Point(p["Position"], at + ".Position"),
                                        Reader::Float(p["Rotation"], at + ".Rotation"),
                                        Reader::Point(p["Scale"], at + ".Scale"),
                                        Reader::Bool(p["IsFrozen"], at + ".IsFrozen")});
        }
        i = 0;
        for (const json& r : Reader::Array(j, "BlueprintRopes")) {
            const std::string at = fmt::format("BlueprintRopes[{}]", i++);
            Reader::Members(r, at, {"StartPosition", "FinalPosition", "Distance"});
            b.BlueprintRopes.push_back({Reader::Point(r["StartPosition"], at + ".StartPosition"),
                                        Reader::Point(r["FinalPosition"], at + ".FinalPosition"),
                                        Reader::Float(r["Distance"], at + ".Distance")});
        }
        out = std::move(b);
        return true;
    } catch (const Refusal& r) {
        error = r.reason;
        return false;
    }
}

}  // namespace bpjson
