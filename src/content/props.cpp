#include "content/props.h"
#include "content/audio/game_sounds.h"
#include "damage/impact_listener.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/raster.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/templates.h"

namespace Korvane {

using namespace engine;

namespace {

constexpr float kPixelsPerUnit = 128;
const Color kOutline = Color::Hex(0x2b2118);

SpritePtr ToSprite(Image image) {
    return Sprite::Create(Texture::FromImage(image, FilterMode::Bilinear, WrapMode::Clamp), {0.5f, 0.5f},
                          kPixelsPerUnit);
}

// A wooden crate: planks framed by a darker border and crossed by a brace.
SpritePtr CrateArt() {
    Raster r(128, 128);
    Shape body = Shape::RoundedBox({64, 64}, {60, 60}, 6);
    r.Fill(body, Paint::Linear({0, 0}, Color::Hex(0xd39b5b), {0, 128}, Color::Hex(0xa8703a)));
    r.Noise(0.10f, 6, 21, &body);
    for (float y : {43.0f, 85.0f}) r.Fill(Shape::RoundedBox({64, y}, {50, 1.5f}, 1), Color::Hex(0x7a4a22, 0.7f));
    Shape frame = Shape::RoundedBox({64, 64}, {60, 60}, 6).Subtract(Shape::RoundedBox({64, 64}, {46, 46}, 3));
    r.Fill(frame, Color::Hex(0x8c5a2b));
    r.Fill(Shape::Stroke({{22, 106}, {106, 22}}, 14), Color::Hex(0x8c5a2b));
    r.Shade(body, {-1, -1}, 8, 0.35f);
    for (Vector2 nail : {Vector2{14, 14}, {114, 14}, {14, 114}, {114, 114}})
        r.Fill(Shape::Circle(nail, 3.5f), Color::Hex(0x4a3b30));
    r.Outline(body, 5, kOutline);
    return ToSprite(r.Take());
}

// A red and white rubber ball with a highlight.
SpritePtr BallArt() {
    Raster r(128, 128);
    Shape ball = Shape::Circle({64, 64}, 59);
    r.Fill(ball, Paint::Radial({46, 42}, 90, Color::Hex(0xff7a6e), Color::Hex(0xc42b2b)));
    Shape band = Shape::Ellipse({64, 64}, {62, 16}, -25).Intersect(ball);
    r.Fill(band, Color::Hex(0xf6f1e8));
    r.Shade(ball, {-1, -1}, 12, 0.3f);
    r.Fill(Shape::Ellipse({42, 36}, {14, 8}, -35), Color::Hex(0xffffff, 0.55f));
    r.Outline(ball, 5, kOutline);
    return ToSprite(r.Take());
}

// A blue steel drum with ribs and a rim.
SpritePtr BarrelArt() {
    Raster r(96, 128);
    Shape drum = Shape::RoundedBox({48, 64}, {44, 60}, 10);
    r.Fill(drum, Paint::Linear({0, 0}, Color::Hex(0x7fb0d8), {96, 0}, Color::Hex(0x2c5d8c)));
    for (float y : {34.0f, 64.0f, 94.0f}) r.Fill(Shape::RoundedBox({48, y}, {44, 4}, 2), Color::Hex(0x1f4368, 0.8f));
    r.Fill(Shape::RoundedBox({30, 64}, {5, 52}, 4), Color::Hex(0xffffff, 0.25f));
    r.Noise(0.05f, 8, 33, &drum);
    r.Outline(drum, 5, kOutline);
    return ToSprite(r.Take());
}

GameObject* Make(const std::string& name) {
    GameObject* root = Templates::Create(name);
    // Where a copy lands when it is placed at the template's own position (the start-up spawn).
    root->transform().SetPosition({name == "Crate" ? -6.0f : 6.0f, 4, 0});
    root->AddComponent<Prop>();
    auto* body = root->AddComponent<RigidBody>();
    body->SetUseAutoMass(true);
    auto* sprite = root->AddComponent<SpriteRenderer>();
    sprite->sortingOrder = 10;
    auto* sound = root->AddComponent<SoundOnCollision>();
    if (name == "Crate") {
        sprite->sprite = CrateArt();
        auto* box = root->AddComponent<BoxCollider>();
        box->SetSize({0.96f, 0.96f});
        box->SetDensity(1.2f);
        box->SetFriction(0.6f);
        sound->_collisionSounds = GameSounds::Family("impact_wood");
    } else if (name == "Ball") {
        sprite->sprite = BallArt();
        auto* circle = root->AddComponent<CircleCollider>();
        circle->SetRadius(0.46f);
        circle->SetDensity(0.8f);
        circle->SetBounciness(0.55f);
        sound->_collisionSounds = GameSounds::Family("impact_soft");
    } else {
        sprite->sprite = BarrelArt();
        auto* capsule = root->AddComponent<CapsuleCollider>();
        capsule->SetSize({0.7f, 0.98f});
        capsule->SetDensity(2.5f);
        capsule->SetFriction(0.5f);
        sound->_collisionSounds = GameSounds::Family("impact_metal");
    }
    return root;
}

}  // namespace

const std::vector<std::string>& Props::Names() {
    static const std::vector<std::string> names = {"Crate", "Ball", "Barrel"};
    return names;
}

GameObject* Props::Template(const std::string& name) {
    bool known = false;
    for (const std::string& n : Names()) known = known || n == name;
    if (!known) return nullptr;
    if (GameObject* existing = Templates::Find(name)) return existing;
    return Make(name);
}

}  // namespace Korvane
