/*
 * Moves and zooms the orthographic view, one step per frame. The public calls mostly record what
 * is wanted: Zoom fills a single tween, and the target calls edit a list of weights and blend
 * rates. Advance then plays the tween, updates the blends, drops finished targets and springs the
 * position toward TargetsMidPoint. The spring's velocity is kept between frames, so whatever
 * interrupts the following has to clear it. Sizes are written through SetSize, which holds the
 * lower limit.
 */
#include "platform/services/camera_follow.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Ref<CameraFollow>& TheInstance() {
    static Ref<CameraFollow> instance;
    return instance;
}

// A critically damped spring toward `target` (the view never overshoots the targets).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when smoothTime is 0 or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for any x from 0 up, so a long frame cannot
    // make the spring unstable. With smoothTime 0.15 and dt 0.015, x is 0.2 and decay about 0.819;
    // from rest at 0 toward 10 the first step lands near 0.17.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never past the target.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = 0;
    }
    return result;
}
}  // namespace

float Ease(EaseType type, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (type) {
        case EaseType::Linear: return t;
        case EaseType::EaseIn: return t * t * t;
        case EaseType::EaseOut: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        // Two cubic halves that meet at 0.5: t = 0.25 gives 0.0625 and t = 0.75 gives 0.9375.
        case EaseType::EaseInOut:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    }
    return t;
}

CameraFollow* CameraFollow::Instance() { return TheInstance().get(); }

void CameraFollow::Awake() {
    _camera = GetComponent<Camera>();
    if (!TheInstance()) TheInstance() = this;
}

void CameraFollow::OnDestroy() {
    // Only the registered controller clears the slot, so destroying a second one leaves the first
    // in place.
    if (TheInstance().get() == this) TheInstance() = nullptr;
}

// Looks the component up when the cached reference is empty, for example in a call made before
// Awake.
Camera* CameraFollow::camera() const {
    if (_camera) return _camera.get();
    return GetComponent<Camera>();
}

void CameraFollow::SetSize(float size) {
    if (Camera* c = camera()) c->orthographicSize = std::max(minimumOrthographicSize, size);
}

// Keeps the target list, so with targets present the next Advance starts pulling the view back
// toward them, from rest.
void CameraFollow::MoveCameraInstantlyToPosition(Vector2 position) {
    if (!position.IsFinite()) return;
    Vector3 p = transform().position();
    transform().SetPosition({position.x, position.y, p.z});
    _velocity = {};
}

float CameraFollow::zoomTarget() const {
    if (_zoom.active) return _zoom.to;
    const Camera* c = camera();
    return c ? c->orthographicSize : 0;
}

void CameraFollow::Zoom(float amount, float duration, EaseType ease) {
    Camera* c = camera();
    if (!c || !std::isfinite(amount)) return;
    // Built on zoomTarget(), so it must be read before _zoom is replaced. From size 5, a +2 zoom
    // heads for 7; a second +2 started halfway, at size 6, runs from 6 to 9 and not to 8.
    float target = std::max(minimumOrthographicSize, zoomTarget() + amount);
    if (!std::isfinite(duration) || duration <= 0) {
        // The running tween has to stop here, or the next Advance would overwrite the size just
        // set.
        _zoom.active = false;
        SetSize(target);
        return;
    }
    _zoom = {true, c->orthographicSize, target, 0, duration, ease};
}

void CameraFollow::AddCameraTarget(Transform* target, float horizontalWeight, float verticalWeight,
                                   float blendInDuration, Vector2 offset) {
    if (!target) return;
    auto weight = [](float w) { return std::isfinite(w) ? std::max(0.0f, w) : 0.0f; };
    bool blend = std::isfinite(blendInDuration) && blendInDuration > 0;
    for (Target& t : _targets)
        if (t.transform.get() == target) {
            t.horizontal = weight(horizontalWeight);
            t.vertical = weight(verticalWeight);
            t.offset = offset.IsFinite() ? offset : Vector2{};
            // The current blend is kept, so re-adding a target that is blending out brings it back
            // from where it is instead of from 0.
            t.blendRate = blend ? 1.0f / blendInDuration : 0;
            if (!blend) t.blend = 1;
            return;
        }
    Target t;
    t.transform = target;
    t.horizontal = weight(horizontalWeight);
    t.vertical = weight(verticalWeight);
    t.offset = offset.IsFinite() ? offset : Vector2{};
    t.blend = blend ? 0 : 1;
    t.blendRate = blend ? 1.0f / blendInDuration : 0;
    _targets.push_back(t);
}

void CameraFollow::RemoveCameraTarget(Transform* target, float blendOutDuration) {
    for (size_t i = 0; i < _targets.size(); ++i) {
        if (_targets[i].transform.get() != target) continue;
        // The target stays in the list and Advance erases it once its blend reaches 0. The rate is
        // for a full blend: over 2 seconds it is -0.5, so a target only half blended in is gone
        // after 1 second.
        if (std::isfinite(blendOutDuration) && blendOutDuration > 0)
            _targets[i].blendRate = -1.0f / blendOutDuration;
        else
            _targets.erase(_targets.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void CameraFollow::RemoveAllCameraTargets(float blendOutDuration) {
    if (std::isfinite(blendOutDuration) && blendOutDuration > 0) {
        for (Target& t : _targets) t.blendRate = -1.0f / blendOutDuration;
    } else {
        _targets.clear();
    }
}

size_t CameraFollow::targetCount() const {
    size_t n = 0;
    for (const Target& t : _targets) n += t.transform ? 1 : 0;
    return n;
}

bool CameraFollow::IsTarget(const Transform* target) const {
    for (const Target& t : _targets)
        if (t.transform && t.transform.get() == target) return true;
    return false;
}

// Each axis is averaged by itself, and only the ratio between weights matters: x = 0 with weight 1
// and x = 10 with weight 3 give 7.5. An axis whose weights sum to 0 keeps the view's own
// coordinate, which also avoids dividing by zero.
Vector2 CameraFollow::TargetsMidPoint() const {
    Vector2 own = transform().position();
    float sumH = 0, sumV = 0, x = 0, y = 0;
    for (const Target& t : _targets) {
        Transform* tr = t.transform.get();
        if (!tr) continue;
        Vector2 p = Vector2(tr->position()) + t.offset;
        float h = t.horizontal * t.blend, v = t.vertical * t.blend;
        x += p.x * h;
        y += p.y * v;
        sumH += h;
        sumV += v;
    }
    return {sumH > 0 ? x / sumH : own.x, sumV > 0 ? y / sumV : own.y};
}

// The cap keeps one long stall from running through a whole zoom or blend in a single step.
void CameraFollow::LateUpdate() { Advance(std::min(Time::unscaledDeltaTime(), Time::maximumDeltaTime)); }

void CameraFollow::Advance(float dt) {
    if (_zoom.active) {
        _zoom.elapsed += dt;
        // Ease clamps its input, so the frame that passes the duration lands on the end size.
        float k = Ease(_zoom.ease, _zoom.elapsed / _zoom.duration);
        SetSize(_zoom.from + (_zoom.to - _zoom.from) * k);
        if (_zoom.elapsed >= _zoom.duration) _zoom.active = false;
    }
    // Blend weights; drop targets that went away or finished blending out.
    for (Target& t : _targets) t.blend = std::clamp(t.blend + t.blendRate * dt, 0.0f, 1.0f);
    // The sign test protects targets that have just begun to blend in, whose blend may still be 0.
    // Erasing comes before the midpoint, so a target that finished blending out no longer counts
    // this frame.
    std::erase_if(_targets, [](const Target& t) { return !t.transform || (t.blendRate < 0 && t.blend <= 0); });
    if (_targets.empty()) {
        // Without this, the next target added would inherit speed left over from the old movement.
        _velocity = {};
        return;
    }
    Vector2 goal = TargetsMidPoint();
    Vector3 p = transform().position();
    float x = SmoothDamp(p.x, goal.x, _velocity.x, smoothTime, dt);
    float y = SmoothDamp(p.y, goal.y, _velocity.y, smoothTime, dt);
    if (x != p.x || y != p.y) transform().SetPosition({x, y, p.z});
}

}  // namespace engine
