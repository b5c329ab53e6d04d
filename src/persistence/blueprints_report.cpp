/*
 * Writes the blueprints tool's state into the state report by reading the folder and the panel,
 * without changing either. Register hands Fill to the report under the section's name. Fill then
 * finds the panel in the active scene and copies out its gallery, loaded blueprint, last outcome
 * and last preview write.
 */
#include "persistence/blueprints_report.h"
#include "persistence/blueprint_folder.h"
#include "persistence/blueprints_panel.h"
#include "persistence/screenshot_maker.h"
#include "platform/app/report.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/graphic.h"
#include <algorithm>

namespace Korvane {

namespace {

// Goes from what needs no panel to what does: the file list and the selection flag are written
// even without a scene.
void Fill(engine::ReportNode& n) {
    engine::ReportNode files = n.Array("files");
    for (const std::string& name : BlueprintFolder::List()) files.Add(name);
    n.Set("selecting", BlueprintsPanel::IsUsingSelector);
    engine::Scene* scene = engine::Scene::Active();
    BlueprintsPanel* panel = scene ? scene->FindObjectOfType<BlueprintsPanel>(true) : nullptr;
    // Without a panel the later keys are absent, not empty.
    if (!panel) return;
    n.Set("selector", panel->selector() != nullptr);
    // The gallery's entries while it is open, each with whether its preview picture is shown.
    engine::ReportNode gallery = n.Array("gallery");
    for (const engine::Ref<engine::GameObject>& ref : panel->BuiltPanels) {
        engine::GameObject* entry = ref.get();
        // Closing the gallery hides its entries but keeps them in BuiltPanels, so hidden ones are
        // skipped here.
        if (!entry || !entry->activeInHierarchy()) continue;
        engine::ReportNode e = gallery.AddObject();
        e.Set("name", entry->name());
        engine::RawImage* picture = entry->GetComponentInChildren<engine::RawImage>(true);
        // False once ShowPicture could not read the preview, since it clears the texture then.
        e.Set("preview", picture && picture->texture != nullptr);
    }
    engine::ReportNode loaded = n.Object("loaded");
    loaded.Set("name", panel->loadedName());
    loaded.Set("waitsForPlacement", panel->isReadyToPlaceBlueprint());
    loaded.Set("planks", panel->loadedBlueprint().BlueprintPlanks.size());
    loaded.Set("parts", panel->loadedBlueprint().BlueprintParts.size());
    loaded.Set("ropes", panel->loadedBlueprint().BlueprintRopes.size());
    const BlueprintsPanel::Outcome& last = panel->lastOutcome();
    engine::ReportNode outcome = n.Object("last");
    outcome.Set("action", last.action);
    outcome.Set("name", last.name);
    outcome.Set("ok", last.ok);
    outcome.Set("message", last.message);
    engine::GameObject* camera = panel->ScreenshotCamera.get();
    // The preview node is left out when the camera or its maker is missing.
    if (ScreenshotMaker* maker = camera ? camera->GetComponent<ScreenshotMaker>() : nullptr) {
        const ScreenshotMaker::WriteState& w = maker->lastWrite();
        engine::ReportNode preview = n.Object("preview");
        preview.Set("path", w.path);
        preview.Set("pending", w.pending);
        preview.Set("ok", w.ok);
        preview.Set("error", w.error);
    }
}

}  // namespace

void BlueprintsReport::Register() { engine::Report::AddSection("blueprints", Fill); }

}  // namespace Korvane
