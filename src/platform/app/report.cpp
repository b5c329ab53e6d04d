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

int gNextId = 0;

bool Reserved(const std::string& name) {
    return name == "frame" || name == "time" || name == "timeScale" || name == "objects" || name == "bodies";
}

}  // namespace

void ReportNode::Set(std::string_view key, std::string_view text) { Slot(_json, key) = std::string(text); }
ReportNode ReportNode::Object(std::string_view key) {
    Json& j = Slot(_json, key);
    if (!j.is_object()) j = Json::object();
    return ReportNode(&j);
}
ReportNode ReportNode::Array(std::string_view key) {
    Json& j = Slot(_json, key);
    if (!j.is_array()) j = Json::array();
    return ReportNode(&j);
}
void ReportNode::SetBool(std::string_view key, bool v) { Slot(_json, key) = v; }
void ReportNode::SetInt(std::string_view key, int64_t v) { Slot(_json, key) = v; }
void ReportNode::SetUnsigned(std::string_view key, uint64_t v) { Slot(_json, key) = v; }
void ReportNode::SetNumber(std::string_view key, double v) { Slot(_json, key) = Number(v); }

void ReportNode::Add(std::string_view text) { Appended(_json) = std::string(text); }
ReportNode ReportNode::AddObject() {
    Json& j = Appended(_json);
    j = Json::object();
    return ReportNode(&j);
}
ReportNode ReportNode::AddArray() {
    Json& j = Appended(_json);
    j = Json::array();
    return ReportNode(&j);
}
void ReportNode::AddBool(bool v) { Appended(_json) = v; }
void ReportNode::AddInt(int64_t v) { Appended(_json) = v; }
void ReportNode::AddUnsigned(uint64_t v) { Appended(_json) = v; }
void ReportNode::AddNumber(double v) { Appended(_json) = Number(v); }

int Report::AddSection(const std::string& name, Section fill) {
    if (name.empty() || Reserved(name) || !fill) {
        Log::Error("report: a section cannot be named \"{}\"", name);
        return 0;
    }
    auto& sections = Sections();
    for (SectionEntry& s : sections)
        if (s.name == name) {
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
                Json& n = objects[go->name()];
                n = n.is_number() ? n.get<int64_t>() + 1 : 1;
            }
    doc["objects"] = std::move(objects);
    doc["bodies"] = {{"awake", Physics::AwakeBodyCount()}, {"total", Physics::BodyCount()}};
    // A section may add or remove sections while it runs; work on a copy of the list.
    std::vector<SectionEntry> sections = Sections();
    for (const SectionEntry& s : sections) {
        Json section = Json::object();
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
    out.close();
    if (!out) {
        if (error) *error = fmt::format("cannot write the report \"{}\": {}", path, std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace engine
