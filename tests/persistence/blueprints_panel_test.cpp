// The blueprints panel as the player meets it: a rectangle captures what it holds relative to its centre, the
// gallery shows every blueprint with its preview (black when there is none) and deletes to a backup, a picked
// blueprint is placed at the pointer, and bad files, names and folders are refused on the status line with nothing
// saved lost.
#include "content/blueprints_ui.h"
#include "content/human/human_template.h"
#include "content/spawn_catalogue.h"
#include "content/props.h"
#include "core/camera.h"
#include "core/input.h"
#include "nrbf_builder.h"
#include "persistence/blueprint_codec.h"
#include "persistence/blueprint_folder.h"
#include "persistence/blueprints_panel.h"
#include "persistence/template_resources.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/image.h"
#include "platform/render/render_device.h"
#include "platform/render/texture.h"
#include "platform/scene/application.h"
#include "platform/scene/log.h"
#include "platform/storage/background_writer.h"
#include "platform/scene/templates.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "read_only_folder.h"
#include "support/ui_scene.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace engine;
using Korvane::BlueprintFolder;
using Korvane::BlueprintsPanel;
using namespace Korvane::BlueprintRecords;
namespace fs = std::filesystem;

namespace {

// Drives the blueprints panel with simulated frames and mouse events and checks the status line,
// the last outcome and the files in the blueprint folder. PanelScene builds a scene with a camera,
// the prop templates and the panel; its helpers place crates, drag the save rectangle, press on
// the scene and read saved files back. A save runs from the name field through Save() to a drag
// whose release writes the file, and a load runs from Load() to a press that places the objects.
// The helpers let a frame pass after each mouse event, so that the panel meets them one at a time.
struct PanelScene : Korvane::testing::UiScene {
    PanelScene() {
        FreshStore();
        Camera* view = AddMainCamera({0, 2}, 5);
        view->gameObject().AddComponent<Korvane::Camera>();
        GameObject::Create("Input")->AddComponent<Korvane::Input>();
        // Crate() and the tests dereference what Templates::Find returns, so the prop templates
        // must exist before the first object is placed.
        for (const std::string& name : Korvane::Props::Names()) Korvane::Props::Template(name);
        GameObject* root = Korvane::BlueprintsUi::Build(*canvas);
        // Out of the way of the presses on the scene: the top-right corner, over world x > 5, y > 4.
        root->GetComponent<RectTransform>()->Place({1, 1}, {1, 1}, {0, 0}, {400, 300});
        Physics::SetGravity({0, 0});   // what is captured stays where it was put
        panel = root->GetComponent<BlueprintsPanel>();
        root->SetActive(true);
        Frames(1);
    }

    // The name is set after the copy is made, so that a test can ask for one with a doubled
    // suffix.
    GameObject* Crate(Vector2 at, const std::string& name = "Crate(Clone)") {
        GameObject* crate = Instantiate(*Templates::Find("Crate"), Vector3(at, 0), 0);
        crate->SetName(name);
        return crate;
    }

    // Types the name, presses save and drags the rectangle from `a` to `b`.
    void SaveArea(const std::string& name, Vector2 a, Vector2 b) {
        panel->InputField->SetText(name);
        panel->Save();
        // Save() starts the selection; the press that begins the rectangle comes in a later frame,
        // so the two are not taken together.
        Frames(1);
        MouseDown(a);
        Frames(1);
        // The drag passes through the midpoint, so the pointer moves twice: from (-4, 4) to (4,
        // -2) it goes by way of (0, 1).
        MouseMove((a + b) * 0.5f);
        Frames(1);
        MouseMove(b);
        Frames(1);
        MouseUp();
        // The release is handled in this frame, so the callers can look at the file and the
        // outcome as soon as SaveArea returns.
        Frames(1);
    }

    Blueprint Saved(const std::string& file) {
        Blueprint b;
        std::string error;
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. On a
        // failed load the caller gets what Load left in b, and the failure is already recorded.
        EXPECT_TRUE(BlueprintFolder::Load(file, b, error)) << file << ": " << error;
        return b;
    }

    void Press(Vector2 at) {
        MouseDown(at);
        Frames(1);
        MouseUp();
        Frames(1);
    }

    std::string Status() const { return panel->StatusText->text(); }

    BlueprintsPanel* panel = nullptr;
};

// Gives the first part of that name, or null. The pointer goes into b's own vector, so b must
// outlive it and stay unchanged.
const BlueprintPart* Named(const Blueprint& b, const std::string& name) {
    for (const BlueprintPart& p : b.BlueprintParts)
        if (p.TemplateName == name) return &p;
    return nullptr;
}

// The ASSERT ends this helper alone; the calling test runs on with the failure recorded.
void WritePng(const std::string& path, Color color) {
    Image image(64, 36);
    image.Fill(color);
    ASSERT_TRUE(WritePngFile(path, image));
}

}  // namespace

TEST(BlueprintsPanel, CapturesWhatTheRectangleHoldsAroundItsCentre) {
    PanelScene s;
    GameObject* crate = s.Crate({-2, 1});
    GameObject* copyOfCopy = s.Crate({0, 1}, "Crate(Clone)(Clone)");
    // All motion frozen is what IsFrozen records; the barrel below has its rotation alone frozen
    // and must come out as not frozen.
    copyOfCopy->GetComponent<RigidBody>()->SetConstraints(RigidbodyConstraints::FreezeAll);
    GameObject* mirrored = Instantiate(*Templates::Find("Barrel"), {2, 1, 0}, 30);
    mirrored->transform().SetLocalScale({-1, 2, 1});
    mirrored->GetComponent<RigidBody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
    GameObject* outside = s.Crate({7, 1});
    s.AddBox("Shelf", {-1, -1}, {1, 0.2f}, BodyType::Static);   // scenery: no body, not captured
    auto* rope = crate->AddComponent<DistanceJoint>();           // tied to the crate outside
    // Both automatic settings go off before the anchors and the distance are given, so the values
    // below are the ones the joint keeps.
    rope->SetAutoConfigureConnectedAnchor(false);
    rope->SetAutoConfigureDistance(false);
    rope->SetConnectedBody(outside->GetComponent<RigidBody>());
    rope->SetAnchor({0.25f, 0});
    rope->SetConnectedAnchor({0, 0.3f});
    rope->SetMaxDistanceOnly(true);
    // The anchors start about 8.75 apart, from (-1.75, 1) to (7, 1.3), which is under the limit of
    // 10.
    rope->SetDistance(10);   // slack: nothing moves
    s.Frames(1);
    const Vector3 crateAt = crate->transform().position();

    s.SaveArea("bridge", {-4, 4}, {4, -2});   // centre (0, 1)
    EXPECT_EQ(s.panel->selector(), nullptr);
    EXPECT_FALSE(BlueprintsPanel::IsUsingSelector);
    const Blueprint b = s.Saved("bridge.bp");
    ASSERT_EQ(b.BlueprintParts.size(), 3u) << s.Status();
    EXPECT_TRUE(b.BlueprintPlanks.empty());
    EXPECT_EQ(std::count_if(b.BlueprintParts.begin(), b.BlueprintParts.end(),
                            [](const BlueprintPart& p) { return p.TemplateName == "Crate"; }),
              2) << "every (Clone) is taken out";
    const BlueprintPart* barrel = Named(b, "Barrel");
    ASSERT_NE(barrel, nullptr);
    EXPECT_NEAR(barrel->Position.x, 2, 1e-3);
    EXPECT_NEAR(barrel->Position.y, 0, 0.05) << "relative to the rectangle's centre";
    EXPECT_NEAR(barrel->Rotation, 30, 1e-3);
    EXPECT_NEAR(barrel->Scale.x, -1, 1e-5);
    EXPECT_NEAR(barrel->Scale.y, 2, 1e-5);
    EXPECT_FALSE(barrel->IsFrozen) << "only some motion frozen";
    int frozen = 0;
    for (const BlueprintPart& p : b.BlueprintParts) frozen += p.IsFrozen;
    EXPECT_EQ(frozen, 1);
    ASSERT_EQ(b.BlueprintRopes.size(), 1u);
    // The start is the crate's position plus the anchor, less the centre (0, 1): about -2 + 0.25 -
    // 0 = -1.75 across and 1 + 0 - 1 = 0 up.
    EXPECT_NEAR(b.BlueprintRopes[0].StartPosition.x, crateAt.x + 0.25f, 1e-3);
    EXPECT_NEAR(b.BlueprintRopes[0].StartPosition.y, crateAt.y - 1, 1e-3);
    EXPECT_NEAR(b.BlueprintRopes[0].FinalPosition.x, 7, 1e-2) << "the far end is kept, though it lies outside";
    EXPECT_EQ(b.BlueprintRopes[0].Distance, 10);
    EXPECT_NE(s.Status().find("bridge"), std::string::npos);

    // The same rectangle drawn the other way round holds the same objects.
    s.SaveArea("reversed", {4, -2}, {-4, 4});
    const Blueprint r = s.Saved("reversed.bp");
    auto names = [](const Blueprint& x) {
        std::vector<std::pair<std::string, float>> v;
        // x is rounded to hundredths, 2.0004 becoming 200, so small movement between the two saves
        // does not count; the sort takes away the order in which the objects were captured.
        for (const BlueprintPart& p : x.BlueprintParts) v.emplace_back(p.TemplateName, std::round(p.Position.x * 100));
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(names(r), names(b));
}

TEST(BlueprintsPanel, EmptyGroundWritesNothingAndNamesStayInsideTheFolder) {
    PanelScene s;
    s.AddBox("Ground", {0, -2}, {20, 1}, BodyType::Static);   // scenery under the rectangle is nothing to save
    s.Frames(1);
    // The lower edge at y = -2 runs through the middle of the ground, so the rectangle does touch
    // an object, though not one that can be saved.
    s.SaveArea("nothing", {-4, 4}, {-3, -2});
    EXPECT_TRUE(BlueprintFolder::List().empty());
    EXPECT_FALSE(fs::exists(BlueprintFolder::PathOf("nothing.bp")));
    EXPECT_EQ(s.panel->lastOutcome().ok, false);
    EXPECT_FALSE(BlueprintsPanel::IsUsingSelector) << "back to idle";
    EXPECT_EQ(s.panel->selector(), nullptr);

    // From here each rectangle has this crate to hold, so the outcome depends on the name alone.
    s.Crate({0, 1});
    s.Frames(1);
    struct Case { std::string typed, file; bool renamed; };
    // Slashes of both kinds become underscores. The name ".." turns into "__", while "../up" keeps
    // its dots. The extension is added even to a name that already ends in it, and neither that
    // nor the "-" for an empty name counts as renamed.
    const Case cases[] = {{"", "-.bp", false},       {"../up", ".._up.bp", true}, {"..", "__.bp", true},
                          {"a/b\\c", "a_b_c.bp", true}, {"x.bp", "x.bp.bp", false}};
    for (const Case& c : cases) {
        s.SaveArea(c.typed, {-1, 2}, {1, 0});
        EXPECT_TRUE(fs::exists(BlueprintFolder::PathOf(c.file))) << c.typed;
        EXPECT_EQ(s.panel->lastOutcome().ok, true) << c.typed << ": " << s.Status();
        EXPECT_EQ(s.Status().find("Saved as") != std::string::npos, c.renamed) << c.typed << ": " << s.Status();
    }
    // This is where "../up" would have landed if it had been taken as a path.
    EXPECT_FALSE(fs::exists(fs::path(BlueprintFolder::Path()).parent_path() / "up.bp"));
    // The first case did write "-.bp", so its absence here is the list's doing.
    const std::vector<std::string> listed = BlueprintFolder::List();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "-.bp"), 0) << "the unnamed blueprint is never listed";

    // A name of 300 letters is cut to one the folder takes; the field itself holds no more than its limit.
    s.panel->InputField->SetText("");
    s.panel->InputField->Insert(std::string(300, 'w'));
    EXPECT_LE(s.panel->InputField->text().size(), 60u);
    s.SaveArea(std::string(300, 'w'), {-1, 2}, {1, 0});
    EXPECT_TRUE(s.panel->lastOutcome().ok) << s.Status();
    EXPECT_LT(s.panel->lastOutcome().name.size(), 200u);
    EXPECT_TRUE(fs::exists(BlueprintFolder::PathOf(s.panel->lastOutcome().name + ".bp")));
}

TEST(BlueprintsPanel, PlacesAPickedBlueprintAtThePointer) {
    PanelScene s;
    Blueprint b;
    // Offsets are from the pointer: a press at (3, 0) puts this crate at (3 + 1, 0 + 2) = (4, 2).
    b.BlueprintParts.push_back({"Crate", {1, 2}, 45, {1, 1}, true});
    b.BlueprintParts.push_back({"Spaceship", {0, 0}, 0, {1, 1}, false});   // no such template
    b.BlueprintParts.push_back({"Ball", {-1, 2}, 0, {-1.5f, 1.5f}, false});
    std::string error;
    ASSERT_TRUE(BlueprintFolder::Save("tower.bp", b, error)) << error;

    s.panel->Load("tower.bp");
    EXPECT_TRUE(s.panel->isReadyToPlaceBlueprint());
    s.Frames(1);
    EXPECT_TRUE(s.panel->TouchAnywhereToLoadMessage->activeSelf());
    s.Press({3, 0});
    EXPECT_FALSE(s.panel->isReadyToPlaceBlueprint());
    EXPECT_FALSE(s.panel->TouchAnywhereToLoadMessage->activeSelf());
    std::vector<GameObject*> crates, balls;
    for (Korvane::Prop* p : s.scene().FindObjectsOfType<Korvane::Prop>()) {
        if (p->gameObject().name() == "Crate(Clone)") crates.push_back(&p->gameObject());
        if (p->gameObject().name() == "Ball(Clone)") balls.push_back(&p->gameObject());
    }
    ASSERT_EQ(crates.size(), 1u);
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_NEAR(crates[0]->transform().position().x, 4, 1e-3);
    EXPECT_NEAR(crates[0]->transform().position().y, 2, 1e-3) << "frozen: it stays where it was put";
    EXPECT_NEAR(crates[0]->transform().rotation(), 45, 1e-3);
    EXPECT_EQ(crates[0]->GetComponent<RigidBody>()->constraints(), RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(balls[0]->transform().localScale().x, -1.5f);
    EXPECT_EQ(balls[0]->GetComponent<RigidBody>()->constraints(), RigidbodyConstraints::None);
    // The part without a template is skipped and counted, and the other two are placed all the
    // same.
    EXPECT_NE(s.Status().find("1 objects of unknown kinds"), std::string::npos) << s.Status();
    EXPECT_EQ(s.panel->loadedBlueprint().BlueprintParts.size(), 3u) << "the loaded blueprint stays after placement";

    // The first press used up the waiting placement, though the blueprint itself is still held.
    s.Press({-3, 0});
    EXPECT_EQ(s.scene().FindObjectsOfType<Korvane::Prop>().size(), 2u) << "a second press places nothing more";
}

TEST(BlueprintsPanel, TheGalleryShowsEachBlueprintWithItsPreviewAndDeletesToABackup) {
    PanelScene s;
    std::string error;
    for (const char* file : {"red.bp", "bp.bp.bp", "broken.bp", "-.bp"}) ASSERT_TRUE(BlueprintFolder::Save(file, {}, error));
    WritePng(BlueprintFolder::PathOf("red.png"), Color::red());
    // The file is bp.bp.bp, the entry bp.bp and the picture bp.bp.png: just the last extension may
    // be exchanged.
    WritePng(BlueprintFolder::PathOf("bp.bp.png"), Color{0, 0, 1, 1});
    std::ofstream(BlueprintFolder::PathOf("broken.png")) << "not a picture";
    WritePng(BlueprintFolder::PathOf("-.png"), Color::white());

    s.panel->BuildGallery();
    EXPECT_TRUE(s.panel->PreviewsPanel->activeSelf());
    EXPECT_FALSE(s.panel->InputField->gameObject().activeSelf());
    EXPECT_FALSE(s.panel->SaveButton->activeSelf());
    std::map<std::string, GameObject*> entries;
    for (const Ref<GameObject>& e : s.panel->BuiltPanels) entries[e->name()] = e.get();
    ASSERT_EQ(entries.size(), 3u) << "every blueprint but the unnamed one";
    auto picture = [&](const std::string& name) { return entries.at(name)->GetComponentInChildren<RawImage>(true); };
    EXPECT_EQ(picture("red")->texture, nullptr) << "the gallery opens at once, its pictures come in frame by frame";
    EXPECT_GT(picture("red")->color.r, 0.1f) << "not read yet: grey, not the black of a missing picture";
    s.Frames(3);
    ASSERT_NE(picture("red")->texture, nullptr);
    Image red, blue;
    ASSERT_TRUE(picture("red")->texture->ReadPixels(0, 0, 4, 4, red));
    EXPECT_GT(red.GetPixel(3, 3).r, 0.9f);
    ASSERT_NE(picture("bp.bp")->texture, nullptr) << "a name with bp in it finds its own preview";
    ASSERT_TRUE(picture("bp.bp")->texture->ReadPixels(0, 0, 4, 4, blue));
    EXPECT_GT(blue.GetPixel(3, 3).b, 0.9f);
    EXPECT_EQ(picture("broken")->texture, nullptr);
    EXPECT_EQ(picture("broken")->color.r, 0) << "a broken preview shows black";
    EXPECT_EQ(entries.at("red")->GetComponentInChildren<Text>(true)->text(), "red");

    // Delete: the entry goes, the file becomes its backup, the preview stays.
    std::vector<Button*> buttons = entries.at("red")->GetComponentsInChildren<Button>(true);
    ASSERT_EQ(buttons.size(), 2u);
    // In each entry button 0 picks the blueprint and button 1 deletes it.
    buttons[1]->onClick.Invoke();
    s.Frames(1);
    EXPECT_EQ(s.panel->BuiltPanels.size(), 2u);
    EXPECT_TRUE(fs::exists(BlueprintFolder::PathOf("red.bp_backup")));
    EXPECT_TRUE(fs::exists(BlueprintFolder::PathOf("red.png")));
    // Saved again and deleted again: refused, and the entry stays.
    ASSERT_TRUE(BlueprintFolder::Save("red.bp", {}, error));
    s.panel->BuildGallery();
    for (const Ref<GameObject>& e : s.panel->BuiltPanels)
        if (e->name() == "red") e->GetComponentsInChildren<Button>(true)[1]->onClick.Invoke();
    s.Frames(1);
    EXPECT_EQ(s.panel->BuiltPanels.size(), 3u);
    EXPECT_FALSE(s.panel->lastOutcome().ok);
    EXPECT_NE(s.Status().find("backup"), std::string::npos) << s.Status();
    EXPECT_TRUE(fs::exists(BlueprintFolder::PathOf("red.bp")));

    // Picking an entry loads its file and closes the gallery.
    for (const Ref<GameObject>& e : s.panel->BuiltPanels)
        if (e->name() == "bp.bp") e->GetComponentsInChildren<Button>(true)[0]->onClick.Invoke();
    EXPECT_FALSE(s.panel->PreviewsPanel->activeSelf());
    EXPECT_TRUE(s.panel->InputField->gameObject().activeSelf());
    EXPECT_TRUE(s.panel->isReadyToPlaceBlueprint());
    EXPECT_EQ(s.panel->loadedName(), "bp.bp");
}

TEST(BlueprintsPanel, BadFilesAreRefusedOnThePanelAndNothingSavedIsLost) {
    PanelScene s;
    using blueprint_test::NrbfBuilder;
    auto put = [](const std::string& file, const std::vector<uint8_t>& bytes) {
        // The bytes bypass BlueprintFolder::Save. The stream is a temporary that closes at the end
        // of the statement, so the file is complete before the panel reads it.
        std::ofstream(BlueprintFolder::PathOf(file), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    std::string error;
    Blueprint good;
    good.BlueprintParts.push_back({"Crate", {0, 1}, 0, {1, 1}, false});
    ASSERT_TRUE(BlueprintFolder::Save("good.bp", good, error));
    std::vector<uint8_t> cut = Korvane::BlueprintCodec::Write(good);
    cut.resize(cut.size() / 2);
    put("truncated.bp", cut);
    put("random.bp", {0x17, 0x99, 0x02, 0xfe, 0x41, 0x00, 0x13, 0x88, 0x7a, 0x61, 0x3c});
    NrbfBuilder huge;
    // Two billion planks are declared and none follow; the expected "at most" shows that the count
    // itself is refused, not found out by reading to the end.
    huge.Header().Library().Root().Array(2, 2000000000, blueprint_test::kPlank);
    put("billions.bp", huge.bytes);
    Blueprint many;
    // A grid of 100 by 100: i = 250 stands at (50, 2). The folder saves it without complaint, so
    // the limit of 500 objects is met in the panel's Load.
    for (int i = 0; i < 10000; ++i) many.BlueprintParts.push_back({"Crate", {float(i % 100), float(i / 100)}, 0, {1, 1}, false});
    ASSERT_TRUE(BlueprintFolder::Save("many.bp", many, error));

    // A valid blueprint waits when the first bad file is loaded, so that refusal must also drop
    // the one already waiting.
    s.panel->Load("good.bp");
    ASSERT_TRUE(s.panel->isReadyToPlaceBlueprint());
    struct Case { const char* file; const char* says; };
    const Case cases[] = {{"truncated.bp", "ends inside"},
                          {"random.bp", "not a blueprint file"},
                          {"billions.bp", "at most"},
                          {"many.bp", "holds 10000 objects; at most 500"}};
    for (const Case& c : cases) {
        s.panel->Load(c.file);
        EXPECT_FALSE(s.panel->isReadyToPlaceBlueprint()) << c.file << ": no blueprint waits for placement";
        EXPECT_FALSE(s.panel->lastOutcome().ok) << c.file;
        EXPECT_NE(s.Status().find(c.says), std::string::npos) << c.file << ": " << s.Status();
    }
    s.Press({0, 0});
    EXPECT_TRUE(s.scene().FindObjectsOfType<Korvane::Prop>().empty()) << "nothing placed after a refused load";

    // A folder that cannot be written: the save is refused on the panel, the blueprint already there stays.
    s.Crate({0, 1});
    s.Frames(1);
    {
        blueprint_test::ReadOnlyFolder locked(BlueprintFolder::Path());
        // This save would replace good.bp with a crate at (0, 0), the crate's (0, 1) less the
        // centre (0, 1), while the file holds one at (0, 1); an overwrite would show in the
        // comparison below.
        s.SaveArea("good", {-1, 2}, {1, 0});
        EXPECT_FALSE(s.panel->lastOutcome().ok);
        EXPECT_NE(s.Status().find("Could not save"), std::string::npos) << s.Status();
    }
    Blueprint still;
    ASSERT_TRUE(BlueprintFolder::Load("good.bp", still, error)) << error;
    EXPECT_EQ(still, good);
    for (const char* file : {"truncated.bp", "random.bp", "billions.bp", "many.bp"})
        EXPECT_TRUE(fs::exists(BlueprintFolder::PathOf(file))) << "refused files are left as they are";
}

TEST(BlueprintsPanel, TheSelectionHoldsTheCameraAndEndsWithThePanel) {
    PanelScene s;
    // Starting idle matters: IsUsingSelector is static, so a selection left over from another test
    // would show here.
    EXPECT_FALSE(Korvane::Camera::AnyToolBusy());
    s.panel->Save();
    s.Frames(1);
    EXPECT_TRUE(BlueprintsPanel::IsUsingSelector);
    EXPECT_TRUE(Korvane::Camera::AnyToolBusy()) << "the view does not pan while the rectangle is drawn";
    EXPECT_TRUE(s.panel->SelectMessage->activeSelf());
    s.MouseDown({0, 1});
    s.Frames(1);
    ASSERT_NE(s.panel->selector(), nullptr);
    EXPECT_FALSE(s.panel->SelectMessage->activeSelf());
    s.panel->gameObject().SetActive(false);
    s.Frames(1);
    EXPECT_FALSE(BlueprintsPanel::IsUsingSelector);
    EXPECT_FALSE(Korvane::Camera::AnyToolBusy());
    EXPECT_EQ(s.panel->selector(), nullptr) << "closing the panel takes the rectangle away";
    // The late release must not finish the save: no file appears.
    s.MouseUp();
    s.Frames(1);
    EXPECT_TRUE(BlueprintFolder::List().empty());
}

// Every template the spawn panel offers loads by its name, and a copy of one saved in a blueprint names it again;
// no other template (a stain, a particle effect, the selection rectangle) can be named into the scene.
TEST(BlueprintsPanel, TemplatesLoadByNameFromTheSpawnCatalogueOnly) {
    PanelScene s;
    // The fixture makes the prop templates alone, so the human template is added before the
    // catalogue's entries are looked up.
    Korvane::HumanTemplate::Register();
    const std::vector<Korvane::SpawnEntry> entries = Korvane::SpawnCatalogue::Entries();
    ASSERT_FALSE(entries.empty());
    for (const Korvane::SpawnEntry& e : entries) {
        GameObject* loaded = Korvane::TemplateResources::Load(e.templateName);
        // Checked before the comparison, where two nulls would count as equal.
        ASSERT_NE(loaded, nullptr) << e.templateName;
        EXPECT_EQ(loaded, Templates::Find(e.templateName)) << e.templateName;
    }
    for (const char* internal : {"Blueprint Selector", "Splat 1", "Blood", "Bruise", "", "Crate(Clone)"})
        EXPECT_EQ(Korvane::TemplateResources::Load(internal), nullptr) << internal;

    // Props carry their body on the copy's root, so a saved copy names its template: it comes back.
    float x = -3;
    for (const std::string& name : Korvane::Props::Names()) {
        Instantiate(*Templates::Find(name), {x, 1, 0}, 0);
        x += 2;
    }
    s.Frames(1);
    s.SaveArea("props", {-4, 3}, {4, -1});
    const Blueprint b = s.Saved("props.bp");
    // Count and names together show that each prop was captured exactly once.
    EXPECT_EQ(BlueprintsPanel::PlacedObjectCount(b), Korvane::Props::Names().size());
    for (const std::string& name : Korvane::Props::Names()) EXPECT_NE(Named(b, name), nullptr) << name;
}

TEST(BlueprintsPanel, DevelopmentBuildsLogTheGalleryAndTheLeftOutParts) {
    PanelScene s;
    std::string error;
    Blueprint b;
    b.BlueprintParts.push_back({"Spaceship", {0, 0}, 0, {1, 1}, false});
    ASSERT_TRUE(BlueprintFolder::Save("odd.bp", b, error));
    // Both settings run the same steps: the lines must be there in the first pass and absent in
    // the second.
    for (bool development : {true, false}) {
        Application::SetDevelopmentBuild(development);
        Log::SetCapture(true);
        s.panel->BuildGallery();
        s.panel->Load("odd.bp");
        s.Press({0, 0});
        const std::vector<std::string> lines = Log::Captured();
        Log::SetCapture(false);
        auto logged = [&](const std::string& part) {
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
        };
        EXPECT_EQ(logged(BlueprintFolder::PathOf("odd.bp")), development) << "development " << development;
        EXPECT_EQ(logged("\"Spaceship\""), development) << "development " << development;
    }
    // The setting is static and would carry over into later tests.
    Application::SetDevelopmentBuild(KORVANE_DEV_BUILD_DEFAULT);
}

// More than a blueprint may place is not saved (it could not be loaded again), and the panel says why.
TEST(BlueprintsPanel, ACaptureOfMoreThanABlueprintPlacesIsNotSaved) {
    PanelScene s;
    const int side = 23;   // 529 crates
    // Columns are 0.5 apart and rows 0.2: the last crate, i = 528, stands at (5.5, 1.9), inside
    // the rectangle from (-6, 3) to (6, -3).
    for (int i = 0; i < side * side; ++i)   // frozen, so the pile stays inside the rectangle
        s.Crate({-5.5f + 0.5f * (i % side), -2.5f + 0.2f * (i / side)})
            ->GetComponent<RigidBody>()
            ->SetConstraints(RigidbodyConstraints::FreezeAll);
    s.Frames(1);
    s.SaveArea("pile", {-6, 3}, {6, -3});
    EXPECT_FALSE(fs::exists(BlueprintFolder::PathOf("pile.bp")));
    EXPECT_FALSE(s.panel->lastOutcome().ok);
    EXPECT_NE(s.Status().find("529 objects (at most 500)"), std::string::npos) << s.Status();
}

// The preview is written after the save, on the writer thread; when it cannot be written the blueprint is still
// saved, and the panel says the picture is missing.
TEST(BlueprintsPanel, APreviewThatCannotBeWrittenIsReportedAndTheBlueprintStays) {
    std::string error;
    // Declared before the scene so that it is destroyed after it.
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateHeadless(320, 180, &error);
    ASSERT_NE(device, nullptr) << error;
    PanelScene s;
    s.Crate({0, 1});
    s.Frames(1);
    s.SaveArea("fine", {-1, 2}, {1, 0});
    // The picture goes next to the .bp under the same name; with a folder there it cannot be
    // written, while the path of blocked.bp stays free.
    fs::create_directories(BlueprintFolder::PathOf("blocked.png"));   // a folder where the picture should go
    s.SaveArea("blocked", {-1, 2}, {1, 0});
    // The save reports success first and the failed picture is learnt of later from the writer
    // thread, so each turn waits for the writer and then gives the panel a frame to take the news.
    // The limit of 100 turns makes a missing report fail the test instead of hanging it.
    for (int frame = 0; frame < 100 && s.panel->lastOutcome().ok; ++frame) {
        BackgroundFileWriter::WaitUntilWritten(5);
        s.Frames(1);
    }
    EXPECT_FALSE(s.panel->lastOutcome().ok);
    EXPECT_NE(s.Status().find("The preview of \u201cblocked\u201d was not written"), std::string::npos) << s.Status();
    EXPECT_TRUE(fs::exists(BlueprintFolder::PathOf("blocked.bp")));
    Image fine;
    EXPECT_TRUE(ReadPngFile(BlueprintFolder::PathOf("fine.png"), fine, &error)) << error;
}
