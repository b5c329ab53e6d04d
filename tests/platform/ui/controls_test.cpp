#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_style.h"
#include "platform/ui/utf8.h"
#include "ui_fixture.h"
#include <cmath>

namespace ui_test {

template <class T>
T* PlaceAt(T* control, Vector2 at, Vector2 size) {
    control->template GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, at, size);
    return control;
}

TEST(Toggle, ClickFlipsAndNotifiesQuietSetDoesNot) {
    UiFixture ui;
    Toggle* t = PlaceAt(UiFactory::CreateToggle(ui.root, "T", "Sound"), {100, 100}, {420, 72});
    std::vector<bool> heard;
    t->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    Graphic* mark = t->graphic.get();
    ui.Click(UiFixture::Center(t));
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(mark->enabled());
    ui.Click(UiFixture::Center(t));
    EXPECT_FALSE(t->isOn());
    EXPECT_FALSE(mark->enabled());
    t->SetIsOn(false);             // no change, no word
    t->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(mark->enabled());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    t->interactable = false;
    ui.Click(UiFixture::Center(t));
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(heard.size(), 2u);
}

TEST(Toggle, GroupKeepsOneOn) {
    for (bool allowOff : {false, true}) {
        UiFixture ui;
        auto* group = ui.root->gameObject().AddComponent<ToggleGroup>();
        group->allowSwitchOff = allowOff;
        Toggle* t[3];
        std::string log;
        for (int i = 0; i < 3; ++i) {
            t[i] = PlaceAt(UiFactory::CreateToggle(ui.root, fmt::format("T{}", i), "T"), {100, 100.0f + 100 * i},
                           {420, 72});
            t[i]->SetGroup(group);
            t[i]->onValueChanged.AddListener([&log, i](bool on) { log += std::to_string(i) + (on ? "+" : "-"); });
        }
        std::string name = allowOff ? "switch-off allowed" : "one always on";
        ui.Click(UiFixture::Center(t[0]));
        ui.Click(UiFixture::Center(t[2]));
        EXPECT_EQ(log, "0+0-2+") << name;
        EXPECT_EQ(group->ActiveToggle(), t[2]) << name;
        log.clear();
        ui.Click(UiFixture::Center(t[2]));   // clicking the chosen one
        EXPECT_EQ(t[2]->isOn(), !allowOff) << name;
        EXPECT_EQ(log, allowOff ? "2-" : "") << name;
        // The quiet form turns the others off quietly too.
        log.clear();
        t[1]->SetIsOnWithoutNotify(true);
        EXPECT_EQ(log, "") << name;
        EXPECT_FALSE(t[0]->isOn() || t[2]->isOn()) << name;
        group->SetAllTogglesOff(false);
        EXPECT_FALSE(group->AnyTogglesOn()) << name;
        // A hidden toggle is out of the group until it shows again.
        t[0]->SetIsOnWithoutNotify(true);
        t[0]->gameObject().SetActive(false);
        t[1]->SetIsOn(true);
        EXPECT_TRUE(t[0]->isOn()) << name;
        t[0]->gameObject().SetActive(true);
        EXPECT_EQ(group->toggles().size(), 3u) << name;
        EXPECT_EQ(int(t[0]->isOn()) + int(t[1]->isOn()) + int(t[2]->isOn()), 1) << name;
    }
}

TEST(Slider, ValueStaysInRangeAndWhole) {
    struct Case { float min, max; bool whole; float given, shown; };
    for (auto c : {Case{0, 10, false, 4.25f, 4.25f}, Case{0, 10, false, -3, 0}, Case{0, 10, false, 99, 10},
                   Case{0, 10, true, 4.6f, 5}, Case{0.5f, 2.5f, true, 2.4f, 2}, Case{10, 0, false, 12, 10},
                   Case{-80, 20, false, NAN, -80}, Case{0, 1, false, INFINITY, 1}}) {
        UiFixture ui;
        Slider* s = UiFactory::CreateSlider(ui.root, "S", c.min, c.max, 0, c.whole);
        s->SetValue(c.given);
        EXPECT_FLOAT_EQ(s->value(), c.shown) << c.min << ".." << c.max << " given " << c.given;
        EXPECT_TRUE(s->normalizedValue() >= 0 && s->normalizedValue() <= 1);
    }
}

TEST(Slider, TapJumpsDragFollowsAndQuietSet) {
    UiFixture ui;
    // The track runs 24 units in from each end of a 448-unit slider: 400 units for the range 0..100.
    Slider* s = PlaceAt(UiFactory::CreateSlider(ui.root, "S", 0, 100, 0, true), {100, 100}, {448, 72});
    std::vector<float> heard;
    s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    ui.Click({124 + 300, 136});
    EXPECT_EQ(s->value(), 75);
    ui.Press({124 + 100, 136});
    EXPECT_EQ(s->value(), 25);
    ui.MoveTo({124 + 200, 150});
    EXPECT_EQ(s->value(), 50);
    ui.MoveTo({2000, 150});   // past the end: the end
    EXPECT_EQ(s->value(), 100);
    ui.Release();
    EXPECT_EQ(heard, (std::vector<float>{75, 25, 50, 100}));
    s->SetValueWithoutNotify(-5);
    EXPECT_EQ(s->value(), 0);
    EXPECT_EQ(heard.size(), 4u);
    // The handle sits at the value.
    Canvas::ForceUpdateCanvases();
    s->SetValueWithoutNotify(50);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(s->handleRect->screenRect().center().x, 124 + 200, 0.5f);
    EXPECT_NEAR(s->fillRect->screenRect().width, 200, 0.5f);
}

TEST(Dropdown, OpensChoosesAndCloses) {
    UiFixture ui;
    Dropdown* d = PlaceAt(UiFactory::CreateDropdown(ui.root, "Language", {"English", "Русский", "Deutsch"}),
                          {100, 600}, {420, 72});
    std::vector<int> heard;
    d->onValueChanged.AddListener([&](int v) { heard.push_back(v); });
    EXPECT_EQ(d->captionText->text(), "English");
    ui.Click(UiFixture::Center(d));
    ASSERT_TRUE(d->IsExpanded());
    GameObject* list = d->list();
    EXPECT_EQ(list->name(), "Dropdown List");
    // The list opens below the control and holds one large row per entry.
    Canvas::ForceUpdateCanvases();
    Rect listBox = list->GetComponent<RectTransform>()->screenRect();
    EXPECT_LE(listBox.yMax(), 600.5f);
    Transform* second = list->transform().Find("Item 1");
    ASSERT_NE(second, nullptr);
    EXPECT_GE(second->gameObject().GetComponent<RectTransform>()->screenRect().height, UiStyle::kMinTouchTarget);
    ui.Click(UiFixture::Center(second->gameObject().GetComponent<RectTransform>()));
    ui.Frame();
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(d->value(), 1);
    EXPECT_EQ(d->captionText->text(), "Русский");
    EXPECT_EQ(heard, (std::vector<int>{1}));

    // A press outside the open list closes it without choosing.
    ui.Click(UiFixture::Center(d));
    ASSERT_TRUE(d->IsExpanded());
    ui.Click({1700, 100});
    ui.Frame();
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(d->value(), 1);
    // Clicking the control again closes it as well.
    ui.Click(UiFixture::Center(d));
    ui.Click(UiFixture::Center(d));
    ui.Frame();
    EXPECT_FALSE(d->IsExpanded());

    d->SetValueWithoutNotify(2);
    EXPECT_EQ(d->captionText->text(), "Deutsch");
    d->SetValue(7);   // past the end: the last entry, which it already shows
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(heard, (std::vector<int>{1}));
    // Hiding the control closes its list.
    ui.Click(UiFixture::Center(d));
    ASSERT_TRUE(d->IsExpanded());
    d->gameObject().SetActive(false);
    ui.Frame();
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(EventSystem::RaycastTop({1700, 100}), nullptr) << "the cover went with the list";
}

TEST(Dropdown, KeysOpenMoveAndChoose) {
    UiFixture ui;
    Dropdown* d = PlaceAt(UiFactory::CreateDropdown(ui.root, "D", {"A", "B", "C"}), {100, 600}, {420, 72});
    auto key = [&](Key k) {
        InputFeed::KeyEvent(k, true);
        ui.Frame();
        InputFeed::KeyEvent(k, false);
        ui.Frame();
    };
    d->Select();
    key(Key::Return);
    ASSERT_TRUE(d->IsExpanded());
    key(Key::DownArrow);
    key(Key::DownArrow);
    key(Key::Return);
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(ui.events->currentSelectedGameObject(), &d->gameObject());
    // Escape closes the list without choosing and leaves the keys on the drop-down.
    key(Key::Return);
    key(Key::UpArrow);
    ASSERT_TRUE(d->IsExpanded());
    key(Key::Escape);
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(ui.events->currentSelectedGameObject(), &d->gameObject());
}

TEST(InputField, TypingCyrillicAndEditingByCharacters) {
    UiFixture ui;
    InputField* f = PlaceAt(UiFactory::CreateInputField(ui.root, "Name", "Name…"), {100, 100}, {600, 72});
    std::vector<std::string> changes, ends;
    f->onValueChanged.AddListener([&](std::string s) { changes.push_back(s); });
    f->onEndEdit.AddListener([&](std::string s) { ends.push_back(s); });
    EXPECT_TRUE(f->placeholder->enabled());
    ui.Click(UiFixture::Center(f));
    ASSERT_TRUE(f->isFocused());
    InputFeed::Text("Привет");
    ui.Frame();
    EXPECT_EQ(f->text(), "Привет");
    EXPECT_EQ(f->caretPosition(), 6u);
    EXPECT_FALSE(f->placeholder->enabled());
    EXPECT_EQ(f->textComponent->text(), "Привет");
    auto key = [&](Key k) {
        InputFeed::KeyEvent(k, true);
        ui.Frame();
        InputFeed::KeyEvent(k, false);
        ui.Frame();
    };
    key(Key::Backspace);                 // a whole letter, both of its bytes
    EXPECT_EQ(f->text(), "Приве");
    key(Key::Home);
    key(Key::RightArrow);
    key(Key::Delete);
    EXPECT_EQ(f->text(), "Пиве");
    InputFeed::Text("ё");
    ui.Frame();
    EXPECT_EQ(f->text(), "Пёиве");
    EXPECT_EQ(f->caretPosition(), 2u);
    key(Key::End);
    InputFeed::Text(" мир");
    ui.Frame();
    EXPECT_EQ(f->text(), "Пёиве мир");
    key(Key::Return);                    // a single line ends editing
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Пёиве мир"}));
    EXPECT_EQ(changes.size(), 5u);
    EXPECT_EQ(changes.back(), "Пёиве мир");
    // Typing with the field not being edited goes nowhere.
    InputFeed::Text("x");
    ui.Frame();
    EXPECT_EQ(f->text(), "Пёиве мир");

    f->SetTextWithoutNotify("тихо");
    EXPECT_EQ(changes.size(), 5u);
    EXPECT_EQ(f->textComponent->text(), "тихо");
    f->interactable = false;
    ui.Click(UiFixture::Center(f));
    EXPECT_FALSE(f->isFocused());
}

TEST(InputField, AnyBytesAreAcceptedAndLimitsCountCharacters) {
    struct Case { std::string given, kept; };
    const std::string bad = "\xEF\xBF\xBD";   // U+FFFD
    for (auto [given, kept] : {Case{"ok", "ok"}, Case{"a\xFF" "b", "a" + bad + "b"},
                               Case{"\xD0", bad},                       // cut short
                               Case{"\xC0\xAF", bad + bad},             // overlong
                               Case{"\xED\xA0\x80", bad + bad + bad},   // a surrogate
                               Case{"\xF4\x90\x80\x80", bad + bad + bad + bad},   // past U+10FFFF
                               Case{std::string("a\0b", 3), "ab"}, Case{"tab\there", "tabhere"},
                               Case{"line\nbreak", "linebreak"}, Case{"😀ж", "😀ж"}}) {
        UiFixture ui;
        InputField* f = UiFactory::CreateInputField(ui.root, "F", "");
        f->SetText(given);
        EXPECT_EQ(f->text(), kept) << "given " << given;
        EXPECT_TRUE(utf8::IsValid(f->text()));
        f->ActivateInputField();
        f->Insert(given);
        EXPECT_EQ(f->text(), kept + kept);
        ui.Frame(2);   // drawn without trouble
    }
    UiFixture ui;
    InputField* f = UiFactory::CreateInputField(ui.root, "F", "");
    f->characterLimit = 5;
    f->ActivateInputField();
    f->Insert("Съешь же");
    EXPECT_EQ(f->text(), "Съешь");
    f->Insert("!");
    EXPECT_EQ(f->text(), "Съешь");
    // A multi-line field keeps its line breaks and Return adds one.
    f->lineType = InputField::LineType::MultiLine;
    f->characterLimit = 0;
    f->SetText("a\nb");
    f->KeyPress(Key::Return);
    EXPECT_EQ(f->text(), "a\nb\n");
}

struct ListFixture : UiFixture {
    ListFixture() {
        view = UiFactory::CreateScrollView(root, "List", {400, 400});
        view->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {100, 100}, {400, 400});
        // The viewport is inset 6 on each side (388 high); the column has 10 of padding and spacing: 10 rows of
        // 100 make 1000 + 90 + 20 = 1110, so the content can move 722.
        for (int i = 0; i < 10; ++i) {
            Button* b = UiFactory::CreateButton(&view->content->transform(), "Row " + std::to_string(i), "Row");
            b->gameObject().AddComponent<LayoutElement>()->preferredHeight = 100;
            rows.push_back(b);
        }
        Canvas::ForceUpdateCanvases();
    }
    ScrollRect* view = nullptr;
    std::vector<Button*> rows;
};

TEST(ScrollRect, DragWheelAndEnds) {
    ListFixture ui;
    ui.view->inertia = false;
    EXPECT_NEAR(ui.view->content->size().y, 1110, 0.01f);
    EXPECT_FLOAT_EQ(ui.view->verticalNormalizedPosition(), 1);
    std::vector<float> heard;
    ui.view->onValueChanged.AddListener([&](Vector2 p) { heard.push_back(p.y); });
    // A drag up by 361 pixels shows the middle; a drag starting on a row does not click it.
    int clicks = 0;
    ui.rows[1]->onClick.AddListener([&] { ++clicks; });
    Vector2 start = UiFixture::Center(ui.rows[1]);
    ui.Press(start);
    for (int i = 1; i <= 4; ++i) ui.MoveTo(start + Vector2{0, 361.0f * i / 4});
    ui.Release();
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(ui.view->verticalNormalizedPosition(), 0.5f, 0.01f);
    ASSERT_FALSE(heard.empty()) << "moving the content is reported";
    EXPECT_NEAR(heard.back(), 0.5f, 0.01f);
    // Dragging past the end stops there.
    ui.Press(start);
    ui.MoveTo(start + Vector2{0, 300});
    ui.MoveTo(start + Vector2{0, 900});
    ui.Release();
    EXPECT_FLOAT_EQ(ui.view->verticalNormalizedPosition(), 0);
    // The wheel rolled away from the user moves back toward the top.
    ui.MoveTo({300, 300});
    InputFeed::Wheel({0, 2});
    ui.Frame();
    EXPECT_NEAR(ui.view->verticalNormalizedPosition(), 120.0f / 722, 0.01f);
    // A tap on a row still clicks it.
    ui.view->SetVerticalNormalizedPosition(1);
    ui.Frame();
    ui.Click(UiFixture::Center(ui.rows[1]));
    EXPECT_EQ(clicks, 1);
}

TEST(ScrollRect, ContentOutsideTheViewIsClippedForThePointer) {
    ListFixture ui;
    // At the top, row 5 lies below the view (rows 0..3 show): the pointer cannot reach it, nor anything out there.
    Rect row5 = ui.rows[5]->GetComponent<RectTransform>()->screenRect();
    EXPECT_LT(row5.yMax(), 106);
    EXPECT_EQ(EventSystem::RaycastTop({300, 50}), nullptr);
    Vector2 at;
    EXPECT_FALSE(EventSystem::FindClickTarget("Row 5", at));
    EXPECT_TRUE(EventSystem::FindClickTarget("Row 0", at));
    // A row cut by the view's lower edge takes the pointer only on the part that shows.
    Rect row3 = ui.rows[3]->GetComponent<RectTransform>()->screenRect();
    ASSERT_LT(row3.y, 106);
    ASSERT_GT(row3.yMax(), 106);
    EXPECT_EQ(EventSystem::RaycastTop({300, 110}), &ui.rows[3]->gameObject());
    EXPECT_NE(EventSystem::RaycastTop({300, 103}), &ui.rows[3]->gameObject());
    // Scrolled to the end, row 9 is there.
    ui.view->SetVerticalNormalizedPosition(0);
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(EventSystem::FindClickTarget("Row 9", at));
    EXPECT_FALSE(EventSystem::FindClickTarget("Row 0", at));
}

TEST(ScrollRect, AScriptedClickScrollsARowOutOfSightIntoViewFirst) {
    ListFixture ui;
    Vector2 at;
    ASSERT_FALSE(EventSystem::FindClickTarget("Row 7", at));
    EXPECT_TRUE(EventSystem::ScrollIntoViewToClick("Row 7"));
    EXPECT_TRUE(EventSystem::FindClickTarget("Row 7", at));
    EXPECT_EQ(EventSystem::RaycastTop(at), &ui.rows[7]->gameObject());
    EXPECT_LT(ui.view->verticalNormalizedPosition(), 1) << "the list moved";
    EXPECT_FALSE(EventSystem::ScrollIntoViewToClick("No Such Row"));
}

TEST(ScrollRect, PositionSetBeforeLayoutIsKept) {
    UiFixture ui;
    ScrollRect* view = UiFactory::CreateScrollView(ui.root, "List", {400, 400});
    for (int i = 0; i < 20; ++i)
        UiFactory::CreateButton(&view->content->transform(), "Row", "Row")
            ->gameObject().AddComponent<LayoutElement>()->preferredHeight = 100;
    view->SetVerticalNormalizedPosition(0);   // a page that opens at its end
    ui.Frame();
    EXPECT_FLOAT_EQ(view->verticalNormalizedPosition(), 0);
    Rect viewBox = view->viewport->screenRect();
    Rect content = view->content->screenRect();
    EXPECT_NEAR(content.y, viewBox.y, 0.01f);
}

}  // namespace ui_test

namespace ui_test {

// A page of sliders in a list can be scrolled with a finger that lands on a slider.
TEST(Slider, InAListADragAcrossScrollsTheListAndATapSetsTheValue) {
    ListFixture ui;
    ui.view->inertia = false;
    Slider* s = UiFactory::CreateSlider(&ui.view->content->transform(), "S", 0, 100, 50, true);
    s->gameObject().AddComponent<LayoutElement>()->preferredHeight = 100;
    s->transform().SetSiblingIndex(0);
    Canvas::ForceUpdateCanvases();
    std::vector<float> heard;
    s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    Rect track = s->trackRect->screenRect();
    Vector2 start{track.x + track.width * 0.25f, track.center().y};
    // Up across the track: the list moves, the value stays.
    ui.Press(start);
    EXPECT_EQ(s->value(), 50) << "a finger landing on it does not move it yet";
    for (int i = 1; i <= 5; ++i) ui.MoveTo(start + Vector2{3.0f * i, 40.0f * i});
    ui.Release();
    EXPECT_EQ(s->value(), 50);
    EXPECT_LT(ui.view->verticalNormalizedPosition(), 0.9f);
    EXPECT_TRUE(heard.empty());
    // A tap sets the value where it lands.
    ui.view->SetVerticalNormalizedPosition(1);
    Canvas::ForceUpdateCanvases();
    track = s->trackRect->screenRect();
    ui.Click({track.x + track.width * 0.25f, track.center().y});
    EXPECT_EQ(s->value(), 25);
    // A drag along the track moves it.
    ui.Press({track.x + track.width * 0.25f, track.center().y});
    for (int i = 1; i <= 4; ++i) ui.MoveTo({track.x + track.width * (0.25f + 0.125f * i), track.center().y + 2});
    ui.Release();
    EXPECT_EQ(s->value(), 75);
    EXPECT_FLOAT_EQ(ui.view->verticalNormalizedPosition(), 1);
    EXPECT_EQ(heard.front(), 25);
    EXPECT_EQ(heard.back(), 75);
}

TEST(ScrollRect, KeysBringTheChosenRowIntoView) {
    ListFixture ui;
    auto key = [&](Key k) {
        InputFeed::KeyEvent(k, true);
        ui.Frame();
        InputFeed::KeyEvent(k, false);
        ui.Frame();
    };
    ui.rows[2]->Select();
    ui.Frame();
    for (int i = 0; i < 5; ++i) key(Key::DownArrow);
    EXPECT_EQ(ui.events->currentSelectedGameObject(), &ui.rows[7]->gameObject());
    Canvas::ForceUpdateCanvases();
    Rect row = ui.rows[7]->GetComponent<RectTransform>()->screenRect();
    Rect view = ui.view->viewport->screenRect();
    EXPECT_GE(row.y, view.y - 0.5f);
    EXPECT_LE(row.yMax(), view.yMax() + 0.5f);
}

TEST(Dropdown, ALongListScrollsWithFullSizeRowsAndShowsTheChoice) {
    UiFixture ui;
    // A canvas whose root arranges its children: the open list is not taken into that arrangement.
    auto* column = ui.root->gameObject().AddComponent<VerticalLayoutGroup>();
    column->childForceExpandHeight = false;
    std::vector<std::string> entries;
    for (int i = 0; i < 40; ++i) entries.push_back("Entry " + std::to_string(i));
    Dropdown* d = UiFactory::CreateDropdown(ui.root, "Long", entries);
    d->SetValueWithoutNotify(30);
    Canvas::ForceUpdateCanvases();
    d->Show();
    ASSERT_TRUE(d->IsExpanded());
    ui.Frame();
    Rect list = d->list()->GetComponent<RectTransform>()->screenRect();
    EXPECT_LE(list.height, 1080.5f);
    EXPECT_GE(list.y, -0.5f);
    std::vector<Button*> rows = d->list()->GetComponentsInChildren<Button>();
    ASSERT_EQ(rows.size(), 40u);
    for (Button* b : rows) EXPECT_NEAR(b->GetComponent<RectTransform>()->size().y, d->itemHeight, 0.01f);
    Vector2 at;
    EXPECT_TRUE(EventSystem::FindClickTarget("Item 30", at));
    EXPECT_FALSE(EventSystem::FindClickTarget("Item 0", at));
    ui.Click(at);
    ui.Frame();
    EXPECT_FALSE(d->IsExpanded());
    EXPECT_EQ(d->value(), 30);
}

}  // namespace ui_test

namespace ui_test {

// A copy of a live panel (a row template filled in at run time) gets its own controls: listeners bound to the
// panel's own component call the copy's, and what the original was doing (an open list, a field being typed into,
// a held button) stays with the original.
class RowCounter : public Component {
public:
    int clicks = 0;
    void Count() { ++clicks; }
};

TEST(Controls, CopiesOfAPanelStartCleanAndCallTheirOwnComponents) {
    UiFixture ui;
    RectTransform* row = UiFactory::CreateElement("Row", ui.root);
    row->Place({0, 0}, {0, 0}, {100, 100}, {1200, 100});
    auto* counter = row->gameObject().AddComponent<RowCounter>();
    Button* vote = PlaceAt(UiFactory::CreateButton(&row->transform(), "Vote", "+1"), {0, 0}, {200, 100});
    vote->onClick.AddListener(counter, &RowCounter::Count);
    Dropdown* d = PlaceAt(UiFactory::CreateDropdown(&row->transform(), "Kind", {"A", "B"}), {300, 0}, {300, 100});
    InputField* f = PlaceAt(UiFactory::CreateInputField(&row->transform(), "Name", ""), {700, 0}, {400, 100});
    Canvas::ForceUpdateCanvases();
    d->Show();
    f->Select();
    ASSERT_TRUE(d->IsExpanded());
    ASSERT_TRUE(f->isFocused());

    GameObject* copy = Instantiate(row->gameObject(), ui.root);
    copy->GetComponent<RectTransform>()->anchoredPosition = {100, 400};
    ui.Frame();
    auto* copyCounter = copy->GetComponent<RowCounter>();
    Button* copyVote = copy->transform().Find("Vote")->gameObject().GetComponent<Button>();
    Dropdown* copyKind = copy->transform().Find("Kind")->gameObject().GetComponent<Dropdown>();
    InputField* copyName = copy->transform().Find("Name")->gameObject().GetComponent<InputField>();
    EXPECT_FALSE(copyKind->IsExpanded());
    EXPECT_FALSE(copyName->isFocused());
    EXPECT_TRUE(f->isFocused());
    d->Hide();
    ui.Frame();
    ui.Click(UiFixture::Center(copyVote));
    EXPECT_EQ(copyCounter->clicks, 1);
    EXPECT_EQ(counter->clicks, 0);
    ui.Click(UiFixture::Center(vote));
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_FALSE(f->isFocused()) << "a press elsewhere ended the editing";
}

}  // namespace ui_test

namespace ui_test {

// Every control the builders make is large enough for a finger at the reference size, and a press in its middle
// reaches it.
TEST(Controls, TouchTargetsAreLargeEnough) {
    UiFixture ui;
    std::vector<Component*> controls = {
        UiFactory::CreateButton(ui.root, "Button", "Go"),
        UiFactory::CreateHoldButton(ui.root, "Hold", "Hold"),
        UiFactory::CreateToggle(ui.root, "Toggle", "On"),
        UiFactory::CreateSlider(ui.root, "Slider"),
        UiFactory::CreateDropdown(ui.root, "Dropdown", {"A", "B"}),
        UiFactory::CreateInputField(ui.root, "Field", "Name"),
    };
    for (size_t i = 0; i < controls.size(); ++i)
        controls[i]->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {100, 100.0f + 120 * i},
                                                          controls[i]->GetComponent<RectTransform>()->sizeDelta);
    Canvas::ForceUpdateCanvases();
    for (Component* c : controls) {
        Rect box = c->GetComponent<RectTransform>()->screenRect();
        EXPECT_GE(box.height, UiStyle::kMinTouchTarget) << c->gameObject().name();
        EXPECT_GE(box.width, UiStyle::kMinTouchTarget) << c->gameObject().name();
        // A finger lands anywhere across the middle of the control, not only on its small parts.
        for (float fx : {0.1f, 0.5f, 0.9f}) {
            GameObject* hit = EventSystem::RaycastTop({box.x + box.width * fx, box.center().y});
            ASSERT_NE(hit, nullptr) << c->gameObject().name() << " at " << fx;
            EXPECT_TRUE(hit->transform().IsChildOf(c->transform())) << c->gameObject().name() << " at " << fx;
        }
    }
}

}  // namespace ui_test

namespace ui_test {

TEST(Slider, TwoFingersDragTwoSlidersAtOnce) {
    UiFixture ui;
    Application::SetMobilePlatform(true);
    Slider* a = PlaceAt(UiFactory::CreateSlider(ui.root, "A", 0, 100, 0, true), {100, 100}, {448, 72});
    Slider* b = PlaceAt(UiFactory::CreateSlider(ui.root, "B", 0, 100, 100, true), {100, 400}, {448, 72});
    // Tracks from x 124 to 524.
    InputFeed::ScriptedFingerDown(0, {124, 136});
    InputFeed::ScriptedFingerDown(1, {524, 436});
    ui.Frame();
    for (int i = 1; i <= 4; ++i) {
        InputFeed::ScriptedFingerMove(0, {124.0f + 50 * i, 140});
        InputFeed::ScriptedFingerMove(1, {524.0f - 25 * i, 430});
        ui.Frame();
    }
    EXPECT_EQ(a->value(), 50);
    EXPECT_EQ(b->value(), 75);
    InputFeed::ScriptedFingerUp(0, {324, 140});
    ui.Frame();
    InputFeed::ScriptedFingerMove(1, {124, 430});
    ui.Frame();
    EXPECT_EQ(a->value(), 50);
    EXPECT_EQ(b->value(), 0);
}

}  // namespace ui_test

namespace ui_test {

TEST(InputField, InAListEditingWaitsForTheTap) {
    ListFixture ui;
    ui.view->inertia = false;
    Application::SetMobilePlatform(true);
    InputField* f = UiFactory::CreateInputField(&ui.view->content->transform(), "Search", "Search");
    f->gameObject().AddComponent<LayoutElement>()->preferredHeight = 100;
    f->transform().SetSiblingIndex(0);
    Canvas::ForceUpdateCanvases();
    Vector2 at = UiFixture::Center(f);
    // A finger that lands on the field and scrolls the list does not start editing.
    InputFeed::ScriptedFingerDown(0, at);
    ui.Frame();
    EXPECT_FALSE(f->isFocused());
    for (int i = 1; i <= 4; ++i) {
        InputFeed::ScriptedFingerMove(0, at + Vector2{0, 40.0f * i});
        ui.Frame();
    }
    InputFeed::ScriptedFingerUp(0, at + Vector2{0, 160});
    ui.Frame();
    EXPECT_FALSE(f->isFocused());
    EXPECT_LT(ui.view->verticalNormalizedPosition(), 1);
    // A tap does.
    ui.view->SetVerticalNormalizedPosition(1);
    ui.Frame();
    at = UiFixture::Center(f);
    InputFeed::ScriptedFingerDown(0, at);
    ui.Frame();
    InputFeed::ScriptedFingerUp(0, at);
    ui.Frame();
    EXPECT_TRUE(f->isFocused());
    InputFeed::Text("жук");
    ui.Frame();
    EXPECT_EQ(f->text(), "жук");
}

}  // namespace ui_test

namespace ui_test {

TEST(InputField, HeldBackspaceRepeatsAfterAPause) {
    UiFixture ui;
    InputField* f = UiFactory::CreateInputField(ui.root, "F", "");
    f->SetTextWithoutNotify(std::string(40, 'a'));
    f->Select();
    ui.Frame();
    InputFeed::KeyEvent(Key::Backspace, true);
    ui.Frame(20);   // a third of a second: only the press itself
    EXPECT_EQ(f->text().size(), 39u);
    ui.Frame(40);   // one second in all: then about one every twentieth of a second
    size_t left = f->text().size();
    EXPECT_GE(left, 27u);
    EXPECT_LE(left, 30u);
    InputFeed::KeyEvent(Key::Backspace, false);
    ui.Frame(30);
    EXPECT_EQ(f->text().size(), left) << "letting go stops it";
}

}  // namespace ui_test
