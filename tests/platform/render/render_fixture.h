#pragma once
// A headless render device shared by the whole test program, a fresh scene per test, and helpers that place
// cameras, targets and plain-coloured sprites and read pixels back.
#include "platform/render/camera.h"
#include "platform/render/render_device.h"
#include "platform/render/render_system.h"
#include "platform/render/render_target.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace render_test {

using namespace engine;

inline RenderDevice* SharedDevice() {
    static std::string error;
    static std::unique_ptr<RenderDevice> device = RenderDevice::CreateHeadless(320, 180, &error);
    if (!device) ADD_FAILURE() << "no headless GL device: " << error;
    return device.get();
}

struct RenderFixture {
    RenderFixture() {
        device = SharedDevice();
        Time::Reset();
        Scene::SetActive(&scene);
    }
    ~RenderFixture() {
        scene.Clear();
        Templates::Clear();
        Scene::SetActive(nullptr);
        Time::Reset();
    }
    // An orthographic camera at (x, y, -10) drawing into a new target of w × h pixels.
    Camera* MakeCamera(Vector2 at, float size, int w, int h, Color background = Color::black()) {
        GameObject* go = GameObject::Create("Camera");
        go->transform().SetPosition({at.x, at.y, -10});
        Camera* cam = go->AddComponent<Camera>();
        cam->orthographicSize = size;
        cam->backgroundColor = background;
        cam->targetTexture = RenderTarget::Create(w, h);
        return cam;
    }
    Image Draw(Camera* cam) {
        Image img;
        std::string error;
        EXPECT_TRUE(cam->Render());
        EXPECT_TRUE(cam->targetTexture->ReadPixels(img, &error)) << error;
        return img;
    }
    RenderDevice* device = nullptr;
    Scene scene{"render test"};
};

// A sprite of one plain colour, `w` × `h` world units at 8 pixels per unit, pivot in the centre.
inline SpritePtr PlainSprite(Color c, float w = 1, float h = 1, Vector2 pivot = {0.5f, 0.5f}) {
    Image img(static_cast<int>(w * 8), static_cast<int>(h * 8));
    img.Fill(c);
    return Sprite::Create(Texture::FromImage(img, FilterMode::Point), pivot, 8);
}

inline SpriteRenderer* AddSprite(const std::string& name, Vector3 at, const SpritePtr& sprite, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetPosition(at);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    return r;
}

// Pixel (x, y) with y from the top of the picture, as bytes.
struct Px {
    int r, g, b, a;
};
inline Px PixelAt(const Image& img, int x, int y) {
    const uint8_t* p = img.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}
inline bool Near(Px p, Color c, int tol = 3) {
    auto b = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
    return std::abs(p.r - b(c.r)) <= tol && std::abs(p.g - b(c.g)) <= tol && std::abs(p.b - b(c.b)) <= tol;
}
inline std::string Describe(Px p) {
    return fmt::format("({}, {}, {}, {})", p.r, p.g, p.b, p.a);
}

}  // namespace render_test
