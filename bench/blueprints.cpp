// What saving a blueprint costs a frame: the play scene, drawn every frame at 1280 x 720, saves the props and the
// human under a rectangle, with the 1280 x 720 preview (drawn, read back, then encoded and written on the writer
// thread) and, for comparison, without a preview. Every frame is timed; the save's frames are the mouse release
// and the few after it. Printed: the median frame, the longest frame around the save in both runs, the preview's
// own share, and what encoding the same picture on the main thread would have cost instead (the stall the
// background writer saves). Each run repeats three times; the middle value counts.
#include "bench_clock.h"
#include "content/game.h"
#include "content/play_scene.h"
#include "persistence/blueprints_panel.h"
#include "platform/app/app.h"
#include "platform/render/image.h"
#include "platform/render/render_device.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/storage/background_writer.h"
#include <nlohmann/json.hpp>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>


namespace {

constexpr int kFrames = 90;
constexpr int kRelease = 40;   // the frame the rectangle is let go and the blueprint saved

std::vector<Clock::time_point> gFrameStarts;
std::vector<int> gHooks;


void Build(engine::Scene& scene, bool preview) {
    Korvane::PlayScene::Build(scene);
    if (!preview)
        if (auto* panel = scene.FindObjectOfType<Korvane::BlueprintsPanel>(true)) panel->ScreenshotCamera = nullptr;
    gFrameStarts.clear();
    gHooks.push_back(
        engine::FrameLoop::AddHook(engine::Stage::FrameStart, [] { gFrameStarts.push_back(Clock::now()); }));
    // Headless runs draw only the frames they capture; this one draws every frame, as a window would.
    gHooks.push_back(engine::FrameLoop::AddHook(engine::Stage::AfterLateUpdate,
                                                [] { engine::FrameLoop::SetDrawEnabled(true); }));
    // and waits for each frame's drawing to finish (reading one pixel back), as a window's buffer swap makes it
    // wait, so no frame's drawing is paid for by a later one.
    gHooks.push_back(engine::FrameLoop::AddHook(engine::Stage::AfterDraw, [] {
        engine::Image pixel;
        if (engine::RenderDevice* device = engine::RenderDevice::Current()) device->ReadPixels(0, 0, 1, 1, pixel);
    }));
}

struct Run {
    double median = 0, aroundSave = 0;
};

Run Play(const std::string& dir, bool preview) {
    engine::Scene::RegisterBuilder("BlueprintBench", [preview](engine::Scene& s) { Build(s, preview); });
    const nlohmann::json script = {
        {{"frame", 5}, {"click", "Blueprints"}},   {{"frame", 8}, {"click", "BlueprintName"}},
        {{"frame", 10}, {"text", "bench"}},        {{"frame", 15}, {"click", "SaveBlueprint"}},
        // From the lower right of the screen, clear of the panel, to the lower left: the props and the human.
        {{"frame", 30}, {"mouse", "down"}, {"sx", 0.97 * 1280}, {"sy", 0.33 * 720}},
        {{"frame", 34}, {"mouse", "move"}, {"sx", 0.2 * 1280}, {"sy", 0.02 * 720}},
        {{"frame", kRelease}, {"mouse", "up"}}};
    std::ofstream(dir + "/script.json") << script.dump();
    engine::RunOptions options;
    options.headless = true;
    options.frames = kFrames;
    options.frameTime = 1.0 / 60;
    options.seed = 1;
    options.dataDir = dir;
    options.script = dir + "/script.json";
    options.scene = "BlueprintBench";
    engine::App::Run(options);
    engine::BackgroundFileWriter::WaitUntilWritten(30);
    for (int id : gHooks) engine::FrameLoop::RemoveHook(id);
    gHooks.clear();

    std::vector<double> frames;
    for (size_t i = 1; i < gFrameStarts.size(); ++i) frames.push_back(Ms(gFrameStarts[i] - gFrameStarts[i - 1]));
    Run r;
    if (frames.size() < size_t(kRelease + 5)) return r;
    // frames[i] is frame i + 1; the save's frames are the release and the three after it.
    for (int f = kRelease; f <= kRelease + 3; ++f) r.aroundSave = std::max(r.aroundSave, frames[f - 1]);
    std::vector<double> sorted(frames.begin() + 20, frames.end());   // after start-up
    std::sort(sorted.begin(), sorted.end());
    r.median = sorted[sorted.size() / 2];
    return r;
}

double MiddleOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    engine::Log::SetQuiet(true);
    Korvane::RegisterGame();
    char pattern[] = "/tmp/korvane-bench-blueprints-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    // A player outside the consent regions: no consent dialog over the tool bar.
    std::ofstream(dir + "/settings.json") << R"({"consent_required": false})";

    std::vector<double> medians, withPreview, withoutPreview;
    for (int i = 0; i < 3; ++i) {
        const Run a = Play(dir, true), b = Play(dir, false);
        medians.push_back(a.median);
        medians.push_back(b.median);
        withPreview.push_back(a.aroundSave);
        withoutPreview.push_back(b.aroundSave);
    }
    const bool previewWritten = std::filesystem::exists(dir + "/Blueprints/bench.png");

    // What the main thread would have spent encoding the picture itself.
    engine::Image picture(1280, 720);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.SetPixel(x, y, {x / 1280.f, y / 720.f, float((x * 7 + y * 13) % 255) / 255, 1});
    std::vector<double> encodes;
    for (int i = 0; i < 3; ++i) {
        std::vector<uint8_t> png;
        const Clock::time_point t = Clock::now();
        engine::EncodePng(picture, png);
        encodes.push_back(Ms(Clock::now() - t));
    }

    const double median = MiddleOf(medians), save = MiddleOf(withPreview), plain = MiddleOf(withoutPreview),
                 encode = MiddleOf(encodes);
    std::printf("preview written: %s\n", previewWritten ? "yes" : "NO");
    std::printf("median frame                          %8.2f ms\n", median);
    std::printf("longest frame around a save, preview  %8.2f ms   (%.2f x median)\n", save, save / median);
    std::printf("longest frame around a save, none     %8.2f ms   (%.2f x median)\n", plain, plain / median);
    std::printf("the preview's share of the save frame %8.2f ms   (%.2f x median)\n", save - plain,
                (save - plain) / median);
    std::printf("encoding it on the main thread        %8.2f ms   (%.2f x median): saved by the writer thread\n",
                encode, encode / median);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return previewWritten ? 0 : 1;
}
