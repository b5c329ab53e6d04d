#include "platform/scene/check.h"
#include "scene_fixture.h"

using namespace scene_test;

namespace {
int gEvaluated = 0;
bool Counted(bool value) {
    ++gEvaluated;
    return value;
}
}  // namespace

// An internal rule is checked only in a development build, where breaking it stops the program naming the rule; a
// release build does not even evaluate it.
TEST(Check, ARuleStopsADevelopmentBuildAndCostsAReleaseBuildNothing) {
    Application::SetDevelopmentBuild(false);
    gEvaluated = 0;
    KV_CHECK(Counted(false), "never looked at");
    EXPECT_EQ(gEvaluated, 0) << "a release build evaluates nothing";

    Application::SetDevelopmentBuild(true);
    KV_CHECK(Counted(true), "holds");
    EXPECT_EQ(gEvaluated, 1);
    EXPECT_DEATH(KV_CHECK(Counted(false), "the rule under test"), "internal rule broken: the rule under test");
    Application::SetDevelopmentBuild(KORVANE_DEV_BUILD_DEFAULT);
}
