#pragma once
// A headless scene with humans and hand-held items: the human scene plus a plain item made on the spot (a stick
// with a grip at one end, like a knife), and helpers to put an item into a human's hand as a pickup would.
#include "creatures/handheld.h"
#include "creatures/human_scene.h"
#include "items/item.h"
#include "items/projectile.h"
#include "items/weapon.h"
#include "platform/scene/templates.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sorting_group.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"

namespace Korvane::testing {

struct ItemScene : HumanScene {
    explicit ItemScene(bool withFloor = true) : HumanScene(withFloor) { ResetControl(); }
    ~ItemScene() { ResetControl(); }

    static void ResetControl() {
        CreatureControl::CreatureUnderControl = nullptr;
        CreatureControl::IsReadyToTakeAnItem = false;
        CreatureControl::ItemControls = nullptr;
        CreatureControl::OnItemTaken = nullptr;
        Item::ThrowFromHand = nullptr;
    }

    // A stick `length` long along its x axis, its grip near the left end.
    template <class T = Item>
    T* AddItem(engine::Vector2 at, float length = 0.6f, const char* name = "Stick") {
        engine::GameObject* root = engine::GameObject::Create(name);
        root->transform().SetPosition(engine::Vector3(at, 0));
        root->SetTag("Item");
        auto* body = root->AddComponent<engine::RigidBody>();
        body->SetMass(0.3f);
        root->AddComponent<engine::BoxCollider>()->SetSize({length, 0.06f});
        root->AddComponent<engine::SortingGroup>()->sortingOrder = 20;
        auto* grip = engine::GameObject::Create("HoldPoint", &root->transform());
        grip->transform().SetLocalPosition({-length / 2 + 0.05f, 0, 0});
        auto* back = engine::GameObject::Create("BackHandPoint", &root->transform());
        back->transform().SetLocalPosition({-length / 2 + 0.05f, 0, 0});
        auto* front = engine::GameObject::Create("FrontHandPoint", &root->transform());
        front->transform().SetLocalPosition({0.1f, 0, 0});
        // The aiming joint pulls the grip: the hand can reach wherever the aim wants the item held.
        auto* tip = engine::GameObject::Create("TargetJointPoint", &root->transform());
        tip->transform().SetLocalPosition({-length / 2 + 0.1f, 0, 0});
        auto* art = engine::GameObject::Create("Art", &root->transform());
        art->AddComponent<engine::SpriteRenderer>();
        // The item's own moments run when it is added, with its grip points already in place.
        T* item = root->AddComponent<T>();
        item->HoldPoint = &grip->transform();
        item->BackHandPoint = &back->transform();
        item->FrontHandPoint = &front->transform();
        item->TargetJointPoint = &tip->transform();
        return item;
    }

    // A bullet: a light ball that a gun's impulse of 0.1 sends off at 50 units a second.
    static engine::GameObject* BulletTemplate() {
        if (engine::GameObject* found = engine::Templates::Find("Test Bullet")) return found;
        engine::GameObject* bullet = engine::Templates::Create("Test Bullet");
        bullet->AddComponent<engine::RigidBody>()->SetMass(0.002f);
        bullet->AddComponent<engine::CircleCollider>()->SetRadius(0.02f);
        auto* p = bullet->AddComponent<Projectile>();
        p->_pushForce = 1;
        p->_pushForceRandomOffset = 0.5f;
        return bullet;
    }

    // A gun 0.6 long pointing along its x axis, its muzzle at the right end; one bullet a shot, no spread.
    Weapon* AddGun(engine::Vector2 at, const char* name = "Gun") {
        Weapon* gun = AddItem<Weapon>(at, 0.6f, name);
        gun->IsFirearm = true;
        auto* muzzle = engine::GameObject::Create("Muzzle", &gun->transform());
        muzzle->transform().SetLocalPosition({0.35f, 0, 0});
        gun->_spawnPoint = &muzzle->transform();
        gun->_projectile = BulletTemplate();
        gun->ProjectilesToShoot = 1;
        return gun;
    }

    // Every projectile flying now.
    std::vector<Projectile*> Projectiles() {
        std::vector<Projectile*> out;
        for (Projectile* p : scene().FindObjectsOfType<Projectile>())
            if (!p->spent()) out.push_back(p);
        return out;
    }

    // The hand of a human's front or back arm.
    static Hand* HandOf(Human* h, bool front = true) {
        return Part(h, front ? "HandFront" : "HandBack")->GetComponent<Hand>();
    }

    // A human standing at `at` (spawned and one frame on), controlled by the player.
    Human* ControlledHuman(engine::Vector2 at = {0, 0}) {
        Human* h = Spawn(at);
        Frames();
        CreatureControl::CreatureUnderControl = h;
        return h;
    }

    // A human standing at `at`, controlled by the player, holding `item` in its front hand.
    Human* HolderOf(Handheld* item, engine::Vector2 at = {0, 0}) {
        Human* h = ControlledHuman(at);
        HandOf(h)->Pickup(item);
        return h;
    }
};

}  // namespace Korvane::testing
