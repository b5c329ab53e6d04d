// The engine's own test scene, "Demo": a ground, shapes falling onto it, a hanging line, a burst of particles that
// bounce on the ground, and a stain on a block that shows only inside the block's outline. It exercises drawing,
// physics, masks, lines and particles together.
#include "demo/demos.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/raster.h"
#include "platform/render/sorting_group.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace engine::demo {

namespace {

// Art is drawn once per process and shared by every load of the scene.
struct DemoArt {
    SpritePtr box, ball, capsule, ground, block, stain;
};

constexpr float kPpu = 128;  // pixels per world unit of the demo's art

SpritePtr MakeSprite(Image image, WrapMode wrap = WrapMode::Clamp) {
    return Sprite::Create(Texture::FromImage(image, FilterMode::Bilinear, wrap), {0.5f, 0.5f}, kPpu);
}

const DemoArt& Art() {
    static const DemoArt art = [] {
        DemoArt a;
        const Color outline = Color::Hex(0x2b2118);
        {
            Raster r(128, 128);
            Shape s = Shape::RoundedBox({64, 64}, {58, 58}, 12);
            r.Fill(s, Paint::Linear({0, 0}, Color::Hex(0xe8a25a), {0, 128}, Color::Hex(0xb86b2c)));
            r.Noise(0.08f, 10, 11, &s);
            r.Shade(s, {-1, -1}, 10, 0.35f);
            r.Outline(s, 5, outline);
            a.box = MakeSprite(r.Take());
        }
        {
            Raster r(128, 128);
            Shape s = Shape::Circle({64, 64}, 58);
            r.Fill(s, Paint::Radial({48, 44}, 80, Color::Hex(0x9fd6ff), Color::Hex(0x2f6fb0)));
            r.Outline(s, 5, outline);
            r.Fill(Shape::Circle({64, 64}, 8), outline);  // a hub, so rolling shows
            r.Fill(Shape::Capsule({64, 20}, {64, 44}, 5), Color::Hex(0xffffff, 0.8f));
            a.ball = MakeSprite(r.Take());
        }
        {
            Raster r(64, 160);
            Shape s = Shape::Capsule({32, 32}, {32, 128}, 28);
            r.Fill(s, Paint::Linear({0, 0}, Color::Hex(0x8fe08a), {64, 0}, Color::Hex(0x3d9a45)));
            r.Shade(s, {-1, -1}, 8, 0.3f);
            r.Outline(s, 4, outline);
            a.capsule = MakeSprite(r.Take());
        }
        {
            // One tile of ground, repeated along the floor: earth with a strip of grass on top.
            Raster r(256, 128, Color::Hex(0x6b4a2e));
            r.Noise(0.18f, 18, 5);
            r.Fill(Shape::Polygon({{0, 0}, {256, 0}, {256, 22}, {192, 28}, {128, 20}, {64, 30}, {0, 22}}),
                   Color::Hex(0x4f9a3a));
            r.Fill(Shape::Polygon({{0, 0}, {256, 0}, {256, 8}, {0, 8}}), Color::Hex(0x74c25a));
            a.ground = MakeSprite(r.Take(), WrapMode::Repeat);
        }
        {
            Raster r(256, 160);
            Shape s = Shape::RoundedBox({128, 80}, {122, 74}, 18);
            r.Fill(s, Paint::Linear({0, 0}, Color::Hex(0xd8d4cc), {0, 160}, Color::Hex(0x9a958c)));
            r.Noise(0.06f, 14, 3, &s);
            r.Outline(s, 5, outline);
            a.block = MakeSprite(r.Take());
        }
        {
            Raster r(160, 160);
            Shape s = Shape::Blob({80, 80}, 56, {0.18f, 0.12f, 0.08f, 0.05f}, 7);
            r.Fill(s, Color::Hex(0x8a0f12, 0.92f));
            r.Fill(Shape::Circle({30, 40}, 12), Color::Hex(0x8a0f12, 0.92f));
            r.Fill(Shape::Circle({136, 120}, 9), Color::Hex(0x8a0f12, 0.92f));
            a.stain = MakeSprite(r.Take());
        }
        return a;
    }();
    return art;
}

GameObject* Body(const char* name, const SpritePtr& sprite, Vector2 at, float degrees) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(Vector3(at, 0));
    go->transform().SetRotation(degrees);
    go->AddComponent<SpriteRenderer>()->sprite = sprite;
    go->AddComponent<RigidBody>();
    return go;
}

void BuildDemo(Scene&) {
    const DemoArt& art = Art();

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0.5f, -10});
    Camera* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 5;
    camera->backgroundColor = Color::Hex(0xa9cbe6);

    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0, -4.0f, 0});
    auto* groundSprite = ground->AddComponent<SpriteRenderer>();
    groundSprite->sprite = art.ground;
    groundSprite->drawMode = SpriteDrawMode::Tiled;
    groundSprite->SetSize({24, 1});
    ground->AddComponent<BoxCollider>()->SetSize({24, 1});

    // A stain on a block, clipped to the block's outline: the block's mask and the stain share its sorting group.
    GameObject* block = GameObject::Create("Block");
    block->transform().SetPosition({-1.5f, -2.75f, 0});
    block->AddComponent<SortingGroup>();
    block->AddComponent<SpriteRenderer>()->sprite = art.block;
    block->AddComponent<SpriteMask>()->SetSprite(art.block);
    block->AddComponent<BoxCollider>()->SetSize({2, 1.25f});
    GameObject* stain = GameObject::Create("Stain", &block->transform());
    stain->transform().SetLocalPosition({0.85f, 0.45f, 0});
    auto* stainSprite = stain->AddComponent<SpriteRenderer>();
    stainSprite->sprite = art.stain;
    stainSprite->sortingOrder = 1;
    stainSprite->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;

    // Shapes that fall onto the ground and the block.
    Body("Box", art.box, {-5.5f, 1.5f}, 20)->AddComponent<BoxCollider>()->SetSize({0.9f, 0.9f});
    Body("Box", art.box, {-1.2f, 2.5f}, -35)->AddComponent<BoxCollider>()->SetSize({0.9f, 0.9f});
    Body("Ball", art.ball, {2, 3}, 0)->AddComponent<CircleCollider>()->SetRadius(0.45f);
    Body("Ball", art.ball, {0.6f, 0.5f}, 0)->AddComponent<CircleCollider>()->SetRadius(0.45f);
    Body("Capsule", art.capsule, {6.5f, 2}, 60)->AddComponent<CapsuleCollider>()->SetSize({0.44f, 1.2f});

    // A rope hanging between two points.
    GameObject* line = GameObject::Create("Line");
    auto* rope = line->AddComponent<LineRenderer>();
    std::vector<Vector3> points;
    const int n = 24;
    for (int i = 0; i <= n; ++i) {
        float t = static_cast<float>(i) / n;
        float x = -8 + 5 * t;
        float y = 3.8f - 0.6f * t - 1.4f * 4 * t * (1 - t);
        points.push_back({x, y, 0});
    }
    rope->SetPositions(points);
    rope->SetWidth(0.16f, 0.06f);
    rope->numCapVertices = 4;
    rope->SetColors(Color::Hex(0x5a3a1e), Color::Hex(0xc08a4a));
    // Pegs that the rope hangs from.
    for (const Vector3& end : {points.front(), points.back()}) {
        GameObject* peg = GameObject::Create("Peg");
        peg->transform().SetPosition(end);
        peg->transform().SetLocalScale({0.3f, 0.3f, 1});
        auto* pegSprite = peg->AddComponent<SpriteRenderer>();
        pegSprite->sprite = art.ball;
        pegSprite->color = Color::Hex(0x8a8f99);
        pegSprite->sortingOrder = 2;
    }

    // One burst of drops thrown up; they fall back and bounce on the ground.
    GameObject* burst = GameObject::Create("Burst");
    burst->transform().SetPosition({4, -3.2f, 0});
    auto* emitter = burst->AddComponent<ParticleEmitter>();
    emitter->looping = false;
    emitter->duration = 1;
    emitter->rateOverTime = 0;
    emitter->bursts = {ParticleBurst{0, 90, 1, 0.01f, 1}};
    emitter->shape = EmitterShape::Cone;
    emitter->angle = 30;
    emitter->radius = 0.2f;
    emitter->startSpeed = {4, 8};
    emitter->startLifetime = {2.5f, 3.5f};
    emitter->startSize = {0.1f, 0.2f};
    emitter->startColor = {Color::Hex(0xd0121a), Color::Hex(0x7a0508)};
    emitter->gravityModifier = 1;
    emitter->maxParticles = 200;
    emitter->collisionEnabled = true;
    emitter->bounce = 0.35f;
    emitter->dampen = 0.1f;
    emitter->sortingOrder = 5;
}

}  // namespace

void RegisterUiDemo();

void RegisterDemos() {
    if (!Scene::HasBuilder(kDemoScene)) Scene::RegisterBuilder(kDemoScene, BuildDemo);
    RegisterUiDemo();
}

}  // namespace engine::demo
