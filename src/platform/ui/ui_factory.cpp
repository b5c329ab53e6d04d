/*
 * Builds interface elements in code: the makers create objects with a RectTransform, add the
 * graphics and the control, point the control at its parts and return the component the caller
 * goes on to configure. Larger controls are composed from the smaller makers, with sprites and
 * most colours taken from UiStyle, and nothing is kept here between calls. Parts are wired to a
 * control before its starting value is set, and starting values are set quietly. The popup list of
 * a dropdown is the one piece measured against an existing layout, so it can be built only once
 * its canvas has been laid out.
 */
#include "platform/ui/ui_factory.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_style.h"
#include <algorithm>

namespace engine {

namespace {

// Puts the rounded, nine-sliced background on an element that already exists. Parts that only
// decorate a control pass false for raycast, so the pointer goes through them to the control's own
// target.
UiImage* Box(RectTransform* rt, Color color, bool raycast = true) {
    UiImage* img = rt->gameObject().AddComponent<UiImage>();
    img->sprite = UiStyle::RoundedBox();
    img->type = UiImage::Type::Sliced;
    img->color = color;
    img->raycastTarget = raycast;
    return img;
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, float size, TextAnchor align,
            Color color = UiStyle::kText) {
    Text* t = UiFactory::CreateText(parent, name, text, size, align);
    t->color = color;
    // A longer translation shrinks to fit its control rather than spilling out of it.
    t->resizeTextForBestFit = true;
    // Only the lower bound is set: the upper one stays at its default of -1, which means fontSize,
    // so a label shrinks from its given size and never grows past it. Below three quarters of the
    // small font it overflows as usual.
    t->resizeTextMinSize = UiStyle::kFontSmall * 0.75f;
    return t;
}

// The scrolling part of `scroll` on `holder`: a masked viewport `inset` inside it, and the content hung from the
// viewport's top, as wide as it, that the rows go into.
RectTransform* ScrollArea(ScrollRect* scroll, RectTransform* holder, float inset) {
    RectTransform* viewport = UiFactory::CreateElement("Viewport", &holder->transform());
    viewport->Stretch(inset, inset, inset, inset);
    // The mask is what hides the rows outside the viewport; the content itself may be far taller.
    viewport->gameObject().AddComponent<RectMask>();
    RectTransform* content = UiFactory::CreateScrollContent(*scroll, &viewport->transform());
    // CreateScrollContent sets only scroll.content. Were the viewport left unset, the scroll view
    // itself would be taken as the view, and its height is larger by twice the inset, so the last
    // rows could not be brought fully inside the mask.
    scroll->viewport = viewport;
    return content;
}

}  // namespace

GameObject* UiFactory::CreateEventSystem() {
    GameObject* go = GameObject::Create("EventSystem");
    go->AddComponent<EventSystem>();
    return go;
}

// Makes a parentless overlay canvas. The RectTransform put on it here is also what
// CreateDropdownList looks for on a control's canvas when it places the popup.
Canvas* UiFactory::CreateCanvas(const std::string& name, Vector2 referenceResolution, int sortingOrder) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    Canvas* canvas = go->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = sortingOrder;
    CanvasScaler* scaler = go->AddComponent<CanvasScaler>();
    scaler->referenceResolution = referenceResolution;
    return canvas;
}

Canvas* UiFactory::CreateWorldCanvas(const std::string& name, Vector2 size, float worldUnitsPerUnit, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    // Size is in canvas units and the scale turns them into world units: 400 by 300 at 0.01 covers
    // 4 by 3 units under an unscaled parent. There is no CanvasScaler here, so this factor alone
    // sets the scale.
    go->transform().SetLocalScale({worldUnitsPerUnit, worldUnitsPerUnit, 1});
    Canvas* canvas = go->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    return canvas;
}

RectTransform* UiFactory::CreateElement(const std::string& name, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    return go->AddComponent<RectTransform>();
}

UiImage* UiFactory::CreatePanel(Transform* parent, const std::string& name, Color color) {
    RectTransform* rt = CreateElement(name, parent);
    // A starting size for callers that don't care; CreateDropdownList, for one, replaces it
    // through Place.
    rt->sizeDelta = {600, 400};
    return Box(rt, color);
}

UiImage* UiFactory::CreateImage(Transform* parent, const std::string& name, Color color, Vector2 size) {
    RectTransform* rt = CreateElement(name, parent);
    rt->sizeDelta = size;
    UiImage* img = rt->gameObject().AddComponent<UiImage>();
    img->color = color;
    return img;
}

RawImage* UiFactory::CreateRawImage(Transform* parent, const std::string& name, TexturePtr texture, Vector2 size) {
    RectTransform* rt = CreateElement(name, parent);
    rt->sizeDelta = size;
    RawImage* img = rt->gameObject().AddComponent<RawImage>();
    img->texture = std::move(texture);
    return img;
}

Text* UiFactory::CreateText(Transform* parent, const std::string& name, const std::string& text, float fontSize,
                            TextAnchor alignment) {
    RectTransform* rt = CreateElement(name, parent);
    // The box is half as tall again as the font, so size 32 gets 48 units. The makers that put a
    // label inside a control discard this size by stretching the text over its parent.
    rt->sizeDelta = {400, fontSize * 1.5f};
    Text* t = rt->gameObject().AddComponent<Text>();
    t->SetText(text);
    t->fontSize = fontSize;
    t->alignment = alignment;
    t->color = UiStyle::kText;
    return t;
}

namespace {
// A control box of `size` with the control T on it and its label centred inside.
template <class T>
T* LabelledControl(Transform* parent, const std::string& name, const std::string& label, Vector2 size) {
    // The background goes on the same object as the control because no target graphic is set here:
    // a Selectable then tints the first graphic on its own object, which is this box. Moving the
    // box to a child would need targetGraphic set by hand.
    RectTransform* rt = UiFactory::CreateElement(name, parent);
    rt->sizeDelta = size;
    Box(rt, UiStyle::kControl);
    T* control = rt->gameObject().AddComponent<T>();
    Text* t = Label(&rt->transform(), "Text", label, UiStyle::kFontBody, TextAnchor::MiddleCenter);
    // Insets of 12 at the sides and 4 above and below: a control of 300 by 80 leaves the label 276
    // by 72, and best fit shrinks longer text to that.
    t->GetComponent<RectTransform>()->Stretch(12, 4, 12, 4);
    return control;
}
}  // namespace

Button* UiFactory::CreateButton(Transform* parent, const std::string& name, const std::string& label, Vector2 size) {
    return LabelledControl<Button>(parent, name, label, size);
}

PressAndHold* UiFactory::CreateHoldButton(Transform* parent, const std::string& name, const std::string& label,
                                          Vector2 size) {
    return LabelledControl<PressAndHold>(parent, name, label, size);
}

Toggle* UiFactory::CreateToggle(Transform* parent, const std::string& name, const std::string& label, bool isOn,
                                Vector2 size) {
    RectTransform* rt = CreateElement(name, parent);
    rt->sizeDelta = size;
    // The whole row takes the tap: a transparent target under the box and the label.
    UiImage* hit = rt->gameObject().AddComponent<UiImage>();
    hit->color = Color::clear();
    Toggle* toggle = rt->gameObject().AddComponent<Toggle>();

    RectTransform* box = CreateElement("Background", &rt->transform());
    // Anchored and pivoted at the middle of the left edge, the box covers 4 to 64 units across the
    // row. The label below starts at 84, which leaves a gap of 20; a change to the box size has to
    // be carried over to that inset.
    box->Place({0, 0.5f}, {0, 0.5f}, {4, 0}, {60, 60});
    UiImage* boxImage = Box(box, UiStyle::kField);
    RectTransform* frame = CreateElement("Frame", &box->transform());
    frame->Stretch();
    UiImage* frameImage = frame->gameObject().AddComponent<UiImage>();
    frameImage->sprite = UiStyle::RoundedFrame();
    frameImage->type = UiImage::Type::Sliced;
    frameImage->color = Color{1, 1, 1, 0.22f};
    frameImage->raycastTarget = false;
    RectTransform* check = CreateElement("Checkmark", &box->transform());
    check->Stretch(6, 6, 6, 6);
    UiImage* checkImage = check->gameObject().AddComponent<UiImage>();
    checkImage->sprite = UiStyle::CheckMark();
    checkImage->color = UiStyle::kAccent;
    checkImage->raycastTarget = false;

    Text* t = Label(&rt->transform(), "Label", label, UiStyle::kFontBody, TextAnchor::MiddleLeft);
    t->GetComponent<RectTransform>()->Stretch(84, 0, 0, 0);
    // This has to be set explicitly: the first graphic on the toggle's own object is the
    // transparent tap target, and tinting that would show nothing.
    toggle->targetGraphic = boxImage;
    toggle->graphic = checkImage;
    // Comes after graphic is assigned, so the check mark is already known when the starting state
    // is set.
    toggle->SetIsOnWithoutNotify(isOn);
    return toggle;
}

Slider* UiFactory::CreateSlider(Transform* parent, const std::string& name, float minValue, float maxValue, float value,
                                bool wholeNumbers, Vector2 size) {
    RectTransform* rt = CreateElement(name, parent);
    rt->sizeDelta = size;
    UiImage* hit = rt->gameObject().AddComponent<UiImage>();
    hit->color = Color::clear();
    Slider* slider = rt->gameObject().AddComponent<Slider>();

    // The track runs between the handle's half widths, so the handle's centre reaches both ends.
    RectTransform* track = CreateElement("Track", &rt->transform());
    track->anchorMin = {0, 0.5f};
    track->anchorMax = {1, 0.5f};
    // The width is relative to the anchors, so -48 means 48 less than the slider: one 400 wide has
    // a track of 352, from 24 to 376. That number is the handle's width, and the two must change
    // together or the handle would stick out or stop short at the ends.
    track->sizeDelta = {-48, 14};
    // The track, the fill and the handle ignore the pointer, so the transparent image over the
    // slider's full size takes it; a finger need not hit the 14-unit strip.
    Box(track, UiStyle::kField, false);
    RectTransform* fillArea = CreateElement("Fill Area", &track->transform());
    fillArea->Stretch();
    RectTransform* fill = CreateElement("Fill", &fillArea->transform());
    // Begins as a strip of no width at the left end, as high as the track; the slider stretches it
    // to the value.
    fill->anchorMin = {0, 0};
    fill->anchorMax = {0, 1};
    fill->sizeDelta = {0, 0};
    Box(fill, UiStyle::kAccent, false);
    RectTransform* handleArea = CreateElement("Handle Slide Area", &track->transform());
    handleArea->Stretch();
    RectTransform* handle = CreateElement("Handle", &handleArea->transform());
    handle->anchorMin = {0, 0.5f};
    handle->anchorMax = {0, 0.5f};
    handle->sizeDelta = {48, 48};
    UiImage* handleImage = handle->gameObject().AddComponent<UiImage>();
    handleImage->sprite = UiStyle::Disc();
    handleImage->color = UiStyle::kText;
    handleImage->raycastTarget = false;

    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->trackRect = track;
    slider->targetGraphic = handleImage;
    // The range and the rounding go in before the value. With the default range of 0 to 1 still in
    // place, a value of 5 meant for 0 to 10 would lie outside it.
    slider->minValue = minValue;
    slider->maxValue = maxValue;
    slider->wholeNumbers = wholeNumbers;
    slider->SetValueWithoutNotify(value);
    return slider;
}

Dropdown* UiFactory::CreateDropdown(Transform* parent, const std::string& name, const std::vector<std::string>& options,
                                    Vector2 size) {
    RectTransform* rt = CreateElement(name, parent);
    rt->sizeDelta = size;
    Box(rt, UiStyle::kControl);
    Dropdown* d = rt->gameObject().AddComponent<Dropdown>();
    Text* caption = Label(&rt->transform(), "Label", "", UiStyle::kFontBody, TextAnchor::MiddleLeft);
    // The right inset of 70 keeps the caption off the arrow, which covers the strip from 54 to 18
    // units in from the right edge, so 16 units stay free between them.
    caption->GetComponent<RectTransform>()->Stretch(22, 4, 70, 4);
    RectTransform* arrow = CreateElement("Arrow", &rt->transform());
    arrow->Place({1, 0.5f}, {1, 0.5f}, {-18, 0}, {36, 36});
    UiImage* arrowImage = arrow->gameObject().AddComponent<UiImage>();
    arrowImage->sprite = UiStyle::ArrowDown();
    arrowImage->color = UiStyle::kTextDim;
    arrowImage->raycastTarget = false;
    // The caption is connected before the options and the first choice are set, so there is a text
    // to show the chosen entry in.
    d->captionText = caption;
    d->AddOptions(options);
    d->SetValueWithoutNotify(0);
    return d;
}

InputField* UiFactory::CreateInputField(Transform* parent, const std::string& name, const std::string& placeholder,
                                        Vector2 size) {
    RectTransform* rt = CreateElement(name, parent);
    rt->sizeDelta = size;
    Box(rt, UiStyle::kField);
    InputField* field = rt->gameObject().AddComponent<InputField>();
    RectTransform* frame = CreateElement("Frame", &rt->transform());
    frame->Stretch();
    UiImage* frameImage = frame->gameObject().AddComponent<UiImage>();
    frameImage->sprite = UiStyle::RoundedFrame();
    frameImage->type = UiImage::Type::Sliced;
    frameImage->color = Color{1, 1, 1, 0.18f};
    frameImage->raycastTarget = false;
    // The text area clips a long line that is moved sideways to keep the caret in view.
    RectTransform* area = CreateElement("Text Area", &rt->transform());
    area->Stretch(18, 6, 18, 6);
    // Needed because both texts below overflow sideways instead of wrapping or shrinking; without
    // the mask a long line would run out over the frame.
    area->gameObject().AddComponent<RectMask>();
    Text* hint = Label(&area->transform(), "Placeholder", placeholder, UiStyle::kFontBody, TextAnchor::MiddleLeft,
                       UiStyle::kTextDim);
    hint->GetComponent<RectTransform>()->Stretch();
    hint->horizontalOverflow = HorizontalWrapMode::Overflow;
    hint->resizeTextForBestFit = false;
    Text* text = Label(&area->transform(), "Text", "", UiStyle::kFontBody, TextAnchor::MiddleLeft);
    text->GetComponent<RectTransform>()->Stretch();
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    text->resizeTextForBestFit = false;   // typed text keeps its size and scrolls sideways instead
    field->textComponent = text;
    field->placeholder = hint;
    // The frame shows the field's state: brighter under the pointer, the accent colour while it is being edited.
    field->targetGraphic = frameImage;
    field->colors.normalColor = Color::white();
    // These alphas go above 1 because they multiply the frame's own faint 0.18: about 0.4 under
    // the pointer, 0.72 pressed and 0.9 selected. The frame is white, so the accent comes through
    // unchanged. Raising the frame's alpha would push these states towards full opacity and make
    // them look alike.
    field->colors.highlightedColor = Color{1, 1, 1, 2.2f};
    field->colors.pressedColor = Color{UiStyle::kAccent.r, UiStyle::kAccent.g, UiStyle::kAccent.b, 4};
    field->colors.selectedColor = Color{UiStyle::kAccent.r, UiStyle::kAccent.g, UiStyle::kAccent.b, 5};
    field->colors.disabledColor = Color{0.5f, 0.5f, 0.5f, 0.5f};
    return field;
}

ScrollRect* UiFactory::CreateScrollView(Transform* parent, const std::string& name, Vector2 size) {
    RectTransform* rt = CreateElement(name, parent);
    rt->sizeDelta = size;
    Box(rt, UiStyle::kPanelInset);
    ScrollRect* scroll = rt->gameObject().AddComponent<ScrollRect>();
    RectTransform* content = ScrollArea(scroll, rt, 6);
    AddColumn(content->gameObject(), 10, {10, 10});
    auto* fitter = content->gameObject().AddComponent<ContentSizeFitter>();
    // Gives the content its height from the rows in it. CreateScrollContent leaves that height at
    // zero, so without the fitter there would be no range to scroll over.
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    return scroll;
}

RectTransform* UiFactory::CreateScrollContent(ScrollRect& scroll, Transform* parent) {
    RectTransform* content = CreateElement("Content", parent);
    // Both anchors lie on the parent's top edge and the pivot is at the top, so the content is as
    // wide as its parent and grows downwards as rows are added, with the first row staying in
    // place. The height starts at 0 and is left to the caller's fitter; so is setting
    // scroll.viewport.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 0};
    scroll.content = content;
    return content;
}

VerticalLayoutGroup* UiFactory::AddColumn(GameObject& go, float spacing, Vector2 padding) {
    auto* column = go.AddComponent<VerticalLayoutGroup>();
    // One number serves both sides of an axis: padding.x for left and right, padding.y for top and
    // bottom.
    column->padding = {padding.x, padding.x, padding.y, padding.y};
    column->spacing = spacing;
    column->childControlWidth = true;
    column->childControlHeight = true;
    column->childForceExpandWidth = true;
    column->childForceExpandHeight = false;
    return column;
}

// Builds the open list as two children of the canvas root, a cover and a panel, so a mask around
// the dropdown does not clip them. Returns null, with nothing created, when the dropdown has no
// canvas, or the canvas is not laid out or has a matrix that can't be inverted. Otherwise the
// panel is returned and the cover is stored in the dropdown; closing the list has to deal with
// both.
GameObject* UiFactory::CreateDropdownList(Dropdown& dropdown) {
    RectTransform* drt = dropdown.GetComponent<RectTransform>();
    Canvas* canvas = drt ? drt->canvas() : nullptr;
    RectTransform* root = canvas ? canvas->GetComponent<RectTransform>() : nullptr;
    if (!root || !root->laidOut() || !root->outputMatrix().Invertible()) return nullptr;
    // The corners come in the output space, so they are taken back into the root's own units,
    // where the row heights and the margins are meaningful. Corner 0 is the bottom left and corner
    // 2 the top right.
    Matrix2D toRoot = root->outputMatrix().Inverse();
    Vector2 corners[4];
    drt->GetWorldCorners(corners);
    Vector2 bottomLeft = toRoot.MultiplyPoint(corners[0]), topRight = toRoot.MultiplyPoint(corners[2]);
    Rect area = root->rect();
    const float pad = 8, gap = 4;
    const size_t n = dropdown.options.size();
    // Five rows of 70 with four gaps of 4 make 366. The count is unsigned, so the test keeps n - 1
    // from wrapping round when there are no options; the panel is then just its padding, 16 high.
    float rows = static_cast<float>(n) * dropdown.itemHeight + static_cast<float>(n > 1 ? n - 1 : 0) * gap;
    // A long list keeps full-size rows and scrolls inside the room the canvas has.
    float height = std::min(rows + 2 * pad, area.height);
    // The half unit of slack keeps a rounding error from turning a list that just fits into a
    // scrolling one.
    bool scrolls = rows + 2 * pad > area.height + 0.5f;
    // Below the control when it fits, else above it, else as low as the canvas allows.
    float top = bottomLeft.y - 4;
    // Here y grows upwards and top is the list's upper edge. On a canvas from -540 to 540, with
    // the control from -400 to -330 and a list 382 high, opening below would reach -786, so it
    // goes above: the top becomes -330 + 4 + 382 = 56, which is within 540. If neither side has
    // room, the list stands on the canvas's bottom edge and may overlap the control.
    if (top - height < area.y) top = topRight.y + 4 + height <= area.yMax() ? topRight.y + 4 + height : area.y + height;
    float width = std::max(topRight.x - bottomLeft.x, 160.0f);

    RectTransform* blocker = CreateElement("Blocker", &root->transform());
    blocker->Stretch();
    // A layout group on the canvas root would otherwise arrange the cover as one of its items; the
    // panel is excluded in the same way.
    blocker->gameObject().AddComponent<LayoutElement>()->ignoreLayout = true;
    UiImage* cover = blocker->gameObject().AddComponent<UiImage>();
    cover->color = Color{0, 0, 0, 0.25f};
    Button* closer = blocker->gameObject().AddComponent<Button>();
    closer->colors = {};
    // With one tint for these states the cover keeps its look while the pointer moves over it or
    // presses it.
    closer->colors.highlightedColor = closer->colors.pressedColor = closer->colors.selectedColor = Color::white();
    closer->navigation.mode = Navigation::Mode::None;
    // The listeners hold the dropdown by Ref, so a tap that comes after it has been destroyed
    // finds null and does nothing.
    Ref<Dropdown> owner(&dropdown);
    closer->onClick.AddListener([owner] {
        if (Dropdown* d = owner.get()) d->Hide();
    });

    UiImage* panel = CreatePanel(&root->transform(), "Dropdown List", Color{0.11f, 0.12f, 0.145f, 0.97f});
    RectTransform* prt = panel->GetComponent<RectTransform>();
    // The anchor is the root's bottom left corner and the pivot the panel's top left one, so the
    // root's origin is subtracted: with area.y at -540, a top of 56 becomes 596 above the corner.
    prt->Place({0, 0}, {0, 1}, {bottomLeft.x - area.x, top - area.y}, {width, height});
    panel->gameObject().AddComponent<LayoutElement>()->ignoreLayout = true;
    Transform* rowParent = &prt->transform();
    ScrollRect* scroll = nullptr;
    if (scrolls) {
        scroll = panel->gameObject().AddComponent<ScrollRect>();
        RectTransform* content = ScrollArea(scroll, prt, pad);
        content->gameObject().AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        rowParent = &content->transform();
    }
    // When the list scrolls, the viewport's inset already supplies the padding; adding it to the
    // column too would make the content 16 taller than the rows height used for the scroll
    // position below.
    AddColumn(rowParent->gameObject(), gap, scrolls ? Vector2{0, 0} : Vector2{pad, pad});
    for (size_t i = 0; i < n; ++i) {
        bool chosen = static_cast<int>(i) == dropdown.value();
        Button* item = CreateButton(rowParent, "Item " + std::to_string(i), dropdown.options[i]);
        item->GetComponent<UiImage>()->color = chosen ? Color{0.26f, 0.21f, 0.15f, 1} : UiStyle::kControl;
        auto* le = item->gameObject().AddComponent<LayoutElement>();
        le->preferredHeight = dropdown.itemHeight;
        // Taking the smaller of the two keeps the minimum from exceeding the preferred height when
        // itemHeight is below the usual control height.
        le->minHeight = std::min(dropdown.itemHeight, UiStyle::kControlHeight);
        Text* label = item->GetComponentInChildren<Text>();
        label->alignment = TextAnchor::MiddleLeft;
        label->GetComponent<RectTransform>()->Stretch(22, 4, 22, 4);
        if (chosen) label->color = UiStyle::kAccent;
        // Copied for each row, so the listener keeps its own entry number after the loop has moved
        // on.
        int index = static_cast<int>(i);
        item->onClick.AddListener([owner, index] {
            if (Dropdown* d = owner.get()) d->Choose(index);
        });
    }
    // The chosen entry shows when the list opens.
    if (scroll && n > 1) {
        // Centres the chosen row as far as the ends allow. With 20 rows of 70 on a canvas 1080
        // high, rows is 1476, the view 1064 and the range 412. Entry 10 starts at 740, so the
        // content should move 740 - 497 = 243, a position of 1 - 243 / 412, about 0.41. Entry 19
        // would ask for 909, is held to 412 and gives 0, the bottom. The sizes are worked out here
        // because the new content has not been laid out yet, so itemHeight, gap and pad must match
        // what the rows were given.
        float view = height - 2 * pad;
        float rowTop = static_cast<float>(dropdown.value()) * (dropdown.itemHeight + gap);
        float range = rows - view;
        float wanted = std::clamp(rowTop - (view - dropdown.itemHeight) * 0.5f, 0.0f, range);
        scroll->SetVerticalNormalizedPosition(range > 0 ? 1 - wanted / range : 1);
    }
    dropdown._blocker = &blocker->gameObject();
    return &panel->gameObject();
}

}  // namespace engine
