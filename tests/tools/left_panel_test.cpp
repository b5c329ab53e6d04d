// The tool bar: one panel at a time, the outline radio group, the tool switches, cleaning, restarting, the consent
// button, and templates that split into separate objects.
#include "tools/left_panel.h"
#include "platform/input/input_feed.h"
#include "platform/net/network.h"
#include "platform/scene/application.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/game_object.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace Korvane;

namespace {

using Log = std::vector<std::string>;

// Writes its object's enabling and disabling to a log (a tool panel's set-up and tear-down).
struct PanelProbe : Component {
    explicit PanelProbe(Log* l) : log(l) {}
    Log* log;
    // The bar never calls the probe itself: switching the object on or off runs these hooks, so
    // the log holds the real order of activations across panels. The hooks also run while a scene
    // is cleared, which is why the log must still exist then.
    void OnEnable() override { log->push_back(name() + " shown"); }
    void OnDisable() override { log->push_back(name() + " hidden"); }
};

// A tool bar with buttons, each with a background image and an icon image (the one that carries the outline).
struct ToolBarFixture : ::testing::Test {
    // Clocks, routines, input, the store and the active scene are process-wide, so each test
    // resets them here instead of relying on how an earlier test left them. The scene becomes the
    // active one last, before a test creates its first object.
    void SetUp() override {
        Time::Reset();
        Routines::Clear();
        InputFeed::Reset();
        InputFeed::Install();
        // The process id keeps test programs that run at the same time out of one another's
        // folder. Within one process the tests reuse the same folder, which TearDown removes each
        // time.
        dataDir = std::filesystem::path(::testing::TempDir()) / ("left_panel_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir);
        Application::SetPersistentDataPath(dataDir.string());
        KeyValueStore::CloseWithoutSaving();
        KeyValueStore::DeleteAll();
        Scene::SetActive(&scene);
    }
    void TearDown() override {
        // The scene is cleared while it is still the active one, and before the input feed and the
        // store are taken down, so components that are switched off here still find their
        // surroundings in place.
        scene.Clear();
        Templates::Clear();
        Routines::Clear();
        Scene::SetActive(nullptr);
        InputFeed::Uninstall();
        InputFeed::Reset();
        // The store is closed before its folder is deleted, and without saving, so that no value
        // from this test is written out for the next.
        KeyValueStore::CloseWithoutSaving();
        std::filesystem::remove_all(dataDir);
        // The restart test changes this process-wide switch, so it is put back to the build's
        // default for the tests that follow.
        Application::SetDevelopmentBuild(KORVANE_DEV_BUILD_DEFAULT);
        Time::Reset();
    }
    void Frame() { FrameLoop::RunFrame(1.0 / 60); }
    // Fills the scene as a scene load does: everything is made first, then every component is created and enabled.
    void Load(std::function<void()> build) {
        // The builder is registered once per process and captures nothing; it calls whatever this
        // static holds at the moment. Registering the first test's function directly would leave
        // later tests running a builder whose captured locals are gone. The function must be
        // replaced before the load below, which runs it.
        static std::function<void()> current;
        current = std::move(build);
        if (!Scene::HasBuilder("ToolBarTest")) Scene::RegisterBuilder("ToolBarTest", [](Scene&) { current(); });
        scene.Load("ToolBarTest");
    }

    // Builds the bar (inactive objects are built first and activated together, as a scene load does).
    LeftPanel* MakeBar() {
        // The bar is also stored in the fixture because MakeButton parents its buttons to it, so
        // this has to be called first. Tests that need no loading order call it outside Load,
        // straight into the active scene.
        GameObject* go = GameObject::Create("ToolBar");
        bar = go->AddComponent<LeftPanel>();
        return bar;
    }
    LeftPanelButton* MakeButton(const std::string& name, bool toggle, bool outlinedAtStart) {
        GameObject* go = GameObject::Create(name, &bar->transform());
        // The background goes on the button's own object and the icon on a child, so a search from
        // the button downward meets the icon second. The outline test relies on that order.
        go->AddComponent<UiImage>();
        GameObject* icon = GameObject::Create("Icon", &go->transform());
        icon->AddComponent<UiImage>();
        auto* button = go->AddComponent<LeftPanelButton>();
        // Inside Load these fields are set before any component is enabled, so the button already
        // sees them when it starts up. Setting them after the load would be too late for the
        // starting outline.
        button->IsToggle = toggle;
        button->_enableOutlineOnStart = outlinedAtStart;
        return button;
    }
    // A click on `button` as the interface delivers it: the pressed button is the selected object.
    void Click(LeftPanelButton* button, GameObject* selected) {
        // The selection is set before the click is delivered because the button's handler depends
        // on it: with a null selection the click changes no outline. The test must have filled in
        // `events` first.
        events->SetSelectedGameObject(selected);
        PointerEventData e;
        button->OnPointerClick(e);
    }
    // Gives one digit per button in the order of the list, 1 for outlined. With Spawn, Camera,
    // Grab and Clean, "0110" means that Camera and Grab are outlined.
    std::string Outlines(const std::vector<LeftPanelButton*>& buttons) {
        std::string s;
        for (LeftPanelButton* b : buttons) s += b->outlineShown() ? '1' : '0';
        return s;
    }

    Log log;  // outlives the scene, whose clearing still reports hidden panels
    Scene scene{"tools"};
    LeftPanel* bar = nullptr;
    // Null until a test creates an event system and stores it here; Click uses it without
    // checking.
    EventSystem* events = nullptr;
    std::filesystem::path dataDir;
};

}  // namespace

TEST_F(ToolBarFixture, APanelIsShownAloneAndASecondPressHidesIt) {
    GameObject *a = nullptr, *b = nullptr;
    Load([&] {
        MakeBar();
        a = GameObject::Create("A");
        b = GameObject::Create("B");
        for (GameObject* p : {a, b}) {
            p->AddComponent<PanelProbe>(&log);
            // Switched off while the scene is still being built, before components are enabled, so
            // the probes report nothing during the load and the log starts empty.
            p->SetActive(false);
        }
    });
    Frame();
    EXPECT_EQ(bar->activePanel(), nullptr) << "a fresh scene shows no panel";

    bar->ShowOrHideOtherPanel(a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(bar->activePanel(), a);
    bar->ShowOrHideOtherPanel(b);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(bar->activePanel(), b);
    bar->ShowOrHideOtherPanel(b);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(bar->activePanel(), nullptr);
    EXPECT_EQ(log, (Log{"A shown", "A hidden", "B shown", "B hidden"})) << "A is hidden before B is shown";

    // A panel that other code hid stays recorded: its button's next press only clears that, the one after shows it.
    bar->ShowOrHideOtherPanel(a);
    a->SetActive(false);
    // The bar compares the argument with its recorded panel, not with whether that panel is
    // visible. A is still recorded, so this counts as a second press and leaves A hidden.
    bar->ShowOrHideOtherPanel(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(bar->activePanel(), nullptr);
    bar->ShowOrHideOtherPanel(a);
    EXPECT_TRUE(a->activeSelf());

    // A shown panel that was removed is not touched again.
    Destroy(a);
    // Destroy takes effect during the frame, so after this the bar's record refers to an object
    // that no longer exists when B is asked for.
    Frame();
    bar->ShowOrHideOtherPanel(b);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(bar->activePanel(), b);
}

TEST_F(ToolBarFixture, FreshSceneHasBothToolsOnAndOnlyTheStartingOutlines) {
    // The two switches are static and outlive a scene. Starting them at false means that a later
    // true can only have come from the new bar.
    LeftPanel::CameraToolSelected = LeftPanel::GrabToolSelected = false;
    std::vector<LeftPanelButton*> buttons;
    Load([&] {
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        MakeBar();
        buttons = {MakeButton("Spawn", false, false), MakeButton("Camera", true, true), MakeButton("Grab", true, true),
                   MakeButton("Clean", false, false)};
    });
    EXPECT_EQ(LeftPanel::Instance.get(), bar);
    EXPECT_FALSE(LeftPanel::CameraToolSelected) << "switched on before the first frame, not at creation";
    Frame();
    EXPECT_TRUE(LeftPanel::CameraToolSelected);
    EXPECT_TRUE(LeftPanel::GrabToolSelected);
    EXPECT_EQ(Outlines(buttons), "0110");
    EXPECT_EQ(bar->buttons().size(), 4u);
    // Every button draws with its own copy of the bar's outline material.
    for (LeftPanelButton* b : buttons) {
        ASSERT_NE(b->image(), nullptr);
        EXPECT_EQ(b->image()->gameObject().name(), "Icon") << "the second image is the outlined one";
        EXPECT_TRUE(b->image()->material.HasProperty(LeftPanelButton::kOutlineProperty));
    }
    // One call turns the camera tool off; two calls turn the grab tool off and on again, which
    // shows that each call inverts its own switch and leaves the other alone.
    bar->SelectOrDeselectCameraTool();
    bar->SelectOrDeselectGrabTool();
    bar->SelectOrDeselectGrabTool();
    EXPECT_FALSE(LeftPanel::CameraToolSelected);
    EXPECT_TRUE(LeftPanel::GrabToolSelected);
}

TEST_F(ToolBarFixture, NonToggleButtonsFormARadioGroupAndTogglesKeepTheirOwnOutline) {
    LeftPanelButton *spawn = nullptr, *camera = nullptr, *build = nullptr, *grab = nullptr;
    Load([&] {
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        MakeBar();
        spawn = MakeButton("Spawn", false, false);
        camera = MakeButton("Camera", true, true);
        build = MakeButton("Build", false, false);
        grab = MakeButton("Grab", true, false);
    });
    std::vector<LeftPanelButton*> all = {spawn, camera, build, grab};
    Frame();
    // Grab is a toggle that starts without an outline, so the starting state follows the start
    // flag and not the kind of button.
    ASSERT_EQ(Outlines(all), "0100");

    struct Step { LeftPanelButton* clicked; bool selected; const char* after; };
    const Step steps[] = {
        {spawn, true, "1100"},   // chosen: outlined
        {build, true, "0110"},   // the other non-toggle loses its outline
        {build, true, "0100"},   // a second click switches the chosen one off
        {grab, true, "0101"},    // a toggle inverts only itself
        {spawn, true, "1101"},
        {camera, true, "1001"},  // toggles leave the radio group alone
        {build, false, "1001"},  // no selected object: nothing changes
    };
    // The steps build on one another: each expected string is the previous one with the click
    // applied, so reordering or removing a step changes all that follow.
    for (const Step& s : steps) {
        Click(s.clicked, s.selected ? &s.clicked->gameObject() : nullptr);
        EXPECT_EQ(Outlines(all), s.after) << "after a click on " << s.clicked->name();
    }
    // The panel buttons' helper clears the radio group but no toggle.
    bar->ShowOrHideOtherPanelAndDisableOutline(nullptr);
    // The last step left "1001". Spawn belongs to the radio group and is cleared, Grab is a toggle
    // and stays, which gives "0001". The null argument means there is no panel to show.
    EXPECT_EQ(Outlines(all), "0001");
}

TEST_F(ToolBarFixture, TheConsentButtonShowsOnlyOnceTheDialogWasShown) {
    struct Case { bool stored; int value; bool shown; };
    // Only a stored value of exactly 1 reveals the button: a missing key, 0 and 2 all keep it
    // hidden.
    for (Case c : {Case{false, 0, false}, {true, 0, false}, {true, 1, true}, {true, 2, false}}) {
        KeyValueStore::DeleteAll();
        // Written before the load because the bar reads the key while the scene comes up; the
        // checks below run without a single frame in between.
        if (c.stored) KeyValueStore::SetInt(LeftPanel::kConsentDialogShownKey, c.value);
        GameObject *separator = nullptr, *consent = nullptr;
        Load([&] {
            MakeBar();
            separator = GameObject::Create("ConsentSeparator", &bar->transform());
            consent = GameObject::Create("Consent", &bar->transform());
            // Both objects start switched off, so they can be active afterwards only if the bar
            // turned them on.
            separator->SetActive(false);
            consent->SetActive(false);
            bar->ConsentButtonSeparator = separator;
            bar->ConsentButton = consent;
        });
        std::string which = c.stored ? "stored " + std::to_string(c.value) : "no key";
        EXPECT_EQ(consent->activeSelf(), c.shown) << which;
        EXPECT_EQ(separator->activeSelf(), c.shown) << which;
        scene.Clear();
    }
}

TEST_F(ToolBarFixture, CleaningRemovesActiveStainsAndGarbageOnly) {
    int garbageLayer = Layers::Add("Garbage");
    MakeBar();
    // Stains are recognised by their tag and debris by its layer. The wall has neither, so it must
    // survive every kind of cleaning.
    auto stain = [](const char* name, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->SetTag("Splat");
        return go;
    };
    auto debris = [&](const char* name, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->SetLayer(garbageLayer);
        return go;
    };
    GameObject* hidden = GameObject::Create("HiddenWall");
    // A Ref turns false once its object is destroyed, so it can still be tested after cleaning,
    // where a plain pointer would dangle.
    Ref<GameObject> s1 = stain("Stain1"), s2 = stain("Stain2"), inside = stain("HiddenStain", &hidden->transform());
    Ref<GameObject> d1 = debris("Shard"), d2 = debris("Bolt"), hiddenDebris = debris("HiddenShard", &hidden->transform());
    Ref<GameObject> offDebris = debris("SwitchedOffChip");
    offDebris->SetActive(false);
    Ref<GameObject> wall = GameObject::Create("Wall");
    // Hidden only after its children were made. They stay switched on themselves but are inactive
    // through their parent, unlike SwitchedOffChip, which is switched off directly.
    hidden->SetActive(false);
    Frame();

    bar->CleanBlood();
    Frame();
    EXPECT_FALSE(s1);
    EXPECT_FALSE(s2);
    EXPECT_TRUE(inside) << "a stain inside a hidden object is not found";
    EXPECT_TRUE(d1 && d2) << "cleaning blood leaves debris";

    bar->CleanGarbage();
    Frame();
    EXPECT_FALSE(d1);
    EXPECT_FALSE(d2);
    EXPECT_TRUE(wall);
    EXPECT_TRUE(hiddenDebris) << "debris inside a hidden object is not found";
    EXPECT_TRUE(offDebris) << "nor debris switched off";

    Ref<GameObject> s3 = stain("Stain3"), d3 = debris("Chip");
    bar->Clean();
    Frame();
    EXPECT_FALSE(s3);
    EXPECT_FALSE(d3);
    EXPECT_TRUE(wall);
    EXPECT_TRUE(inside);
    bar->Clean();  // nothing left to remove
    Frame();
    EXPECT_TRUE(wall);
}

namespace {
// Counts scene builds, and so restarts. It is a global because the builder is a plain function
// that cannot capture a test's local.
int gBuilds = 0;
void BuildBarScene(Scene&) {
    ++gBuilds;
    GameObject::Create("ToolBar")->AddComponent<LeftPanel>();
}
}  // namespace

TEST_F(ToolBarFixture, RestartingLoadsAFreshSceneAtNormalSpeed) {
    Scene::RegisterBuilder("ToolBarScene", BuildBarScene);
    gBuilds = 0;
    scene.Load("ToolBarScene");
    Frame();
    ASSERT_EQ(gBuilds, 1);
    // Slow motion and a full pause are both tried, since a restart that waited on scaled time
    // would never finish at 0.
    for (float scale : {0.25f, 0.0f}) {
        Time::SetTimeScale(scale);
        LeftPanel::CameraToolSelected = false;
        // Reached through Instance because each restart replaces the bar. The fixture's own `bar`
        // is never set in this test.
        LeftPanel::Instance->RestartScene();
        Frame();
        Frame();
        EXPECT_EQ(Time::timeScale(), 1) << "restarted from time scale " << scale;
        EXPECT_TRUE(LeftPanel::CameraToolSelected) << "the new bar switched the tools on again";
    }
    // One build from the first load and one for each of the two time scales.
    EXPECT_EQ(gBuilds, 3);

    // Shift+R restarts in a development build only.
    for (bool dev : {false, true}) {
        Application::SetDevelopmentBuild(dev);
        int before = gBuilds;
        // A speed other than 1 shows whether a restart happened: it goes back to 1 after one and
        // stays at 0.5 otherwise.
        Time::SetTimeScale(0.5f);
        InputFeed::KeyEvent(Key::LeftShift, true);
        InputFeed::KeyEvent(Key::R, true);
        Frame();
        // Both keys are let go and a frame is run, so that the later R counts as a new press
        // without Shift held.
        InputFeed::KeyEvent(Key::R, false);
        InputFeed::KeyEvent(Key::LeftShift, false);
        Frame();
        EXPECT_EQ(gBuilds, before + (dev ? 1 : 0)) << (dev ? "development" : "release");
        EXPECT_EQ(Time::timeScale(), dev ? 1.0f : 0.5f);
        // R alone never restarts.
        InputFeed::KeyEvent(Key::R, true);
        Frame();
        InputFeed::KeyEvent(Key::R, false);
        Frame();
        EXPECT_EQ(gBuilds, before + (dev ? 1 : 0));
    }
}

TEST_F(ToolBarFixture, OpenUrlAsksTheBrowser) {
    std::vector<std::string> opened;
    Browser::SetOpenHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    MakeBar()->OpenURL("https://example.org/korvane");
    // The handler refers to the local list, so it is removed before that list goes out of scope.
    Browser::SetOpenHandler({});
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/korvane"});
}

TEST_F(ToolBarFixture, ATemplateThatGroupsObjectsBecomesSeparateTopLevelObjects) {
    GameObject* group = Templates::Create("CratePair");
    group->AddComponent<TakeChildrenOutside>();
    GameObject* left = GameObject::Create("Left", &group->transform());
    GameObject* right = GameObject::Create("Right", &group->transform());
    left->transform().SetLocalPosition({-1, 0, 0});
    right->transform().SetLocalPosition({1, 0.5f, 0});
    right->transform().SetLocalRotation(30);

    // A quarter turn sends (x, y) to (-y, x). Left at (-1, 0) becomes (0, -1) and lands at (10,
    // 4); Right at (1, 0.5) becomes (-0.5, 1) and lands at (9.5, 6), with its own 30 degrees added
    // to 90 for 120.
    GameObject* copy = Instantiate(*group, {10, 5, 0}, 90);
    Ref<GameObject> copyRef = copy;
    Frame();
    EXPECT_FALSE(copyRef) << "the grouping root removes itself";
    GameObject* l = scene.Find("Left");
    GameObject* r = scene.Find("Right");
    ASSERT_NE(l, nullptr);
    ASSERT_NE(r, nullptr);
    // With no parent left, the pieces do not depend on the grouping root, whose removal would
    // otherwise have taken them along.
    EXPECT_EQ(l->transform().parent(), nullptr);
    EXPECT_EQ(r->transform().parent(), nullptr);
    // Placed where they stood in the copy (turned by 90 degrees about the copy's position).
    EXPECT_NEAR(l->transform().position().x, 10, 1e-4);
    EXPECT_NEAR(l->transform().position().y, 4, 1e-4);
    EXPECT_NEAR(r->transform().position().x, 9.5f, 1e-4);
    EXPECT_NEAR(r->transform().position().y, 6, 1e-4);
    EXPECT_NEAR(r->transform().rotation(), 120, 1e-3);
}
