// The "constructions" section of the state report: every plank (its two ends in the world, the welds it holds, its
// construction group), every group (its members), every rope (the two bodies it ties, its length, how far apart
// its ends are, whether it has snapped) and every sticky object (its welds and its limit), so a scripted run can
// show what was built and what held.
#include "construction/glue.h"
#include "construction/plank.h"
#include "construction/rope_attacher.h"
#include "content/construction/construction_templates.h"
#include "platform/app/report.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include <algorithm>
#include <vector>

namespace Korvane {

using engine::ReportNode;
using engine::Transform;
using engine::Vector2;

namespace {

void Point(ReportNode& node, const char* key, Vector2 p) {
    ReportNode array = node.Array(key);
    array.Add(p.x);
    array.Add(p.y);
}

void ReportPlanks(ReportNode& section, const std::vector<Plank*>& planks) {
    std::vector<Transform*> groups;
    ReportNode list = section.Array("planks");
    for (Plank* plank : planks) {
        ReportNode entry = list.AddObject();
        entry.Set("built", plank->IsBuilt());
        Point(entry, "from", plank->WorldFrom());
        Point(entry, "to", plank->WorldTo());
        entry.Set("length", plank->Length());
        entry.Set("welds", plank->WeldCount());
        Transform* group = plank->transform().parent();
        int id = -1;
        if (group) {
            auto it = std::find(groups.begin(), groups.end(), group);
            id = static_cast<int>(it - groups.begin());
            if (it == groups.end()) groups.push_back(group);
        }
        entry.Set("group", id);
    }
    ReportNode groupList = section.Array("groups");
    for (size_t id = 0; id < groups.size(); ++id) {
        ReportNode entry = groupList.AddObject();
        entry.Set("id", static_cast<int>(id));
        entry.Set("name", groups[id]->gameObject().name());
        entry.Set("members", groups[id]->childCount());
        ReportNode members = entry.Array("planks");
        for (size_t i = 0; i < planks.size(); ++i)
            if (planks[i]->transform().parent() == groups[id]) members.Add(static_cast<int>(i));
    }
}

void ReportRopes(ReportNode& section, const std::vector<RopeAttacher*>& ropes) {
    ReportNode list = section.Array("ropes");
    for (RopeAttacher* rope : ropes) {
        ReportNode entry = list.AddObject();
        engine::DistanceJoint* joint = rope->springJoint.get();
        engine::RigidBody* start = joint ? joint->attachedRigidbody() : nullptr;
        engine::RigidBody* end = joint ? joint->connectedBody().get() : nullptr;
        Vector2 a, b;
        bool tied = rope->Ends(a, b);
        entry.Set("start", start ? start->gameObject().name() : std::string());
        entry.Set("end", end ? end->gameObject().name() : std::string());
        entry.Set("length", joint ? joint->distance() : 0.0f);
        entry.Set("distance", tied ? Vector2::Distance(a, b) : 0.0f);
        entry.Set("broken", !tied);
        // How far the drawn chain hangs below the straight line between its ends (0 when drawn straight).
        float sag = 0;
        Vector2 along = (b - a).normalized();
        for (const RopeAttacher::RopeSegment& s : rope->ropeSegments)
            if (tied) sag = std::max(sag, -Vector2::Cross(along, s.Position - a) * (along.x >= 0 ? 1.0f : -1.0f));
        entry.Set("sag", sag);
    }
}

void ReportGlue(ReportNode& section, const std::vector<Glue*>& glue) {
    ReportNode list = section.Array("glue");
    for (Glue* g : glue) {
        ReportNode entry = list.AddObject();
        entry.Set("name", g->gameObject().name());
        entry.Set("welds", static_cast<int>(g->gameObject().GetComponents<engine::FixedJoint>().size()));
        entry.Set("connections", g->connections());
        entry.Set("limit", g->MaxConnections);
        entry.Set("rotation", g->transform().rotation());
    }
}

}  // namespace

void RegisterConstructionsReport() {
    engine::Report::AddSection("constructions", [](ReportNode& section) {
        engine::Scene* scene = engine::Scene::Active();
        if (!scene) return;
        ReportPlanks(section, scene->FindObjectsOfType<Plank>());
        ReportRopes(section, scene->FindObjectsOfType<RopeAttacher>());
        ReportGlue(section, scene->FindObjectsOfType<Glue>());
    });
}

}  // namespace Korvane
