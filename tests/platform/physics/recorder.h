/*
 * Logs collision and trigger callbacks by kind in one list, in arrival order, and broken joints in
 * another, for a test to query after stepping the physics.
 */
#pragma once
#include "physics_fixture.h"

namespace physics_test {

// Writes down the physics callbacks its object receives.
struct Recorder : Component {
    struct Event {
        std::string kind;
        Collision collision;
        // Set for trigger events as well, whose collision member stays default, so this is the
        // field that holds the other collider for either sort.
        Collider* other = nullptr;
    };
    std::vector<Event> events;
    bool recordStay = false;
    Vector2 velocityBeforeStep;   // the body's velocity when the step began
    std::vector<Joint*> broken;

    int Count(const std::string& kind) const {
        int n = 0;
        for (auto& e : events) n += e.kind == kind;
        return n;
    }
    // Returns null when no such event was recorded. The pointer refers into events, so a later
    // callback that grows the vector can leave it dangling.
    const Event* First(const std::string& kind) const {
        for (auto& e : events)
            if (e.kind == kind) return &e;
        return nullptr;
    }

    void FixedUpdate() override {
        if (RigidBody* rb = GetComponent<RigidBody>()) velocityBeforeStep = rb->velocity();
    }
    void OnCollisionEnter(const Collision& c) override { events.push_back({"enter", c, c.otherCollider}); }
    void OnCollisionStay(const Collision& c) override {
        if (recordStay) events.push_back({"stay", c, c.otherCollider});
    }
    void OnCollisionExit(const Collision& c) override { events.push_back({"exit", c, c.otherCollider}); }
    void OnTriggerEnter(Collider& other) override { events.push_back({"trigger enter", {}, &other}); }
    void OnTriggerExit(Collider& other) override { events.push_back({"trigger exit", {}, &other}); }
    void OnJointBreak(Joint& joint) override { broken.push_back(&joint); }
};


}  // namespace physics_test
