#pragma once
// Builders for the interface in the game's look (ui_style.h): each makes an element with the usual parts wired
// together and returns its main component; the parts can be changed afterwards. Every element is created under
// `parent` (a RectTransform's Transform) at a size given by the style; place it with its RectTransform, or let a
// layout group above place it. Names given are the object names scripted clicks look for.
#include "platform/render/texture.h"
#include "platform/scene/math.h"
#include "platform/ui/font.h"
#include <string>
#include <vector>

namespace engine {

class Button;
class Canvas;
class Dropdown;
class GameObject;
class InputField;
class PressAndHold;
class RawImage;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
class Toggle;
class Transform;
class UiImage;
class VerticalLayoutGroup;

struct UiFactory {
    // An object holding the event system.
    static GameObject* CreateEventSystem();
    // A screen canvas laid out for `referenceResolution`, with its scaler.
    static Canvas* CreateCanvas(const std::string& name, Vector2 referenceResolution = {1920, 1080}, int sortingOrder = 0);
    // A world-space canvas `size` canvas units large, where one canvas unit is `worldUnitsPerUnit` world units.
    static Canvas* CreateWorldCanvas(const std::string& name, Vector2 size, float worldUnitsPerUnit, Transform* parent = nullptr);
    // A bare element (an object with a RectTransform).
    static RectTransform* CreateElement(const std::string& name, Transform* parent);

    static UiImage* CreatePanel(Transform* parent, const std::string& name, Color color = {0.075f, 0.085f, 0.105f, 0.86f});
    static UiImage* CreateImage(Transform* parent, const std::string& name, Color color, Vector2 size = {100, 100});
    static RawImage* CreateRawImage(Transform* parent, const std::string& name, TexturePtr texture, Vector2 size = {256, 256});
    static Text* CreateText(Transform* parent, const std::string& name, const std::string& text, float fontSize = 30,
                            TextAnchor alignment = TextAnchor::MiddleLeft);
    static Button* CreateButton(Transform* parent, const std::string& name, const std::string& label,
                                Vector2 size = {320, 72});
    static PressAndHold* CreateHoldButton(Transform* parent, const std::string& name, const std::string& label,
                                          Vector2 size = {320, 72});
    static Toggle* CreateToggle(Transform* parent, const std::string& name, const std::string& label, bool isOn = false,
                                Vector2 size = {420, 72});
    static Slider* CreateSlider(Transform* parent, const std::string& name, float minValue = 0, float maxValue = 1,
                                float value = 0, bool wholeNumbers = false, Vector2 size = {420, 72});
    static Dropdown* CreateDropdown(Transform* parent, const std::string& name, const std::vector<std::string>& options,
                                    Vector2 size = {420, 72});
    static InputField* CreateInputField(Transform* parent, const std::string& name, const std::string& placeholder,
                                        Vector2 size = {420, 72});
    // A vertical scroll view: the ScrollRect's content is a column that grows with its rows.
    static ScrollRect* CreateScrollView(Transform* parent, const std::string& name, Vector2 size = {420, 360});
    // The content of a vertical scroll view, made under `parent` (the view itself, or its viewport) and set as the
    // ScrollRect's: hung from the top, as wide as `parent`, and as tall as what is put into it makes it.
    static RectTransform* CreateScrollContent(ScrollRect& scroll, Transform* parent);
    // Lays the children of `go` out in a column: each as wide as the column, and as tall as it asks to be.
    // `padding` is kept clear at the sides (x) and at the top and bottom (y).
    static VerticalLayoutGroup* AddColumn(GameObject& go, float spacing, Vector2 padding = {0, 0});
    // The list the dropdown opens, as Dropdown::Show builds it.
    static GameObject* CreateDropdownList(Dropdown& dropdown);
};

}  // namespace engine
