/*
 * Builds reports and parses them back as JSON to check what ends up in them. Sections are
 * registered by name with a callback that fills a ReportNode, and they appear beside the report's
 * own keys for time, objects and bodies. Sections, time and the active scene are shared by the
 * whole process, so the fixture resets them around the tests. Most checks go through Read, while
 * the file test reads its output back from disk.
 */
#include "platform/app/report.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

using namespace engine;
using Json = nlohmann::json;

namespace {

struct ReportTest : ::testing::Test {
    // GameObject::Create is given no scene, so the fixture's own scene has to be the active one
    // before a test creates objects.
    void SetUp() override {
        Report::ClearSections();
        Time::Reset();
        Scene::SetActive(&scene);
    }
    // The scene is a member and dies with the fixture right after this, so the active pointer must
    // be dropped here or it would dangle into the next test.
    void TearDown() override {
        Report::ClearSections();
        scene.Clear();
        Scene::SetActive(nullptr);
    }
    // Json::parse throws on malformed text, so each call also checks that the report is valid
    // JSON.
    static Json Read() { return Json::parse(Report::Build()); }
    Scene scene{"ReportTest"};
};

}  // namespace

TEST_F(ReportTest, HasTheRunKeysAndCountsActiveTopLevelObjectsByName) {
    GameObject::Create("Box");
    GameObject::Create("Box");
    GameObject* ball = GameObject::Create("Ball");
    GameObject::Create("Arm", &ball->transform());     // a child is not top-level
    GameObject::Create("Hidden")->SetActive(false);   // inactive objects are left out
    GameObject* gone = GameObject::Create("Gone");
    Destroy(gone);                                    // removed this frame: already gone
    // Two frames of 0.1 s at half speed give 2 × 0.1 × 0.5 = 0.1 s of game time, while the frame
    // count still goes up by 2.
    Time::SetTimeScale(0.5f);
    Time::BeginFrame(0.1);
    Time::BeginFrame(0.1);

    Json r = Read();
    for (const char* key : {"frame", "time", "timeScale", "objects", "bodies"}) EXPECT_TRUE(r.contains(key)) << key;
    EXPECT_EQ(r["frame"], 2);
    EXPECT_NEAR(r["time"].get<double>(), 0.1, 1e-6);
    EXPECT_EQ(r["timeScale"], 0.5);
    // Compares the whole object, so Arm, Hidden and Gone must be absent, and the two boxes must
    // share one key with the count 2.
    EXPECT_EQ(r["objects"], (Json{{"Box", 2}, {"Ball", 1}}));
    EXPECT_EQ(r["bodies"], (Json{{"awake", 0}, {"total", 0}}));
    // TearDown does not touch Time, so the scale is put back here.
    Time::SetTimeScale(1);
}

TEST_F(ReportTest, SectionsAreAddedReplacedAndRemoved) {
    int humans = Report::AddSection("humans", [](ReportNode& n) {
        n.Set("alive", 3);
        n.Set("dead", size_t{1});
        n.Set("ratio", 0.75f);
        n.Set("grabbed", true);
        n.Set("name", "Bob");
        // JSON has no NaN; the value is expected back as null, with its key kept.
        n.Set("nan", std::numeric_limits<double>::quiet_NaN());
        n.Object("blood").Set("total", -2.5);
        ReportNode list = n.Array("ids");
        list.Add(4);
        list.Add("five");
        list.AddObject().Set("six", 6);
    });
    // Ids are nonzero, since 0 is the answer for a refused section.
    ASSERT_NE(humans, 0);
    int stains = Report::AddSection("stains", [](ReportNode& n) { n.Set("count", 10); });
    EXPECT_TRUE(Report::HasSection("stains"));

    Json r = Read();
    // 0.75 and -2.5 are exact in binary, so the float passed in compares equal to the double read
    // back.
    EXPECT_EQ(r["humans"], (Json{{"alive", 3}, {"dead", 1}, {"ratio", 0.75}, {"grabbed", true}, {"name", "Bob"},
                                 {"nan", nullptr}, {"blood", {{"total", -2.5}}},
                                 {"ids", Json::array({4, "five", {{"six", 6}}})}}));
    EXPECT_EQ(r["stains"]["count"], 10);

    // Adding a name again replaces the section and hands out a new id; the old id no longer removes it.
    int again = Report::AddSection("stains", [](ReportNode& n) { n.Set("count", 11); });
    EXPECT_NE(again, stains);
    Report::RemoveSection(stains);
    EXPECT_EQ(Read()["stains"]["count"], 11);
    Report::RemoveSection(again);
    Report::RemoveSection(humans);
    r = Read();
    EXPECT_FALSE(r.contains("stains"));
    EXPECT_FALSE(r.contains("humans"));
}

TEST_F(ReportTest, TheReportsOwnKeysCannotBeTakenBySections) {
    for (const char* name : {"frame", "time", "timeScale", "objects", "bodies", ""})
        EXPECT_EQ(Report::AddSection(name, [](ReportNode& n) { n.Set("x", 1); }), 0) << "\"" << name << "\"";
    // The name is free this time, so the missing callback is the only ground for refusal.
    EXPECT_EQ(Report::AddSection("empty", {}), 0) << "a section needs a callback";
    // Time was reset and no frame has begun, so 0 is the report's own value; a section that got
    // through would have put an object here.
    EXPECT_EQ(Read()["frame"], 0);
}

TEST_F(ReportTest, WriteFileWritesJsonOrSaysWhyNot) {
    std::string path = ::testing::TempDir() + "report_test.json";
    Report::AddSection("tools", [](ReportNode& n) { n.Set("active", "Spawn"); });
    std::string error;
    ASSERT_TRUE(Report::WriteFile(path, &error)) << error;
    std::ifstream in(path);
    Json r = Json::parse(in);
    EXPECT_EQ(r["tools"]["active"], "Spawn");
    std::remove(path.c_str());
    // Opening a file for writing does not create its folder, so this fails, and the message has to
    // name the path.
    EXPECT_FALSE(Report::WriteFile("/nonexistent-folder/r.json", &error));
    EXPECT_NE(error.find("/nonexistent-folder/r.json"), std::string::npos) << error;
}

TEST_F(ReportTest, NodesStayUsableWhileSiblingsAreAdded) {
    // Nested nodes are taken first and filled after many siblings were added beside them, keys with '/' and '~'
    // included: every value must land where its node points.
    Report::AddSection("sounds", [](ReportNode& n) {
        ReportNode started = n.Object("started");
        // '/' and '~' are the two special characters of a JSON Pointer, so a node that finds its
        // place by such a path has to escape them.
        ReportNode list = n.Array("a/b~c");
        for (int i = 0; i < 50; ++i) n.Set("key" + std::to_string(i), i);
        started.Set("Shot", 2);
        // Takes element 0 and fills it only after 50 numbers have followed it. The list ends with
        // 1 + 50 = 51 elements, and index 50 holds the last number, 49.
        ReportNode first = list.AddObject();
        for (int i = 0; i < 50; ++i) list.Add(i);
        first.Set("name", "Box");
        started.Set("Hit", 1);
    });
    Json s = Read()["sounds"];
    EXPECT_EQ(s["started"], (Json{{"Shot", 2}, {"Hit", 1}}));
    ASSERT_EQ(s["a/b~c"].size(), 51u);
    EXPECT_EQ(s["a/b~c"][0], (Json{{"name", "Box"}}));
    EXPECT_EQ(s["a/b~c"][50], 49);
    EXPECT_EQ(s["key49"], 49);
}
