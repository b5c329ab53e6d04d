// The script reader under a bounded, seeded mutation loop that starts from the scripts the README shows. Whatever
// the bytes, the reader either takes the script or refuses it with a short message that shows as it stands, and
// the program then exits with status 2 before any frame; nothing crashes, trips a sanitizer or hangs (a watchdog
// ends the test, naming the input, if one input keeps the reader busy for long).
#include "platform/app/app.h"
#include "platform/input/input_feed.h"
#include "platform/input/input_script.h"
#include "platform/scene/log.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kSeed = 20240517;
constexpr int kMutants = 40000;
constexpr int kRunsThroughTheProgram = 300;   // refusals also checked through the whole program's exit status

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The README's scripts: its ```json blocks that hold a list (other JSON there, such as a settings file, is no
// script), and the events its options table shows, each as a script of its own and (last) all of them in one list,
// which is no good script as it stands (the mouse is never let go).
std::vector<std::string> ReadmeScripts() {
    const char* source = std::getenv("KORVANE_SOURCE_DIR");
    std::string text = source ? ReadAll(std::string(source) + "/README.md") : "";
    std::vector<std::string> scripts;
    for (size_t at = text.find("```json"); at != std::string::npos; at = text.find("```json", at + 1)) {
        size_t start = text.find('\n', at) + 1, end = text.find("```", start);
        std::string block = end == std::string::npos ? "" : text.substr(start, end - start);
        if (block.find_first_not_of(" \n") != std::string::npos && block[block.find_first_not_of(" \n")] == '[')
            scripts.push_back(block);
    }
    std::string all = "[";
    for (size_t at = text.find("`{\"frame\":"); at != std::string::npos; at = text.find("`{\"frame\":", at + 1)) {
        size_t end = text.find("}`", at);
        if (end == std::string::npos) break;
        std::string event = text.substr(at + 1, end + 1 - (at + 1));
        scripts.push_back("[" + event + "]");
        all += (all.size() > 1 ? "," : "") + event;
    }
    if (all.size() > 1) scripts.push_back(all + "]");
    return scripts;
}

// Byte-level and token-level changes of the kinds that broke readers before: numbers beyond range, deep nesting,
// stray bytes, control characters, halves of scripts spliced together.
class Mutator {
public:
    Mutator(uint64_t seed, std::vector<std::string> seeds) : _rng(seed), _seeds(std::move(seeds)) {}

    std::string Next() {
        std::string s = _seeds[Below(_seeds.size())];
        for (size_t n = 1 + Below(4); n > 0; --n) Mutate(s);
        return s;
    }

private:
    size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(_rng); }
    size_t Place(const std::string& s) { return Below(s.size() + 1); }

    void Mutate(std::string& s) {
        static const char kBytes[] = {'\0', '\x1b', '\x7f', '\x80', '\xc0', '\xc2', '\xed', '\xff', '"', '\\',
                                      '[', ']', '{', '}', ',', ':', '-', '0', '9', 'e', '.', ' '};
        static const std::vector<std::string> kTokens = {
            "1e999", "-1e999", "1e-999", "18446744073709551615", "18446744073709551616", "-9223372036854775809",
            "9223372036854775808", "2147483648", "-2147483649", "100000001", "-0", "0", "1.5", "NaN", "Infinity",
            "null", "true", "[]", "{}", "\"\"", "\"\\u0000\"", "\"\\ud800\"", "\"\\u001b[2J\"", "\"\\u009b\"",
            "\"frame\":", "\"frame\":1,", ",{\"frame\":1,\"wheel\":1}", "\"mouse\":\"down\"", "\"mouse\":\"up\"",
            "\"touch\":\"began\",\"finger\":0,\"x\":1,\"y\":1", "\"touch\":\"ended\",\"finger\":0",
            "\"mods\":[\"LShift\",\"LShift\"]", "\"key\":\"R\"", "\"action\":\"up\"", "\"click\":\"Spawn\"",
            "\"screenshot\":\"a.png\"", "\"text\":\"\\u00ff\"", "\"comment\":{\"a\":[1,{\"b\":[]}]}",
            std::string(60, '[') + std::string(60, ']'), std::string(15, '[') + "1" + std::string(15, ']'),
            "\"" + std::string(5000, 'x') + "\"", std::string(500, '9')};
        if (s.empty()) s = "[]";
        switch (Below(8)) {
            case 0: s[Below(s.size())] ^= static_cast<char>(1 << Below(8)); break;
            case 1: s[Below(s.size())] = kBytes[Below(sizeof kBytes)]; break;
            case 2: s.insert(Place(s), kTokens[Below(kTokens.size())]); break;
            case 3: s.erase(Below(s.size()), 1 + Below(16)); break;
            case 4: {   // a piece of the script repeated elsewhere
                size_t from = Below(s.size()), length = 1 + Below(std::min<size_t>(64, s.size() - from));
                s.insert(Place(s), s.substr(from, length));
                break;
            }
            case 5: {   // a number replaced
                size_t at = s.find_first_of("0123456789", Below(s.size()));
                if (at == std::string::npos) break;
                size_t end = s.find_first_not_of("0123456789.eE+-", at);
                s.replace(at, (end == std::string::npos ? s.size() : end) - at, kTokens[Below(12)]);
                break;
            }
            case 6: {   // the start of this script and the end of another
                const std::string& other = _seeds[Below(_seeds.size())];
                s = s.substr(0, Place(s)) + other.substr(Below(other.size()));
                break;
            }
            default: s.resize(Below(s.size())); break;
        }
    }

    std::mt19937_64 _rng;
    std::vector<std::string> _seeds;
};

// Ends the whole test program, naming the input, if the loop stops making progress.
class Watchdog {
public:
    Watchdog() : _thread([this] { Watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(_mutex);
            _done = true;
        }
        _wake.notify_all();
        _thread.join();
    }
    void Now(const std::string& input) {
        std::lock_guard lock(_mutex);
        _input = input;
        ++_progress;
    }

private:
    void Watch() {
        std::unique_lock lock(_mutex);
        uint64_t seen = _progress;
        while (!_done) {
            if (!_wake.wait_for(lock, std::chrono::seconds(60), [&] { return _done || _progress != seen; })) {
                std::fprintf(stderr, "the script reader has been busy for a minute with: %s\n",
                             Printable(_input, 300).c_str());
                std::abort();
            }
            seen = _progress;
        }
    }
    std::mutex _mutex;
    std::condition_variable _wake;
    std::string _input;
    uint64_t _progress = 0;
    bool _done = false;
    std::thread _thread;
};

// Standard error, sent to a file while a run refuses a script, so the test can read what the user would see.
class CapturedStderr {
public:
    explicit CapturedStderr(const std::string& path) : _path(path) {
        std::fflush(stderr);
        _saved = dup(2);
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
    }
    ~CapturedStderr() {
        std::fflush(stderr);
        dup2(_saved, 2);
        close(_saved);
    }
    std::string Text() {
        std::fflush(stderr);
        return ReadAll(_path);
    }

private:
    std::string _path;
    int _saved = -1;
};

}  // namespace

TEST(ScriptFuzz, MutatedReadmeScriptsAreReadOrRefusedCleanly) {
    const std::vector<std::string> seeds = ReadmeScripts();
    ASSERT_GE(seeds.size(), 5u) << "the README's example scripts (KORVANE_SOURCE_DIR is set by ctest)";
    for (const std::string& s : std::vector<std::string>(seeds.begin(), seeds.end() - 1)) {
        InputScript script;
        std::string error;
        EXPECT_TRUE(InputScript::Parse(s, script, error)) << "the README's example is good: " << s << "\n" << error;
    }

    char pattern[] = "/tmp/korvane-script-fuzz-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern, file = dir + "/script.json";
    Mutator mutator(kSeed, seeds);
    Watchdog watchdog;
    int accepted = 0, refused = 0, throughTheProgram = 0;
    for (int i = 0; i < kMutants; ++i) {
        const std::string input = mutator.Next();
        watchdog.Now(input);
        const std::string shown = "mutant " + std::to_string(i) + " of seed " + std::to_string(kSeed) + ": " +
                                  Printable(input, 200);
        InputScript script;
        std::string error;
        if (InputScript::Parse(input, script, error)) {
            ++accepted;
            // Played too, as far as a short run goes, with no camera and no interface behind it.
            ScriptPlayer player(script);
            InputFeed::Reset();
            for (int frame = 1; frame <= std::min(script.lastFrame(), 120); ++frame) {
                std::string playError;
                player.Play(frame, playError);
                InputFeed::BeginFrame();
            }
            continue;
        }
        ++refused;
        ASSERT_FALSE(error.empty()) << shown;
        ASSERT_EQ(Printable(error, error.size()), error) << "the message shows as it stands; " << shown;
        ASSERT_LT(error.size(), 400u) << shown;
        if (throughTheProgram >= kRunsThroughTheProgram) continue;
        ++throughTheProgram;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << input;
        RunOptions options;
        options.headless = true;
        options.frames = 1;
        options.script = file;
        options.dataDir = dir + "/data";
        int code;
        std::string said;
        {
            CapturedStderr captured(dir + "/stderr.txt");
            code = App::Run(options);
            said = captured.Text();
        }
        ASSERT_EQ(code, App::kExitUsage) << shown;
        ASSERT_NE(said.find("refused: " + error), std::string::npos) << shown << "\n  said: " << said;
    }
    InputFeed::Reset();
    // The loop reaches both sides of the reader.
    EXPECT_GT(accepted, kMutants / 50);
    EXPECT_GT(refused, kMutants / 2);
    fs::remove_all(dir);
}
