#pragma once
// Something a hit sets off at once: a bullet striking a grenade makes it explode. The explosives implement it.
namespace Korvane {

class Explosive {
public:
    virtual ~Explosive() = default;
    virtual void Explode() = 0;
};

}  // namespace Korvane
