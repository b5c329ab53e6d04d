#pragma once
// An orthographic camera looking along +z from its object's position (the main camera stands at z = −10). It draws
// the renderers whose object layer is in cullingMask into its target (the screen when targetTexture is null), after
// clearing it as clearFlags says. Cameras draw in ascending depth; screen cameras after all target cameras. z never
// culls, so nearClipPlane / farClipPlane are kept for callers but do not hide anything.
//
// Screen and viewport points: screen x, y in the target's pixels with (0, 0) at the bottom-left corner; viewport
// 0..1 over the camera's rect. World points keep z: ScreenToWorldPoint puts the result at the camera's z plus the
// given z, so a pointer at z 0 reads z = −10 under the main camera.
#include "platform/render/render_target.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include <cstdint>
#include <vector>

namespace engine {

enum class CameraClearFlags : uint8_t { SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    Camera();
    Camera(const Camera& other);
    ~Camera() override;

    float orthographicSize = 5;          // half the height of the view in world units
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    uint32_t cullingMask = 0xffffffffu;  // layer mask
    float depth = 0;                     // draw order among cameras
    Rect rect{0, 0, 1, 1};               // normalised viewport on the target
    RenderTargetPtr targetTexture;       // null: the screen

    // Width / height of the view; follows the target unless set.
    float aspect() const;
    void SetAspect(float a) { _aspect = a; }
    void ResetAspect() { _aspect = 0; }
    int pixelWidth() const;              // viewport size in target pixels
    int pixelHeight() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Bounds2 viewBounds() const;          // the world box it sees

    // Draws this camera now into its target (outside the frame's drawing too: previews, screenshots). False when
    // no render device exists.
    bool Render();

    // The enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();   // every camera alive, active or not
    // The size of the screen the render system draws into (the device's drawable size); 1280×720 without a device.
    static void SetScreenSize(int width, int height);
    static int screenWidth();
    static int screenHeight();

private:
    float _aspect = 0;
    uint32_t _registryIndex = 0;
};

}  // namespace engine
