/*
 * Provides the value types and scalar helpers for positions, colours, bounds and affine
 * transforms. The operators and most methods return new values; the compound assignments and
 * Encapsulate change the object in place. Matrix2D ties the vectors together: TRS builds a map,
 * the product chains maps, Inverse goes back, and RotationDegrees and SignedScale recover the
 * parts. Angles are passed in degrees, positive from the x axis towards the y axis, and turned
 * into radians for the trigonometric calls.
 */
#pragma once
// Small vector and matrix types for a side-on 2D world with a depth axis.
#include <cmath>
#include <cstdint>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison without tolerance, so results of different calculations may differ in the
    // last bits, and a NaN never equals itself.
    constexpr bool operator==(Vector2 o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(Vector2 o) const { return !(*this == o); }
    float magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const {
        float m = magnitude();
        // A vector of length 1e-5 or less becomes zero instead of being divided by almost nothing,
        // so the result is not always of unit length.
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y); }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    // Positive when b lies counterclockwise from a: (1, 0) and (0, 1) give 1, and swapping them
    // gives -1.
    static constexpr float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    // t is not clamped, unlike in Mathf::Lerp: 1.5 lands half the distance beyond b.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    // Signed angle in degrees from a to b, in (-180, 180].
    static float SignedAngle(Vector2 a, Vector2 b) {
        // The inputs need not be unit vectors, since their lengths scale both arguments alike: (1,
        // 0) to (0, 2) gives cross 2 and dot 0, so 90 degrees.
        return std::atan2(Cross(a, b), Dot(a, b)) * kRad2Deg;
    }
    static float Angle(Vector2 a, Vector2 b) { return std::fabs(SignedAngle(a, b)); }
    static Vector2 FromAngle(float degrees) {
        return {std::cos(degrees * kDeg2Rad), std::sin(degrees * kDeg2Rad)};
    }
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 right() { return {1, 0}; }
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(Vector2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    // Implicit, so a Vector3 passed where a Vector2 is expected silently loses its depth, and the
    // constructor above brings it back as 0.
    constexpr operator Vector2() const { return {x, y}; }
    constexpr Vector2 xy() const { return {x, y}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr bool operator==(Vector3 o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(Vector3 o) const { return !(*this == o); }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color& o) const { return !(*this == o); }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha is scaled along with the colour and nothing is clamped; WithAlpha can restore the
    // opacity afterwards.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // 0xRRGGBB or 0xRRGGBBAA written as hex, for content code.
    static constexpr Color Hex(uint32_t rgb, float alpha = 1) {
        // Each channel is one byte divided by 255: 0xff8000 gives r 1, g about 0.502 and b 0,
        // while alpha comes from the second argument.
        return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    // All four edges count as inside, so a point on the border shared by two rectangles is in
    // both. A negative width or height contains nothing.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

// Axis-aligned bounds in the world's x/y plane.
struct Bounds2 {
    // The default is a point at the origin, not an empty box: encapsulating (5, 5) in it gives (0,
    // 0) to (5, 5). To bound a set of points, start with both corners at the first one.
    Vector2 min{}, max{};
    constexpr Vector2 center() const { return (min + max) * 0.5f; }
    constexpr Vector2 size() const { return max - min; }
    constexpr Vector2 extents() const { return (max - min) * 0.5f; }
    constexpr bool Contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    // Touching counts: boxes spanning 0 to 1 and 1 to 2 on x overlap if their y ranges also meet.
    constexpr bool Overlaps(const Bounds2& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y;
    }
    void Encapsulate(Vector2 p) {
        if (p.x < min.x) min.x = p.x;
        if (p.y < min.y) min.y = p.y;
        if (p.x > max.x) max.x = p.x;
        if (p.y > max.y) max.y = p.y;
    }
    void Encapsulate(const Bounds2& b) { Encapsulate(b.min); Encapsulate(b.max); }
};

// A 2D affine map with a separate depth axis: x' = a·x + c·y + tx, y' = b·x + d·y + ty, z' = zs·z + tz.
struct Matrix2D {
    // (a, b) is where the x axis goes and (c, d) where the y axis goes; the defaults are the
    // identity.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, zs = 1, tz = 0;

    // Scales first, then rotates, then moves. With t (10, 0), 90 degrees and scale (2, 1), the
    // point (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
    static Matrix2D TRS(Vector3 t, float degrees, Vector3 s) {
        float r = degrees * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y, s.z, t.z};
    }
    // The right-hand map is applied first, so a parent's matrix goes on the left of its child's. A
    // child at tx 1 under a parent with a 2 and tx 5, unrotated, ends at 2 * 1 + 5 = 7.
    Matrix2D operator*(const Matrix2D& m) const {
        return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d,
                a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty, zs * m.zs, zs * m.tz + tz};
    }
    constexpr Vector2 MultiplyPoint(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vector3 MultiplyPoint(Vector3 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, zs * p.z + tz};
    }
    // Leaves out the translation, as directions and offsets need; positions go through
    // MultiplyPoint.
    constexpr Vector2 MultiplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The factor by which areas grow, negative when the map mirrors.
    constexpr float Determinant() const { return a * d - b * c; }
    // Whether the plane map can be undone. Depth plays no part: a zero depth scale (a flat stain, a child kept at
    // its size by its parent's rescale) still places, draws and clips in the plane like any other.
    bool Invertible() const {
        float det = Determinant();
        // For an even scale the limit is about 1e-6 per axis. The finite test also turns away maps
        // holding NaN or infinity in the plane part.
        return std::isfinite(det) && std::fabs(det) > 1e-12f;
    }
    // The inverse map; callers check Invertible() first (a zero plane scale has no inverse). Under a zero depth
    // scale every local depth lands on the same world depth, so the way back gives depth 0.
    Matrix2D Inverse() const {
        float det = Determinant(), id = 1.0f / det;
        // Written as a negated comparison so that a NaN depth scale also counts as flat.
        bool flat = !(std::fabs(zs) > 1e-12f);
        Matrix2D r{d * id, -b * id, -c * id, a * id, 0, 0, flat ? 0.0f : 1.0f / zs, flat ? 0.0f : -tz / zs};
        // The offset is undone through the already inverted axes, so these lines must follow the
        // construction of r. For a 2, d 4, tx 6 the inverse has a 0.5 and tx -3, which takes 10
        // back to 2.
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    Vector2 Translation() const { return {tx, ty}; }
    // Decomposition by the mirroring rules: the rotation is the angle of the up axis, the y scale its length, and
    // the x scale the x axis' length signed by the determinant.
    float RotationDegrees() const;
    // Only x can come back negative, so a y flip is not returned as it was given: scale (1, -1) at
    // 0 degrees reads as scale (-1, 1) with a rotation of 180, which is the same map.
    Vector2 SignedScale() const;
};

namespace Mathf {
// Expects lo <= hi. A NaN fails both comparisons and passes through unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends give 0 instead of a division by zero. Reversed ends work: from 10 to 0, the value 4
// gives 0.6.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
inline float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself prevents overshoot: from 0 to 10 in steps of 3 the values are 3,
    // 6, 9, 10. maxDelta must not be negative, or the value moves away.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// Wraps t into [0, length).
inline float Repeat(float t, float length) {
    // floor rounds down, so negative input wraps upwards too: -30 with length 360 gives 330. The
    // length must be positive.
    float r = t - std::floor(t / length) * length;
    // A tiny negative t can round to exactly length, which would break the half-open range.
    return r >= length ? 0.0f : r;
}
// Shortest signed difference from current to target in degrees, in [-180, 180).
inline float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it wraps to 340 and becomes
    // -20. Exactly half a turn gives -180.
    float delta = Repeat(target - current, 360.0f);
    if (delta >= 180.0f) delta -= 360.0f;
    return delta;
}
inline float NormalizeAngle(float degrees) { return Repeat(degrees, 360.0f); }
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
inline bool Approximately(float a, float b) {
    // The tolerance is relative above magnitude 8 and a fixed 8e-6 below it, so values near zero
    // can still match; around 1000 it is about 0.001.
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}
inline float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The curve 3t² - 2t³ is flat at both ends. from and to are the output values, not input edges
    // as in the shader function of this name: from 0 to 10 at t 0.25 gives 1.5625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
}  // namespace Mathf

}  // namespace engine
