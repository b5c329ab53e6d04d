/*
 * Makes the pieces the editing panels are assembled from, on two kinds of canvas. Screen pieces
 * are sized by ControlSize and placed from the bottom middle of the screen. World pieces are laid
 * out at 100 units to the world unit and drawn on the shared "Editing" sorting layer. World
 * canvases and lines start switched off and have no parent, so whoever asks for one must keep the
 * returned pointer to show it.
 */
#include "content/editing_ui.h"
#include "content/art/editing_art.h"
#include "content/tool_bar.h"
#include "core/ui_button_press.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sorting_layers.h"
#include "platform/scene/application.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace Korvane::EditingUi {

using engine::Application;
using engine::Button;
using engine::Canvas;
using engine::Color;
using engine::GameObject;
using engine::LineRenderer;
using engine::RectTransform;
using engine::RenderMode;
using engine::SortingLayers;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using engine::UiImage;
using engine::Vector2;

namespace {

// Drawn over everything that plays: the floating buttons and the editing lines sit on a sorting layer of their own.
constexpr const char* kEditingLayer = "Editing";
// In interface units, the same on a phone and on a desktop, unlike the controls.
constexpr float kHintWidth = 780, kHintHeight = 88;
const Color kPlateColor{0.13f, 0.15f, 0.19f, 0.9f};

// Adds a picture inset from the button's edges by the four margins. The child must stay named
// "Icon", because BuildEditPanel finds it by that name to move it.
UiImage* Icon(GameObject& button, const std::string& icon, float left, float bottom, float right, float top) {
    GameObject* go = ToolBarUi::Element("Icon", &button.transform());
    go->GetComponent<RectTransform>()->Stretch(left, bottom, right, top);
    auto* image = go->AddComponent<UiImage>();
    image->sprite = Art::EditingIcon(icon);
    image->preserveAspect = true;
    // Lets presses pass to the plate behind, which belongs to the object with the handler.
    image->raycastTarget = false;
    return image;
}

}  // namespace

float ControlSize() { return Application::isMobilePlatform() ? 132 : 100; }

// The rectangle's pivot is its lower left corner, so `left` is where the box begins, measured from
// the middle of the screen.
GameObject* Hint(const std::string& name, Transform& panel, const std::string& textKey, bool besideControl) {
    GameObject* hint = ToolBarUi::Hint(name, panel, textKey, 34);
    // In the middle the box starts at -390 and ends at 390. Beside a control it starts half a
    // control plus 24 to the right: 74 on a desktop, 90 on a phone.
    const float left = besideControl ? ControlSize() * 0.5f + 24 : -kHintWidth / 2;
    hint->GetComponent<RectTransform>()->Place({0.5f, 0}, {0, 0}, {left, 24}, {kHintWidth, kHintHeight});
    return hint;
}

// Builds the looks alone. The caller adds the Button or press component that makes it act, as the
// mode switch and the nudges do.
GameObject* ScreenButton(const std::string& name, Transform& parent, Vector2 offset, const std::string& icon,
                         const std::string& textKey) {
    const float size = ControlSize();
    GameObject* go = ToolBarUi::Element(name, &parent);
    // The pivot is the centre, so half the size is added to the height. With no offset and size
    // 100 the centre is at 74 and the lower edge 24 above the screen's bottom.
    go->GetComponent<RectTransform>()->Place({0.5f, 0}, {0.5f, 0.5f}, {offset.x, offset.y + size / 2 + 24},
                                             {size, size});
    ToolBarUi::Background(go, ToolBarUi::kButtonColor);
    const float inset = size * 0.14f;
    // Without a caption the icon keeps 14 units below it at size 100; with one it gives up 30 to
    // make room.
    if (!icon.empty()) Icon(*go, icon, inset, textKey.empty() ? inset : size * 0.3f, inset, inset * 0.7f);
    if (!textKey.empty()) {
        GameObject* label = ToolBarUi::Label("Label", go->transform(), textKey, 20, TextAnchor::MiddleCenter);
        RectTransform* rect = label->GetComponent<RectTransform>();
        // Anchored to both lower corners, so the width follows the button: a sizeDelta of -4 makes
        // it 96 wide in a button of 100, and 28 high.
        rect->SetAnchors({0, 0}, {1, 0});
        rect->pivot = {0.5f, 0};
        rect->anchoredPosition = {0, 4};
        rect->sizeDelta = {-4, size * 0.28f};
    }
    return go;
}

// Returns the canvas, but what hides it is its game object, which starts inactive.
Canvas* FloatingCanvas(const std::string& name) {
    GameObject* go = GameObject::Create(name);
    auto* rect = go->AddComponent<RectTransform>();
    rect->sizeDelta = {100, 100};
    // At this scale the 100 by 100 rectangle covers one world unit, so a 100-unit button is one
    // unit across until the tool scales it.
    go->transform().SetLocalScale({0.01f, 0.01f, 1});
    auto* canvas = go->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    canvas->sortingLayerID = SortingLayers::Add(kEditingLayer);
    // Order within the layer, which the lines from WorldLine share without setting an order of
    // their own.
    canvas->sortingOrder = 10;
    go->SetActive(false);
    return canvas;
}

// The position is left to the tool, which moves the button about the selection.
GameObject* FloatingButton(const std::string& name, Transform& parent, const std::string& icon, bool hold,
                           std::function<void()> act) {
    GameObject* go = ToolBarUi::Element(name, &parent);
    go->GetComponent<RectTransform>()->sizeDelta = {100, 100};
    auto* plate = go->AddComponent<UiImage>();
    plate->sprite = Art::ButtonPlate();
    plate->color = kPlateColor;
    // Margins of 17 leave the icon 66 units square on the plate of 100.
    Icon(*go, icon, 17, 17, 17, 17);
    if (hold) {
        // `act` is moved in both branches, but one branch runs per call, so it is handed over
        // once.
        go->AddComponent<UIButtonPress>()->OnPressed.Add(std::move(act));
        // Lit while held, as a button is when pressed.
        go->AddComponent<engine::Selectable>()->targetGraphic = plate;
    } else {
        auto* button = go->AddComponent<Button>();
        button->targetGraphic = plate;
        button->onClick.AddListener(std::move(act));
    }
    return go;
}

// Makes an even line of one colour and width with rounded ends. No points are set here, so the
// tool supplies them before enabling it.
LineRenderer* WorldLine(const std::string& name, Color color, float width) {
    GameObject* go = GameObject::Create(name);
    auto* line = go->AddComponent<LineRenderer>();
    line->sortingLayerID = SortingLayers::Add(kEditingLayer);
    line->SetColors(color, color);
    line->SetWidth(width, width);
    line->numCapVertices = 4;
    // Switches off the renderer and not the object, so it is shown with SetEnabled and not
    // SetActive.
    line->SetEnabled(false);
    return line;
}

// Looks for a direct lookup by the name "ToolBar" and returns null if there is none. The panels
// store the result as it comes, so a canvas without a bar leaves their ToolBar null.
RectTransform* ToolBarRect(Transform& canvas) {
    Transform* bar = canvas.Find("ToolBar");
    return bar ? bar->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* ScreenCanvas(Transform& canvas) { return canvas.gameObject().GetComponent<Canvas>(); }

}  // namespace Korvane::EditingUi
