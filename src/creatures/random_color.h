#pragma once
// Dresses a new human in random clothes: a shirt, pants and boots, each a random hue, the far side darker.
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include <vector>

namespace engine {
class SpriteRenderer;
}

namespace Korvane {

class RandomColor : public engine::Component {
public:
    using Sprites = std::vector<engine::Ref<engine::SpriteRenderer>>;
    float _difference = 10;   // how much darker each step to the far side is
    Sprites _frontShirt, _shirt, _backShirt, _frontPants, _backPants;
    engine::Ref<engine::SpriteRenderer> _frontBoot, _backBoot;

    // A colour from hue, saturation and brightness, each 0..1.
    static engine::Color FromHsv(float h, float s, float v);

protected:
    void Awake() override;
};

}  // namespace Korvane
