#pragma once
// Small steps that building a template in code repeats: a child object at a local placement, a drawing from the
// item pictures, a body of a given mass, a box collider, impact sounds of a family; and finding a template of a
// family by its name.
#include "content/art/item_art.h"
#include "content/audio/game_sounds.h"
#include "damage/impact_listener.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/templates.h"
#include <string>
#include <vector>

namespace Korvane::TemplateParts {

inline engine::GameObject* Child(const char* name, engine::GameObject* parent, engine::Vector2 local, float rotation = 0) {
    engine::GameObject* go = engine::GameObject::Create(name, &parent->transform());
    go->transform().SetLocalPositionAndRotation({local.x, local.y, 0}, rotation);
    return go;
}

// The item picture of that name, drawn at `order` within the object's sorting group.
inline engine::SpriteRenderer* Picture(engine::GameObject* go, const char* name, int order) {
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = Art::ItemPicture(name);
    sprite->sortingOrder = order;
    return sprite;
}

inline engine::RigidBody* Body(engine::GameObject* go, float mass) {
    auto* body = go->AddComponent<engine::RigidBody>();
    body->SetMass(mass);
    return body;
}

inline engine::BoxCollider* Box(engine::GameObject* go, engine::Vector2 size, engine::Vector2 offset = {}) {
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetOffset(offset);
    return box;
}

// Knocks, clanks or thuds of `family` ("impact_metal") when it hits something.
inline void Sounds(engine::GameObject* go, const char* family) {
    go->AddComponent<SoundOnCollision>()->_collisionSounds = GameSounds::Family(family);
}

// The registered template `name` when it is one of a family's `names`; null for any other name.
inline engine::GameObject* FamilyTemplate(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (n == name) return engine::Templates::Find(name);
    return nullptr;
}

}  // namespace Korvane::TemplateParts
