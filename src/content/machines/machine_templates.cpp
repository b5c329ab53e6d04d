#include "content/machines/machine_templates.h"
#include "content/art/item_art.h"
#include "content/audio/game_sounds.h"
#include "content/spawn_catalogue.h"
#include "content/template_parts.h"
#include "damage/impact_listener.h"
#include "items/car.h"
#include "items/hammer.h"
#include "items/penetrative.h"
#include "items/wheel.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sorting_group.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/services/localization.h"

namespace Korvane {

namespace {

const engine::TextRow kTexts[] = {
    {"Templates/Spikes", "Spikes", "Шипы"},   {"Templates/Spike", "Spike", "Шип"},
    {"Templates/Car", "Car", "Машина"},       {"Templates/Wheel", "Wheel", "Колесо"},
    {"Templates/Hammer", "Hammer", "Молот"},  {"Templates/Saw", "Saw", "Пила"},
};

using namespace TemplateParts;

constexpr float kSpikeLength = 0.8f, kSpikeThickness = 0.06f;

// A steel stake along the object's x axis, its point at the +x end, holding what it is stuck in with `hold`.
void Spike(engine::GameObject* go, float mass, float hold) {
    Body(go, mass);
    Box(go, {kSpikeLength, kSpikeThickness})->SetFriction(0.3f);
    go->AddComponent<engine::SortingGroup>();
    Picture(go, "Spike", 0);
    go->AddComponent<Penetrative>()->SliderJointMotorMaxTorque = hold;
}

// A loose spike holds on well enough to go along with the limb it is stuck in as the human falls about, yet a drag
// pulls it out; a spike of the bed holds a fallen human's weight, so whoever falls onto the row stays on it.
constexpr float kLooseHold = 40, kBedHold = 150;

engine::GameObject* MakeSpikes() {
    engine::GameObject* root = engine::Templates::Create("Spikes");
    root->transform().SetPosition({0, 0.07f, 0});
    auto* bed = Body(root, 8);
    Box(root, {1.9f, 0.14f})->SetFriction(0.8f);
    root->AddComponent<engine::SortingGroup>()->sortingOrder = 14;
    Picture(root, "Spikes Base", 2);
    Sounds(root, "impact_metal");
    auto* row = root->AddComponent<SpikeRow>();
    // Ten points upright, closer than a foot is long, their feet sunk a little into the bed, which is drawn over them.
    for (int i = 0; i < 10; ++i) {
        std::string name = "Spike " + std::to_string(i + 1);
        engine::GameObject* spike = Child(name.c_str(), root, {-0.855f + 0.19f * static_cast<float>(i), 0.07f + kSpikeLength / 2 - 0.04f}, 90);
        Spike(spike, 0.25f, kBedHold);
        auto* weld = spike->AddComponent<engine::FixedJoint>();
        weld->SetConnectedBody(bed);
        row->_welds.emplace_back(weld);
    }
    return root;
}

engine::GameObject* MakeSpike() {
    engine::GameObject* root = engine::Templates::Create("Spike");
    root->transform().SetPosition({0, 0.5f, 0});
    Spike(root, 0.4f, kLooseHold);
    root->GetComponent<engine::SortingGroup>()->sortingOrder = 20;
    Sounds(root, "impact_metal");
    return root;
}

// A wheel body on its own object: a tyre that grips.
engine::RigidBody* Tyre(engine::GameObject* go, const char* picture, float radius, float mass, int order) {
    engine::RigidBody* body = Body(go, mass);
    body->SetAngularDrag(0.1f);
    auto* circle = go->AddComponent<engine::CircleCollider>();
    circle->SetRadius(radius);
    circle->SetFriction(1.0f);
    Picture(go, picture, order);
    return body;
}

engine::GameObject* MakeCar() {
    engine::GameObject* root = engine::Templates::Create("Car");
    root->transform().SetPosition({0, 0.65f, 0});
    Body(root, 25)->SetAngularDrag(0.2f);
    // The body's outline without the wheel arches, nose to the left.
    auto* shell = root->AddComponent<engine::PolygonCollider>();
    shell->SetPoints({{-1.296f, -0.114f}, {-1.215f, 0.057f}, {-0.54f, 0.114f}, {-0.216f, 0.399f}, {0.81f, 0.418f},
                      {1.242f, 0.152f}, {1.31f, -0.209f}, {-1.296f, -0.285f}});
    shell->SetFriction(0.5f);
    root->AddComponent<engine::SortingGroup>()->sortingOrder = 15;
    Picture(root, "Car", 1);
    Sounds(root, "impact_heavy");

    auto* car = root->AddComponent<Car>();
    car->IsUsableWithoutCreature = true;
    for (float x : {-0.81f, 0.81f}) {
        engine::GameObject* wheel = Child(x < 0 ? "Front Wheel" : "Back Wheel", root, {x, -0.34f});
        engine::RigidBody* tyre = Tyre(wheel, "Car Wheel", 0.28f, 2, 2);
        Sounds(wheel, "impact_rubber");
        // A sprung axle whose motor turns the wheel anticlockwise: the car goes nose first, to the left.
        auto* axle = root->AddComponent<engine::WheelJoint>();
        axle->SetConnectedBody(tyre);
        axle->SetAnchor({x, -0.34f});
        axle->SetSuspension({5, 0.7f, 90});
        axle->SetMotor({1440, 60});
        axle->SetUseMotor(false);
        car->Wheels.emplace_back(axle);
    }
    return root;
}

engine::GameObject* MakeWheel() {
    engine::GameObject* root = engine::Templates::Create("Wheel");
    root->transform().SetPosition({0, 0.3f, 0});
    Tyre(root, "Wheel", 0.3f, 1.5f, 0);
    root->AddComponent<engine::SortingGroup>()->sortingOrder = 16;
    Sounds(root, "impact_rubber");
    root->AddComponent<Wheel>()->IsUsableWithoutCreature = true;
    return root;
}

engine::GameObject* MakeHammer() {
    engine::GameObject* root = engine::Templates::Create("Hammer");
    root->transform().SetPosition({0, 0.2f, 0});
    Body(root, 3)->SetAngularDrag(0.2f);
    Box(root, {0.86f, 0.08f}, {-0.12f, 0})->SetFriction(0.6f);
    Box(root, {0.26f, 0.32f}, {0.396f, 0})->SetFriction(0.6f);
    root->AddComponent<engine::SortingGroup>()->sortingOrder = 20;
    Picture(root, "Hammer", 0);
    Sounds(root, "impact_metal");
    // The head's striking zone, a little larger than the head.
    engine::GameObject* zone = Child("Head Trigger", root, {0.396f, 0});
    Box(zone, {0.34f, 0.4f})->SetTrigger(true);
    root->AddComponent<Hammer>();
    return root;
}

engine::GameObject* MakeSaw() {
    engine::GameObject* root = engine::Templates::Create("Saw");
    root->transform().SetPosition({0, 0.4f, 0});
    engine::RigidBody* frame = Body(root, 4);
    frame->SetAngularDrag(0.3f);
    Box(root, {0.44f, 0.27f}, {-0.308f, -0.062f})->SetFriction(0.7f);   // the motor
    Box(root, {0.34f, 0.07f}, {0.05f, -0.05f});                          // the arm to the blade
    Box(root, {0.26f, 0.05f}, {-0.31f, 0.223f});                         // the handle
    root->AddComponent<engine::SortingGroup>()->sortingOrder = 20;
    Picture(root, "Saw Frame", 1);
    Sounds(root, "impact_metal");

    engine::GameObject* blade = Child("Blade", root, {0.22f, -0.0496f});
    Body(blade, 0.6f);
    auto* disc = blade->AddComponent<engine::CircleCollider>();
    disc->SetRadius(0.3f);
    disc->SetFriction(0.3f);
    Picture(blade, "Saw Blade", 0);
    Sounds(blade, "saw_grind");
    auto* spindle = blade->AddComponent<engine::HingeJoint>();
    spindle->SetConnectedBody(frame);
    spindle->SetUseMotor(true);
    spindle->SetMotor({-1800, 50});
    engine::GameObject* teeth = Child("Teeth", blade, {0, 0});
    auto* bite = teeth->AddComponent<engine::CircleCollider>();
    bite->SetRadius(0.34f);
    bite->SetTrigger(true);
    blade->AddComponent<Saw>();
    return root;
}

struct Made {
    engine::Ref<engine::GameObject> first;
};

Made& Store() {
    static Made made;
    return made;
}

}  // namespace

void SpikeRow::OnDestroy() {
    for (const engine::Ref<engine::FixedJoint>& weld : _welds)
        if (engine::FixedJoint* joint = weld.get(); joint && joint->connectedBody().get() == GetComponent<engine::RigidBody>())
            engine::Destroy(joint);
}

void MachineTemplates::Register() {
    Made& m = Store();
    if (m.first && engine::Templates::Find("Spikes") == m.first.get()) return;
    static bool textsAdded = false;
    if (!textsAdded) engine::Localization::AddRows(kTexts, std::size(kTexts));
    textsAdded = true;
    m.first = MakeSpikes();
    MakeSpike();
    MakeCar();
    MakeWheel();
    MakeHammer();
    MakeSaw();
    for (const std::string& name : Names()) SpawnCatalogue::Add(SpawnCategory::Machines, name);
    RegisterMachinesReportSection();
}

const std::vector<std::string>& MachineTemplates::Names() {
    static const std::vector<std::string> names = {"Spikes", "Spike", "Car", "Wheel", "Hammer", "Saw"};
    return names;
}

engine::GameObject* MachineTemplates::Template(const std::string& name) {
    Register();
    return FamilyTemplate(Names(), name);
}

}  // namespace Korvane
