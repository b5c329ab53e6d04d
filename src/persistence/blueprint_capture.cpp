// Capturing the rectangle into a blueprint, and making a loaded blueprint again at the pointer.
#include "construction/plank.h"
#include "construction/rope_attacher.h"
#include "core/camera.h"
#include "core/input.h"
#include "persistence/blueprint_folder.h"
#include "persistence/blueprints_panel.h"
#include "persistence/blueprints_texts.h"
#include "persistence/screenshot_maker.h"
#include "persistence/template_resources.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/scene/application.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/ui/input_field.h"
#include "tools/area_selector.h"
#include <algorithm>
#include <unordered_set>


namespace Korvane {

namespace {

constexpr std::string_view kCloneMarker = "(Clone)";

// A copy's object name with every "(Clone)" taken out: a copy of a copy names its template too.
std::string TemplateNameOf(std::string name) {
    for (size_t at = name.find(kCloneMarker); at != std::string::npos; at = name.find(kCloneMarker, at))
        name.erase(at, kCloneMarker.size());
    return name;
}

// A name from a blueprint file as a log line shows it: short, on one line.
std::string ForLog(std::string_view name) {
    std::string out;
    for (char c : name.substr(0, 64)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    return out;
}

BlueprintRecords::SVector3 Relative(engine::Vector2 world, engine::Vector2 centre) {
    return {world.x - centre.x, world.y - centre.y};
}

bool AllFrozen(const engine::RigidBody& body) { return body.constraints() == engine::RigidbodyConstraints::FreezeAll; }

// A placed object's first body stands still if it was saved so, and is free otherwise (a body that had only
// some motion frozen comes back free).
void Freeze(engine::GameObject& placed, bool frozen) {
    if (engine::RigidBody* body = placed.GetComponentInChildren<engine::RigidBody>())
        body->SetConstraints(frozen ? engine::RigidbodyConstraints::FreezeAll : engine::RigidbodyConstraints::None);
}

}  // namespace

void BlueprintsPanel::Capture() {
    engine::GameObject* selector = _selectorInstance.get();
    const engine::Vector2 start = _dragStartPoint, end = Input::WorldPosition();
    // The colliders of bodies only: the selector's own and the scenery's (the ground under the rectangle) are no
    // part of a blueprint, so a rectangle over empty ground saves nothing.
    std::vector<engine::Collider*> colliders = AreaSelector::BodyColliders(start, end);
    BlueprintPlanks.clear();
    BlueprintParts.clear();
    BlueprintRopes.clear();
    if (colliders.empty() || !selector) {
        NothingCaught();
        return;
    }
    engine::Renderer* sprite = selector->GetComponentInChildren<engine::Renderer>(true);
    const engine::Vector2 centre = sprite ? sprite->bounds().center() : (start + end) * 0.5f;
    std::unordered_set<const engine::RigidBody*> recorded;
    for (engine::Collider* collider : colliders) {
        engine::RigidBody* body = collider->attachedRigidbody();
        if (!body || !recorded.insert(body).second) continue;
        CaptureBody(*collider, centre);
        CaptureRopes(body->gameObject(), centre);
    }
    WriteCapture();
    engine::Destroy(_selectorInstance);
    _selectorInstance = nullptr;
    IsUsingSelector = false;
    _isReadyToPlaceBlueprint = false;
}

void BlueprintsPanel::NothingCaught() {
    if (_selectorInstance) engine::Destroy(_selectorInstance);
    _selectorInstance = nullptr;
    IsUsingSelector = false;
    Report("save", {}, false, BlueprintsTexts::Say("Blueprints/NothingCaught"));
}

void BlueprintsPanel::CaptureBody(engine::Collider& collider, engine::Vector2 centre) {
    engine::RigidBody& body = *collider.attachedRigidbody();
    engine::GameObject& owner = body.gameObject();
    const std::string name = TemplateNameOf(owner.name());
    if (name == "Plank") {
        if (Plank* plank = collider.gameObject().GetComponentInChildren<Plank>(true)) {
            engine::Transform& t = plank->transform();
            BlueprintPlanks.push_back({plank->Timestamp, Relative(t.TransformPoint({plank->From, 0}), centre),
                                       Relative(t.TransformPoint({plank->To, 0}), centre), t.rotation(),
                                       AllFrozen(body)});
            return;
        }
    }
    const engine::Vector3 scale = owner.transform().lossyScale();
    BlueprintParts.push_back({name, Relative(body.position(), centre), body.rotation(), {scale.x, scale.y},
                              AllFrozen(body)});
}

// Every rope tied to the body: the distance joints on its object and its active children, each end where it holds
// now.
void BlueprintsPanel::CaptureRopes(engine::GameObject& bodyObject, engine::Vector2 centre) {
    for (engine::DistanceJoint* joint : bodyObject.GetComponentsInChildren<engine::DistanceJoint>()) {
        const engine::Vector2 from = joint->transform().TransformPoint({joint->anchor(), 0});
        engine::RigidBody* other = joint->connectedBody().get();
        // Tied to the world (its connected body gone), the connected anchor is a world point already.
        const engine::Vector2 to =
            other ? engine::Vector2(other->transform().TransformPoint({joint->connectedAnchor(), 0}))
                  : joint->connectedAnchor();
        BlueprintRopes.push_back({Relative(from, centre), Relative(to, centre), joint->distance()});
    }
}

// Writes the file first and asks for the preview only once it is saved, so a failed save never leaves a picture
// that belongs to no blueprint, or gives an older blueprint of that name a picture of something else.
void BlueprintsPanel::WriteCapture() {
    engine::InputField* field = InputField.get();
    const std::string typed = field ? field->text() : std::string();
    const std::string name = BlueprintFolder::NameFor(typed);
    const std::string fileName = name + std::string(BlueprintFolder::kExtension);
    const Blueprint captured{BlueprintPlanks, BlueprintParts, BlueprintRopes};
    if (const size_t count = PlacedObjectCount(captured); count > kMaxPlacedObjects) {
        Report("save", name, false,
               BlueprintsTexts::Say("Blueprints/TooMuch", {std::to_string(count), std::to_string(kMaxPlacedObjects)}));
        return;
    }
    std::string error;
    if (!BlueprintFolder::Save(fileName, captured, error)) {
        Report("save", name, false, BlueprintsTexts::Say("Blueprints/SaveFailed", {name, error}));
        return;
    }
    ScreenshotMaker* maker = screenshotMaker();
    engine::Camera* view = Camera::ViewCamera();
    if (maker && view) {
        maker->transform().SetPosition(view->transform().position());
        if (auto* camera = maker->GetComponent<engine::Camera>()) camera->orthographicSize = view->orthographicSize;
        maker->CaptureScreenshot(name);
    }
    const bool renamed = !typed.empty() && typed != name;
    Report("save", name, true, BlueprintsTexts::Say(renamed ? "Blueprints/SavedAs" : "Blueprints/Saved", {name}));
}

void BlueprintsPanel::SpawnBlueprint() {
    const engine::Vector3 at = Input::WorldPosition();
    int skipped = 0;
    SpawnParts(at, skipped);
    SpawnPlanks(at);
    SpawnRopes(at);
    const std::string count = std::to_string(skipped);
    Report("place", _loadedName, true,
           skipped ? BlueprintsTexts::Say("Blueprints/PlacedSkipping", {_loadedName, count})
                   : BlueprintsTexts::Say("Blueprints/Placed", {_loadedName}));
}

void BlueprintsPanel::SpawnParts(engine::Vector3 at, int& skipped) {
    for (const BlueprintPart& part : _loadedBlueprint.BlueprintParts) {
        engine::GameObject* original = TemplateResources::Load(part.TemplateName);
        if (!original) {
            ++skipped;
            if (engine::Application::isDevelopmentBuild())
                engine::Log::Info("blueprint: no template \"{}\"; that part is left out", ForLog(part.TemplateName));
            continue;
        }
        engine::GameObject* placed = engine::Instantiate(*original, at + part.Position.GetV(), part.Rotation);
        const engine::Vector3 scale = placed->transform().localScale();
        placed->transform().SetLocalScale({part.Scale.x, part.Scale.y, scale.z});
        Freeze(*placed, part.IsFrozen);
    }
}

// Planks are made in the order they were built, so each welds to those it was welded to when drawn; planks of
// one moment keep their file order.
void BlueprintsPanel::SpawnPlanks(engine::Vector3 at) {
    std::vector<BlueprintPlank>& planks = _loadedBlueprint.BlueprintPlanks;
    std::stable_sort(planks.begin(), planks.end(),
                     [](const BlueprintPlank& a, const BlueprintPlank& b) { return a.Timestamp < b.Timestamp; });
    engine::GameObject* original = PlankTemplate.get();
    if (!original) return;
    for (const BlueprintPlank& record : planks) {
        const engine::Vector3 from = at + record.StartPosition.GetV(), to = at + record.FinalPosition.GetV();
        engine::GameObject* placed = engine::Instantiate(*original, from, record.Rotation);
        if (Plank* plank = placed->GetComponentInChildren<Plank>()) plank->Build(from, to);
        Freeze(*placed, record.IsFrozen);
    }
}

void BlueprintsPanel::SpawnRopes(engine::Vector3 at) {
    engine::GameObject* original = RopeTemplate.get();
    if (!original) return;
    for (const BlueprintRope& record : _loadedBlueprint.BlueprintRopes) {
        engine::GameObject* rope = engine::Instantiate(*original);
        if (RopeAttacher* attacher = rope->GetComponent<RopeAttacher>())
            attacher->Attach(at + record.StartPosition.GetV(), at + record.FinalPosition.GetV(), record.Distance);
    }
}

}  // namespace Korvane
