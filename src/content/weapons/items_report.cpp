// The "items" section of the state report: every hand-held item with what it is, where it is, who holds it in
// which hand and how often it fired, and the control panel's state (the controlled human, a pending give, the pose
// it plays). Humans are named by their place in the "humans" section.
#include "content/weapons/weapons.h"
#include "control/control_panel.h"
#include "creatures/arm.h"
#include "creatures/human.h"
#include "items/item.h"
#include "items/weapon.h"
#include "platform/app/report.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include <limits>
#include <string>

namespace Korvane {

namespace {

const double kNull = std::numeric_limits<double>::quiet_NaN();   // the report writes it as null

// The template an object was copied from: its name without the copy marker.
std::string TemplateName(const engine::GameObject& object) {
    std::string name = object.name();
    const std::string marker = "(Clone)";
    if (name.size() >= marker.size() && name.compare(name.size() - marker.size(), marker.size(), marker) == 0)
        name.erase(name.size() - marker.size());
    return name;
}

// The human's place in the report's list of humans, or -1.
int HumanIndex(const Human* human) {
    int i = 0;
    for (Human* h : Human::All()) {
        if (!h || !h->IsAlive()) continue;
        if (h == human) return i;
        ++i;
    }
    return -1;
}

void FillItems(engine::ReportNode& section) {
    engine::ReportNode list = section.Array("list");
    if (engine::Scene* scene = engine::Scene::Active())
        for (Item* item : scene->FindObjectsOfType<Item>()) {
            engine::ReportNode n = list.AddObject();
            n.Set("template", TemplateName(item->gameObject()));
            engine::ReportNode at = n.Array("position");
            engine::Vector3 p = item->transform().position();
            at.Add(p.x);
            at.Add(p.y);
            n.Set("taken", item->IsTaken());
            Hand* hand = item->IsTaken() ? item->Hand.get() : nullptr;
            if (int human = HumanIndex(item->_creature.get()); human >= 0) n.Set("human", human);
            else n.Set("human", kNull);
            if (hand) n.Set("hand", hand->Arm && hand->Arm->IsBackArm ? "back" : "front");
            else n.Set("hand", kNull);
            auto* weapon = dynamic_cast<Weapon*>(item);
            n.Set("shotsFired", weapon ? weapon->shotsFired() : 0);
        }
    engine::ReportNode panel = section.Object("control");
    if (int human = HumanIndex(ControlPanel::CreatureUnderControl.get()); human >= 0) panel.Set("human", human);
    else panel.Set("human", kNull);
    panel.Set("givePending", ControlPanel::IsReadyToTakeAnItem);
    panel.Set("itemControls", ControlPanel::Instance && ControlPanel::Instance->ItemControls &&
                                  ControlPanel::Instance->ItemControls->activeInHierarchy());
    panel.Set("pose", ControlPanel::Instance ? ControlPanel::Instance->selectedPose() : std::string());
}

}  // namespace

void RegisterItemsReportSection() {
    if (!engine::Report::HasSection("items")) engine::Report::AddSection("items", FillItems);
}

}  // namespace Korvane
