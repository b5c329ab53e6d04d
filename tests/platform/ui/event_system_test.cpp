/*
 * Checks how the event system picks the element under a pointer and turns raw input into hover,
 * press, click, selection and keyboard navigation. The tests build a UiFixture, place elements at
 * fixed screen coordinates measured from the lower left and, where input matters, feed mouse,
 * finger or key events and run frames so that they take effect. Results are read back from
 * raycasts, the selected object, button tints, or strings in which handlers leave one mark per
 * event, so both order and count are checked. Expected hits follow from how the rectangles
 * overlap, so moving or resizing a box can change what a test proves.
 */
#include "platform/ui/layout_group.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/input_field.h"
#include "platform/ui/toggle.h"
#include "ui_fixture.h"

namespace ui_test {

// Writes what reaches it: d(own), u(p), c(lick), e(nter), x (exit).
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
public:
    std::string log;
    // Written only by OnPointerDown, so a recorder that was never pressed still holds 99.
    int lastPointer = 99;
    void OnPointerDown(PointerEventData& e) override { log += 'd'; lastPointer = e.pointerId; }
    void OnPointerUp(PointerEventData&) override { log += 'u'; }
    void OnPointerClick(PointerEventData&) override { log += 'c'; }
    void OnPointerEnter(PointerEventData&) override { log += 'e'; }
    void OnPointerExit(PointerEventData&) override { log += 'x'; }
};

TEST(EventSystem, TopmostElementTakesThePointer) {
    UiFixture ui;
    // Later siblings draw over earlier ones, children over their parent, a higher canvas order over a lower one.
    auto* back = ui.BoxAt("Back", {0, 0}, {400, 400});
    // Front spans 200 to 600 on both axes and Back 0 to 400, so (300, 300) lies in both and
    // sibling order alone decides.
    auto* front = ui.BoxAt("Front", {200, 200}, {400, 400});
    // Covers 10 to 60 inside Back, so (20, 20) hits parent and child alike.
    auto* child = ui.BoxAt("Child", {10, 10}, {50, 50}, &back->transform());
    Canvas* upper = UiFactory::CreateCanvas("Upper", {1920, 1080}, 5);
    auto* popup = UiFactory::CreateImage(&upper->transform(), "Popup", Color::white(), {100, 100});
    // Covers 500 to 600 on both axes, a corner of Front, so at (550, 550) the winner depends on
    // canvas order 5.
    popup->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {500, 500}, {100, 100});
    // A label that lets the pointer through, and a faded group that does too.
    auto* label = ui.BoxAt("Label", {1000, 0}, {100, 100});
    // Nothing else lies under the label, so its case expects nullptr, not an element further down.
    label->raycastTarget = false;
    auto* ghost = ui.BoxAt("Ghost", {1200, 0}, {100, 100});
    ghost->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
    auto* under = ui.BoxAt("Under", {1150, 0}, {200, 100});
    // Under was created later and would win at (1250, 50) just by sibling order. Moving Ghost past
    // it puts Ghost on top, so the case passes only if blocksRaycasts lets the pointer through.
    ghost->transform().SetSiblingIndex(under->transform().GetSiblingIndex() + 1);

    struct Case { Vector2 at; GameObject* top; };
    for (auto [at, top] : {Case{{100, 100}, &back->gameObject()}, Case{{300, 300}, &front->gameObject()},
                           Case{{20, 20}, &child->gameObject()}, Case{{550, 550}, &popup->gameObject()},
                           Case{{1050, 50}, nullptr}, Case{{1250, 50}, &under->gameObject()},
                           Case{{1700, 900}, nullptr}}) {
        EXPECT_EQ(EventSystem::RaycastTop(at), top) << "at " << at.x << ", " << at.y;
    }
    std::vector<GameObject*> all;
    // Back ends at 400 and is not hit here, which leaves Popup and Front. The list runs from the
    // top down, so Front comes second.
    EventSystem::RaycastAll({550, 550}, all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1], &front->gameObject());
}

TEST(EventSystem, PointerOverForTheMouse) {
    UiFixture ui;
    auto* box = ui.BoxAt("Box", {100, 100}, {200, 200});
    ui.MoveTo({150, 150});
    EXPECT_TRUE(ui.events->IsPointerOverGameObject());
    // The call without an argument and the one with kMousePointerId are both asked while the mouse
    // rests on the box.
    EXPECT_EQ(ui.events->PointerOverGameObject(kMousePointerId), &box->gameObject());
    ui.MoveTo({500, 500});
    EXPECT_FALSE(ui.events->IsPointerOverGameObject());
    // Hidden panels do not count.
    ui.MoveTo({150, 150});
    box->gameObject().SetActive(false);
    // The mouse has not moved since it was put back over the box, so a change in the answer can
    // come only from the hidden panel.
    ui.Frame();
    EXPECT_FALSE(ui.events->IsPointerOverGameObject());
}

TEST(EventSystem, PointerOverForFingersOnATouchScreen) {
    UiFixture ui;
    Application::SetMobilePlatform(true);
    auto* box = ui.BoxAt("Box", {100, 100}, {200, 200});
    InputFeed::ScriptedFingerDown(0, {150, 150});
    InputFeed::ScriptedFingerDown(1, {900, 900});
    ui.Frame();
    // With an id, the question concerns that finger alone: finger 0 is on the box while finger 1
    // is on empty screen.
    EXPECT_TRUE(ui.events->IsPointerOverGameObject(0));
    EXPECT_EQ(ui.events->PointerOverGameObject(0), &box->gameObject());
    EXPECT_FALSE(ui.events->IsPointerOverGameObject(1));
    // The fingers trade places in one frame, finger 0 leaving the box as finger 1 enters it. An
    // answer shared between fingers, or kept from the touch-down, would fail here.
    InputFeed::ScriptedFingerMove(0, {800, 150});
    InputFeed::ScriptedFingerMove(1, {200, 200});
    ui.Frame();
    EXPECT_FALSE(ui.events->IsPointerOverGameObject(0));
    EXPECT_TRUE(ui.events->IsPointerOverGameObject(1));
    // The frame a finger lifts it is still reported where it lifted; after that it is gone.
    InputFeed::ScriptedFingerUp(1, {200, 200});
    ui.Frame();
    EXPECT_TRUE(ui.events->IsPointerOverGameObject(1));
    ui.Frame();
    EXPECT_FALSE(ui.events->IsPointerOverGameObject(1));
}

TEST(EventSystem, DownUpAndClickReachTheElement) {
    UiFixture ui;
    auto* box = ui.BoxAt("Box", {100, 100}, {200, 200});
    auto* rec = box->gameObject().AddComponent<Recorder>();
    // A handler on a parent takes events from an element under it that has none.
    auto* inner = ui.BoxAt("Inner", {50, 50}, {50, 50}, &box->transform());

    ui.Click({200, 200});
    // The pointer comes from outside the box, so enter precedes down; at release, up is sent
    // before click.
    EXPECT_EQ(rec->log, "educ");
    EXPECT_EQ(rec->lastPointer, kMousePointerId);

    rec->log.clear();
    ui.MoveTo({500, 500});
    EXPECT_EQ(rec->log, "x");
    ui.Click(UiFixture::Center(inner));
    // The leading x is left from the move to (500, 500), as the log was not cleared since. The
    // other four marks reach the recorder through Inner, which has no handlers.
    EXPECT_EQ(rec->log, "xeduc");

    // Pressed on it, released elsewhere: up, no click.
    rec->log.clear();
    ui.Press({200, 200});
    ui.MoveTo({800, 800});
    ui.Release();
    // No e at the start, because the pointer was already over Inner. The up still goes to the
    // element that was pressed, although the pointer is at (800, 800) by then.
    EXPECT_EQ(rec->log, "dxu");

    // A press that began in the scene and ends over the panel: no down, no click; the game still sees the release.
    rec->log.clear();
    ui.Press({800, 800});
    EXPECT_FALSE(ui.events->IsPointerOverGameObject());
    ui.MoveTo({200, 200});
    EXPECT_TRUE(ui.events->IsPointerOverGameObject());
    // The button event is fed by hand and followed by exactly one frame, because GetMouseButtonUp
    // below has to be read in the frame of the release.
    InputFeed::MouseButton(kMouseLeft, false);
    ui.Frame();
    EXPECT_TRUE(RawInput::GetMouseButtonUp(kMouseLeft));
    EXPECT_EQ(rec->log, "e");
}

TEST(EventSystem, PressSelectsAndAPressElsewhereClears) {
    UiFixture ui;
    Button* a = UiFactory::CreateButton(ui.root, "A", "A");
    a->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {100, 100}, {300, 80});
    Button* locked = UiFactory::CreateButton(ui.root, "Locked", "Locked");
    locked->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {100, 300}, {300, 80});
    locked->interactable = false;
    auto* panel = ui.BoxAt("Panel", {600, 100}, {300, 300});

    ui.Click(UiFixture::Center(a));
    EXPECT_EQ(ui.events->currentSelectedGameObject(), &a->gameObject());
    EXPECT_TRUE(a->hasSelection());
    ui.Click({1500, 900});   // the scene
    EXPECT_EQ(ui.events->currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(a->hasSelection());
    ui.Click(UiFixture::Center(a));
    ui.Click(UiFixture::Center(panel));   // an element that is not a control
    EXPECT_EQ(ui.events->currentSelectedGameObject(), nullptr);
    // Selects the button again first; otherwise the null checked below could simply be left over
    // from the click on the panel.
    ui.Click(UiFixture::Center(a));
    ui.Click(UiFixture::Center(locked));   // a control that cannot be used
    EXPECT_EQ(ui.events->currentSelectedGameObject(), nullptr);
}

TEST(EventSystem, HoverPressedAndDisabledLooks) {
    UiFixture ui;
    Button* b = UiFactory::CreateButton(ui.root, "B", "B");
    b->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {100, 100}, {300, 80});
    Graphic* g = b->targetGraphic.get();
    ASSERT_NE(g, nullptr);
    ui.Frame();
    EXPECT_EQ(g->tint(), b->colors.normalColor);
    ui.MoveTo(UiFixture::Center(b));
    EXPECT_EQ(g->tint(), b->colors.highlightedColor);
    ui.Press(UiFixture::Center(b));
    EXPECT_EQ(g->tint(), b->colors.pressedColor);
    ui.Release();
    // The pointer still rests on the button after the release, so this also shows that the
    // disabled colour wins over the highlighted one.
    b->interactable = false;
    ui.Frame();
    EXPECT_EQ(g->tint(), b->colors.disabledColor);
    // A group above that forbids use disables the look and the clicks.
    b->interactable = true;
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    // The button's own flag is true again at this point, so the refused click and the disabled
    // tint can come only from the group on the root.
    ui.root->gameObject().AddComponent<CanvasGroup>()->interactable = false;
    ui.Click(UiFixture::Center(b));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(g->tint(), b->colors.disabledColor);
}

TEST(EventSystem, EachFingerPressesItsOwnControl) {
    UiFixture ui;
    Application::SetMobilePlatform(true);
    Button* left = UiFactory::CreateButton(ui.root, "Left", "L");
    left->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {100, 100}, {300, 200});
    Button* right = UiFactory::CreateButton(ui.root, "Right", "R");
    right->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {1000, 100}, {300, 200});
    PressAndHold* hold = UiFactory::CreateHoldButton(ui.root, "Hold", "H");
    hold->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {500, 600}, {300, 200});
    // Marks: L and R are clicks, v and ^ are the hold button going down and up.
    std::string log;
    left->onClick.AddListener([&] { log += 'L'; });
    right->onClick.AddListener([&] { log += 'R'; });
    hold->onPointerDown.AddListener([&] { log += 'v'; });
    hold->onPointerUp.AddListener([&] { log += '^'; });

    InputFeed::ScriptedFingerDown(0, UiFixture::Center(left));
    InputFeed::ScriptedFingerDown(1, UiFixture::Center(right));
    InputFeed::ScriptedFingerDown(2, UiFixture::Center(hold));
    ui.Frame();
    // Three fingers landed in the same frame, but the plain buttons report only on release, so the
    // hold button is the only one to write.
    EXPECT_EQ(log, "v");
    EXPECT_TRUE(hold->isHeld());
    InputFeed::ScriptedFingerUp(1, UiFixture::Center(right));
    ui.Frame();
    EXPECT_EQ(log, "vR");
    // Finger 0 slides onto the right button and lifts there: it was not pressed there, so nothing is clicked.
    InputFeed::ScriptedFingerMove(0, UiFixture::Center(right));
    ui.Frame();
    InputFeed::ScriptedFingerUp(0, UiFixture::Center(right));
    ui.Frame();
    EXPECT_EQ(log, "vR");
    InputFeed::ScriptedFingerUp(2, UiFixture::Center(hold));
    ui.Frame();
    // The hold button stayed down while the other two fingers lifted, and ends only with its own
    // finger 2.
    EXPECT_EQ(log, "vR^");
    EXPECT_FALSE(hold->isHeld());
}

TEST(EventSystem, PressAndHoldEndsWhenHiddenWhileHeld) {
    UiFixture ui;
    PressAndHold* hold = UiFactory::CreateHoldButton(ui.root, "Hold", "H");
    std::string log;
    hold->onPointerDown.AddListener([&] { log += 'v'; });
    hold->onPointerUp.AddListener([&] { log += '^'; });
    ui.Press(UiFixture::Center(hold));
    // The button stays down for three more frames, yet the down event must be reported once and
    // not once per frame.
    ui.Frame(3);
    EXPECT_EQ(log, "v");
    // The up event has to arrive from within SetActive, as no frame runs before the check. The
    // real release further down must not add a second one.
    hold->gameObject().SetActive(false);
    EXPECT_EQ(log, "v^");
    ui.Release();
    EXPECT_EQ(log, "v^");
}

// A button on a world-space canvas that rides on an object is pressed where the object is seen.
TEST(EventSystem, WorldSpaceButtonFollowsItsObject) {
    UiFixture ui(1280, 720);
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->transform().SetPosition({0, 0, -10});
    // Half the view height in world units: 720 pixels show 10 units, so one unit is 72 pixels.
    camObject->AddComponent<Camera>()->orthographicSize = 5;
    GameObject* crate = GameObject::Create("Crate");
    // 200 × 100 canvas units at a scale of 0.01 give 2 × 1 world units.
    Canvas* marker = UiFactory::CreateWorldCanvas("Marker", {200, 100}, 0.01f, &crate->transform());
    // An offset from the crate. With the crate at the origin the button is centred on (0, 1); once
    // the crate moves to (3, -2) it is centred on (3, -1).
    marker->transform().SetLocalPosition({0, 1, 0});
    Button* edit = UiFactory::CreateButton(&marker->transform(), "Edit", "Edit", {200, 100});
    edit->GetComponent<RectTransform>()->Stretch();
    int clicks = 0;
    edit->onClick.AddListener([&] { ++clicks; });
    // Turns a point on the z = 0 plane into pixels. With this camera (0, 1) becomes (640, 432) and
    // (3, -1) becomes (856, 288).
    auto screenOf = [](Vector2 world) {
        Vector3 s = Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
        return Vector2{s.x, s.y};
    };

    ui.Click(screenOf({0, 1}));
    EXPECT_EQ(clicks, 1);
    crate->transform().SetPosition({3, -2, 0});
    ui.Click(screenOf({0, 1}));
    EXPECT_EQ(clicks, 1) << "the button left with its object";
    ui.Click(screenOf({3, -1}));
    EXPECT_EQ(clicks, 2);
    // Its screen box is 2 × 1 world units: 144 × 72 pixels at this zoom.
    Rect box = edit->GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(box.width, 144, 0.1f);
    EXPECT_NEAR(box.height, 72, 0.1f);
    // Over the world button the pointer is over the interface.
    ui.MoveTo(screenOf({3, -1}));
    EXPECT_TRUE(ui.events->IsPointerOverGameObject());
}

TEST(EventSystem, ScriptedClickFindsElementsByTheEndOfTheirPath) {
    UiFixture ui;
    RectTransform* tools = UiFactory::CreateElement("Tools", ui.root);
    tools->Stretch();
    Button* spawn = UiFactory::CreateButton(&tools->transform(), "Spawn", "Spawn");
    spawn->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {100, 100}, {200, 100});
    Button* respawn = UiFactory::CreateButton(ui.root, "Respawn", "Respawn");
    respawn->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {100, 400}, {200, 100});
    // A panel covering the left half of another button: the click lands on the part that shows.
    Button* half = UiFactory::CreateButton(ui.root, "Half", "Half");
    half->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {600, 100}, {200, 100});
    // Covers x from 580 to 710 while Half runs from 600 to 800. The centre of Half at 700 is
    // therefore covered, and a click can land only to the right of 710.
    ui.BoxAt("Cover", {580, 80}, {130, 140});
    Button* hidden = UiFactory::CreateButton(ui.root, "Hidden", "Hidden");
    hidden->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {900, 100}, {200, 100});
    // Spans 880 to 1180 by 80 to 380 and encloses the whole of Hidden, so no point is left to
    // click and the search must fail.
    ui.BoxAt("Full Cover", {880, 80}, {300, 300});

    Vector2 at;
    ASSERT_TRUE(EventSystem::FindClickTarget("Spawn", at));
    EXPECT_TRUE(spawn->GetComponent<RectTransform>()->ContainsScreenPoint(at));
    ASSERT_TRUE(EventSystem::FindClickTarget("Tools/Spawn", at));
    EXPECT_TRUE(spawn->GetComponent<RectTransform>()->ContainsScreenPoint(at));
    ASSERT_TRUE(EventSystem::FindClickTarget("Respawn", at));
    EXPECT_TRUE(respawn->GetComponent<RectTransform>()->ContainsScreenPoint(at));
    EXPECT_FALSE(EventSystem::FindClickTarget("Other/Spawn", at));
    // Both Spawn and Respawn end in these letters, but each part of a path has to match a whole
    // element name.
    EXPECT_FALSE(EventSystem::FindClickTarget("pawn", at));
    ASSERT_TRUE(EventSystem::FindClickTarget("Half", at));
    EXPECT_GT(at.x, 710);
    EXPECT_FALSE(EventSystem::FindClickTarget("Hidden", at));
    tools->gameObject().SetActive(false);
    EXPECT_FALSE(EventSystem::FindClickTarget("Spawn", at));

    // The runner's script presses the element through the same resolver: with the mouse, and on a phone with a
    // finger.
    tools->gameObject().SetActive(true);
    int clicks = 0;
    spawn->onClick.AddListener([&] { ++clicks; });
    // The click count is not reset between the two passes. Each script clicks the same button
    // twice, once by its short path and once by the longer one, so 2 is expected after the mouse
    // and 4 after the finger.
    for (bool mobile : {false, true}) {
        Application::SetMobilePlatform(mobile);
        std::string error;
        InputScript script;
        ASSERT_TRUE(InputScript::Parse(R"([{"frame":1,"click":"Spawn"},{"frame":3,"click":"Tools/Spawn"}])", script,
                                       error)) << error;
        ScriptPlayer player(script);
        // Play comes before Frame so that the frame sees the input queued for it. Running to 5
        // leaves two frames after the last entry for its click to finish.
        for (int frame = 1; frame <= 5; ++frame) {
            ASSERT_TRUE(player.Play(frame, error)) << error;
            ui.Frame();
        }
        EXPECT_EQ(clicks, mobile ? 4 : 2) << (mobile ? "phone" : "desktop");
    }
}

TEST(EventSystem, KeysMoveAndUseTheSelection) {
    UiFixture ui;
    // Two rows of two buttons and a slider below them.
    std::string log;
    Button* buttons[4];
    const char* names[4] = {"TL", "TR", "BL", "BR"};
    for (int i = 0; i < 4; ++i) {
        buttons[i] = UiFactory::CreateButton(ui.root, names[i], names[i]);
        // i % 2 picks the column (x 100 or 500) and i / 2 the row (y 700 or 500); for example i =
        // 3, BR, lands at (500, 500).
        buttons[i]->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {100.0f + 400 * (i % 2), 700.0f - 200 * (i / 2)},
                                                         {300, 100});
        // The name is copied into the listener, while the log is shared by reference so that the
        // order of clicks across buttons shows.
        buttons[i]->onClick.AddListener([&log, n = std::string(names[i])] { log += n + ";"; });
    }
    Slider* slider = UiFactory::CreateSlider(ui.root, "Slider", 0, 10, 5, true);
    slider->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {100, 200}, {700, 80});
    InputField* field = UiFactory::CreateInputField(ui.root, "Field", "");
    field->GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {1000, 200}, {400, 80});
    // Runs one frame with the key down and one after it is up, so that calling it twice with the
    // same key gives two separate presses. Shift goes down before the key so that both are held in
    // the same frame.
    auto key = [&](Key k, bool shift = false) {
        if (shift) InputFeed::KeyEvent(Key::LeftShift, true);
        InputFeed::KeyEvent(k, true);
        ui.Frame();
        InputFeed::KeyEvent(k, false);
        if (shift) InputFeed::KeyEvent(Key::LeftShift, false);
        ui.Frame();
    };
    auto selected = [&]() -> std::string {
        GameObject* go = ui.events->currentSelectedGameObject();
        return go ? go->name() : "none";
    };
    ui.Frame();
    key(Key::DownArrow);
    EXPECT_EQ(selected(), "TL") << "the first arrow picks the first control";
    key(Key::RightArrow);
    EXPECT_EQ(selected(), "TR");
    key(Key::DownArrow);
    EXPECT_EQ(selected(), "BR");
    key(Key::LeftArrow);
    EXPECT_EQ(selected(), "BL");
    auto* extra = buttons[2]->gameObject().AddComponent<Recorder>();
    key(Key::Return);
    EXPECT_EQ(log, "BL;");
    // There is no d or u, since no pointer takes part: Return sends the click alone.
    EXPECT_EQ(extra->log, "c") << "another click handler on the button hears Return as a click";
    key(Key::DownArrow);
    EXPECT_EQ(selected(), "Slider");
    // On this slider, left and right change the value and do not move the selection. Two steps of
    // 1 take it from 5 to 7.
    key(Key::RightArrow);
    key(Key::RightArrow);
    EXPECT_EQ(slider->value(), 7);
    EXPECT_EQ(selected(), "Slider");
    // The slider's centre is at x 450, equally far from BL at 250 and BR at 650, so expecting BL
    // also fixes how this tie comes out.
    key(Key::UpArrow);
    EXPECT_EQ(selected(), "BL");
    // Tab steps in reading order and wraps; Shift+Tab steps back.
    key(Key::Tab);
    EXPECT_EQ(selected(), "BR");
    key(Key::Tab);
    EXPECT_EQ(selected(), "Slider");
    key(Key::Tab);
    EXPECT_EQ(selected(), "Field");
    EXPECT_TRUE(field->isFocused());
    // The field keeps the arrows while it is edited; Tab leaves it.
    InputFeed::Text("ab");
    ui.Frame();
    // The caret stands after "ab" at 2, and Left takes it to 1 instead of moving the selection.
    key(Key::LeftArrow);
    EXPECT_EQ(selected(), "Field");
    EXPECT_EQ(field->caretPosition(), 1u);
    key(Key::Tab);
    EXPECT_EQ(selected(), "TL");
    EXPECT_FALSE(field->isFocused());
    // TL is the first control in reading order, so stepping back wraps round to the field, the
    // last one. Its text is still "ab", so neither Tab changed it.
    key(Key::Tab, true);
    EXPECT_EQ(selected(), "Field");
    EXPECT_EQ(field->text(), "ab");
}

}  // namespace ui_test

namespace ui_test {

// Components added to or taken from an element while the interface runs count from the next pass on.
TEST(EventSystem, ComponentsChangedAtRunTimeAreSeen) {
    UiFixture ui;
    auto* box = ui.BoxAt("Box", {100, 100}, {200, 200});
    GameObject& go = box->gameObject();
    EXPECT_EQ(EventSystem::RaycastTop({150, 150}), &go);
    // Removes only the image component. The game object and its rectangle remain, which is why go
    // can still be used and given a new graphic below.
    Destroy(box);
    EXPECT_EQ(EventSystem::RaycastTop({150, 150}), nullptr) << "a removed graphic no longer takes the pointer";
    ui.Frame();
    go.AddComponent<UiImage>();
    EXPECT_EQ(EventSystem::RaycastTop({150, 150}), &go);
    auto* group = go.AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(EventSystem::RaycastTop({150, 150}), nullptr);
    // blocksRaycasts is still false here; a disabled group simply has no say, so the image takes
    // the pointer again.
    group->SetEnabled(false);
    EXPECT_EQ(EventSystem::RaycastTop({150, 150}), &go);
    // A layout group added later arranges the children from then on.
    auto* child = ui.BoxAt("Child", {150, 150}, {20, 20}, &go.transform());
    auto* column = go.AddComponent<VerticalLayoutGroup>();
    // With expansion off, the column neither stretches the child nor spreads it out, so it keeps
    // its 20 × 20 size and goes to the top left.
    column->childForceExpandWidth = column->childForceExpandHeight = false;
    Canvas::ForceUpdateCanvases();
    // The box reaches from 100 to 300 and has no padding, so the child's lower edge is at 300 - 20
    // = 280. Before the layout group it stood at (250, 250).
    EXPECT_TRUE(Near(child->GetComponent<RectTransform>()->screenRect(), {100, 280, 20, 20}))
        << Describe(child->GetComponent<RectTransform>()->screenRect());
}

}  // namespace ui_test
