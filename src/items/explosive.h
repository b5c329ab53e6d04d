#pragma once
// Something a blast sets off at once: a grenade, a mine, a bomb. The explode request (items/blast.h) asks every
// one it reaches; a shot sets off only a grenade (items/projectile.cpp).
namespace Korvane {

class Explosive {
public:
    virtual ~Explosive() = default;
    virtual void Explode() = 0;
};

}  // namespace Korvane
