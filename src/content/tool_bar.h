#pragma once
// The play scene's tool bar: large icon buttons down the left edge, below the time panel, and the tool panels they
// open. The bar fills the height there with as few columns as keep its buttons large enough to tap. Each button's
// object is named after what it opens or does ("Spawn", "Camera", "Grab", "CleanBlood", "CleanGarbage", "Clean",
// "Restart"), so scripts can press it by name. The camera and grab buttons are toggles that start outlined; the
// panel buttons outline the panel shown; the actions leave the outlines alone.
#include "platform/render/sprite.h"
#include "platform/scene/math.h"
#include "platform/ui/font.h"
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Scene;
class Text;
class Transform;
class UiImage;
}  // namespace engine

namespace Korvane {

// A tool panel that gets a button of its own: the button's object name (and icon), and the panel object, which the
// scene starts hidden.
struct ToolBarPanel {
    std::string name;
    engine::GameObject* panel = nullptr;
};

// Builds a tool panel under the tool bar's canvas and returns its root object; the bar hides it until its button is
// pressed. The panel's own components set up and tear down their tool when it is shown and hidden.
using ToolPanelBuilder = std::function<engine::GameObject*(engine::Transform& canvas)>;

// Gives a tool panel of the game its button on every tool bar built from now on: one line in the content that makes
// the panel. The button stands where the bar's order of buttons (tool_bar.cpp) names it, or after the other panels
// when it is not named there. The button's object (and its icon) is named `name`; registering a name again
// replaces its builder.
void RegisterToolPanel(const std::string& name, ToolPanelBuilder build);
void RemoveToolPanel(const std::string& name);

// Builds the tool bar with its spawn panel and the registered tool panels, and the interface they need (a screen canvas of their own, and an
// event system when the scene has none), into the scene being built. `panels` are further tool panels already
// built, whose buttons go after the registered ones. Returns the tool bar's object (the one carrying LeftPanel).
engine::GameObject* AddToolBar(engine::Scene& scene, const std::vector<ToolBarPanel>& panels = {});

// The icon of a tool bar button, by the button's name.
engine::SpritePtr ToolBarIcon(const std::string& name);

// The look shared by the tool bar and its panels.
namespace ToolBarUi {
inline const engine::Color kPanelColor{0.08f, 0.09f, 0.11f, 0.82f};
inline const engine::Color kButtonColor{0.16f, 0.17f, 0.2f, 0.92f};
inline const engine::Color kTileColor{0.22f, 0.24f, 0.28f, 0.95f};
inline const engine::Color kTextColor{0.95f, 0.94f, 0.9f, 1};
// A white rounded box for sliced images, 24-pixel corners.
engine::SpritePtr RoundedSprite();
// An interface element (an object with a rectangle) under `parent`.
engine::GameObject* Element(const std::string& name, engine::Transform* parent);
// A tool panel's root: an element stretched over the tool canvas that catches no pointer itself, so taps on the
// scene reach the tool.
engine::GameObject* PanelRoot(const std::string& name, engine::Transform& canvas);
// The rounded box behind an element, in `color`; it catches the pointer unless told otherwise.
engine::UiImage* Background(engine::GameObject* go, engine::Color color);
// A text the game fills in itself (a name, a status, a count), in the tool bar's text colour.
engine::Text* Text(const std::string& name, engine::Transform& parent, int fontSize, engine::TextAnchor alignment);
// A text label in the interface language, kept up to date when the language changes (a key without a text shows
// the key itself).
engine::GameObject* Label(const std::string& name, engine::Transform& parent, const std::string& textKey,
                          int fontSize, engine::TextAnchor alignment);
// A button in the tool panels' look: a rounded box with a label in the interface language in the middle, `inset`
// in from the box's sides (x) and its top and bottom (y).
engine::Button* TextButton(const std::string& name, engine::Transform& parent, const std::string& textKey,
                           int fontSize, engine::Color color = kTileColor, engine::Vector2 inset = {8, 4});
// A hint for a first-time player, hidden until its tool shows it: a box that lets presses through to the scene,
// with its text in the interface language in the middle. Its place is the caller's.
engine::GameObject* Hint(const std::string& name, engine::Transform& parent, const std::string& textKey,
                         int fontSize = 36, engine::Vector2 inset = {16, 6});
}  // namespace ToolBarUi

}  // namespace Korvane
