// bpjson, the command-line tool for blueprint files: it prints the sample as exactly its JSON, writes the sample's
// bytes back from that JSON, carries hand edits into files the game reads, and refuses what the game would refuse,
// with the reason and a non-zero status, writing nothing.
#include "nrbf_builder.h"
#include "persistence/blueprint_codec.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using Korvane::BlueprintCodec;
using namespace Korvane::BlueprintRecords;
using namespace blueprint_test;
namespace fs = std::filesystem;

namespace {

// Runs the bpjson program as a child process through the shell and checks its exit status, its two
// output streams and the files it leaves. BpjsonRun gives each test a directory of its own; Run()
// writes the input to a file there, runs the tool with its streams tied to files and gathers the
// result in an Outcome. Each Run() overwrites the stream files of the one before, so the Outcome
// holds copies of the text. The tests cover the round trip, edited values and refusals.
struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class BpjsonRun : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tool = std::getenv("KORVANE_BPJSON");
        // A failed ASSERT in SetUp keeps the test body from running, so Run() is not reached
        // without a tool to start.
        ASSERT_NE(tool, nullptr) << "the test runs under ctest, which says where bpjson is";
        _tool = tool;
        // An array and not a pointer to the literal, because mkdtemp writes the finished name over
        // the X's.
        char pattern[] = "/tmp/korvane-bpjson-XXXXXX";
        _dir = ::mkdtemp(pattern);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }

    std::string File(const std::string& name) const { return _dir + "/" + name; }

    // Runs bpjson with `args` (already quoted as the shell needs), `input` on its standard input.
    Outcome Run(const std::string& args, const std::string& input = "") {
        // The temporary stream closes here, so the input is in its file before the shell opens it.
        std::ofstream(File("stdin")) << input;
        const std::string command = "'" + _tool + "' " + args + " < '" + File("stdin") + "' > '" + File("stdout") +
                                    "' 2> '" + File("stderr") + "'";
        const int raw = std::system(command.c_str());
        Outcome o;
        // system() returns a wait status, not the exit code. A run that did not exit normally
        // gives -1, which no test expects.
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = Slurp(File("stdout"));
        o.err = Slurp(File("stderr"));
        return o;
    }

    std::string _tool, _dir;
};

}  // namespace

TEST_F(BpjsonRun, PrintsTheSampleAsItsJsonAndWritesItsBytesBack) {
    const Outcome printed = Run("'" + DataPath("blueprint-sample.bp") + "'");
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.out, Slurp(DataPath("blueprint-sample.json"))) << "the same text, number for number";

    const Outcome written = Run("--write '" + File("copy.bp") + "'", printed.out);
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(ReadBytes(File("copy.bp")), ReadBytes(DataPath("blueprint-sample.bp")));
}

TEST_F(BpjsonRun, HandEditsReachTheGame) {
    nlohmann::json j = nlohmann::json::parse(Slurp(DataPath("blueprint-sample.json")));
    j["BlueprintParts"][0]["TemplateName"] = "Barrel";
    j["BlueprintParts"][0]["Rotation"] = 0.1;
    j["BlueprintRopes"] = nlohmann::json::array();
    // dump() writes the members of an object in alphabetical order, so the tool has to find them
    // by name.
    const Outcome written = Run("--write '" + File("edited.bp") + "'", j.dump());
    ASSERT_EQ(written.status, 0) << written.err;
    Blueprint b;
    std::string error;
    ASSERT_TRUE(BlueprintCodec::Read(ReadBytes(File("edited.bp")), b, error)) << error;
    EXPECT_EQ(b.BlueprintParts.at(0).TemplateName, "Barrel");
    EXPECT_EQ(b.BlueprintParts.at(0).Rotation, 0.1f);
    EXPECT_TRUE(b.BlueprintRopes.empty());
    const Outcome printed = Run("'" + File("edited.bp") + "'");
    // The comma in the pattern ends the number: 0.1f printed as a double would read
    // 0.10000000149011612 and not match.
    EXPECT_NE(printed.out.find("\"Rotation\": 0.1,"), std::string::npos) << "the shortest form: " << printed.out;
}

TEST_F(BpjsonRun, RefusesWithTheReasonAndWritesNothing) {
    std::vector<uint8_t> sample = ReadBytes(DataPath("blueprint-sample.bp"));
    // The sample must be longer than 700 bytes for this to be a cut; resize would pad a shorter
    // one with zeros.
    sample.resize(700);
    std::ofstream(File("cut.bp"), std::ios::binary).write(reinterpret_cast<const char*>(sample.data()), 700);
    const nlohmann::json good = nlohmann::json::parse(Slurp(DataPath("blueprint-sample.json")));
    auto edited = [&](auto&& edit) {
        // Works on a copy, so the edits of one case do not reach the next.
        nlohmann::json j = good;
        edit(j);
        return j.dump();
    };
    struct Case { const char* what; std::string args, input, reason; };
    // The misspelt member is added beside the right one, so the unknown name is the complaint and
    // not a missing one. 1e39 is a valid JSON number but lies above the largest float, about
    // 3.4e38.
    const Case cases[] = {
        {"missing file", "'" + File("none.bp") + "'", "", "no such file"},
        {"damaged file", "'" + File("cut.bp") + "'", "", "ends inside"},
        {"not JSON", "--write '" + File("out.bp") + "'", "{\"BlueprintPlanks\": [", "not JSON"},
        {"missing array", "--write '" + File("out.bp") + "'", edited([](auto& j) { j.erase("BlueprintRopes"); }),
         "lacks \"BlueprintRopes\""},
        {"misspelt member", "--write '" + File("out.bp") + "'",
         edited([](auto& j) { j["BlueprintParts"][1]["Positon"] = j["BlueprintParts"][1]["Position"]; }),
         "BlueprintParts[1] has an unknown member \"Positon\""},
        {"wrong type", "--write '" + File("out.bp") + "'",
         edited([](auto& j) { j["BlueprintPlanks"][0]["IsFrozen"] = 1; }), "BlueprintPlanks[0].IsFrozen is not true"},
        {"too large for a float", "--write '" + File("out.bp") + "'",
         edited([](auto& j) { j["BlueprintRopes"][0]["Distance"] = 1e39; }), "too large"},
        {"name too long", "--write '" + File("out.bp") + "'",
         edited([](auto& j) { j["BlueprintParts"][0]["TemplateName"] = std::string(5000, 'x'); }), "at most 4096"},
    };
    for (const Case& c : cases) {
        const Outcome o = Run(c.args, c.input);
        EXPECT_EQ(o.status, 1) << c.what;
        EXPECT_NE(o.err.find(c.reason), std::string::npos) << c.what << ": " << o.err;
        EXPECT_TRUE(o.out.empty()) << c.what;
        EXPECT_FALSE(fs::exists(File("out.bp"))) << c.what << ": nothing is written";
    }
    // Status 2 is for a command line the tool cannot use, 1 for a file or input that it refuses.
    EXPECT_EQ(Run("").status, 2);
    EXPECT_EQ(Run("--write").status, 2);
    EXPECT_EQ(Run("--frobnicate x.bp").status, 2);
}
