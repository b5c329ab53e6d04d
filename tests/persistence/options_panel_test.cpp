// The game options and their page: every option's default, access by name, loading and saving the bound options,
// the reset, the language drop-down, the value labels, the interface scale and the page of the play scene.
#include "content/play_scene_ui.h"
#include "persistence/options_panel.h"
#include "platform/scene/log.h"
#include "platform/services/localization.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "support/scene_fixture.h"
#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <variant>

using namespace engine;
using Korvane::OptionsPanel;
using Korvane::testing::SceneFixture;

namespace {

// Store key of an option. Tests write and read keys through this, so it has to match the prefix
// the panel itself uses, including the space before the option name.
std::string Key(const std::string& option) { return "Options Panel " + option; }

// A small page: two toggles and three sliders, each slider in a row whose second label shows its value. GrenadeForce
// and RandomFlipOnSpawn have no control.
struct PageScene : SceneFixture {
    // Builds the page bottom up and leaves it closed and uninitialized. A test can therefore still
    // put values in the store, add listeners or add bindings before it calls Initialize.
    PageScene() {
        FreshStore();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        scaler = canvas->AddComponent<CanvasScaler>();
        page = GameObject::Create("Options Page", &canvas->transform());
        page->AddComponent<RectTransform>();
        // The page is switched off before the panel is added, so the panel joins an inactive
        // object and its first activation is the test's own Open().
        page->SetActive(false);
        panel = page->AddComponent<OptionsPanel>();
        panel->_canvasScaler = scaler;

        GameObject* view = GameObject::Create("Scroll View", &page->transform());
        // The view is 300 high and its content 2000, which leaves 1700 to scroll; with content
        // that fitted the view, the scroll position could not tell top from bottom.
        view->AddComponent<RectTransform>()->sizeDelta = {400, 300};
        scroll = view->AddComponent<ScrollRect>();
        GameObject* content = GameObject::Create("Content", &view->transform());
        auto* contentRect = content->AddComponent<RectTransform>();
        contentRect->sizeDelta = {400, 2000};
        scroll->content = contentRect;
        panel->_scrollRect = scroll;

        GameObject* box = GameObject::Create("Language", &content->transform());
        box->AddComponent<RectTransform>();
        language = box->AddComponent<Dropdown>();
        // The order matters: tests rely on entry 0 being English and entry 1 Russian.
        language->AddOptions({"English", "Русский"});
        panel->LanguageDropdown = language;

        for (const char* name : {"Violence", "ShowFramesPerSecond"}) {
            GameObject* go = GameObject::Create(name, &content->transform());
            go->AddComponent<RectTransform>();
            Toggle* toggle = go->AddComponent<Toggle>();
            toggles[name] = toggle;
            panel->_togglesGroup.push_back({toggle, name});
        }
        struct Range { const char* name; float min, max; bool whole; };
        // Each range contains the option's default (-10, 0 and 10), so a slider can show it
        // unclamped. The out-of-range tests depend on these ends, for example -50 against
        // Gravity's minimum of -30.
        for (Range r : {Range{"Gravity", -30, 10, false}, Range{"SoundsVolume", -80, 20, false},
                        Range{"MaxImpactStainsPerObject", 0, 50, true}}) {
            GameObject* row = GameObject::Create(r.name, &content->transform());
            row->AddComponent<RectTransform>();
            // Creation order fixes the meaning of the indexes: labels[row][0] is the caption and
            // labels[row][1] the value.
            for (const char* label : {"Name", "Value"}) {
                GameObject* go = GameObject::Create(label, &row->transform());
                go->AddComponent<RectTransform>();
                labels[r.name].push_back(go->AddComponent<Text>());
            }
            GameObject* go = GameObject::Create("Slider", &row->transform());
            go->AddComponent<RectTransform>();
            Slider* slider = go->AddComponent<Slider>();
            slider->minValue = r.min;
            slider->maxValue = r.max;
            slider->wholeNumbers = r.whole;
            sliders[r.name] = slider;
            panel->_slidersGroup.push_back({slider, r.name});
        }
        Localization::SetCurrentLanguage(Localization::kEnglish);
    }
    // Options and the current language are static, so they outlive the scene. Without this a
    // changed Gravity or a switch to Russian would leak into the next test, or into the next turn
    // of a loop that builds a PageScene per case.
    ~PageScene() {
        OptionsPanel::RestoreDefaultValues();
        Localization::SetCurrentLanguage(Localization::kEnglish);
    }

    // Opening and closing the page as the Options button does; closing saves.
    void Open() { page->SetActive(true); }
    void Close() { page->SetActive(false); }
    // Counts every notification the controls raise.
    void CountNotifications() {
        // Call this before Initialize when the test is about loading, or notifications raised
        // during the load go uncounted. One counter serves the toggles, the sliders and the
        // drop-down.
        for (auto& [name, t] : toggles) t->onValueChanged.AddListener([this](bool) { ++notifications; });
        for (auto& [name, s] : sliders) s->onValueChanged.AddListener([this](float) { ++notifications; });
        language->onValueChanged.AddListener([this](int) { ++notifications; });
    }

    GameObject* page = nullptr;
    OptionsPanel* panel = nullptr;
    CanvasScaler* scaler = nullptr;
    ScrollRect* scroll = nullptr;
    Dropdown* language = nullptr;
    std::map<std::string, Toggle*> toggles;
    std::map<std::string, Slider*> sliders;
    std::map<std::string, std::vector<Text*>> labels;
    int notifications = 0;
};

}  // namespace

// Works on the static options alone, without a scene or a page. The expected list pins names,
// kinds, order and defaults together, so adding, renaming or moving an option means changing it
// here too.
TEST(Options, EveryOptionStartsAtItsDefaultInDeclarationOrder) {
    using Value = std::variant<bool, float>;
    const std::vector<std::pair<std::string, Value>> expected = {
        {"Violence", true}, {"ShowFramesPerSecond", false}, {"AllRigidBodiesContinous", false},
        {"RemoveGarbageAutomatically", true}, {"RemoveStainsAutomatically", true}, {"RandomFlipOnSpawn", false},
        {"StainFromPerDropChance", 10.0f}, {"RandomItemUseWhenItCollidesChance", 0.0f},
        {"GarbageRemovingDelay", 5.0f}, {"GarbageRemovingDuration", 1.0f}, {"StainRemovingDelay", 5.0f},
        {"StainRemovingDuration", 1.0f}, {"BodyPartMovementDurationAfterTearOff", 1.0f},
        {"GrenadeForce", 4000.0f}, {"GrenadeRadius", 6.0f}, {"Gravity", -10.0f}, {"GlueStickiness", 2000.0f},
        {"RopeToughness", 10000.0f}, {"HumanInitialBloodAmount", 5000.0f}, {"BloodLossOnHit", 25.0f},
        {"BloodLossPerSecondFromOpenWound", 2.5f}, {"BodyPartsToughness", 100.0f},
        {"MinForceNeededToTearOffBodyPart", 20000.0f}, {"MaxImpactStainsPerObject", 10.0f},
        {"BodyPartMovementWhenJointIsBroken", 0.1f}, {"BodyPartMovementWhenGrabbed", 0.05f},
        {"HumanHandGrabForceLimitWhileInTheAir", 3000.0f}, {"SoundsVolume", 0.0f}, {"AmbientVolume", 0.0f},
        {"UISizeMultiplier", 1.0f}};
    // Scramble every option, then put them back as a fresh process has them.
    for (const auto& o : OptionsPanel::AllOptions()) {
        // Each option gets a value that differs from its default. Bool defaults are held as
        // numbers, so `defaultValue == 0` is the opposite of the default: Violence, on by default,
        // is set to false. 12345 is no float option's default in the list above.
        if (o.kind == OptionsPanel::OptionKind::Bool) OptionsPanel::SetVariableByName(o.name, o.defaultValue == 0);
        else OptionsPanel::SetVariableByName(o.name, 12345.0f);
    }
    OptionsPanel::RestoreDefaultValues();

    const auto& all = OptionsPanel::AllOptions();
    // Stops the test on a different count, because the loop below indexes `all` by positions in
    // `expected`.
    ASSERT_EQ(all.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& [name, value] = expected[i];
        EXPECT_EQ(all[i].name, name) << "declaration order at " << i;
        if (std::holds_alternative<bool>(value)) {
            EXPECT_EQ(all[i].kind, OptionsPanel::OptionKind::Bool) << name;
            EXPECT_EQ(OptionsPanel::GetVariableByName<bool>(name), std::get<bool>(value)) << name;
        } else {
            EXPECT_EQ(all[i].kind, OptionsPanel::OptionKind::Float) << name;
            EXPECT_FLOAT_EQ(OptionsPanel::GetVariableByName<float>(name), std::get<float>(value)) << name;
        }
    }
    // Reads the members directly as well, since the loop above went through access by name.
    EXPECT_FLOAT_EQ(OptionsPanel::Gravity, -10);
    EXPECT_TRUE(OptionsPanel::Violence);
}

TEST(Options, AccessByNameReachesTheMemberAndRefusesWrongNamesAndKinds) {
    SceneFixture s;
    // The argument's type picks the kind: 123.5f addresses a float option and `true` a bool one.
    // An int would be neither.
    EXPECT_TRUE(OptionsPanel::SetVariableByName("GrenadeForce", 123.5f));
    EXPECT_FLOAT_EQ(OptionsPanel::GrenadeForce, 123.5f);
    EXPECT_TRUE(OptionsPanel::SetVariableByName("RandomFlipOnSpawn", true));
    EXPECT_TRUE(OptionsPanel::RandomFlipOnSpawn);
    OptionsPanel::Gravity = -3;
    EXPECT_FLOAT_EQ(OptionsPanel::GetVariableByName<float>("Gravity"), -3);

    struct Case { const char* name; bool asBool; };
    // In turn: wrong letter case, a float option set as a bool, a bool option set as a float, an
    // empty name, and a name with one letter more than the registered AllRigidBodiesContinous.
    for (Case c : {Case{"gravity", false}, Case{"Gravity", true}, Case{"Violence", false}, Case{"", true},
                   Case{"AllRigidBodiesContinuous", true}}) {
        bool changed = c.asBool ? OptionsPanel::SetVariableByName(c.name, false)
                                : OptionsPanel::SetVariableByName(c.name, 99.0f);
        EXPECT_FALSE(changed) << c.name;
    }
    // Refused reads give false or 0. Gravity is -3 and Violence is on at this point, so a
    // conversion between kinds would have given true and 1 instead.
    EXPECT_FALSE(OptionsPanel::GetVariableByName<bool>("Gravity")) << "a float option read as a bool";
    EXPECT_FLOAT_EQ(OptionsPanel::GetVariableByName<float>("Violence"), 0) << "a bool option read as a float";
    EXPECT_FLOAT_EQ(OptionsPanel::GetVariableByName<float>("NoSuchOption"), 0);
    EXPECT_FLOAT_EQ(OptionsPanel::Gravity, -3) << "nothing changed by a refused call";
    EXPECT_TRUE(OptionsPanel::Violence);
    EXPECT_FALSE(OptionsPanel::AllRigidBodiesContinous);
}

TEST(Options, FirstLaunchKeepsTheDefaultsAndSaveWritesOneKeyPerBinding) {
    PageScene s;
    // No key is stored yet, so the load has to leave the defaults in place and still pass them on
    // to the controls.
    s.panel->Initialize();
    EXPECT_TRUE(OptionsPanel::Violence);
    EXPECT_FLOAT_EQ(OptionsPanel::Gravity, -10);
    EXPECT_TRUE(s.toggles["Violence"]->isOn());
    EXPECT_FLOAT_EQ(s.sliders["Gravity"]->value(), -10);
    for (const char* name : {"Violence", "ShowFramesPerSecond", "Gravity", "SoundsVolume"})
        EXPECT_FALSE(KeyValueStore::HasKey(Key(name))) << "loading writes nothing: " << name;

    s.panel->Save();
    s.Restart();   // only what the save flushed is still there
    // The fallback of -1 tells a missing key from a stored 0, which matters most for
    // ShowFramesPerSecond, where 0 is the expected value.
    EXPECT_EQ(KeyValueStore::GetInt(Key("Violence"), -1), 1);
    EXPECT_EQ(KeyValueStore::GetInt(Key("ShowFramesPerSecond"), -1), 0);
    EXPECT_FLOAT_EQ(KeyValueStore::GetFloat(Key("Gravity")), -10);
    EXPECT_FLOAT_EQ(KeyValueStore::GetFloat(Key("MaxImpactStainsPerObject")), 10);
    for (const char* name : {"GrenadeForce", "RandomFlipOnSpawn", "BloodLossOnHit"})
        EXPECT_FALSE(KeyValueStore::HasKey(Key(name))) << "no control, no key: " << name;
}

TEST(Options, AStoredSevenLoadsAsOnAndIsWrittenBackAsOne) {
    PageScene s;
    // The stored values all differ from the defaults (off, on and -10), so each check below proves
    // that the load took effect. Any whole number other than 0 should count as on; 7 shows that
    // the test is not for exactly 1.
    KeyValueStore::SetInt(Key("ShowFramesPerSecond"), 7);
    KeyValueStore::SetInt(Key("Violence"), 0);
    KeyValueStore::SetFloat(Key("Gravity"), -2.5f);
    s.CountNotifications();
    s.panel->Initialize();
    EXPECT_TRUE(OptionsPanel::ShowFramesPerSecond);
    EXPECT_FALSE(OptionsPanel::Violence);
    EXPECT_FLOAT_EQ(OptionsPanel::Gravity, -2.5f);
    EXPECT_TRUE(s.toggles["ShowFramesPerSecond"]->isOn());
    EXPECT_FALSE(s.toggles["Violence"]->isOn());
    EXPECT_FLOAT_EQ(s.sliders["Gravity"]->value(), -2.5f);
    EXPECT_EQ(s.notifications, 0) << "loading shows the values without raising the controls' notifications";

    s.panel->Save();
    // Saving writes the option's state and not the number once read, so the 7 becomes 1.
    EXPECT_EQ(KeyValueStore::GetInt(Key("ShowFramesPerSecond")), 1);
    EXPECT_EQ(KeyValueStore::GetInt(Key("Violence"), -1), 0);
}

TEST(Options, AnUnboundOptionIgnoresItsStoredKeyAndIsNeverSaved) {
    PageScene s;
    // Both keys hold values unlike the defaults of 4000 and off, so reading either one would show
    // at once.
    KeyValueStore::SetFloat(Key("GrenadeForce"), 1);
    KeyValueStore::SetInt(Key("RandomFlipOnSpawn"), 1);
    s.panel->Initialize();
    EXPECT_FLOAT_EQ(OptionsPanel::GrenadeForce, 4000);
    EXPECT_FALSE(OptionsPanel::RandomFlipOnSpawn);

    // The option in memory (777) now differs from the stored 1, so a save that covered unbound
    // options would overwrite the key.
    OptionsPanel::GrenadeForce = 777;
    s.panel->Save();
    EXPECT_FLOAT_EQ(KeyValueStore::GetFloat(Key("GrenadeForce")), 1) << "the stored key is left as it was";
    EXPECT_FALSE(KeyValueStore::HasKey(Key("BloodLossOnHit")));
}

TEST(Options, AStoredFloatOutsideItsSliderIsKeptWhileTheSliderShowsItsEnd) {
    PageScene s;
    KeyValueStore::SetFloat(Key("Gravity"), -50);
    s.panel->Initialize();
    // The slider can show no less than -30, but that clamped value must not find its way back into
    // the option, or merely loading would turn the stored -50 into -30.
    EXPECT_FLOAT_EQ(OptionsPanel::Gravity, -50);
    EXPECT_FLOAT_EQ(s.sliders["Gravity"]->value(), -30);
}

// A stored value the option can never take (another kind, not a number, a negative amount) is said in one log line
// and passed over: the option keeps its default and the control shows it.
TEST(Options, AStoredValueOfAnotherKindOrOutOfReachLeavesTheDefault) {
    using Stored = std::variant<int, float, std::string>;
    // `expected` is the option's value after loading, with 0 and 1 standing for off and on. `said`
    // is a fragment of the log line for a refused value, or null where the value is accepted.
    struct Case { const char* option; Stored stored; float expected; const char* said; };
    const Case cases[] = {
        {"Gravity", std::string("abc"), -10, "is text, not a float"},
        {"Gravity", 5, -10, "is a whole number, not a float"},
        {"Gravity", NAN, -10, "no value it can take"},
        {"ShowFramesPerSecond", 1.0f, 0, "is a float, not a whole number"},
        {"ShowFramesPerSecond", std::string("1"), 0, "is text, not a whole number"},
        {"MaxImpactStainsPerObject", -5.0f, 10, "no value it can take"},
        // Values the option can take, even past its slider's ends, are kept.
        {"SoundsVolume", -90.0f, -90, nullptr},
        {"MaxImpactStainsPerObject", 80.0f, 80, nullptr},
    };
    for (const Case& c : cases) {
        // A new page for each case: the previous one's destructor has put the options back, so an
        // expected default cannot be a leftover.
        PageScene s;
        const std::string key = Key(c.option);
        // Exactly one of these three writes happens, the one for the type the variant holds. The
        // type is part of the case: 5 as an int is refused for Gravity although -10 and 5 are both
        // ordinary amounts.
        if (auto* i = std::get_if<int>(&c.stored)) KeyValueStore::SetInt(key, *i);
        if (auto* f = std::get_if<float>(&c.stored)) KeyValueStore::SetFloat(key, *f);
        if (auto* t = std::get_if<std::string>(&c.stored)) KeyValueStore::SetString(key, *t);
        // Capture starts after the page is built and the value stored, just before the load whose
        // lines are to be counted.
        Log::SetCapture(true);
        s.panel->Initialize();
        int said = 0;
        // Counts matching lines, so a complaint logged twice fails as well as a missing one. A
        // null `said` stops the expression before find, which must not be given a null pointer.
        for (const std::string& line : Log::Captured()) said += c.said && line.find(c.said) != std::string::npos;
        Log::SetCapture(false);
        if (OptionsPanel::HasVariable(c.option, OptionsPanel::OptionKind::Bool)) {
            EXPECT_EQ(OptionsPanel::GetVariableByName<bool>(c.option), c.expected != 0) << c.option;
            EXPECT_EQ(s.toggles[c.option]->isOn(), c.expected != 0) << c.option;
        } else {
            EXPECT_FLOAT_EQ(OptionsPanel::GetVariableByName<float>(c.option), c.expected) << c.option;
        }
        EXPECT_EQ(said, c.said ? 1 : 0) << c.option << ": " << (c.said ? c.said : "nothing said");
    }
}

TEST(Options, AControlWritesItsOptionAtOnceAndClosingThePageStoresIt) {
    PageScene s;
    s.panel->Initialize();
    s.Open();
    // Both values differ from the defaults (on and -10), and -4 lies inside the slider's range, so
    // it arrives unclamped.
    s.toggles["Violence"]->SetIsOn(false);
    s.sliders["Gravity"]->SetValue(-4);
    EXPECT_FALSE(OptionsPanel::Violence) << "in the same frame";
    EXPECT_FLOAT_EQ(OptionsPanel::Gravity, -4);
    EXPECT_FALSE(KeyValueStore::HasKey(Key("Violence"))) << "nothing is stored while the page is open";

    s.Close();
    s.Restart();
    // Restart affects the store, while the static options keep their values. Without this reset
    // the checks below would pass on the leftover false and -4 even if Load did nothing.
    OptionsPanel::RestoreDefaultValues();   // a new process
    s.panel->Load();
    EXPECT_FALSE(OptionsPanel::Violence);
    EXPECT_FLOAT_EQ(OptionsPanel::Gravity, -4);
    EXPECT_FALSE(s.toggles["Violence"]->isOn());
}

TEST(Options, ResetPutsEveryOptionBackSavesAndShowsIt) {
    PageScene s;
    // Stored before Initialize, so the drop-down starts on entry 1 and the last check can show
    // that the reset left it there.
    KeyValueStore::SetString("Language", Localization::kRussian);
    s.panel->Initialize();
    s.Open();
    s.sliders["Gravity"]->SetValue(0);
    s.toggles["ShowFramesPerSecond"]->SetIsOn(true);
    OptionsPanel::GrenadeForce = 1;   // unbound: reset too
    // Makes sure the slider really moved the option; otherwise finding -10 after the reset would
    // prove nothing.
    ASSERT_FLOAT_EQ(OptionsPanel::Gravity, 0);

    s.panel->ResetToDefaults();
    EXPECT_FLOAT_EQ(OptionsPanel::Gravity, -10);
    EXPECT_FALSE(OptionsPanel::ShowFramesPerSecond);
    EXPECT_FLOAT_EQ(OptionsPanel::GrenadeForce, 4000);
    EXPECT_FLOAT_EQ(s.sliders["Gravity"]->value(), -10);
    EXPECT_FALSE(s.toggles["ShowFramesPerSecond"]->isOn());
    // The page is still open and the test has not called Save, so whatever survives the restart
    // was written and flushed by the reset itself.
    s.Restart();
    EXPECT_FLOAT_EQ(KeyValueStore::GetFloat(Key("Gravity")), -10) << "saved and flushed";
    EXPECT_EQ(KeyValueStore::GetInt(Key("ShowFramesPerSecond"), -1), 0);
    EXPECT_EQ(KeyValueStore::GetString("Language"), Localization::kRussian) << "the language is not reset";
    EXPECT_EQ(s.language->value(), 1);
}

TEST(Options, TheStoredLanguageChoosesTheDropDownEntry) {
    struct Case { const char* stored; bool present; int entry; };
    // Only a stored "English" selects entry 0. Russian, an empty text, an unknown language and a
    // missing key all lead to entry 1. `present` separates the last case from a key that holds an
    // empty text.
    for (Case c : {Case{"English", true, 0}, Case{"Russian", true, 1}, Case{"", true, 1}, Case{"German", true, 1},
                   Case{"", false, 1}}) {
        PageScene s;
        if (c.present) KeyValueStore::SetString("Language", c.stored);
        s.CountNotifications();
        s.panel->Initialize();
        EXPECT_EQ(s.language->value(), c.entry) << "stored \"" << c.stored << "\" present " << c.present;
        EXPECT_EQ(s.notifications, 0);
    }
}

TEST(Options, ChoosingTheSecondEntrySwitchesToRussianAndStoresIt) {
    PageScene s;
    // Starts from the first entry, so that SetValue(1) is a real change.
    KeyValueStore::SetString("Language", Localization::kEnglish);
    s.panel->Initialize();
    s.Open();
    s.language->SetValue(1);
    EXPECT_EQ(Localization::currentLanguage(), Localization::kRussian);
    // Unlike the bound options, the language reaches the store as soon as it is chosen, while the
    // page is still open; closing is needed only for the flush.
    EXPECT_EQ(KeyValueStore::GetString("Language"), Localization::kRussian);
    s.Close();   // closing flushes the store
    s.Restart();
    EXPECT_EQ(KeyValueStore::GetString("Language"), Localization::kRussian);

    // The page is closed by now, and the drop-down still switches the language.
    s.language->SetValue(0);
    EXPECT_EQ(Localization::currentLanguage(), Localization::kEnglish);
}

TEST(Options, ValueLabelsFollowTheSlidersEveryFrame) {
    struct Case { const char* option; float value; bool whole; const char* label; };
    // Volumes from -80 to 20 map onto 0 to 1 as (value + 80) / 100, so 0 reads "0.80". The
    // interface multiplier is shown inverted, as 100 / value percent: 0.75 gives 133%.
    // Whole-number sliders drop the decimals (4000.4 gives "4000"), and other values get two.
    for (Case c : {Case{"SoundsVolume", -80, false, "0.00"}, {"SoundsVolume", 0, false, "0.80"},
                   {"AmbientVolume", 20, false, "1.00"}, {"GrenadeForce", 4000.4f, true, "4000"},
                   {"Gravity", -9.814f, false, "-9.81"}, {"Gravity", 2, false, "2.00"},
                   {"UISizeMultiplier", 1, false, "100%"}, {"UISizeMultiplier", 0.75f, false, "133%"},
                   {"UISizeMultiplier", 2, false, "50%"}}) {
        EXPECT_EQ(OptionsPanel::ValueLabel(c.option, c.value, c.whole), c.label) << c.option << " " << c.value;
    }

    PageScene s;
    s.panel->Initialize();
    s.Open();
    // The labels are read only after frames have run, both here and after the slider moves below.
    s.Frames();
    EXPECT_EQ(s.labels["SoundsVolume"][1]->text(), "0.80");
    // No decimals here, because this slider is set to whole numbers; Gravity's is not and shows
    // "-10.00".
    EXPECT_EQ(s.labels["MaxImpactStainsPerObject"][1]->text(), "10");
    EXPECT_EQ(s.labels["Gravity"][1]->text(), "-10.00");
    EXPECT_EQ(s.labels["Gravity"][0]->text(), "") << "the first label is the caption, left alone";
    s.sliders["SoundsVolume"]->SetValue(-80);
    s.Frames();
    EXPECT_EQ(s.labels["SoundsVolume"][1]->text(), "0.00");
}

TEST(Options, InterfaceScaleAndScrollToTheEnd) {
    PageScene s;
    KeyValueStore::SetFloat(Key("UISizeMultiplier"), 1.5f);
    // The multiplier has a slider on this page only for this test.
    GameObject* go = GameObject::Create("UI Size");
    // This slider sits on an object of its own, with no row and no labels around it, so the panel
    // has to cope with a binding that has no value label.
    Slider* slider = go->AddComponent<Slider>();
    slider->minValue = 0.5f;
    slider->maxValue = 2;
    // The binding goes in before Initialize, because an option without a control ignores its
    // stored key and the 1.5 would never be loaded.
    s.panel->_slidersGroup.push_back({slider, "UISizeMultiplier"});
    s.panel->Initialize();
    // The stored 1.5 multiplies a base of 1920 by 1080: 1920 * 1.5 = 2880 and 1080 * 1.5 = 1620.
    EXPECT_FLOAT_EQ(s.scaler->referenceResolution.x, 2880);
    EXPECT_FLOAT_EQ(s.scaler->referenceResolution.y, 1620);

    // A stored factor that would put the controls off the screen keeps its value but lays out within bounds.
    struct Case { float stored; float width; };
    // Small factors are raised to 0.5 (0.01 gives 960) and large ones lowered to 3 (100 gives
    // 5760). Zero, negative and not-a-number factors count as 1 and give 1920, while 0.75 is
    // within bounds and gives 1440.
    for (Case c : {Case{0.01f, 960}, {100, 5760}, {-2, 1920}, {0, 1920}, {NAN, 1920}, {0.75f, 1440}}) {
        OptionsPanel::UISizeMultiplier = c.stored;
        s.panel->ScaleUI();
        EXPECT_FLOAT_EQ(s.scaler->referenceResolution.x, c.width) << "stored " << c.stored;
        // Not-a-number compares unequal even to itself, so the check that the value was kept makes
        // sense for finite factors only.
        if (std::isfinite(c.stored)) {
            EXPECT_FLOAT_EQ(OptionsPanel::UISizeMultiplier, c.stored) << "left as stored";
        }
    }
    // The last case left the multiplier at 0.75; the scrolling below starts from the normal scale.
    OptionsPanel::UISizeMultiplier = 1;

    s.Open();
    s.Frames();
    // 1 is the top and 0 the bottom. Starting from the top makes sure that the 0 comes from
    // ScrollToBottom.
    s.scroll->SetVerticalNormalizedPosition(1);
    s.panel->ScrollToBottom();
    EXPECT_FLOAT_EQ(s.scroll->verticalNormalizedPosition(), 0);
}

TEST(Options, ABindingToAMissingOrWrongOptionIsSkippedAndTheRestStillWork) {
    PageScene s;
    GameObject* go = GameObject::Create("Stray");
    Toggle* stray = go->AddComponent<Toggle>();
    Slider* wrongKind = go->AddComponent<Slider>();
    // Both bad bindings go to the front of their lists, so a loop that gave up at the first one
    // would never reach the good bindings behind it.
    s.panel->_togglesGroup.insert(s.panel->_togglesGroup.begin(), {stray, "NoSuchOption"});
    s.panel->_slidersGroup.insert(s.panel->_slidersGroup.begin(), {wrongKind, "Violence"});
    KeyValueStore::SetInt(Key("ShowFramesPerSecond"), 1);
    s.panel->Initialize();
    // Off by default, so this is on only if the load went past the stray toggle and reached the
    // stored 1.
    EXPECT_TRUE(OptionsPanel::ShowFramesPerSecond);
    // Moving the badly bound controls must be harmless too, not just loading them.
    stray->SetIsOn(true);
    wrongKind->SetValue(0.7f);
    EXPECT_TRUE(OptionsPanel::Violence) << "a slider bound to a bool option changes nothing";
    s.panel->Save();
    EXPECT_FALSE(KeyValueStore::HasKey(Key("NoSuchOption")));
    // Violence is bound twice here, once properly and once through the slider. The whole-number 1
    // is what the toggle writes; -1 would mean that the key is missing.
    EXPECT_EQ(KeyValueStore::GetInt(Key("Violence"), -1), 1) << "written by its own toggle only";
}

// Checks the real page instead of the small one above, so a new option without a control, or a
// control whose range misses the default, fails here.
TEST(OptionsPage, ThePlayScenePageBindsEveryOptionOnceWithinASensibleRange) {
    SceneFixture s;
    s.FreshStore();
    OptionsPanel* panel = Korvane::PlaySceneUi::Build();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->LanguageDropdown);
    EXPECT_EQ(panel->LanguageDropdown->options.size(), 2u);

    // Shared by the toggles and the sliders, so an option bound once in each group is caught as
    // well. insert reports false in `second` when the name is already there.
    std::set<std::string> bound;
    for (const auto& g : panel->_togglesGroup) {
        EXPECT_NE(dynamic_cast<Toggle*>(g.UIElement.get()), nullptr) << g.VariableName;
        EXPECT_TRUE(OptionsPanel::HasVariable(g.VariableName, OptionsPanel::OptionKind::Bool)) << g.VariableName;
        EXPECT_TRUE(bound.insert(g.VariableName).second) << "bound twice: " << g.VariableName;
    }
    for (const auto& g : panel->_slidersGroup) {
        auto* slider = dynamic_cast<Slider*>(g.UIElement.get());
        // These two checks end the test at once: the slider is dereferenced below, and the default
        // can be looked up only for an option that exists.
        ASSERT_NE(slider, nullptr) << g.VariableName;
        ASSERT_TRUE(OptionsPanel::HasVariable(g.VariableName, OptionsPanel::OptionKind::Float)) << g.VariableName;
        EXPECT_TRUE(bound.insert(g.VariableName).second) << "bound twice: " << g.VariableName;
        float def = 0;
        for (const auto& o : OptionsPanel::AllOptions())
            if (g.VariableName == o.name) def = o.defaultValue;
        // With the default outside the range the slider would show its nearest end, and the page
        // would misstate an untouched option.
        EXPECT_LE(slider->minValue, def) << g.VariableName;
        EXPECT_GE(slider->maxValue, def) << g.VariableName;
        EXPECT_LT(slider->minValue, slider->maxValue) << g.VariableName;
        // The value label is the second text of the slider's row.
        std::vector<Text*> labels = slider->transform().parent()->gameObject().GetComponentsInChildren<Text>(true);
        EXPECT_GE(labels.size(), 2u) << g.VariableName;
    }
    // The loops above rule out unknown names and double bindings; this one rules out gaps.
    // Together they give each option exactly one control.
    for (const auto& o : OptionsPanel::AllOptions()) EXPECT_TRUE(bound.count(o.name)) << "no control for " << o.name;

    // The page opens loaded, and closing it saves.
    panel->Initialize();
    // Set directly, not through the slider, and after Initialize. Opening the page must therefore
    // keep the current 5000 and not fall back to the default of 4000 before closing saves it.
    OptionsPanel::SetVariableByName("GrenadeForce", 5000.0f);
    panel->gameObject().SetActive(true);
    s.Frames();
    panel->gameObject().SetActive(false);
    // Drops whatever was not flushed, so the value read next shows that closing the page stored it
    // for good.
    s.Restart();
    EXPECT_FLOAT_EQ(KeyValueStore::GetFloat(Key("GrenadeForce")), 5000);
}
