#pragma once
// A fresh running scene over a fresh physics world, stepped one physics step per frame, and builders for the few
// bodies the physics tests need.
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

struct PhysicsFixture {
    PhysicsFixture() {
        Time::Reset();
        Routines::Clear();
        Physics::ResetWorld();
        Scene::SetActive(&scene);
    }
    ~PhysicsFixture() {
        scene.Clear();
        Templates::Clear();
        Routines::Clear();
        Scene::SetActive(nullptr);
        Physics::ResetWorld();
        Time::Reset();
    }
    // One frame of exactly one physics step.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) FrameLoop::RunFrame(Time::fixedDeltaTime());
    }

    // Static scenery: a box collider without a body.
    GameObject* Ground(Vector2 center = {0, 0}, Vector2 size = {20, 1}, const char* name = "Ground") {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(Vector3(center, 0));
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }
    // A dynamic box body.
    RigidBody* Box(Vector2 center, Vector2 size = {1, 1}, float degrees = 0, const char* name = "Box",
                   Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform().SetPosition(Vector3(center, 0));
        go->transform().SetRotation(degrees);
        auto* rb = go->AddComponent<RigidBody>();
        go->AddComponent<BoxCollider>()->SetSize(size);
        return rb;
    }
    RigidBody* Ball(Vector2 center, float radius = 0.5f, const char* name = "Ball") {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(Vector3(center, 0));
        auto* rb = go->AddComponent<RigidBody>();
        go->AddComponent<CircleCollider>()->SetRadius(radius);
        return rb;
    }

    Scene scene{"physics"};
};

inline Vector2 Pos(const Component* c) { return Vector2(c->transform().position()); }
inline Vector2 Pos(const GameObject* go) { return Vector2(go->transform().position()); }

// Where a joint's anchor and connected anchor are in the world now.
inline Vector2 AnchorWorld(const Joint& j) { return Vector2(j.transform().TransformPoint(Vector3(j.anchor(), 0))); }
inline Vector2 ConnectedAnchorWorld(const Joint& j) {
    RigidBody* body = j.connectedBody().get();
    return body ? Vector2(body->transform().TransformPoint(Vector3(j.connectedAnchor(), 0))) : j.connectedAnchor();
}

}  // namespace physics_test
