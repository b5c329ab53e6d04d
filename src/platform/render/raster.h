#pragma once
// A pixel canvas for art generated at start-up. Shapes are described by signed distance (negative inside, in
// pixels), so their edges are anti-aliased and outlines, glows and bevel shading come from the same description.
// Coordinates: pixels, (0, 0) at the top-left of the picture, y down. Painting blends over what is there.
#include "platform/render/image.h"
#include "platform/scene/math.h"
#include <cstdint>
#include <vector>

namespace engine {

class Shape {
public:
    Shape();
    ~Shape();
    Shape(const Shape&);
    Shape(Shape&&) noexcept;
    Shape& operator=(const Shape&);
    Shape& operator=(Shape&&) noexcept;

    static Shape Circle(Vector2 center, float radius);
    static Shape Ellipse(Vector2 center, Vector2 radii, float degrees = 0);
    // A box given by its centre and half size, with rounded corners, turned by `degrees`.
    static Shape RoundedBox(Vector2 center, Vector2 halfSize, float cornerRadius, float degrees = 0);
    static Shape Capsule(Vector2 a, Vector2 b, float radius);
    // Any simple polygon (convex or not); the winding does not matter.
    static Shape Polygon(std::vector<Vector2> points);
    static Shape Ring(Vector2 center, float radius, float thickness);
    // A round-capped polyline of the given width.
    static Shape Stroke(std::vector<Vector2> points, float width, bool closed = false);
    // Wobbly blob: a circle whose radius varies with angle by the given harmonics (splats).
    static Shape Blob(Vector2 center, float radius, std::vector<float> harmonics, uint32_t seed);

    // Combinations.
    Shape Union(const Shape& o) const;
    Shape Subtract(const Shape& o) const;
    Shape Intersect(const Shape& o) const;
    Shape Grow(float pixels) const;      // positive grows, negative shrinks
    Shape Offset(Vector2 by) const;

    float Distance(Vector2 p) const;     // signed distance in pixels
    Bounds2 box() const;                 // a box containing the shape (outer edge + 1 pixel)

    struct Node;
private:
    void Add(Node n);
    std::vector<Node> _nodes;            // a small expression tree, evaluated back to front
    // A union of primitives, grown only at the end, is as far as its nearest primitive: Distance then skips the
    // primitives that lie too far to be the nearest (a splat is dozens of them).
    bool _union = true;
    bool _grown = false;
    int _depth = 0;                      // distances on the evaluation stack once every node has run
};

struct Paint {
    enum class Kind : uint8_t { Solid, Linear, Radial };
    Kind kind = Kind::Solid;
    Color a = Color::white(), b = Color::white();
    Vector2 p0{}, p1{};                  // linear: from p0 (colour a) to p1 (colour b); radial: centre p0, edge p1.x
    static Paint Solid(Color c) { Paint p; p.a = p.b = c; return p; }
    static Paint Linear(Vector2 from, Color a, Vector2 to, Color b);
    static Paint Radial(Vector2 center, float radius, Color inner, Color outer);
    Color At(Vector2 p) const;
};

enum class Blend : uint8_t { Over, Multiply, Add, Erase, Replace };

class Raster {
public:
    Raster(int width, int height, Color background = Color::clear());
    int width() const { return _image.width; }
    int height() const { return _image.height; }
    const Image& image() const { return _image; }
    Image& image() { return _image; }
    Image Take() { return std::move(_image); }

    void Clear(Color c);
    void Fill(const Shape& shape, const Paint& paint, Blend blend = Blend::Over);
    void Fill(const Shape& shape, Color c, Blend blend = Blend::Over) { Fill(shape, Paint::Solid(c), blend); }
    // A line of `width` pixels centred on the shape's edge.
    void Outline(const Shape& shape, float width, Color c, Blend blend = Blend::Over);
    // Darkens or lightens the inside near the edge, as if lit from `lightDir` (pixels, y down): a bevel of `depth`
    // pixels; strength 0..1.
    void Shade(const Shape& shape, Vector2 lightDir, float depth, float strength);
    // A soft halo outside the shape, fading over `radius` pixels.
    void Glow(const Shape& shape, float radius, Color c);
    // Multiplies the brightness of every pixel inside `mask` (or everywhere) by 1 ± amount × fractal noise.
    void Noise(float amount, float scale, uint32_t seed, const Shape* mask = nullptr);
    // Draws `src` at (x, y), blended over.
    void Draw(const Image& src, int x, int y);

    // Value noise in 0..1 (smooth, repeatable for a seed) and its fractal sum over `octaves`.
    static float ValueNoise(float x, float y, uint32_t seed);
    static float Fractal(float x, float y, uint32_t seed, int octaves = 4);

private:
    void Put(int x, int y, Color c, float coverage, Blend blend);
    Image _image;
};

}  // namespace engine
