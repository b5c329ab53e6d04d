// The explosives' part of the state report: every grenade, mine, bomb and detonator in the scene with the template
// it came from, where it is and its state, and how many blasts there have been so far.
#include "content/explosives/explosive_templates.h"
#include "items/blast.h"
#include "items/bomb.h"
#include "items/detonator.h"
#include "items/grenade.h"
#include "items/mine.h"
#include "platform/app/report.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include <string>

namespace Korvane {

namespace {

// The template a copy came from: its top object's name without the copy's mark.
std::string TemplateOf(const engine::Component& c) {
    std::string name = c.transform().root().gameObject().name();
    constexpr std::string_view kMark = "(Clone)";
    if (name.size() >= kMark.size() && name.compare(name.size() - kMark.size(), kMark.size(), kMark) == 0)
        name.erase(name.size() - kMark.size());
    return name;
}

engine::ReportNode Entry(engine::ReportNode& list, const engine::Component& c, const char* kind) {
    engine::ReportNode n = list.AddObject();
    n.Set("kind", kind);
    n.Set("template", TemplateOf(c));
    engine::ReportNode at = n.Array("position");
    engine::Vector3 p = c.transform().position();
    at.Add(p.x);
    at.Add(p.y);
    return n;
}

void Fill(engine::ReportNode& section) {
    engine::Scene* scene = engine::Scene::Active();
    engine::ReportNode list = section.Array("objects");
    int live = 0;
    if (scene) {
        for (Grenade* g : scene->FindObjectsOfType<Grenade>()) {
            engine::ReportNode n = Entry(list, *g, "Grenade");
            n.Set("armed", g->isArmed());
            n.Set("fuseLeft", g->Timer);
            n.Set("exploding", g->isExploding());
            // Where to take hold of the ring while it is still in the pin.
            if (engine::GameObject* ring = g->HalfRing.get(); ring && ring->activeInHierarchy() && g->RingJoint)
                if (auto* grip = ring->GetComponent<engine::Collider>()) {
                    engine::ReportNode at = n.Array("ring");
                    engine::Vector2 p = grip->bounds().center();
                    at.Add(p.x);
                    at.Add(p.y);
                }
            ++live;
        }
        for (Mine* m : scene->FindObjectsOfType<Mine>()) {
            engine::ReportNode n = Entry(list, *m, "Mine");
            n.Set("armed", m->IsPressed);
            n.Set("pressed", m->IsPressed);
            engine::SliderJoint* plate = m->SliderJoint.get();
            n.Set("plate", plate ? plate->jointTranslation() : 0.0f);
            n.Set("exploding", m->isExploding());
            ++live;
        }
        for (Bomb* b : scene->FindObjectsOfType<Bomb>()) {
            engine::ReportNode n = Entry(list, *b, "Bomb");
            n.Set("exploded", b->_isExploaded);
            ++live;
        }
        for (Detonator* d : scene->FindObjectsOfType<Detonator>()) {
            engine::ReportNode n = Entry(list, *d, "Detonator");
            n.Set("linked", static_cast<bool>(d->Bomb));
            n.Set("pressed", d->IsPushedHome());
            ++live;
        }
    }
    section.Set("live", live);
    section.Set("exploded", ExplosiveCharge::ExplodedCount());
}

}  // namespace

void RegisterExplosivesReportSection() {
    if (!engine::Report::HasSection("explosives")) engine::Report::AddSection("explosives", Fill);
}

}  // namespace Korvane
