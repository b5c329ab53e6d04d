// Start-up settings: the frame rate asked for, the interface language settled once and kept, the stored options
// loaded through the page, and gravity applied from the option every frame.
#include "core/settings.h"
#include "persistence/options_panel.h"
#include "platform/scene/application.h"
#include "platform/services/localization.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "support/scene_fixture.h"
#include <gtest/gtest.h>

using namespace engine;
using Korvane::OptionsPanel;
using Korvane::Settings;
using Korvane::testing::SceneFixture;

namespace {

// Checks what a Settings object does as it wakes and on later frames, through the language, the
// store, the frame rate and the physics gravity. A test first puts its values into the fresh store
// and the device language, then calls Start, since values set later would miss the wake-up. Start
// builds a closed options page with one toggle and one slider, hands it to Settings and activates
// that object. Language and frame rate live outside the scene, so the destructor puts them back
// for the tests that follow.
struct SettingsScene : SceneFixture {
    SettingsScene() {
        FreshStore();
        // Saved before a test replaces it, so the destructor can restore the real one.
        _systemLanguage = Application::systemLanguage();
        Localization::SetCurrentLanguage(Localization::kEnglish);
    }
    ~SettingsScene() {
        Application::SetSystemLanguage(_systemLanguage);
        Localization::SetCurrentLanguage(Localization::kEnglish);
        Application::SetTargetFrameRate(-1);
    }
    // The settings object as the scene has it, pointing at a page with one toggle for ShowFramesPerSecond.
    Settings* Start() {
        GameObject* page = GameObject::Create("Options Page");
        // The page stays closed: Settings has to load the options without the player opening it.
        page->SetActive(false);
        panel = page->AddComponent<OptionsPanel>();
        toggle = GameObject::Create("Toggle")->AddComponent<Toggle>();
        // The name is the tail of the stored key, as in "Options Panel ShowFramesPerSecond".
        panel->_togglesGroup.push_back({toggle, "ShowFramesPerSecond"});
        gravity = GameObject::Create("Gravity")->AddComponent<Slider>();
        // The range covers the gravities used below: -10, 2.5 and -20.
        gravity->minValue = -30;
        gravity->maxValue = 10;
        panel->_slidersGroup.push_back({gravity, "Gravity"});
        GameObject* go = GameObject::Create("Settings");
        // Kept inactive until the panel is assigned, because Settings uses it on waking.
        go->SetActive(false);
        Settings* settings = go->AddComponent<Settings>();
        settings->_optionsPanel = panel;
        go->SetActive(true);
        return settings;
    }
    OptionsPanel* panel = nullptr;
    Toggle* toggle = nullptr;
    Slider* gravity = nullptr;

private:
    std::string _systemLanguage;
};

}  // namespace

TEST(Settings, TheLanguageIsSettledOnceAndAStoredOneAlwaysWins) {
    struct Case { const char* stored; const char* device; const char* expected; };
    // A null stored value means nothing is saved. German and an empty device name both fall back
    // to English, and a saved language beats the device's.
    for (Case c : {Case{nullptr, "Russian", "Russian"}, {nullptr, "English", "English"}, {nullptr, "German", "English"},
                   {nullptr, "", "English"}, {"English", "Russian", "English"}, {"Russian", "English", "Russian"}}) {
        // A new scene per case, so the language saved by the previous case is not taken for a
        // stored one.
        SettingsScene s;
        Application::SetSystemLanguage(c.device);
        if (c.stored) KeyValueStore::SetString("Language", c.stored);
        s.Start();
        std::string label = std::string("stored ") + (c.stored ? c.stored : "nothing") + ", device " + c.device;
        EXPECT_EQ(Localization::currentLanguage(), c.expected) << label;
        // The choice is written back even when nothing was stored, so the next start finds it.
        EXPECT_EQ(KeyValueStore::GetString("Language"), c.expected) << label;
        // The page has no language dropdown here, and settling the language must work without one.
        EXPECT_EQ(s.panel->LanguageDropdown.get(), nullptr);
    }
}

TEST(Settings, AStoredLanguageThatIsNoTextIsSettledAgainFromTheDevice) {
    SettingsScene s;
    Application::SetSystemLanguage("Russian");
    // An integer under the key that should hold text.
    KeyValueStore::SetInt("Language", 1);
    s.Start();
    EXPECT_EQ(Localization::currentLanguage(), "Russian");
    EXPECT_EQ(KeyValueStore::GetString("Language"), "Russian");
}

TEST(Settings, StartAsksForAHighFrameRateAndLoadsTheStoredOptions) {
    SettingsScene s;
    KeyValueStore::SetInt("Options Panel ShowFramesPerSecond", 1);
    s.Start();
    EXPECT_EQ(Application::targetFrameRate(), 300);
    // Initialized although the page was never opened.
    EXPECT_TRUE(s.panel->isInitialized());
    EXPECT_TRUE(OptionsPanel::ShowFramesPerSecond);
    EXPECT_TRUE(s.toggle->isOn());
    s.toggle->SetIsOn(false);
    EXPECT_FALSE(OptionsPanel::ShowFramesPerSecond) << "the page's controls are bound";
}

TEST(Settings, GravityFollowsTheOptionEveryFrame) {
    SettingsScene s;
    s.Start();
    s.Frames();
    EXPECT_FLOAT_EQ(Physics::gravity().y, -10);
    EXPECT_FLOAT_EQ(Physics::gravity().x, 0);
    // Set directly, past the slider, to show that the option itself is read again on the next
    // frame.
    OptionsPanel::Gravity = 2.5f;
    s.Frames();
    EXPECT_FLOAT_EQ(Physics::gravity().y, 2.5f);
    // A body feels the new gravity: it rises.
    GameObject* box = s.AddBox("Box", {0, 0}, {1, 1});
    // Half a second at 2.5 upward gives about 0.5 * 2.5 * 0.25 = 0.31, above the 0.2 asked for.
    s.Frames(30);
    EXPECT_GT(box->transform().position().y, 0.2f);

    // The page's slider reaches the world while the page is still open.
    s.panel->gameObject().SetActive(true);
    s.gravity->SetValue(-20);
    s.Frames();
    EXPECT_FLOAT_EQ(Physics::gravity().y, -20);
}
