// The "editing" section of the state report: what the move tool holds (the selected objects, how many of their
// bodies are frozen, the rectangle, the group's turn and scale, and where its handles stand on the screen), the
// object the editing tool has picked and whether it floats, the delete tool's mode, the bandages laid and the
// segments that still bleed.
#include "content/editing_tools.h"
#include "control/medkit_panel.h"
#include "creatures/body_part.h"
#include "damage/blood.h"
#include "platform/app/report.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tools/delete_panel.h"
#include "tools/move_panel.h"
#include "tools/possess_panel.h"
#include <limits>

namespace Korvane {

using engine::GameObject;
using engine::ParticleEmitter;
using engine::Rect;
using engine::Report;
using engine::RectTransform;
using engine::Ref;
using engine::ReportNode;
using engine::RigidBody;
using engine::Scene;
using engine::Text;
using engine::Transform;

namespace {

constexpr double kNull = std::numeric_limits<double>::quiet_NaN();   // the report writes it as null

// A visible floating button's box on the screen, in pixels from the bottom-left corner.
void AddButton(ReportNode& list, const GameObject* button) {
    // A hidden button leaves no entry at all, so a list holds just the buttons that can be pressed
    // now, and its length changes with the panel's state.
    if (!button || !button->activeInHierarchy()) return;
    const auto* rect = button->GetComponent<RectTransform>();
    if (!rect) return;
    Rect r = rect->screenRect();
    ReportNode b = list.AddObject();
    b.Set("name", button->name());
    b.Set("x", r.x);
    b.Set("y", r.y);
    b.Set("w", r.width);
    b.Set("h", r.height);
}

// Gives null when no scene is active or the scene has no such component. Each caller writes its
// "open" flag before it gives up on null, so that key is present even without a panel.
template <class T>
T* Find() {
    Scene* scene = Scene::Active();
    return scene ? scene->FindObjectOfType<T>(true) : nullptr;
}

// The node comes by value and nothing is returned, so it works as a handle: what is set on it
// lands in the report. Without a panel the section ends after "open" and "usingSelector"; readers
// must treat the other keys as optional.
void ReportMove(ReportNode n) {
    MovePanel* move = Find<MovePanel>();
    n.Set("open", move && move->gameObject().activeInHierarchy());
    n.Set("usingSelector", MovePanel::IsUsingSelector);
    if (!move) return;
    ReportNode objects = n.Array("objects");
    // Counts bodies taken out of the simulation, over all pairs. A pair whose root is gone adds no
    // name but its bodies still count: two pairs, one rootless with two unsimulated bodies, give
    // one name and "frozen" 2.
    int frozen = 0;
    for (const MovePanel::SelectedPair& pair : move->SelectedPairs) {
        if (GameObject* root = pair.root.get()) objects.Add(root->name());
        for (const MovePanel::SelectedBody& entry : pair.bodies)
            if (RigidBody* body = entry.body.get(); body && !body->simulated()) ++frozen;
    }
    n.Set("frozen", frozen);
    const MovePanel::SelectionBox& box = move->selectionRect();
    ReportNode rect = n.Object("rect");
    rect.Set("x", box.center.x);
    rect.Set("y", box.center.y);
    rect.Set("w", box.size.x);
    rect.Set("h", box.size.y);
    // The group's turn and scale live on this parent, so the "parent" key is missing while there
    // is none.
    if (GameObject* parent = move->createdParent()) {
        ReportNode p = n.Object("parent");
        p.Set("rotation", parent->transform().localRotation());
        p.Set("scaleX", parent->transform().localScale().x);
        p.Set("scaleY", parent->transform().localScale().y);
    }
    ReportNode handles = n.Array("handles");
    // Hidden handles are skipped, so a position in the list says nothing about which handle it is;
    // go by "name".
    for (const Ref<Transform>* h : {&move->MoveButton, &move->ReleaseButton, &move->FreeTransformButton,
                                    &move->ScaleUpButton, &move->ScaleDownButton, &move->IncreaseAngleButton,
                                    &move->DecreaseAngleButton})
        if (Transform* t = h->get()) AddButton(handles, &t->gameObject());
}

void ReportEdit(ReportNode n) {
    PossessPanel* edit = Find<PossessPanel>();
    // Asked of the class rather than of the found panel, so it needs no null check here.
    n.Set("open", PossessPanel::IsOpen());
    GameObject* picked = edit ? edit->PossessedObject.get() : nullptr;
    // "picked" is written in both cases, before the early return: a name, or null when nothing is
    // held or there is no panel.
    if (picked) n.Set("picked", picked->name());
    else n.Set("picked", kNull);
    if (!edit) return;
    RigidBody* body = edit->PossessedRigidBody.get();
    // An exact comparison: a gravity scale of 0.01 still reports false, and so does an object
    // without a body.
    n.Set("floating", body && body->gravityScale() == 0);
    n.Set("frozen", edit->IsFrozen);
    n.Set("useFixedAngle", edit->UseFixedAngle);
    n.Set("angle", edit->Angle);
    if (GameObject* copy = edit->lastCopy()) n.Set("lastCopy", copy->name());
    ReportNode buttons = n.Array("buttons");
    for (const Ref<GameObject>* b : {&edit->LeftButton, &edit->RightButton, &edit->FlipButton, &edit->UseButton,
                                     &edit->CopyButton, &edit->FreezeButton, &edit->ScaleUpButton,
                                     &edit->ScaleDownButton})
        AddButton(buttons, b->get());
    Text* freeze = edit->FreezeButtonText.get();
    n.Set("freezeLabel", freeze ? freeze->text() : std::string());
}

void ReportDelete(ReportNode n) {
    DeletePanel* del = Find<DeletePanel>();
    n.Set("open", del && del->gameObject().activeInHierarchy());
    n.Set("usingSelector", DeletePanel::IsUsingSelector);
    if (!del) return;
    // The panel's own flag decides the mode; "label" below is the text on display, reported
    // separately so that the two can be compared.
    n.Set("mode", del->areaSelectionMode() ? "area" : "object");
    Text* label = del->_modeText.get();
    n.Set("label", label ? label->text() : std::string());
    n.Set("removed", del->removedCount());
}

void ReportMedkit(ReportNode n) {
    MedkitPanel* medkit = Find<MedkitPanel>();
    n.Set("open", medkit && medkit->gameObject().activeInHierarchy());
    n.Set("applying", MedkitPanel::IsApplyingBandage);
    if (!medkit) return;
    n.Set("usingBandage", medkit->IsUsingBandage);
    n.Set("bandagesPlaced", medkit->bandagesPlaced());
    n.Set("lastStrokeHits", static_cast<int>(medkit->BandageRaycastHits.size()));
    // Every segment that bleeds now (one of its own wounds' emitters still sprays), where a stroke would find it.
    ReportNode bleeding = n.Array("bleeding");
    // The array is made before this check, so "bleeding" is there, though empty, when no scene is
    // active.
    Scene* scene = Scene::Active();
    if (!scene) return;
    for (Blood* blood : scene->FindObjectsOfType<Blood>()) {
        BodyPart* part = blood->_hingeJointBreaker.get();
        ParticleEmitter* emitter = blood->_particleSystem.get();
        // Tested before the entry is added, so a segment that is gone or has stopped spraying
        // leaves no empty object behind.
        if (!part || !emitter || !emitter->isEmitting()) continue;
        ReportNode spot = bleeding.AddObject();
        spot.Set("part", part->gameObject().name());
        // World coordinates, unlike the button boxes, which are in screen pixels.
        spot.Set("x", part->transform().position().x);
        spot.Set("y", part->transform().position().y);
    }
}

}  // namespace

// Safe to call repeatedly: a second call finds the section and leaves. The callback captures
// nothing and each part looks up its panel when the report is written, so no pointer is kept from
// one scene to the next.
void RegisterEditingReport() {
    if (Report::HasSection("editing")) return;
    Report::AddSection("editing", [](ReportNode& n) {
        ReportMove(n.Object("move"));
        ReportEdit(n.Object("edit"));
        ReportDelete(n.Object("delete"));
        ReportMedkit(n.Object("medkit"));
    });
}

}  // namespace Korvane
