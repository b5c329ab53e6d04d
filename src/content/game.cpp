/*
 * Hooks the game into the engine: it ties the game's parts together, registers a builder for the
 * play scene and hands the state report a set of named functions. Each of those functions fills
 * the node it is given from the game's state at the moment it is called, and keeps nothing between
 * calls. RegisterGame does the whole job, beginning with WireGame, which can also run alone. The
 * functions that need a scene, a camera or the audio object check for null first.
 */
#include "content/game.h"
#include "content/blueprints_ui.h"
#include "content/control/control_panel_ui.h"
#include "content/editing_tools.h"
#include "content/game_texts.h"
#include "content/online/online_content.h"
#include "content/play_scene.h"
#include "content/props.h"
#include "content/tool_bar.h"
#include "core/audio.h"
#include "core/camera.h"
#include "core/grabber.h"
#include "core/input.h"
#include "creatures/human.h"
#include "persistence/blueprints_report.h"
#include "persistence/options_panel.h"
#include "platform/app/report.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include <limits>

namespace Korvane {

namespace {

// Bool options are read as bool and options of any other kind as float, so a new kind of option
// would need its own branch here.
void ReportOptions(engine::ReportNode& n) {
    for (const OptionsPanel::OptionInfo& o : OptionsPanel::AllOptions()) {
        if (o.kind == OptionsPanel::OptionKind::Bool) n.Set(o.name, OptionsPanel::GetVariableByName<bool>(o.name));
        else n.Set(o.name, OptionsPanel::GetVariableByName<float>(o.name));
    }
}

void ReportInput(engine::ReportNode& n) {
    n.Set("Down", Input::Down());
    n.Set("Hold", Input::Hold());
    n.Set("Up", Input::Up());
    n.Set("IsInputOverUI", Input::IsInputOverUI());
}

// With nothing held the key is still written, so a reader finds null there and not a missing
// entry.
void ReportGrabber(engine::ReportNode& n) {
    engine::GameObject* grabbed = Grabber::GrabbedObject();
    if (grabbed) n.Set("GrabbedObject", grabbed->name());
    else n.Set("GrabbedObject", std::numeric_limits<double>::quiet_NaN());   // the report writes it as null
    n.Set("HasGrabbedSomething", Grabber::HasGrabbedSomething());
}

void ReportCamera(engine::ReportNode& n) {
    engine::Camera* view = Camera::ViewCamera();
    // Without a view camera the section stays empty, rather than showing zeros that look like a
    // real position.
    if (!view) return;
    engine::Vector3 p = view->transform().position();
    n.Set("x", p.x);
    n.Set("y", p.y);
    n.Set("orthographicSize", view->orthographicSize);
}

void ReportSounds(engine::ReportNode& n) {
    // This entry and "playing" come before the null check, so without an audio object the section
    // still has an empty "started" and a "playing" of 0, but no "requests".
    engine::ReportNode started = n.Object("started");
    Audio* audio = Audio::Instance.get();
    n.Set("playing", audio ? audio->playingCount() : 0);
    if (!audio) return;
    for (const auto& [clip, count] : audio->startedCounts()) started.Set(clip, count);
    engine::ReportNode requests = n.Array("requests");
    for (const Audio::Request& r : audio->recentRequests()) {
        engine::ReportNode entry = requests.AddObject();
        entry.Set("clip", r.clip);
        entry.Set("volume", r.volume);
        entry.Set("priority", r.priority);
        if (r.leader.empty()) entry.Set("leader", std::numeric_limits<double>::quiet_NaN());   // written as null
        else entry.Set("leader", r.leader);
        entry.Set("frame", r.frame);
    }
}

// Adds one entry for each prop straight to the node, with x and y only; without an active scene
// nothing is added.
void ReportProps(engine::ReportNode& n) {
    engine::Scene* scene = engine::Scene::Active();
    if (!scene) return;
    for (Prop* prop : scene->FindObjectsOfType<Prop>()) {
        engine::ReportNode entry = n.AddObject();
        entry.Set("name", prop->gameObject().name());
        engine::ReportNode position = entry.Array("position");
        engine::Vector3 p = prop->transform().position();
        position.Add(p.x);
        position.Add(p.y);
    }
}

}  // namespace

void WireGame() {
    GameTexts::Register();
    Human::InstallGrabMarks();
}

void RegisterGame() {
    WireGame();
    engine::Scene::RegisterBuilder(PlayScene::kName, [](engine::Scene& scene) { PlayScene::Build(scene); });
    engine::Report::AddSection("options", ReportOptions);
    engine::Report::AddSection("input", ReportInput);
    engine::Report::AddSection("grabber", ReportGrabber);
    engine::Report::AddSection("camera", ReportCamera);
    engine::Report::AddSection("gravity", [](engine::ReportNode& n) { n.Set("y", engine::Physics::gravity().y); });
    engine::Report::AddSection("sounds", ReportSounds);
    engine::Report::AddSection("props", ReportProps);   // the section itself is the list
    RegisterToolPanel("Blueprints", BlueprintsUi::Build);
    BlueprintsReport::Register();
    RegisterEditingTools();
    ControlPanelUi::Register();
    OnlineContent::Register();
}

}  // namespace Korvane
