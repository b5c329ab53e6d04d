#pragma once
// The blueprints tool. To save, the player types a name, presses save and drags a rectangle over the scene: the
// planks, loose objects and ropes inside are captured relative to the rectangle's centre into a blueprint file,
// and the preview camera takes a picture of the view beside it. To load, the player opens the gallery of saved
// blueprints with their previews, picks one, and touches the scene where it is to stand; each entry can also be
// deleted (the file is kept as a backup). Outcomes the player should know of (a refused file, a failed save or
// delete, parts left out) are shown on the panel's status line.
#include "persistence/blueprint.h"
#include "persistence/screenshot_maker.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <string>
#include <vector>

namespace engine {
class Collider;
class GameObject;
class Graphic;
struct Image;
class InputField;
class Text;
}  // namespace engine

namespace Korvane {

class BlueprintsPanel : public engine::Component {
public:
    using SVector3 = BlueprintRecords::SVector3;
    using BlueprintPlank = BlueprintRecords::BlueprintPlank;
    using BlueprintPart = BlueprintRecords::BlueprintPart;
    using BlueprintRope = BlueprintRecords::BlueprintRope;
    using Blueprint = BlueprintRecords::Blueprint;

    // The tool waits for, or runs, a rectangle selection: the camera neither pans nor zooms meanwhile.
    static inline bool IsUsingSelector = false;

    // ---- set in the scene ----
    engine::Ref<engine::GameObject> TouchAnywhereToLoadMessage;   // shown while a loaded blueprint waits
    engine::Ref<engine::GameObject> SelectMessage;                // shown while the tool waits for the rectangle
    engine::Ref<engine::InputField> InputField;                   // the blueprint's name
    engine::Ref<engine::GameObject> ScreenshotCamera;             // carries the ScreenshotMaker
    engine::Ref<engine::GameObject> PreviewsPanel;                // the gallery
    engine::Ref<engine::GameObject> PanelTemplate;                // a gallery entry, copied for each blueprint
    std::vector<engine::Ref<engine::GameObject>> BuiltPanels;     // the entries shown now
    engine::Ref<engine::GameObject> LoadButton;
    engine::Ref<engine::GameObject> SaveButton;
    engine::Ref<engine::Text> StatusText;                         // the panel's status line
    engine::Ref<engine::GameObject> _selectorTemplate;            // a one-unit sprite, pivot top-left, with a collider
    engine::Ref<engine::GameObject> PlankTemplate;
    engine::Ref<engine::GameObject> RopeTemplate;

    // Filled by a capture, in capture order: the three arrays of the file written.
    std::vector<BlueprintPlank> BlueprintPlanks;
    std::vector<BlueprintPart> BlueprintParts;
    std::vector<BlueprintRope> BlueprintRopes;

    // ---- the controls ----
    void Save();          // the save button: wait for the rectangle
    void BuildGallery();  // the load button
    void CloseGallery();
    // Reads a blueprint file of the folder (`filename` with its ".bp") for placement; closes the gallery.
    void Load(const std::string& filename);
    // Moves the file aside as a backup and takes `entry` out of the gallery; a refused delete keeps both.
    void Delete(const std::string& filename, engine::GameObject* entry);
    // Makes the loaded blueprint again at the pointer.
    void SpawnBlueprint();
    // Reads a PNG file into a picture of the PNG's own size. False when it is missing, too large or no PNG.
    static bool LoadPNG(const std::string& filePath, engine::Image& picture);

    // ---- what the state report shows ----
    struct Outcome {
        std::string action;    // "save", "load", "delete", "place"; empty before the first
        std::string name;      // the blueprint's name
        bool ok = false;
        std::string message;   // the status line's text
    };
    const Outcome& lastOutcome() const { return _lastOutcome; }
    const Blueprint& loadedBlueprint() const { return _loadedBlueprint; }
    const std::string& loadedName() const { return _loadedName; }
    bool isReadyToPlaceBlueprint() const { return _isReadyToPlaceBlueprint; }
    engine::GameObject* selector() const { return _selectorInstance.get(); }

    // The most objects one blueprint makes (planks, ropes, and parts whose template is known): as many bodies piled
    // on one spot still leave the game playable (measured on the desktop: 500 crates in one place run at about 20 ms
    // a frame, 2000 at half a second a frame in 1.5 GB), so a hand-made file cannot bring it down. A larger capture
    // is not saved and a larger file is not loaded, each with a message.
    static constexpr size_t kMaxPlacedObjects = 500;
    static size_t PlacedObjectCount(const Blueprint& blueprint);

    // Largest preview file the gallery reads, and the largest picture it shows (a PNG claiming more is refused
    // before it is decoded).
    static constexpr size_t kMaxPreviewBytes = 16u << 20;
    static constexpr int kMaxPreviewSide = 4096;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void StartSelection();
    void Capture();
    void NothingCaught();
    void CaptureBody(engine::Collider& collider, engine::Vector2 centre);
    void CaptureRopes(engine::GameObject& bodyObject, engine::Vector2 centre);
    void WriteCapture();
    void SpawnParts(engine::Vector3 at, int& skipped);
    void SpawnPlanks(engine::Vector3 at);
    void SpawnRopes(engine::Vector3 at);
    engine::GameObject* BuildEntry(const std::string& fileName);
    void ShowNextPreview();
    ScreenshotMaker* screenshotMaker() const;
    void PreviewWritten(const ScreenshotMaker::WriteState& state);
    void Report(std::string action, std::string name, bool ok, std::string message);

    engine::Ref<engine::GameObject> _selectorInstance;
    engine::Vector3 _dragStartPoint;
    Blueprint _loadedBlueprint;
    std::string _loadedName;
    bool _isReadyToPlaceBlueprint = false;
    Outcome _lastOutcome;
    // Gallery pictures still to be read: one a frame, so a gallery of many blueprints opens at once and its
    // previews come in over the next frames.
    struct PendingPreview {
        engine::Ref<engine::Graphic> image;
        std::string path;
    };
    std::vector<PendingPreview> _pendingPreviews;
};

}  // namespace Korvane
