/*
 * Collects the state of a run into one JSON document, returned as indented text or written to a
 * file. Subsystems register named callbacks in a process-wide list; Build writes the engine's own
 * keys first, then runs the callbacks in list order, handing each a ReportNode over a fresh JSON
 * object. A node keeps only a root pointer and a path and looks its value up again on each write,
 * so the root must outlive the node.
 */
#include "platform/app/report.h"
#include "platform/physics/physics.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include <nlohmann/json.hpp>
#include <fmt/format.h>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

Json& J(void* p) { return *static_cast<Json*>(p); }

// Gives the value under a key, creating it as null when missing. A target that is not an object is
// replaced by an empty one first, so whatever it held is lost.
Json& Slot(void* p, std::string_view key) {
    Json& j = J(p);
    if (!j.is_object()) j = Json::object();
    return j[std::string(key)];
}

Json& Appended(void* p) {
    Json& j = J(p);
    if (!j.is_array()) j = Json::array();
    j.push_back(nullptr);
    return j.back();
}

// One step of a JSON pointer: "~" and "/" in a key are escaped as the pointer syntax asks.
std::string PointerStep(std::string_view key) {
    std::string step = "/";
    // Without the escapes a slash in a key would read as a further level: the key "a/b~c" becomes
    // the step "/a~1b~0c".
    for (char c : key) {
        if (c == '~') step += "~0";
        else if (c == '/') step += "~1";
        else step += c;
    }
    return step;
}

Json Number(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

struct SectionEntry {
    int id;
    std::string name;
    Report::Section fill;
};

std::vector<SectionEntry>& Sections() {
    static std::vector<SectionEntry> s;
    return s;
}

// Incremented before use, so the first id is 1 and 0 stays free to mean failure.
int gNextId = 0;

bool Reserved(const std::string& name) {
    return name == "frame" || name == "time" || name == "timeScale" || name == "objects" || name == "bodies";
}

}  // namespace

void ReportNode::Set(std::string_view key, std::string_view text) { Slot(Value(), key) = std::string(text); }
void* ReportNode::Value() const {
    Json& root = J(_root);
    return _path.empty() ? &root : &root[Json::json_pointer(_path)];
}
ReportNode ReportNode::Child(std::string path) const {
    ReportNode child(_root);
    child._path = std::move(path);
    return child;
}
ReportNode ReportNode::Object(std::string_view key) {
    Json& j = Slot(Value(), key);
    // An object already under the key is kept, so a second call with the same key goes on filling
    // the same one.
    if (!j.is_object()) j = Json::object();
    return Child(_path + PointerStep(key));
}
ReportNode ReportNode::Array(std::string_view key) {
    Json& j = Slot(Value(), key);
    if (!j.is_array()) j = Json::array();
    return Child(_path + PointerStep(key));
}
void ReportNode::SetBool(std::string_view key, bool v) { Slot(Value(), key) = v; }
void ReportNode::SetInt(std::string_view key, int64_t v) { Slot(Value(), key) = v; }
void ReportNode::SetUnsigned(std::string_view key, uint64_t v) { Slot(Value(), key) = v; }
void ReportNode::SetNumber(std::string_view key, double v) { Slot(Value(), key) = Number(v); }

void ReportNode::Add(std::string_view text) { Appended(Value()) = std::string(text); }
ReportNode ReportNode::AddObject() {
    Json& list = J(Value());
    // Appended may turn the list value into an array, but does so in place, so the list reference
    // stays good and its new size gives the index: the third element gets the step "/2".
    Json& j = Appended(&list);
    j = Json::object();
    return Child(_path + "/" + std::to_string(list.size() - 1));
}
ReportNode ReportNode::AddArray() {
    Json& list = J(Value());
    Json& j = Appended(&list);
    j = Json::array();
    return Child(_path + "/" + std::to_string(list.size() - 1));
}
void ReportNode::AddBool(bool v) { Appended(Value()) = v; }
void ReportNode::AddInt(int64_t v) { Appended(Value()) = v; }
void ReportNode::AddUnsigned(uint64_t v) { Appended(Value()) = v; }
void ReportNode::AddNumber(double v) { Appended(Value()) = Number(v); }
void ReportNode::AssignList() { J(Value()) = Json::array(); }
void ReportNode::AssignBool(bool v) { J(Value()) = v; }
void ReportNode::AssignInt(int64_t v) { J(Value()) = v; }
void ReportNode::AssignUnsigned(uint64_t v) { J(Value()) = v; }
void ReportNode::AssignNumber(double v) { J(Value()) = Number(v); }

int Report::AddSection(const std::string& name, Section fill) {
    if (name.empty() || Reserved(name) || !fill) {
        Log::Error("report: a section cannot be named \"{}\"", name);
        return 0;
    }
    auto& sections = Sections();
    for (SectionEntry& s : sections)
        if (s.name == name) {
            // A replaced section keeps its place in the list but gets a new id, so a late
            // RemoveSection with the old id cannot take out the new callback.
            s.id = ++gNextId;
            s.fill = std::move(fill);
            return s.id;
        }
    sections.push_back({++gNextId, name, std::move(fill)});
    return gNextId;
}

void Report::RemoveSection(int id) {
    std::erase_if(Sections(), [id](const SectionEntry& s) { return s.id == id; });
}

bool Report::HasSection(const std::string& name) {
    for (const SectionEntry& s : Sections())
        if (s.name == name) return true;
    return false;
}

void Report::ClearSections() { Sections().clear(); }

std::string Report::Build() {
    Json doc = Json::object();
    doc["frame"] = Time::frameCount();
    doc["time"] = Number(Time::time());
    doc["timeScale"] = Number(Time::timeScale());
    Json objects = Json::object();
    if (Scene* scene = Scene::Active())
        for (GameObject* go : scene->RootObjects())
            if (go->IsAlive() && go->activeInHierarchy()) {
                // A name seen for the first time yields null, which is not a number, so its count
                // starts at 1; three active roots of one name end at 3.
                Json& n = objects[go->name()];
                n = n.is_number() ? n.get<int64_t>() + 1 : 1;
            }
    doc["objects"] = std::move(objects);
    doc["bodies"] = {{"awake", Physics::AwakeBodyCount()}, {"total", Physics::BodyCount()}};
    // A section may add or remove sections while it runs; work on a copy of the list.
    std::vector<SectionEntry> sections = Sections();
    for (const SectionEntry& s : sections) {
        Json section = Json::object();
        // The node points at this local value, so a callback must not keep it, or nodes made from
        // it, past its return. A callback that writes nothing leaves an empty object.
        ReportNode node(&section);
        s.fill(node);
        doc[s.name] = std::move(section);
    }
    return doc.dump(2);
}

bool Report::WriteFile(const std::string& path, std::string* error) {
    std::string text = Build();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << text << '\n';
    // Buffered text may be written out only on close, so the stream is tested after it.
    out.close();
    if (!out) {
        if (error) *error = fmt::format("cannot write the report \"{}\": {}", path, std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace engine
