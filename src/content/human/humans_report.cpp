// The humans' part of the state report: every human with its blood, placement, pose and segments; the live
// stains; and the debris still lying about.
#include "content/blood/blood_templates.h"
#include "content/human/human_template.h"
#include "creatures/arm.h"
#include "creatures/body_part.h"
#include "creatures/human.h"
#include "damage/splatter.h"
#include "items/penetrative.h"
#include "platform/app/report.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include <limits>
#include <string>

namespace Korvane {

namespace {

// Writes x and y only; z is dropped. The array is created under its key before the null test, so a
// missing transform still shows up in the report, as an array with no coordinates.
void Position(engine::ReportNode& node, const char* key, const engine::Transform* t) {
    engine::ReportNode p = node.Array(key);
    if (!t) return;
    engine::Vector3 at = t->position();
    p.Add(at.x);
    p.Add(at.y);
}

// Each hand: where it is and what it holds (the item's template name, or null).
void ReportHands(engine::ReportNode& n, Human& h) {
    engine::ReportNode hands = n.Object("hands");
    for (const engine::Ref<Arm>& arm : h.Arms) {
        // An arm that is gone, or has no hand, adds no "front" or "back" key at all, unlike an
        // empty hand, which keeps its key and reports a null item.
        if (!arm || !arm->Hand) continue;
        engine::ReportNode hand = hands.Object(arm->IsBackArm ? "back" : "front");
        Position(hand, "at", &arm->Hand->transform());
        engine::Component* item = arm->Hand->Item.get();
        std::string name = item ? item->gameObject().name() : std::string();
        // The suffix is 7 characters long, so "Barrel(Clone)" with 13 is cut to the 6 of "Barrel".
        // Only one suffix is removed, and a name without it stays whole.
        if (name.ends_with("(Clone)")) name.resize(name.size() - 7);
        if (item) hand.Set("item", name);
        else hand.Set("item", std::numeric_limits<double>::quiet_NaN());   // written as null
    }
}

// Needs an active scene, because the segment search below dereferences it unchecked; the "humans"
// section tests for one before calling.
void FillHumans(engine::ReportNode& section) {
    section.AssignList();
    engine::ReportNode& list = section;
    for (Human* h : Human::All()) {
        // IsAlive here concerns the object, not the creature: a dead human whose object still
        // exists keeps its entry, with "alive" false.
        if (!h || !h->IsAlive()) continue;
        engine::ReportNode n = list.AddObject();
        n.Set("alive", !h->IsDead);
        n.Set("blood", h->CurrentBlood);
        n.Set("initialBlood", h->_initialAmountOfBlood);
        Position(n, "head", h->Head ? &h->Head->transform() : nullptr);
        Position(n, "hips", h->_hipsJointBreaker ? &h->_hipsJointBreaker->transform() : nullptr);
        n.Set("turnedLeft", h->IsTurnedToLeft);
        n.Set("pose", h->CurrentPoseName());
        n.Set("grabbedByTool", h->IsGrabbedByTool);
        ReportHands(n, *h);
        engine::ReportNode parts = n.Array("parts");
        // Every segment the human was built with, torn-off ones included (they leave its tree, not its list).
        for (BodyPart* p : engine::Scene::Active()->FindObjectsOfType<BodyPart>(true)) {
            // The search returns the parts of every human in the scene, so each human picks out
            // its own by owner. With two humans of sixteen segments, 32 parts are checked twice.
            if (p->Creature.get() != h) continue;
            engine::ReportNode part = parts.AddObject();
            part.Set("name", p->gameObject().name());
            part.Set("influence", p->Influence);
            part.Set("broken", p->IsBroken);
            part.Set("tornOff", p->IsTornOff);
            part.Set("disconnected", p->DisconnectedFromHead);
            part.Set("wounds", p->_openWoundsCount);
            part.Set("blood", p->_blood);
            // The pointed things stuck in it hang below it.
            engine::ReportNode stuck = part.Array("stuck");
            // Looks at direct children only. Lower segments hang here too, such as a forearm under
            // its upper arm, and are passed over unless they carry a Penetrative that is stuck.
            for (engine::Transform* child : p->transform().children())
                if (auto* pointed = child->gameObject().GetComponent<Penetrative>(); pointed && pointed->IsStuck())
                    stuck.Add(child->gameObject().name());
        }
    }
}

}  // namespace

// The three sections are added together, so finding "humans" is enough to show that a repeated
// scene set-up has nothing left to add.
void RegisterHumanReportSections() {
    if (engine::Report::HasSection("humans")) return;
    engine::Report::AddSection("humans", [](engine::ReportNode& section) {
        if (!engine::Scene::Active()) return;
        FillHumans(section);
    });
    engine::Report::AddSection("stains", [](engine::ReportNode& section) { section.Assign(Splatter::LiveSplats()); });
    engine::Report::AddSection("debris", [](engine::ReportNode& section) {
        int garbage = BloodTemplates::GarbageLayer();
        int n = 0;
        // Without an active scene the count stays 0, and the section still gets a number.
        if (engine::Scene* scene = engine::Scene::Active())
            for (engine::GameObject* go : scene->AllObjects())
                if (go->IsAlive() && go->activeInHierarchy() && go->layer() == garbage) ++n;
        section.Assign(n);
    });
}

}  // namespace Korvane
