/*
 * Checks how the game's options are read, first in the parser alone and then together with the
 * shell script that adds options of its own. Most tests hand argument lists to ParseCommandLine
 * and look at its result code, the RunOptions it filled and the error text. The last one runs the
 * script's function in bash, joins what it prints with the user's arguments and parses the whole,
 * so the script and the parser cannot drift apart unnoticed. That test needs KORVANE_SOURCE_DIR in
 * the environment; the others need nothing from outside.
 */
#include "platform/app/command_line.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace {
std::string Show(const std::vector<std::string>& args) {
    std::string s;
    for (const std::string& a : args) s += a + " ";
    return s;
}
}  // namespace

TEST(CommandLine, NoOptionsGiveTheDefaults) {
    RunOptions o;
    std::string error;
    ASSERT_EQ(ParseCommandLine({}, o, error), CommandLineResult::Run);
    EXPECT_FALSE(o.headless);
    // Zero can only mean that the option was left out, since --frames and --dt both refuse 0 as a
    // value.
    EXPECT_EQ(o.frames, 0);
    EXPECT_EQ(o.frameTime, 0);
    // Every 64-bit number is a valid seed, so no plain value could stand for "not given". The
    // development flag below is optional for a like reason: --dev, --release and neither are three
    // different answers.
    EXPECT_FALSE(o.seed.has_value());
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_FALSE(o.development.has_value());
    EXPECT_TRUE(o.dataDir.empty());
    EXPECT_TRUE(o.scene.empty());
}

TEST(CommandLine, EveryOptionIsRead) {
    RunOptions o;
    std::string error;
    // Both spellings, "--name value" and "--name=value", are mixed on purpose. The seed is 2^64 -
    // 1, the largest that fits; the table of refusals below holds the number one above it.
    std::vector<std::string> args = {"--headless", "--frames", "60", "--dt=0.02", "--seed", "18446744073709551615",
                                     "--size", "640x360", "--data-dir", "/tmp/k", "--mobile", "--release",
                                     "--script", "s.json", "--screenshot=shot.png", "--report", "r.json",
                                     "--scene", "Demo"};
    ASSERT_EQ(ParseCommandLine(args, o, error), CommandLineResult::Run) << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 60);
    EXPECT_DOUBLE_EQ(o.frameTime, 0.02);
    ASSERT_TRUE(o.seed.has_value());
    EXPECT_EQ(*o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_EQ(o.dataDir, "/tmp/k");
    EXPECT_TRUE(o.mobile);
    ASSERT_TRUE(o.development.has_value());
    EXPECT_FALSE(*o.development);
    EXPECT_EQ(o.script, "s.json");
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(o.report, "r.json");
    EXPECT_EQ(o.scene, "Demo");

    // The text looked for shows which rule refused it: had -1 been taken for an option, the
    // message would say that --dt needs a value.
    ASSERT_EQ(ParseCommandLine({"--dt", "-1", "--script=--odd.json"}, o, error), CommandLineResult::Error)
        << "a value may start with one dash";
    EXPECT_NE(error.find("--dt needs a frame time"), std::string::npos) << error;
    ASSERT_EQ(ParseCommandLine({"--script=--odd.json"}, o, error), CommandLineResult::Run) << error;
    EXPECT_EQ(o.script, "--odd.json") << "and a value written with = may be anything";
    ASSERT_EQ(ParseCommandLine({"--dev"}, o, error), CommandLineResult::Run);
    // An unset flag fails this check just as a false one does.
    EXPECT_TRUE(o.development.value_or(false));
    // Help is reported even after other valid options, and has its own result, so the caller can
    // tell it from a run.
    EXPECT_EQ(ParseCommandLine({"--frames", "3", "--help"}, o, error), CommandLineResult::Help);
}

TEST(CommandLine, BadOptionsAreRefusedWithAClearMessage) {
    struct Case { std::vector<std::string> args; const char* message; };
    // Each message is a fragment to be found in the error. Several values sit just past a limit or
    // fool a careless number reader: 99999999999 is too large for a 32-bit int, nan compares false
    // with every bound, and 0x720 looks like a hexadecimal number but is a width of 0. Control
    // bytes in an argument must come back escaped, so that a message cannot steer the terminal.
    const Case cases[] = {
        {{"--fast"}, "unknown option \"--fast\""},
        {{"frames"}, "unexpected argument \"frames\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames needs a whole number of frames, 1 or more: \"0\""},
        {{"--frames", "-5"}, "1 or more"},
        {{"--frames", "12x"}, "whole number"},
        {{"--frames", "99999999999"}, "whole number"},
        {{"--dt", "0"}, "--dt needs a frame time in seconds"},
        {{"--dt", "-0.1"}, "above 0"},
        {{"--dt", "nan"}, "--dt needs a frame time"},
        {{"--dt", "11"}, "at most 10"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
        {{"--size", "1280"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "0x720"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "20000x10"}, "each from 1 to 16384"},
        {{"--size", "12x34x5"}, "--size needs"},
        {{"--screenshot", "shot.jpg"}, "must end in .png"},
        {{"--screenshot", ".png"}, "must end in .png"},
        {{"--script="}, "--script needs a value"},
        {{"--report", ""}, "--report needs a value"},
        {{"--dev", "--release"}, "--dev and --release exclude each other"},
        {{"--headless", "--headless"}, "--headless is given twice"},
        {{"--frames", "1", "--frames=2"}, "--frames is given twice"},
        {{"--headless=yes"}, "--headless takes no value"},
        // An option where a value belongs is no value: the message names the option that lacks one.
        {{"--frames", "--seed", "1"}, "--frames needs a value"},
        {{"--script", "--headless"}, "--script needs a value"},
        {{"--frames", "\x1b[2J\xff"}, "--frames needs a whole number of frames, 1 or more: \"\\x1b[2J\\xff\""},
        {{"--\x1b[31m"}, "unknown option \"--\\x1b[31m\""},
    };
    for (const Case& c : cases) {
        RunOptions o;
        // A mark that is neither the default 0 nor a value in the table, so both a reset and a
        // half-applied parse would show. With "--frames 1 --frames=2" the first option is good by
        // itself, yet its 1 must not reach o.
        o.frames = 77;
        std::string error;
        EXPECT_EQ(ParseCommandLine(c.args, o, error), CommandLineResult::Error) << Show(c.args);
        EXPECT_NE(error.find(c.message), std::string::npos) << Show(c.args) << "\n  got: " << error;
        EXPECT_EQ(o.frames, 77) << "refused options leave the old ones: " << Show(c.args);
    }
}

TEST(CommandLine, UsageNamesEveryOption) {
    // The list is kept by hand: an option added to the parser is checked here only once its name
    // is added too.
    std::string usage = CommandLineUsage();
    for (const char* name : {"--headless", "--frames", "--dt", "--seed", "--size", "--data-dir", "--mobile", "--dev",
                             "--release", "--script", "--screenshot", "--report", "--scene", "--help"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}

namespace {
// What tools/demo_args.sh (run.sh's choice of the headless demo's options) adds to `given`.
std::vector<std::string> DemoArgs(const std::vector<std::string>& given) {
    // The word after the text for bash -c becomes $0, so the source folder travels there and the
    // user's arguments start at $1. Each argument is wrapped in single quotes and must therefore
    // contain none itself.
    std::string command = "bash -c 'source \"$0\"/tools/demo_args.sh && korvane_demo_args \"$@\"' \"" +
                          std::string(std::getenv("KORVANE_SOURCE_DIR")) + "\"";
    for (const std::string& a : given) command += " '" + a + "'";
    std::vector<std::string> added;
    FILE* out = popen(command.c_str(), "r");
    // An empty list cannot pass for a good answer: every case of the test expects at least one
    // added option.
    if (!out) return added;
    char line[256];
    while (std::fgets(line, sizeof line, out)) {
        std::string a(line);
        // The function prints one argument a line; the line end is not part of it, and the last
        // line may come without one.
        if (!a.empty() && a.back() == '\n') a.pop_back();
        added.push_back(a);
    }
    pclose(out);
    return added;
}
}  // namespace

// With no display, ./run.sh runs the headless demo with its own options added to the user's: only those the user
// left out, so the game never sees one twice ("./run.sh --frames 100" once failed that way).
TEST(RunScript, TheHeadlessDemoAddsOnlyTheOptionsTheUserLeftOut) {
    // Has to come before the first DemoArgs call, which builds a std::string from this pointer and
    // may not be given null.
    ASSERT_NE(std::getenv("KORVANE_SOURCE_DIR"), nullptr) << "set by ctest";
    struct Case { std::vector<std::string> given; std::vector<std::string> added; };
    const Case cases[] = {
        {{}, {"--headless", "--frames", "240", "--screenshot", "korvane-demo.png"}},
        {{"--frames", "100"}, {"--headless", "--screenshot", "korvane-demo.png"}},
        {{"--frames=100", "--headless", "--seed", "3"}, {"--screenshot", "korvane-demo.png"}},
        {{"--screenshot", "mine.png", "--mobile"}, {"--headless", "--frames", "240"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> added = DemoArgs(c.given);
        EXPECT_EQ(added, c.added) << Show(c.given);
        // The parser refuses an option given twice, so a clean parse of both lists together proves
        // that nothing was added again. The case with "--frames=100" covers the spelling with =,
        // which the script has to recognise as well.
        std::vector<std::string> all = added;
        all.insert(all.end(), c.given.begin(), c.given.end());
        RunOptions o;
        std::string error;
        EXPECT_EQ(ParseCommandLine(all, o, error), CommandLineResult::Run) << Show(all) << ": " << error;
    }
}
