#pragma once
// Painting helpers shared by the art files: a repeatable random sequence, noise that repeats across a tile, and the
// final touch every picture gets before it reaches the atlas.
#include "platform/render/image.h"
#include "platform/render/raster.h"
#include "platform/scene/parallel_for.h"
#include <cstdint>
#include <vector>

namespace Korvane::Art::detail {

// A small repeatable generator: the same seed paints the same picture on every run.
class Dice {
public:
    explicit Dice(uint32_t seed) : _s(seed * 2654435761u + 0x9e3779b9u) { Next(); }
    uint32_t Next() {
        _s ^= _s << 13;
        _s ^= _s >> 17;
        _s ^= _s << 5;
        return _s;
    }
    float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }      // 0..1
    float Range(float a, float b) { return a + (b - a) * Unit(); }

private:
    uint32_t _s;
};

// Fractal value noise in 0..1 whose lattice wraps every `period` cells along x at the base octave.
float TileNoise(float x, float y, int period, uint32_t seed, int octaves = 4);

// line(i) for i in 0..count-1, lines (rows or columns of a picture, each painting only its own pixels) shared out
// among the cores: the picture comes out the same however they are shared.
template <class F>
void EachLine(int count, F&& line) {
    engine::ParallelFor(count, 8, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) line(i);
    });
}

// One shape of a pictogram, in its own colour.
struct IconPart {
    engine::Shape shape;
    engine::Color color;
};
// A pictogram `pixels` square made of parts: a soft shadow and a dark rim round them all, then each part in its
// colour, lit from above (the tool bar's and the editing buttons' icons).
engine::Image ComposeIcon(const std::vector<IconPart>& parts, int pixels);

// Gives fully clear pixels the colour of their visible neighbours, so that filtering a scaled sprite never pulls a
// dark fringe in from the clear background.
void BleedEdges(engine::Image& image, int passes = 4);

}  // namespace Korvane::Art::detail
