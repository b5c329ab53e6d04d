#pragma once
// A bomb: it goes off by making a copy of its mine template where it lies and setting that off at once, so its
// blast is the mine's, with the options in force now. A use, its detonator or a blast nearby sets it off, once.
#include "items/explosive.h"
#include "items/usable.h"
#include "platform/scene/object.h"

namespace engine {
class GameObject;
}

namespace Korvane {

class Bomb : public Usable, public Explosive {
public:
    engine::Ref<engine::GameObject> Mine;   // the template of the mine whose blast the bomb has
    bool _isExploaded = false;              // it has gone off

    void Use() override { Explode(); }
    void Explode() override;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Korvane
