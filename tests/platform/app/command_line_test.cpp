/*
 * Hands argument lists straight to ParseCommandLine and checks three outputs: the result code, the
 * RunOptions it fills and the error text. The lists hold options only, with no program name in
 * front. One test pins the defaults, one an accepted list, and a table of refused lists also
 * checks that the caller's options come through untouched. The last test compares the usage text
 * with a hand-kept list of option names.
 */
#include "platform/app/command_line.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {
// Puts a space after each argument, so an empty one shows up in a failure message only as an extra
// space.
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
    EXPECT_EQ(o.frames, 0);
    // Zero stands for "not given" here and in frames: "--dt 0" and "--frames 0" are both refused
    // further down, so no accepted option can produce it.
    EXPECT_EQ(o.frameTime, 0);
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
    // Mixes the two spellings, "--name value" and "--name=value". The seed is 2^64 - 1, the
    // largest 64-bit value; the next number up is among the refused cases below.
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

    // Reuses o, where --release has just stored false, so the parse must overwrite it.
    // value_or(false) turns an unset option into a failure too.
    ASSERT_EQ(ParseCommandLine({"--dev"}, o, error), CommandLineResult::Run);
    EXPECT_TRUE(o.development.value_or(false));
    // Help wins even though a valid option stands before it.
    EXPECT_EQ(ParseCommandLine({"--frames", "3", "--help"}, o, error), CommandLineResult::Help);
}

TEST(CommandLine, BadOptionsAreRefusedWithAClearMessage) {
    struct Case { std::vector<std::string> args; const char* message; };
    // Several rows sit just past a limit: 18446744073709551616 is 2^64, 99999999999 does not fit
    // 32 bits, and ".png" has the ending but no name before it. Repeats count across both
    // spellings, as in "--frames 1 --frames=2".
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
    };
    for (const Case& c : cases) {
        RunOptions o;
        // 77 is neither the default nor a value used in the table, so any write shows. In
        // "--frames 1 --frames=2" the first value is valid by itself and still must not reach o.
        o.frames = 77;
        std::string error;
        EXPECT_EQ(ParseCommandLine(c.args, o, error), CommandLineResult::Error) << Show(c.args);
        // Looks for a substring, so a row may give just the telling part of a message.
        EXPECT_NE(error.find(c.message), std::string::npos) << Show(c.args) << "\n  got: " << error;
        EXPECT_EQ(o.frames, 77) << "refused options leave the old ones: " << Show(c.args);
    }
}

TEST(CommandLine, UsageNamesEveryOption) {
    std::string usage = CommandLineUsage();
    // A new option has to be added here by hand; nothing ties this list to the parser.
    for (const char* name : {"--headless", "--frames", "--dt", "--seed", "--size", "--data-dir", "--mobile", "--dev",
                             "--release", "--script", "--screenshot", "--report", "--scene", "--help"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}
