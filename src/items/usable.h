#pragma once
// The base of everything the player can set off with a use: hand-held items (knives, guns, grenades) and fixed
// machines (mines, bombs, detonators, cars, wheels). Whoever triggers it — the holding arm, the control panel, the
// editing panel's use button, or the object itself — calls Use; mirroring the object calls Flip.
#include "platform/scene/component.h"

namespace Korvane {

class Usable : public engine::Component {
public:
    bool IsUsableWithoutCreature = false;   // the editing panel offers a use button only for these
    bool IsFlipped = false;                 // mirrored state, toggled by Flip

    virtual void Use() {}
    virtual void Flip() { IsFlipped = !IsFlipped; }
};

}  // namespace Korvane
