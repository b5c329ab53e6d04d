#pragma once
// The editing tools of the tool bar and their panels: "Move" (area move, with handles round the selection), "Delete"
// (by tap or by rectangle, with its "[.]" / "[...]" switch), "Edit" (one picked object, with buttons floating round
// it) and "Medkit" (the bandage). Registering them gives every tool bar built afterwards their buttons, and adds the
// "editing" section of the state report: the move selection (objects, frozen bodies, rectangle, handles), the picked
// object and its floating state, the delete mode, and the bandages placed.
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Korvane {

void RegisterEditingTools();

// The templates the tools use: the rubber band ("Selector") and the bandage ("Bandage"), made on first use.
engine::GameObject* SelectorTemplate();
engine::GameObject* BandageTemplate();

// The panels, each built under the tool canvas (hidden; the tool bar shows it).
engine::GameObject* BuildMovePanel(engine::Transform& canvas);
engine::GameObject* BuildDeletePanel(engine::Transform& canvas);
engine::GameObject* BuildEditPanel(engine::Transform& canvas);
engine::GameObject* BuildMedkitPanel(engine::Transform& canvas);

void RegisterEditingReport();

}  // namespace Korvane
