/*
 * Turns the program's arguments into a RunOptions, or into an error text for the caller to show.
 * ParseCommandLine walks the arguments once, left to right: it splits each into a name and a
 * value, checks the name against two sets of known options, and only then lets a branch read the
 * value and test its range. The helpers above it accept a number only when the whole text is that
 * number. Paths and scene names are kept as text; whether they can be used is settled later, by
 * the run itself.
 */
#include "platform/app/command_line.h"
#include "platform/scene/log.h"
#include <fmt/format.h>
#include <charconv>
#include <cmath>
#include <set>
#include <string_view>

namespace engine {

namespace {

// The length test comes first because the subtraction would wrap round for a text shorter than the
// tail. Case counts: "a.PNG" does not end in ".png".
bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// from_chars stops at the first character it cannot use, so the end test is what refuses "12x". By
// then `out` already holds 12: on false its content means nothing.
template <class T> bool WholeNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// from_chars also reads "inf" and "nan" as numbers, hence the isfinite test. The sign is left to
// the caller.
bool Seconds(std::string_view text, double& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// Splits at the first x, so "1280x720x2" fails on its second half, "720x2", and "x720" on its
// empty first half. Zero and negative sides pass here; the caller checks the range.
bool Size(std::string_view text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    return WholeNumber(text.substr(0, x), w) && WholeNumber(text.substr(x + 1), h);
}

constexpr int kMaxSide = 16384;
constexpr double kMaxFrameTime = 10;

}  // namespace

std::string CommandLineUsage() {
    return "Usage: korvane [options]\n"
           "  --headless          run without a window (no display needed)\n"
           "  --frames N          stop after N frames; without it a window runs until it is closed, and a\n"
           "                      headless run stops after the script's last event (with no script it runs\n"
           "                      until the game quits or it is stopped)\n"
           "  --dt S              fixed frame time in seconds (headless default 1/60)\n"
           "  --seed N            seed of the random generator (default: from the clock)\n"
           "  --size WxH          window or picture size in pixels (default 1280x720)\n"
           "  --data-dir DIR      folder for saved data (default: the per-user data folder)\n"
           "  --mobile            play as a touch-screen device\n"
           "  --realtime          headless frames last their frame time, as a player's do (network answers\n"
           "                      arrive after as many frames as they would in play)\n"
           "  --dev, --release    force the development-build flag on or off\n"
           "  --script FILE       play timed input from a JSON file\n"
           "  --screenshot FILE   write the last frame as a PNG picture\n"
           "  --report FILE       write the scene's state at the end as JSON\n"
           "  --scene NAME        the scene to load (default: Play)\n"
           "  --help              show this text\n";
}

CommandLineResult ParseCommandLine(const std::vector<std::string>& args, RunOptions& out, std::string& error) {
    // Filled in place of `out`, which therefore stays untouched on help or an error.
    RunOptions opt;
    std::set<std::string> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // Help wins only over what follows it: a mistake in an earlier argument has already ended
        // the parse.
        if (arg == "--help" || arg == "-h") return CommandLineResult::Help;
        if (arg.rfind("--", 0) != 0) {
            error = fmt::format("unexpected argument \"{}\": options start with --", Printable(arg, 200));
            return CommandLineResult::Error;
        }
        std::string name = arg, value;
        bool inlineValue = false;
        // Only the first = splits, so "--report=a=b.json" keeps the value "a=b.json".
        if (size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        // A new option needs its name in one of these sets and a branch below; with the name alone
        // it would be accepted and ignored.
        static const std::set<std::string> kFlags = {"--headless", "--mobile", "--dev", "--release", "--realtime"};
        static const std::set<std::string> kValued = {"--frames", "--dt", "--seed", "--size", "--data-dir",
                                                      "--script", "--screenshot", "--report", "--scene"};
        bool flag = kFlags.count(name) > 0, valued = kValued.count(name) > 0;
        if (!flag && !valued) {
            error = fmt::format("unknown option \"{}\"", Printable(name, 200));
            return CommandLineResult::Error;
        }
        // Names are compared without their values, so "--seed 1 --seed=2" is refused too.
        if (!seen.insert(name).second) {
            error = fmt::format("{} is given twice", name);
            return CommandLineResult::Error;
        }
        if (flag && inlineValue) {
            error = fmt::format("{} takes no value", name);
            return CommandLineResult::Error;
        }
        if (valued && !inlineValue) {
            // The next option is no value: "--frames --seed 1" lacks the frame count, it does not name it.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = fmt::format("{} needs a value", name);
                return CommandLineResult::Error;
            }
            // Steps past the value so the loop does not read it as an option. A single dash gets
            // this far: "--dt -1" is refused later, by the range check.
            value = args[++i];
        }
        auto bad = [&](std::string what) {
            error = fmt::format("{} {}: \"{}\"", name, what, Printable(value, 200));
            return CommandLineResult::Error;
        };

        if (name == "--headless") opt.headless = true;
        else if (name == "--mobile") opt.mobile = true;
        else if (name == "--realtime") opt.realtime = true;
        else if (name == "--dev" || name == "--release") {
            // A repeated flag was caught above, so a value already set here came from the opposite
            // flag.
            if (opt.development) {
                error = "--dev and --release exclude each other";
                return CommandLineResult::Error;
            }
            opt.development = name == "--dev";
        } else if (name == "--frames") {
            // 0 frames is refused because the run reads 0 as no frame count given.
            if (!WholeNumber(value, opt.frames) || opt.frames < 1) return bad("needs a whole number of frames, 1 or more");
        } else if (name == "--dt") {
            if (!Seconds(value, opt.frameTime) || opt.frameTime <= 0 || opt.frameTime > kMaxFrameTime)
                return bad(fmt::format("needs a frame time in seconds, above 0 and at most {}", kMaxFrameTime));
        } else if (name == "--seed") {
            uint64_t seed = 0;
            if (!WholeNumber(value, seed)) return bad("needs a whole number from 0 to 18446744073709551615");
            opt.seed = seed;
        } else if (name == "--size") {
            if (!Size(value, opt.width, opt.height) || opt.width < 1 || opt.height < 1 || opt.width > kMaxSide ||
                opt.height > kMaxSide)
                return bad(fmt::format("needs WIDTHxHEIGHT in pixels, each from 1 to {}, like 1280x720", kMaxSide));
        } else if (value.empty()) {
            // Catches "--scene=" and the like, since the run takes an empty text for an option not
            // given.
            return bad("needs a value");
        } else if (name == "--data-dir") opt.dataDir = value;
        else if (name == "--script") opt.script = value;
        else if (name == "--screenshot") {
            // Five characters is the shortest real name, as in "a.png"; a bare ".png" has four.
            if (!EndsWith(value, ".png") || value.size() < 5) return bad("writes a PNG file: the name must end in .png");
            opt.screenshot = value;
        } else if (name == "--report") opt.report = value;
        else if (name == "--scene") opt.scene = value;
    }
    out = std::move(opt);
    return CommandLineResult::Run;
}

}  // namespace engine
