#pragma once
// The pieces the editing tools' panels are built from: a hint box and thumb-sized buttons along the bottom of the
// screen, round buttons that float in the scene on a world-space canvas, and lines drawn in the world.
#include "platform/scene/math.h"
#include <functional>
#include <string>

namespace engine {
class Canvas;
class GameObject;
class LineRenderer;
class RectTransform;
class Transform;
}  // namespace engine

namespace Korvane::EditingUi {

// Interface units across a thumb-sized control: larger on a phone.
float ControlSize();
// A hint with a text in the interface language at the bottom of the screen, hidden until the tool shows it: in the
// middle, or right of the middle (beside a control there) when `besideControl`.
engine::GameObject* Hint(const std::string& name, engine::Transform& panel, const std::string& textKey,
                         bool besideControl = false);
// A button on the screen `offset` interface units from the bottom middle (its centre), with an icon (none for "")
// and, with a text key, a label under it.
engine::GameObject* ScreenButton(const std::string& name, engine::Transform& parent, engine::Vector2 offset,
                                 const std::string& icon, const std::string& textKey = "");
// A world-space canvas for buttons floating in the scene, drawn over the objects, hidden until the tool shows it.
// One canvas unit is a hundredth of a world unit; each button is laid out 100 units square and the tool scales it.
engine::Canvas* FloatingCanvas(const std::string& name);
// A round button on a floating canvas with an icon. `hold` makes it act every frame while held (`act` runs then);
// otherwise `act` runs on a click.
engine::GameObject* FloatingButton(const std::string& name, engine::Transform& parent, const std::string& icon,
                                   bool hold, std::function<void()> act);
// A line in the world, drawn over the objects, switched off.
engine::LineRenderer* WorldLine(const std::string& name, engine::Color color, float width);
// The tool bar's element under the tool canvas, and the canvas's own Canvas (the floating buttons follow its scale).
engine::RectTransform* ToolBarRect(engine::Transform& canvas);
engine::Canvas* ScreenCanvas(engine::Transform& canvas);

}  // namespace Korvane::EditingUi
