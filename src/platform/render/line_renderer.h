#pragma once
// A polyline: points in world space (or in the object's local space), a width along the line (start/end widths or
// a width curve over the length, 0 at the start and 1 at the end, times widthMultiplier), an optional closed loop,
// and a colour gradient along the line. Corners are mitred (limited) and the ends may be rounded.
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/scene/curve.h"
#include <vector>

namespace engine {

// Colours along 0..1, linear between keys; held at the ends.
class Gradient {
public:
    Gradient() = default;
    Gradient(Color start, Color end) { SetKeys({{0, start}, {1, end}}); }
    struct Key {
        float time;
        Color color;
    };
    void SetKeys(std::vector<Key> keys);
    const std::vector<Key>& keys() const { return _keys; }
    Color Evaluate(float t) const;

private:
    std::vector<Key> _keys{{0, Color::white()}, {1, Color::white()}};
};

class LineRenderer : public Renderer {
public:
    LineRenderer() = default;

    bool useWorldSpace = true;
    bool loop = false;
    int numCapVertices = 0;     // 0: square-cut ends; n: round ends with n segments
    float widthMultiplier = 1;
    Gradient colorGradient;
    SpritePtr sprite;           // optional look stretched along the line; plain colour when null

    int positionCount() const { return static_cast<int>(_points.size()); }
    void SetPositionCount(int n);                 // new points start at the origin
    Vector3 GetPosition(int i) const;             // origin when out of range
    void SetPosition(int i, Vector3 p);           // ignored when out of range
    void SetPositions(const std::vector<Vector3>& points);
    const std::vector<Vector3>& positions() const { return _points; }

    // Width: startWidth / endWidth write a straight width curve; widthCurve can be any curve.
    float startWidth() const;
    float endWidth() const;
    void SetStartWidth(float w);
    void SetEndWidth(float w);
    void SetWidth(float start, float end);
    const AnimationCurve& widthCurve() const { return _width; }
    void SetWidthCurve(AnimationCurve curve) { _width = std::move(curve); }
    Color startColor() const { return colorGradient.Evaluate(0); }
    Color endColor() const { return colorGradient.Evaluate(1); }
    void SetColors(Color start, Color end) { colorGradient = Gradient(start, end); }

    Bounds2 bounds() const override;
    void Submit(DrawSink& sink) override;

private:
    std::vector<Vector3> _points;
    AnimationCurve _width = AnimationCurve::Constant(0.1f);
    // The points in the world (repeats dropped, closed when looping) and the length along the line at each; false
    // when there is no line to draw.
    bool GatherPoints(bool& closed);
    // Adds a point where a width or colour key falls between two points.
    void SplitAtKeys(float total);
    // The strip of quads along the points, and the round caps at both ends.
    void WriteStrip(Vertex* v, uint32_t* idx, int& k, Rect uv, bool closed, float total);
    void WriteCaps(Vertex* v, uint32_t* idx, int& k, Rect uv, int caps, float total);
    EngineState<std::vector<Vector2>> _scratch;   // world points and lengths, reused every frame
    EngineState<std::vector<float>> _lengths;
    EngineState<std::vector<float>> _keyTimes;          // width and colour keys inside the line
    EngineState<std::vector<Vector2>> _splitPoints;     // the points with those keys added
    EngineState<std::vector<float>> _splitLengths;
};

}  // namespace engine
