/*
 * Walks one template through its whole life without the shared fixture: build it, copy it into a
 * scene, run a frame, remove the copy. The template itself stays silent, while its copy logs each
 * lifecycle moment through the log pointer it was copied with.
 */
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/scene/time.h"
#include <gtest/gtest.h>

using namespace engine;

namespace {
// The callbacks use log without a null check, so it has to be set before the first of them runs.
// Setting it on the template is early enough, since no callback runs there.
struct Probe : Component {
    std::vector<std::string>* log = nullptr;
    Ref<Transform> other;
    void Awake() override { log->push_back(name() + ".Awake"); }
    void OnEnable() override { log->push_back(name() + ".OnEnable"); }
    void Start() override { log->push_back(name() + ".Start"); }
    void Update() override { log->push_back(name() + ".Update"); }
    void OnDisable() override { log->push_back(name() + ".OnDisable"); }
    void OnDestroy() override { log->push_back(name() + ".OnDestroy"); }
};
}  // namespace

TEST(SceneSmoke, CopyAndLifecycle) {
    Time::Reset();
    Scene scene("smoke");
    std::vector<std::string> log;
    GameObject* tpl = Templates::Create("Thing");
    GameObject* child = GameObject::Create("Child", &tpl->transform());
    auto* p = tpl->AddComponent<Probe>();
    p->log = &log;
    p->other = &child->transform();
    EXPECT_TRUE(log.empty());
    GameObject* copy = Instantiate(*tpl, Vector3{1, 2, 0}, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Thing(Clone)");
    auto* cp = copy->GetComponent<Probe>();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->other.get(), copy->transform().GetChild(0));
    // Awake and OnEnable run inside Instantiate; Start is not among them and waits for a frame.
    EXPECT_EQ((std::vector<std::string>{"Thing(Clone).Awake", "Thing(Clone).OnEnable"}), log);
    FrameLoop::RunFrame(1.0 / 60);
    EXPECT_EQ(log.back(), "Thing(Clone).Update");
    Ref<GameObject> ref(copy);
    Destroy(copy);
    EXPECT_FALSE(ref);
    FrameLoop::RunFrame(1.0 / 60);
    EXPECT_EQ(log.back(), "Thing(Clone).OnDestroy");
    // The template store is global, so it is emptied here to keep the template, whose probe points
    // to the local log, from outliving this test.
    Templates::Clear();
}
