#pragma once
// The medkit: one tool, the bandage. With it chosen the player draws a straight stroke across the scene, shown as a
// line while the finger is down. When the finger lifts the stroke is cast as a ray, and every human segment it
// crosses has its open wounds closed; where a segment was bleeding, a bandage is laid on each bleeding spot at a
// random slant, with a tearing sound.
#include "platform/audio/audio_clip.h"
#include "platform/physics/physics.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include <vector>

namespace engine {
class GameObject;
class LineRenderer;
}  // namespace engine

namespace Korvane {

class BodyPart;

class MedkitPanel : public engine::Component {
public:
    // The tip has done its job once a stroke was started, for the rest of the run.
    static inline bool _bandageMessageShown = false;
    // A stroke is being drawn: the camera does not pan meanwhile.
    static inline bool IsApplyingBandage = false;

    // Set in the scene.
    engine::AudioClip _tearingSound;
    engine::Ref<engine::LineRenderer> _bandageLine;   // shows the stroke; hidden when none is drawn
    engine::Ref<engine::GameObject> BandageMessageTip;
    engine::Ref<engine::GameObject> BandageSpriteTemplate;

    bool IsUsingBandage = false;   // the bandage is chosen
    engine::Vector3 BandageStartPoint, BandageEndPoint;
    std::vector<engine::RaycastHit> BandageRaycastHits;   // the hits of the last stroke

    // Bound to the bandage button: chooses the bandage, or puts it away when it is chosen.
    void ChooseBandage();

    // Bandages laid since the panel was made, and the newest of them (null once it is gone).
    int bandagesPlaced() const { return _bandagesPlaced; }
    engine::GameObject* lastBandage() const { return _lastBandage.get(); }

protected:
    void Awake() override;
    void OnDisable() override;
    void Update() override;

private:
    void PutAway();
    void ShowLine(bool on);
    void Finish();
    void Bandage(BodyPart& part);

    int _bandagesPlaced = 0;
    engine::Ref<engine::GameObject> _lastBandage;
};

}  // namespace Korvane
