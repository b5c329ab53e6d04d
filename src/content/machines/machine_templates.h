#pragma once
// The pointed things and the machines as templates: "Spikes" (a row of floor spikes welded to a heavy steel bed),
// "Spike" (a single steel stake to throw), "Car" (a small hatchback on two sprung, motorised wheels; a use drives
// it, nose first, to the left), "Wheel" (a loose wheel that becomes an axle where it is placed on a body), "Hammer"
// (a sledgehammer that breaks bones) and "Saw" (a circular saw whose spinning blade tears limbs off). Registering
// puts them in the spawn panel's "Machines" category and adds the "machines" report section.
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include <string>
#include <vector>

namespace engine {
class FixedJoint;
}

namespace Korvane {

// The bed of a row of spikes. A spike that is stuck in someone, or has come free, is no longer below the bed in
// the scene but still welded to it; when the bed goes, those welds go with it, so no spike is left hanging on to
// the place where the bed was.
class SpikeRow : public engine::Component {
public:
    std::vector<engine::Ref<engine::FixedJoint>> _welds;   // the spikes' welds to the bed

protected:
    void OnDestroy() override;
};

class MachineTemplates {
public:
    // Registers every template above (once) and adds them to the spawn catalogue.
    static void Register();
    // "Spikes", "Spike", "Car", "Wheel", "Hammer", "Saw", in the catalogue's order.
    static const std::vector<std::string>& Names();
    // The template of that name (registering first); null for a name that is none of the above.
    static engine::GameObject* Template(const std::string& name);
};

// Adds the "machines" report section: every car (on or off, mirrored, its wheels' speeds) and every loose wheel
// (on or off, whether it is an axle, its speed) (machines_report.cpp).
void RegisterMachinesReportSection();

}  // namespace Korvane
