// The machines' part of the state report: every car with its wheels, every loose wheel.
#include "content/machines/machine_templates.h"
#include "items/car.h"
#include "items/wheel.h"
#include "platform/app/report.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace Korvane {

namespace {

// Adds x, then y, as a bare two-number array on the entry; z is not reported.
void Position(engine::ReportNode& n, const engine::Component& c) {
    engine::ReportNode at = n.Array("position");
    engine::Vector3 p = c.transform().position();
    at.Add(p.x);
    at.Add(p.y);
}

void Fill(engine::ReportNode& section) {
    engine::Scene* scene = engine::Scene::Active();
    engine::ReportNode cars = section.Array("cars");
    engine::ReportNode wheels = section.Array("wheels");
    // Both arrays are created before this test, so without an active scene the section still holds
    // empty "cars" and "wheels".
    if (!scene) return;
    for (Car* car : scene->FindObjectsOfType<Car>()) {
        engine::ReportNode n = cars.AddObject();
        n.Set("name", car->gameObject().name());
        Position(n, *car);
        n.Set("on", car->_isTurnedOn);
        n.Set("flipped", car->IsFlipped);
        // Each wheel's turning speed relative to the body, degrees per second (anticlockwise positive).
        engine::ReportNode speeds = n.Array("wheelSpeeds");
        // A joint that is gone adds nothing, so a car that lost one of its two wheels lists a
        // single speed, and its index no longer tells which wheel it belongs to.
        for (const engine::Ref<engine::WheelJoint>& w : car->Wheels)
            if (engine::WheelJoint* joint = w.get()) speeds.Add(joint->jointSpeed());
        // Signed horizontal velocity, negative while the car drives left; the key is left out when
        // there is no body.
        if (auto* body = car->GetComponent<engine::RigidBody>()) n.Set("speed", body->velocity().x);
    }
    for (Wheel* wheel : scene->FindObjectsOfType<Wheel>()) {
        engine::ReportNode n = wheels.AddObject();
        n.Set("name", wheel->gameObject().name());
        Position(n, *wheel);
        n.Set("on", wheel->isOn());
        n.Set("axle", static_cast<bool>(wheel->_hingeJoint));
        engine::RigidBody* body = wheel->_rigidBody.get();
        // Unlike a car's "speed", this is the turning rate, and 0 can also mean that the body is
        // gone.
        n.Set("speed", body ? body->angularVelocity() : 0.0f);
    }
}

}  // namespace

void RegisterMachinesReportSection() {
    // MachineTemplates::Register comes here again whenever it has to rebuild its templates, so the
    // test keeps the section from being added twice.
    if (!engine::Report::HasSection("machines")) engine::Report::AddSection("machines", Fill);
}

}  // namespace Korvane
