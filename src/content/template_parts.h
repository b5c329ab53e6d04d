#pragma once
// Small steps that building a template in code repeats: a child object at a local placement, a drawing (one from
// the item pictures, or any sprite), a body of a given mass, a box collider, impact sounds of a family; and making
// a template once, and finding one of a family by its name.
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

// `sprite` drawn at `order` (within the object's sorting group, when it has one).
inline engine::SpriteRenderer* Drawing(engine::GameObject* go, engine::SpritePtr sprite, int order = 0) {
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = std::move(sprite);
    renderer->sortingOrder = order;
    return renderer;
}

// The item picture of that name, drawn at `order` within the object's sorting group.
inline engine::SpriteRenderer* Picture(engine::GameObject* go, const char* name, int order) {
    return Drawing(go, Art::ItemPicture(name), order);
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

// The template `name`, made by `make` the first time it is asked for.
inline engine::GameObject* Registered(const char* name, engine::GameObject* (*make)()) {
    if (engine::GameObject* existing = engine::Templates::Find(name)) return existing;
    return make();
}

// The registered template `name` when it is one of a family's `names`; null for any other name.
inline engine::GameObject* FamilyTemplate(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (n == name) return engine::Templates::Find(name);
    return nullptr;
}

}  // namespace Korvane::TemplateParts
