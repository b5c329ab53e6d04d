#include "platform/render/camera.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/game_object.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/services/camera_follow.h"
#include <gtest/gtest.h>

using namespace engine;

namespace {
struct ViewFixture {
    ViewFixture() {
        Time::Reset();
        Routines::Clear();
        Scene::SetActive(&scene);
        GameObject* go = GameObject::Create("Main Camera");
        go->transform().SetPosition({0, 0, -10});
        camera = go->AddComponent<Camera>();
        camera->orthographicSize = 5;
        follow = go->AddComponent<CameraFollow>();
    }
    ~ViewFixture() {
        scene.Clear();
        Routines::Clear();
        Scene::SetActive(nullptr);
        Time::Reset();
    }
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) FrameLoop::RunFrame(dt);
    }
    Transform* Target(const char* name, Vector2 at) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition({at.x, at.y, 0});
        return &go->transform();
    }
    Vector3 view() const { return follow->transform().position(); }
    Scene scene{"camera test"};
    Camera* camera = nullptr;
    CameraFollow* follow = nullptr;
};
}  // namespace

TEST(CameraFollow, ReachesTheWeightedCentreOfItsTargets) {
    struct Case { const char* name; float wh0, wv0, wh1, wv1; Vector2 centre; };
    // Targets at (0, 0) and (10, 4).
    for (auto c : {Case{"equal weights", 1, 1, 1, 1, {5, 2}}, Case{"three to one", 3, 3, 1, 1, {2.5f, 1}},
                   Case{"only the second counts across", 0, 1, 1, 1, {10, 2}},
                   Case{"no vertical weight at all keeps the height", 1, 0, 1, 0, {5, 0}}}) {
        ViewFixture fx;
        fx.follow->MoveCameraInstantlyToPosition({-20, 7});
        fx.follow->AddCameraTarget(fx.Target("a", {0, 0}), c.wh0, c.wv0);
        fx.follow->AddCameraTarget(fx.Target("b", {10, 4}), c.wh1, c.wv1);
        Vector2 expected = c.centre;
        if (c.wv0 + c.wv1 == 0) expected.y = 7;  // nothing pulls vertically: the view keeps its height
        EXPECT_NEAR(fx.follow->TargetsMidPoint().x, expected.x, 1e-4) << c.name;
        EXPECT_NEAR(fx.follow->TargetsMidPoint().y, expected.y, 1e-4) << c.name;
        fx.Frames(10);
        Vector3 early = fx.view();
        EXPECT_GT(early.x, -20) << c.name << ": moving";
        EXPECT_LT(early.x, expected.x - 0.5f) << c.name << ": smoothly, not at once";
        fx.Frames(120);
        EXPECT_NEAR(fx.view().x, expected.x, 0.01) << c.name;
        EXPECT_NEAR(fx.view().y, expected.y, 0.01) << c.name;
        EXPECT_FLOAT_EQ(fx.view().z, -10) << c.name << ": depth kept";
    }
}

TEST(CameraFollow, FollowsWhileThePlayIsPausedAndDropsTargetsThatGo) {
    ViewFixture fx;
    Time::SetTimeScale(0);
    Transform* a = fx.Target("a", {4, 0});
    Transform* b = fx.Target("b", {-4, 0});
    fx.follow->AddCameraTarget(a);
    fx.follow->AddCameraTarget(b);
    fx.follow->AddCameraTarget(a, 1, 1);  // again: still one entry
    EXPECT_EQ(fx.follow->targetCount(), 2u);
    fx.Frames(120);
    EXPECT_NEAR(fx.view().x, 0, 0.01);
    Destroy(&b->gameObject());
    fx.Frames(120);
    EXPECT_NEAR(fx.view().x, 4, 0.01) << "a removed object stops counting";
    EXPECT_EQ(fx.follow->targetCount(), 1u);

    fx.follow->RemoveCameraTarget(a);
    EXPECT_FALSE(fx.follow->IsTarget(a));
    fx.follow->MoveCameraInstantlyToPosition({-3, 2});
    fx.Frames(30);
    EXPECT_FLOAT_EQ(fx.view().x, -3) << "no target: the view stays where it was put";
    EXPECT_FLOAT_EQ(fx.view().y, 2);
}

TEST(CameraFollow, BlendingInAndOutEasesATargetsPull) {
    ViewFixture fx;
    Transform* a = fx.Target("a", {0, 0});
    Transform* b = fx.Target("b", {10, 0});
    fx.follow->AddCameraTarget(a);
    fx.follow->AddCameraTarget(b, 1, 1, 1.0f);  // blends in over a second
    EXPECT_NEAR(fx.follow->TargetsMidPoint().x, 0, 1e-4) << "a blending target starts at no weight";
    fx.Frames(30);
    EXPECT_NEAR(fx.follow->TargetsMidPoint().x, 10 * 0.5f / 1.5f, 0.1) << "half blended in";
    fx.Frames(60);
    EXPECT_NEAR(fx.follow->TargetsMidPoint().x, 5, 1e-3);
    fx.follow->RemoveAllCameraTargets(0.5f);
    EXPECT_EQ(fx.follow->targetCount(), 2u) << "blending out, still counted";
    fx.Frames(40);
    EXPECT_EQ(fx.follow->targetCount(), 0u);
    fx.follow->AddCameraTarget(a);
    fx.follow->RemoveAllCameraTargets();
    EXPECT_EQ(fx.follow->targetCount(), 0u) << "no blend-out time: gone at once";
}

TEST(CameraFollow, ZoomsByStepsWithEasingAndAtOnceForNoDuration) {
    ViewFixture fx;
    EXPECT_EQ(CameraFollow::Instance(), fx.follow);
    fx.follow->Zoom(2, 0, EaseType::EaseInOut);
    EXPECT_FLOAT_EQ(fx.camera->orthographicSize, 7) << "a duration of 0 applies inside the call";
    fx.follow->Zoom(-100, 0);
    EXPECT_FLOAT_EQ(fx.camera->orthographicSize, fx.follow->minimumOrthographicSize) << "never zero or less";

    fx.camera->orthographicSize = 5;
    fx.follow->Zoom(4, 1.0f, EaseType::EaseInOut);
    EXPECT_FLOAT_EQ(fx.camera->orthographicSize, 5) << "a timed zoom starts from where it is";
    Time::SetTimeScale(0);  // zooming runs in real time
    fx.Frames(15);
    float quarter = fx.camera->orthographicSize;
    EXPECT_GT(quarter, 5);
    EXPECT_LT(quarter, 5 + 4 * 0.25f) << "ease-in-out is slow at the start";
    fx.Frames(15);
    EXPECT_NEAR(fx.camera->orthographicSize, 7, 0.05) << "half way at half time";
    fx.follow->Zoom(1, 0.5f, EaseType::Linear);
    EXPECT_FLOAT_EQ(fx.follow->zoomTarget(), 10) << "a second step adds to the first one's end";
    fx.Frames(40);
    EXPECT_FALSE(fx.follow->isZooming());
    EXPECT_FLOAT_EQ(fx.camera->orthographicSize, 10);
}

TEST(Ease, CurvesRunFromZeroToOne) {
    for (EaseType e : {EaseType::Linear, EaseType::EaseIn, EaseType::EaseOut, EaseType::EaseInOut}) {
        EXPECT_FLOAT_EQ(Ease(e, 0), 0);
        EXPECT_FLOAT_EQ(Ease(e, 1), 1);
        EXPECT_FLOAT_EQ(Ease(e, -3), 0);
        EXPECT_FLOAT_EQ(Ease(e, 7), 1);
        float previous = 0;
        for (int i = 1; i <= 20; ++i) {
            float v = Ease(e, i / 20.0f);
            EXPECT_GE(v, previous) << "never moves backwards";
            previous = v;
        }
    }
    EXPECT_FLOAT_EQ(Ease(EaseType::EaseInOut, 0.5f), 0.5f);
    EXPECT_LT(Ease(EaseType::EaseIn, 0.5f), 0.5f);
    EXPECT_GT(Ease(EaseType::EaseOut, 0.5f), 0.5f);
}
