#pragma once
// The blueprints tool as the play scene has it: the panel beside the tool bar (the name field, the save and load
// buttons, the status line), the gallery with its entries, the hints, the selection rectangle and the preview
// camera. Interface objects are named for scripts: "BlueprintName", "SaveBlueprint", "LoadBlueprint",
// "CloseGallery"; a gallery entry is named after its blueprint, with its buttons "Pick" and "DeleteBlueprint".
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Korvane {

class BlueprintsUi {
public:
    // The tool panel's builder for the tool bar: makes everything above under `canvas` and returns the panel,
    // hidden.
    static engine::GameObject* Build(engine::Transform& canvas);
    // Pixels of the preview picture.
    static constexpr int kPreviewWidth = 1280;
    static constexpr int kPreviewHeight = 720;
};

}  // namespace Korvane
