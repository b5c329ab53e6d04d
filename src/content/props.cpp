#include "content/props.h"
#include "content/art/art.h"
#include "content/audio/game_sounds.h"
#include "damage/impact_listener.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/templates.h"
#include <string_view>

namespace Korvane {

namespace {

// A family of impact sounds, or `fallback` when that family has no clips.
std::vector<engine::AudioClip> Sounds(std::string_view family, std::string_view fallback) {
    std::vector<engine::AudioClip> clips = GameSounds::Family(family);
    return clips.empty() ? GameSounds::Family(fallback) : clips;
}

engine::GameObject* Make(const std::string& name) {
    engine::GameObject* root = engine::Templates::Create(name);
    // Where a copy lands when it is placed at the template's own position (the start-up spawn).
    root->transform().SetPosition({name == "Crate" ? -6.0f : 6.0f, 4, 0});
    root->AddComponent<Prop>();
    auto* body = root->AddComponent<engine::RigidBody>();
    body->SetUseAutoMass(true);
    auto* sprite = root->AddComponent<engine::SpriteRenderer>();
    sprite->sortingOrder = 10;
    auto* sound = root->AddComponent<SoundOnCollision>();
    if (name == "Crate") {
        constexpr engine::Vector2 kSize{0.96f, 0.96f};
        sprite->sprite = Art::Crate(kSize);
        auto* box = root->AddComponent<engine::BoxCollider>();
        box->SetSize(kSize);
        box->SetDensity(12);   // a wooden crate about half a human's weight
        box->SetFriction(0.6f);
        sound->_collisionSounds = GameSounds::Family("impact_wood");
    } else if (name == "Ball") {
        constexpr float kDiameter = 0.92f;
        sprite->sprite = Art::Ball(kDiameter);
        auto* circle = root->AddComponent<engine::CircleCollider>();
        circle->SetRadius(kDiameter / 2);
        circle->SetDensity(0.8f);
        circle->SetBounciness(0.55f);
        sound->_collisionSounds = Sounds("impact_rubber", "impact_soft");
    } else {
        constexpr engine::Vector2 kSize{0.7f, 0.98f};
        sprite->sprite = Art::Barrel(kSize);
        auto* capsule = root->AddComponent<engine::CapsuleCollider>();
        capsule->SetSize(kSize);
        capsule->SetDensity(50);   // a full steel drum, some two and a half humans: heavy enough to crush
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

engine::GameObject* Props::Template(const std::string& name) {
    bool known = false;
    for (const std::string& n : Names()) known = known || n == name;
    if (!known) return nullptr;
    if (engine::GameObject* existing = engine::Templates::Find(name)) return existing;
    return Make(name);
}

}  // namespace Korvane
