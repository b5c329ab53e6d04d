#pragma once
// The editing tool for one object. The player picks an object by dragging it (the object the grabber has just
// taken; never a human) and edits it through buttons that float round it: turn it left or right, scale it up or
// down, freeze or thaw it in place, copy it, flip it, and use it (fire a gun, start a machine). While picked the
// object floats: no gravity, no spin, its velocity cleared whenever the finger goes down or up, and the first joint
// of each of its bodies unbreakable. The buttons act in real time, so they work while the game is paused.
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Canvas;
class GameObject;
class Joint;
class RectTransform;
class RigidBody;
class SpriteRenderer;
class Text;
}  // namespace engine

namespace Korvane {

class Usable;

class PossessPanel : public engine::Component {
public:
    // The panel, set when it is made. While its object is switched on guns fire without recoil, so a gun being
    // edited stays where the player put it (see IsOpen).
    static inline engine::Ref<PossessPanel> Instance;
    // The panel exists and is open.
    static bool IsOpen();
    // The hint has done its job once anything was picked, for the rest of the run.
    static inline bool _messageShown = false;

    // Set in the scene.
    engine::Ref<engine::GameObject> Message;       // "drag an object to edit it"
    engine::Ref<engine::GameObject> WorldCanvas;   // holds the buttons; shown while an object is picked
    float WorldCanvasZOffset = -10;                // depth of the buttons
    engine::Ref<engine::GameObject> UseButton, CopyButton, FlipButton, LeftButton, RightButton;
    engine::Ref<engine::GameObject> ScaleUpButton, ScaleDownButton, FreezeButton;
    engine::Ref<engine::Text> FreezeButtonText;
    float AngleChangeSpeed = 50;   // degrees per second of real time
    float ScaleChangeSpeed = 50;   // scale units per second of real time
    float ButtonsOffset = 0.5f;    // world units between the object's drawing and the buttons
    float ButtonSize = 96;                        // interface units across, scaled with the interface
    engine::Ref<engine::Canvas> ScreenCanvas;     // the interface whose scale the buttons follow
    engine::Ref<engine::RectTransform> ToolBar;   // the buttons keep clear of it

    // The edit.
    float Angle = 0;             // the rotation the picked body is held at while UseFixedAngle
    bool UseFixedAngle = false;
    bool IsFrozen = false;       // the picked body has all motion frozen
    engine::Ref<engine::GameObject> PossessedObject;
    engine::Ref<engine::RigidBody> PossessedRigidBody;   // the first body on the picked object or below it
    // The break forces the pick took from the joints it made unbreakable, to be given back.
    std::vector<std::pair<engine::Ref<engine::Joint>, float>> _possessedRigidBodiesJointsBreakForce;
    std::vector<engine::Ref<engine::SpriteRenderer>> PossessedSprites;   // its drawings, stains left out

    // The buttons' operations. The angle and scale ones act every frame while their button is held.
    void IncreaseAngle();
    void DecreaseAngle();
    void ScaleUp();
    void ScaleDown();
    void FreezeUnfreeze();
    void Copy();
    void Use();
    void Flip();

    // The freeze button's label: "Растопить" / "Заморозить" in Russian, "Thaw" / "Freeze" otherwise.
    static const char* FreezeLabel(bool frozen, const std::string& language);
    // The newest copy made by Copy (null before the first, or once it is gone).
    engine::GameObject* lastCopy() const { return _lastCopy.get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;    // picking sees the body the grabber took this frame; the buttons follow
    void FixedUpdate() override;   // the picked body floats

private:
    void Pick(engine::GameObject& grabbed);
    void ProtectFirstJoints(engine::GameObject& picked);
    void RestoreBreakForces();
    void ProtectAgain();
    void Unpick();
    void LayOutButtons();
    void WriteFreezeLabel();
    void Turn(float direction);
    void StepScale(float direction);
    Usable* FindUsable() const;
    static void SetGravityScaleBelow(engine::GameObject& top, float scale);

    engine::Ref<engine::GameObject> _lastCopy;
};

}  // namespace Korvane
