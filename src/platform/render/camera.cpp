/*
 * Keeps a process-wide list of living cameras and converts points between the world, the viewport
 * and target pixels for an orthographic view. Construction appends a camera to the list and
 * destruction takes it out again, using the index each camera stores. The view box comes from
 * orthographicSize and the aspect, and world-to-screen conversions and their inverses go through
 * viewport coordinates. Cameras without a target texture measure themselves against one shared
 * screen size.
 */
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/scene/game_object.h"
#include <cmath>

namespace engine {

namespace {
std::vector<Camera*>& Registry() {
    // Never destroyed: objects still alive at exit (templates, kept objects) leave this list as they go.
    static auto* cameras = new std::vector<Camera*>;
    return *cameras;
}
int g_screenW = 1280, g_screenH = 720;
}  // namespace

Camera::Camera() {
    _registryIndex = static_cast<uint32_t>(Registry().size());
    Registry().push_back(this);
}

// The copy gets a registry entry of its own. _registryIndex is deliberately not copied: with a
// shared index, destroying one camera would remove the other from the list.
Camera::Camera(const Camera& other)
    : Component(other),
      orthographicSize(other.orthographicSize),
      backgroundColor(other.backgroundColor),
      clearFlags(other.clearFlags),
      nearClipPlane(other.nearClipPlane),
      farClipPlane(other.farClipPlane),
      cullingMask(other.cullingMask),
      depth(other.depth),
      rect(other.rect),
      targetTexture(other.targetTexture),
      _aspect(other._aspect) {
    _registryIndex = static_cast<uint32_t>(Registry().size());
    Registry().push_back(this);
}

Camera::~Camera() {
    auto& r = Registry();
    // Constant-time removal: the last camera moves into the freed slot and learns its new index.
    // Destroying A in [A, B, C] leaves [C, B] with C at 0, so registry order is not creation
    // order.
    Camera* last = r.back();
    r[_registryIndex] = last;
    last->_registryIndex = _registryIndex;
    r.pop_back();
}

const std::vector<Camera*>& Camera::allCameras() { return Registry(); }

Camera* Camera::main() {
    // The first match in registry order wins, so with several tagged cameras the choice can change
    // after another camera is destroyed.
    for (Camera* c : Registry())
        if (c->isActiveAndEnabled() && !c->gameObject().isTemplate() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

void Camera::SetScreenSize(int width, int height) {
    // A size with a zero or negative side is ignored and the previous one stays in use.
    if (width > 0 && height > 0) {
        g_screenW = width;
        g_screenH = height;
    }
}
int Camera::screenWidth() { return g_screenW; }
int Camera::screenHeight() { return g_screenH; }

int Camera::pixelWidth() const {
    int tw = targetTexture ? targetTexture->width() : g_screenW;
    // At least one pixel, because aspect() and ScreenToViewportPoint divide by these sizes.
    return std::max(1, static_cast<int>(std::lround(rect.width * tw)));
}

int Camera::pixelHeight() const {
    int th = targetTexture ? targetTexture->height() : g_screenH;
    return std::max(1, static_cast<int>(std::lround(rect.height * th)));
}

float Camera::aspect() const {
    if (_aspect > 0) return _aspect;
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Bounds2 Camera::viewBounds() const {
    Vector3 p = transform().position();
    // At orthographicSize 5 on a 1280×720 screen the aspect is about 1.78, so the box is 10 units
    // high and about 17.8 wide.
    float hh = orthographicSize, hw = orthographicSize * aspect();
    return {{p.x - hw, p.y - hh}, {p.x + hw, p.y + hh}};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Bounds2 v = viewBounds();
    Vector2 s = v.size();
    float z = world.z - transform().position().z;
    // A view without extent along an axis yields 0 there instead of dividing by zero.
    return {s.x != 0 ? (world.x - v.min.x) / s.x : 0, s.y != 0 ? (world.y - v.min.y) / s.y : 0, z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    Bounds2 v = viewBounds();
    Vector2 s = v.size();
    return {v.min.x + viewport.x * s.x, v.min.y + viewport.y * s.y, transform().position().z + viewport.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    int tw = targetTexture ? targetTexture->width() : g_screenW;
    int th = targetTexture ? targetTexture->height() : g_screenH;
    return {rect.x * tw + viewport.x * pixelWidth(), rect.y * th + viewport.y * pixelHeight(), viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    int tw = targetTexture ? targetTexture->width() : g_screenW;
    int th = targetTexture ? targetTexture->height() : g_screenH;
    // Uses the same offset and rounded pixel size as ViewportToScreenPoint, so the two undo each
    // other.
    return {(screen.x - rect.x * tw) / pixelWidth(), (screen.y - rect.y * th) / pixelHeight(), screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

bool Camera::Render() { return RenderSystem::RenderCamera(*this); }

}  // namespace engine
