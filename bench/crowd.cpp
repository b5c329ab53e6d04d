// What a crowd costs, the case a player makes most often: 200 humans standing side by side on the ground, a body
// length apart, keeping their poses, with every game component they carry, headless and without drawing. They are
// given two seconds to land and stand up, then 600 frames of a fixed 1/60 s are timed, every stage in the same run.
// The crowd must still stand at the end (a bench of fallen humans would measure something else). The last line is
// the milliseconds per frame.
#include "human_bench.h"
#include "content/audio/game_sounds.h"
#include "content/human/human_template.h"
#include "creatures/human.h"
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <vector>

using namespace engine;
using namespace Korvane;
using namespace human_bench;

namespace {

constexpr int kHumans = 200;
constexpr float kSpacing = 1.0f;       // wider than a human's reach, so none leans on its neighbour
constexpr int kSettleFrames = 120;
int kFrames = 600;

// Alive, with its head well above the ground: standing (or at least not lying).
bool Standing(const Human& human) {
    return !human.IsDead && human.Head && human.Head->transform().position().y > 1.2f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) kFrames = std::max(1, std::atoi(argv[1]));   // a shorter run while tuning
    human_bench::Scene bench;
    const float width = kSpacing * kHumans + 20;
    human_bench::Scene::Wall("Ground", {0, -1}, {width, 2});

    GameObject* human = HumanTemplate::Register();
    // Sounds are made in the background; all of them now, so that neither the time nor the memory measured
    // below counts them.
    for (const std::string& name : GameSounds::EffectNames()) GameSounds::Get(name).samples();
    Stages stages;
    Stages::StartMark();
    std::vector<Human*> crowd;
    for (int i = 0; i < kHumans; ++i) {
        float x = -0.5f * kSpacing * (kHumans - 1) + kSpacing * static_cast<float>(i);
        crowd.push_back(Instantiate(*human, {x, 0.05f, 0}, 0)->GetComponent<Human>());
    }
    Stages::EndMark();

    for (int frame = 0; frame < kSettleFrames; ++frame) FrameLoop::RunFrame(kFrame);
    auto count = [&] {
        return static_cast<int>(std::count_if(crowd.begin(), crowd.end(), [](Human* h) { return Standing(*h); }));
    };
    const int standingBefore = count();
    totals = {};
    for (int frame = 0; frame < kFrames; ++frame) Stages::RunFrame();
    const int standingAfter = count();
    const PileCount crowdState = CountPile();

    std::printf("%d humans a body length apart, %d frames of %.4f s after %d to stand up, %d physics steps\n",
                kHumans, kFrames, kFrame, kSettleFrames, totals.steps);
    std::printf("standing: %d before the timed frames, %d after; at the end %d of %d bodies awake, %d contacts of "
                "which %d touching\n",
                standingBefore, standingAfter, crowdState.awake, crowdState.bodies, crowdState.contacts,
                crowdState.touching);
    Stages::Print(nullptr);
    std::printf("time per human per physics step: %.2f us\n", 1000.0 * totals.frames / (kHumans * totals.steps));
    std::printf("crowd overhead ratio: %.2f\n", totals.frames / totals.box2d);
    if (standingAfter < kHumans * 9 / 10) std::printf("warning: the crowd did not stay on its feet\n");
    std::printf("crowd ms per frame: %.2f\n", totals.frames / kFrames);
    std::fflush(stdout);
    return 0;
}
