#include "platform/scene/math.h"

namespace engine {

float Matrix2D::RotationDegrees() const {
    // up = M·(0, 1) = (c, d); θ = atan2(-up.x, up.y). A collapsed up axis falls back to the x axis.
    float deg;
    if (c * c + d * d > 1e-20f) {
        deg = std::atan2(-c, d) * kRad2Deg;
    } else {
        float sign = Determinant() < 0 ? -1.0f : 1.0f;
        deg = std::atan2(sign * b, sign * a) * kRad2Deg;
        if (a == 0 && b == 0) deg = 0;
    }
    return Mathf::NormalizeAngle(deg);
}

Vector2 Matrix2D::SignedScale() const {
    float sx = std::sqrt(a * a + b * b), sy = std::sqrt(c * c + d * d);
    if (Determinant() < 0) sx = -sx;
    return {sx, sy};
}

}  // namespace engine
