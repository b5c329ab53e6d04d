#include "platform/app/app.h"
#include "platform/app/report.h"
#include "platform/input/input_feed.h"
#include "platform/input/input_script.h"
#include "platform/input/sdl_input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/render_device.h"
#include "platform/render/render_system.h"
#include "platform/scene/application.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/log.h"
#include "platform/scene/random.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/net/network.h"
#include "platform/services/service_settings.h"
#include "platform/services/services.h"
#include "platform/storage/background_writer.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/key_value_store.h"
#include <SDL.h>
#include <fmt/format.h>
#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kHeadlessFrameTime = 1.0 / 60.0;
constexpr int kDefaultFrameRate = 60;   // when the game asks for no particular rate

void Say(const std::string& text) { fmt::print(stderr, "korvane: {}\n", text); }

uint64_t SeedFromClock() {
    std::random_device device;
    uint64_t s = (static_cast<uint64_t>(device()) << 32) ^ device();
    return s ^ static_cast<uint64_t>(Clock::now().time_since_epoch().count());
}

// One run, from the options to the torn-down end.
class Runner {
public:
    explicit Runner(const RunOptions& options) : _opt(options) {}

    int Run() {
        int code = Prepare();
        if (code != App::kExitOk) {
            TearDown();
            return code;
        }
        code = Loop();
        if (!_opt.report.empty()) {
            std::string error;
            if (!Report::WriteFile(_opt.report, &error)) {
                Say(error);
                code = App::kExitFailure;
            }
        }
        TearDown();
        return code;
    }

private:
    int Prepare() {
        Time::Reset();
        Application::ResetQuit();
        Application::SetHeadless(_opt.headless);
        Application::SetMobilePlatform(_opt.mobile);
        Application::SetDevelopmentBuild(_opt.development.value_or(KORVANE_DEV_BUILD_DEFAULT));
        FrameLoop::SetDrawEnabled(true);
        InputFeed::Reset();

        // Everything that can refuse the run does so before any frame.
        if (!_opt.script.empty()) {
            std::string error;
            if (!InputScript::Load(_opt.script, _script, error)) {
                Say(fmt::format("script \"{}\" refused: {}", Printable(_opt.script, 200), error));
                return App::kExitUsage;
            }
        }
        if (int code = CheckOutputs(); code != App::kExitOk) return code;
        _lastFrame = LastFrame();
        _sceneName = !_opt.scene.empty() ? _opt.scene : App::kDefaultScene;
        if (!Scene::HasBuilder(_sceneName)) {
            Say(fmt::format("there is no scene named \"{}\"", Printable(_sceneName)));
            return App::kExitUsage;
        }

        std::string data = _opt.dataDir.empty() ? DataFolder::DefaultUserPath("Korvane", "Korvane") : _opt.dataDir;
        if (data.empty()) {
            Say("this system has no per-user data folder; give one with --data-dir");
            return App::kExitFailure;
        }
        while (data.size() > 1 && data.back() == '/') data.pop_back();
        if (!Files::EnsureDirectory(data)) {
            Say(fmt::format("cannot use the data folder \"{}\"", data));
            return App::kExitFailure;
        }
        Application::SetPersistentDataPath(data);
        ServiceSettings::Reload();   // this data folder's settings file
        // The device's language, for a first start that has no stored choice yet.
        Application::SetSystemLanguage(DeviceLanguage::Detect());

        uint64_t seed = _opt.seed ? *_opt.seed : SeedFromClock();
        Random::InitState(seed);
        if (!_opt.seed) Log::Info("random seed {} (repeat the run with --seed {})", seed, seed);

        std::string error;
        _device = _opt.headless ? RenderDevice::CreateHeadless(_opt.width, _opt.height, &error)
                                : RenderDevice::CreateWindowed("Korvane", _opt.width, _opt.height, true, true, &error);
        if (!_device) {
            Say(fmt::format("cannot open {}: {}", _opt.headless ? "a headless drawing surface" : "a window", error));
            return App::kExitFailure;
        }
        SdlInput::SetWindow(_device->sdlWindow());
        SdlInput::Init();
        InputFeed::Install();
        RenderSystem::Uninstall();  // a fresh drawing hook for this run's device
        RenderSystem::Install(*_device);
        _captureHook = FrameLoop::AddHook(Stage::Capture, [this] { CaptureNow(); });

        _scene = std::make_unique<Scene>(_sceneName);
        Scene::SetActive(_scene.get());
        _player = ScriptPlayer(_script);
        _player.SetWorldToScreen([](Vector2 world, Vector2& screen) {
            Camera* camera = Camera::main();
            if (!camera) return false;
            Vector3 s = camera->WorldToScreenPoint(Vector3(world, 0));
            screen = {s.x, s.y};
            return screen.IsFinite();
        });
        _scene->Load(_sceneName);
        return App::kExitOk;
    }

    // The files the run will write are checked before it starts, so a run is not played out only to lose its
    // report at the end.
    int CheckOutputs() const {
        std::vector<std::pair<std::string, const char*>> outputs;
        if (!_opt.report.empty()) outputs.emplace_back(_opt.report, "report");
        if (!_opt.screenshot.empty()) outputs.emplace_back(_opt.screenshot, "screenshot");
        for (const ScriptEvent& e : _script.events())
            if (e.kind == ScriptEvent::Kind::Screenshot) outputs.emplace_back(e.name, "screenshot");
        for (const auto& [path, what] : outputs) {
            std::string why;
            if (!Files::CanWrite(path, &why)) {
                Say(fmt::format("cannot write the {} \"{}\": {}", what, Printable(path, 200), why));
                return App::kExitUsage;
            }
        }
        return App::kExitOk;
    }

    // The frame the run ends with, or 0 for none known in advance. A headless run with a script and no frame
    // count ends when the script has done everything (releases included); one with a frame count says when the
    // script has events it will not reach.
    int LastFrame() const {
        const std::vector<ScriptEvent>& events = _script.events();
        if (_opt.frames > 0) {
            if (!events.empty() && events.back().frame > _opt.frames)
                Say(fmt::format("warning: the script has events up to frame {}, after the run's last frame {}; those "
                                "are not played",
                                events.back().frame, _opt.frames));
            return _opt.frames;
        }
        if (_opt.headless && !_opt.script.empty()) return std::max(_script.lastFrame(), 1);
        return 0;
    }

    int Loop() {
        const bool fixedTime = _opt.frameTime > 0 || _opt.headless;
        const double fixed = _opt.frameTime > 0 ? _opt.frameTime : kHeadlessFrameTime;
        Clock::time_point frameStart = Clock::now();
        double measured = 1.0 / CapRate();
        for (int frame = 1; _lastFrame == 0 || frame <= _lastFrame; ++frame) {
            if (!PollEvents() || Application::quitRequested()) break;

            std::string error;
            if (!_player.Play(frame, error)) {
                Say(fmt::format("script \"{}\": {}", _opt.script, error));
                return App::kExitFailure;
            }
            _captures = _player.script().ScreenshotsAt(frame);
            bool last = _lastFrame > 0 && frame == _lastFrame;
            if (!_opt.screenshot.empty() && last) _captures.push_back(_opt.screenshot);
            FrameLoop::SetDrawEnabled(!_opt.headless || !_captures.empty());

            FrameLoop::RunFrame(fixedTime ? fixed : measured);

            if (!_captureError.empty()) {
                Say(_captureError);
                return App::kExitFailure;
            }
            if (!_captures.empty()) {
                // Nothing was drawn to capture (the frame loop skipped drawing).
                Say(fmt::format("frame {} was not drawn, so \"{}\" was not written", frame, _captures.front()));
                return App::kExitFailure;
            }
            if (_opt.headless && _opt.realtime) {
                // Paced as a player's frames are, so what happens in real time (network answers) keeps its place
                // among the frames.
                frameStart += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(fixed));
                std::this_thread::sleep_until(frameStart);
            } else if (!_opt.headless) {
                // Vsync is off: hold the frame rate the game asked for.
                Clock::time_point due = frameStart + std::chrono::duration_cast<Clock::duration>(
                                                         std::chrono::duration<double>(1.0 / CapRate()));
                std::this_thread::sleep_until(due);
                Clock::time_point now = Clock::now();
                measured = std::chrono::duration<double>(now - frameStart).count();
                frameStart = now;
            }
            _framesRun = frame;
        }
        return CaptureAtQuit();
    }

    // A run with no last frame ends when the game quits or the window closes, which no frame knows in advance:
    // the screenshot is then taken of the scene as it stands, drawn once more.
    int CaptureAtQuit() {
        if (_lastFrame > 0 || _opt.screenshot.empty() || _framesRun == 0) return App::kExitOk;
        _captures = {_opt.screenshot};
        FrameLoop::SetDrawEnabled(true);
        if (_opt.headless) RenderSystem::RenderFrame();   // a window draws it again itself before reading
        CaptureNow();
        if (!_captureError.empty()) {
            Say(_captureError);
            return App::kExitFailure;
        }
        return App::kExitOk;
    }

    static double CapRate() {
        int rate = Application::targetFrameRate();
        return rate > 0 ? rate : kDefaultFrameRate;
    }

    // False when the user closed the window (or the process was asked to stop).
    bool PollEvents() {
        bool keepGoing = true;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) keepGoing = false;
            if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                              e.window.event == SDL_WINDOWEVENT_RESIZED))
                _device->RefreshSize();
            SdlInput::HandleEvent(&e);
        }
        return keepGoing;
    }

    // Writes this frame's picture to every file asked for; runs in the drawing stage, after the frame is drawn.
    void CaptureNow() {
        if (_captures.empty() || !_captureError.empty()) return;
        // In a window the drawing hook has already shown the frame, and a shown back buffer holds nothing
        // reliable: draw the same frame again (nothing has changed since) and read that.
        if (!_opt.headless) RenderSystem::RenderFrame();
        Image picture;
        std::string error;
        if (!_device->ReadPixels(picture, &error)) {
            _captureError = fmt::format("cannot read the frame's picture: {}", error);
            return;
        }
        for (const std::string& path : _captures)
            if (!WritePngFile(path, picture, &error)) {
                _captureError = fmt::format("cannot write the screenshot \"{}\": {}", path, error);
                return;
            }
        _captures.clear();
    }

    void TearDown() {
        // Saves still on their way reach the disk, and their callbacks run while the scene is still there.
        BackgroundFileWriter::Shutdown();
        BackgroundFileWriter::DeliverResults();
        if (_scene) {
            _scene->Clear();
            if (Scene::Active() == _scene.get()) Scene::SetActive(nullptr);
            _scene.reset();
        }
        if (_captureHook) FrameLoop::RemoveHook(_captureHook);
        _captureHook = 0;
        KeyValueStore::Shutdown();
        // The services' answers still on their way, and their state, belong to the game that ends here.
        Services::Reset();
        Physics::ResetWorld();
        RenderSystem::Uninstall();
        InputFeed::Uninstall();
        InputFeed::Reset();
        SdlInput::SetWindow(nullptr);
        if (_device) _device->SetKeepPicturesOnClose(!_opt.lastInProcess);
        _device.reset();
        FrameLoop::SetDrawEnabled(true);
    }

    RunOptions _opt;
    InputScript _script;
    ScriptPlayer _player;
    std::string _sceneName;
    std::unique_ptr<RenderDevice> _device;
    std::unique_ptr<Scene> _scene;
    std::vector<std::string> _captures;
    std::string _captureError;
    int _captureHook = 0;
    int _framesRun = 0;
    int _lastFrame = 0;   // 0: none known in advance
};

}  // namespace

int App::Run(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    return RunCommandLine(args, true);
}

int App::Run(const std::vector<std::string>& args) { return RunCommandLine(args, false); }

int App::RunCommandLine(const std::vector<std::string>& args, bool lastInProcess) {
    RunOptions options;
    std::string error;
    switch (ParseCommandLine(args, options, error)) {
        case CommandLineResult::Help:
            fmt::print(stdout, "{}", CommandLineUsage());
            return kExitOk;
        case CommandLineResult::Error:
            Say(error);
            fmt::print(stderr, "Run korvane --help to see the options.\n");
            return kExitUsage;
        case CommandLineResult::Run: break;
    }
    options.lastInProcess = lastInProcess;
    return Run(options);
}

int App::Run(const RunOptions& options) { return Runner(options).Run(); }

}  // namespace engine
