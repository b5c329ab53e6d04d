// How long the game takes from launch to its first frame, and how much memory it holds meanwhile: the korvane
// program is started headless for one frame of the play scene, five times, each with a fresh data folder (a first
// start, nothing kept from before), and timed from launch to exit; its peak resident memory comes from the kernel.
// Three more figures say what the one-frame runs leave out or take in: the first frame drawn and written as a
// picture (the drawing surface here is a software renderer, so it costs far more than a phone's); the peak memory
// over the first three seconds of play, by which time whatever start-up left to the background is done; and the
// engine's own floor, its test scene for one frame (the libraries, the drawing surface, no game content).
//
//   startup [KORVANE ...]   the programs to time (default: the korvane built beside this bench); given several,
//                           they take turns, so a shared machine's drift falls on all of them alike
// The last line is the median start-up time of the first program, in seconds.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;

struct Run {
    double seconds = 0;   // launch to exit
    double cpu = 0;       // user and system time, all threads
    double peakMiB = 0;
    bool ok = false;
};

// Runs `program` with `args`, its output thrown away.
Run Launch(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    pid_t pid = 0;
    Clock::time_point start = Clock::now();
    int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    auto sec = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    run.cpu = sec(usage.ru_utime) + sec(usage.ru_stime);
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;   // the kernel counts KiB
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

struct Program {
    std::string path;
    std::vector<Run> firstFrame, drawn, played, engineOnly;
};

// The korvane built beside this bench: build/bench/startup → build/korvane.
std::string Beside(const char* argv0) {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) self = argv0;
    return (self.parent_path().parent_path() / "korvane").string();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Program> programs;
    for (int i = 1; i < argc; ++i) programs.push_back({argv[i], {}, {}, {}, {}});
    if (programs.empty()) programs.push_back({Beside(argv[0]), {}, {}, {}, {}});

    char pattern[] = "/tmp/korvane-startup-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("startup: cannot make a folder for the runs");
        return 1;
    }
    const fs::path work = pattern;
    int made = 0;
    auto fresh = [&] {
        fs::path dir = work / ("data" + std::to_string(++made));
        fs::create_directories(dir);
        return dir.string();
    };
    const std::vector<std::string> oneFrame = {"--headless", "--frames", "1", "--seed", "1"};
    const std::string picture = (work / "first.png").string();

    for (int turn = 0; turn < kRuns; ++turn)
        for (Program& p : programs) {
            std::vector<std::string> args = oneFrame;
            args.insert(args.end(), {"--data-dir", fresh()});
            p.firstFrame.push_back(Launch(p.path, args));
            args = oneFrame;
            args.insert(args.end(), {"--data-dir", fresh(), "--screenshot", picture});
            p.drawn.push_back(Launch(p.path, args));
        }
    for (Program& p : programs) {
        p.played.push_back(Launch(p.path, {"--headless", "--realtime", "--frames", "180", "--seed", "1", "--data-dir",
                                           fresh()}));
        std::vector<std::string> args = oneFrame;
        args.insert(args.end(), {"--scene", "Demo", "--data-dir", fresh()});
        p.engineOnly.push_back(Launch(p.path, args));
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);

    bool failed = false;
    for (const Program& p : programs) {
        std::vector<double> seconds, cpu, peak, drawnSeconds, drawnPeak;
        for (const Run& r : p.firstFrame) {
            failed |= !r.ok;
            seconds.push_back(r.seconds);
            cpu.push_back(r.cpu);
            peak.push_back(r.peakMiB);
        }
        for (const Run& r : p.drawn) {
            failed |= !r.ok;
            drawnSeconds.push_back(r.seconds);
            drawnPeak.push_back(r.peakMiB);
        }
        const Run& played = p.played.front();
        failed |= !played.ok;
        std::printf("%s\n", p.path.c_str());
        std::printf("  launch to exit after one frame:");
        for (double s : seconds) std::printf(" %.3f", s);
        std::printf(" s\n");
        std::printf("  median %.3f s of wall time, %.3f s of processor time, peak memory %.1f MiB\n", Median(seconds),
                    Median(cpu), Median(peak));
        std::printf("  the first frame drawn and written: median %.3f s, peak memory %.1f MiB\n",
                    Median(drawnSeconds), Median(drawnPeak));
        std::printf("  three seconds of play: peak memory %.1f MiB, %.3f s of processor time\n", played.peakMiB,
                    played.cpu);
        const Run& floor = p.engineOnly.front();
        failed |= !floor.ok;
        std::printf("  the engine alone (its test scene, one frame): %.3f s, peak memory %.1f MiB\n", floor.seconds,
                    floor.peakMiB);
    }
    if (failed) std::printf("warning: some runs did not end well (run the program by hand to see why)\n");
    std::printf("startup seconds: %.3f\n", Median([&] {
                    std::vector<double> s;
                    for (const Run& r : programs.front().firstFrame) s.push_back(r.seconds);
                    return s;
                }()));
    return failed ? 1 : 0;
}
