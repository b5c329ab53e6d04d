#include "content/audio/game_sounds.h"
#include "content/audio/sound_design.h"
#include "platform/audio/audio_stream.h"
#include "platform/scene/log.h"
#include <atomic>
#include <iterator>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace Korvane {

namespace {

// The effects in the order they are made; numbered families are written once, as (family, count).
std::vector<std::string> ListEffects() {
    const std::pair<const char*, int> rows[] = {
        {"impact_soft", 3},      {"impact_hard", 3},    {"impact_metal", 3},   {"impact_wood", 3},
        {"impact_heavy", 3},     {"impact_light", 3},   {"impact_rubber", 2},  {"bone_crack", 3},
        {"limb_tear", 0},        {"blood_pop", 0},      {"blood_splash", 0},   {"blood_drip", 3},
        {"gun_pistol", 3},       {"gun_revolver", 3},   {"gun_smg", 3},        {"gun_rifle", 3},
        {"gun_sniper", 3},       {"gun_shotgun", 3},    {"gun_reload", 0},     {"gun_pump", 0},
        {"gun_bolt", 0},         {"gun_cock", 0},       {"shell_tink", 0},     {"shell_shotgun", 0},
        {"blade_hit", 3},        {"blade_cut", 2},      {"blade_stab", 2},     {"whoosh", 2},
        {"grenade_click", 0},    {"mine_click", 0},     {"detonator_plunge", 0}, {"explosion", 3},
        {"hammer_hit", 0},       {"saw_grind", 0},      {"engine_loop", 0},    {"rope_snap", 0},
        {"plank_creak", 0},      {"plank_break", 0},    {"bandage_tear", 0},   {"ui_click", 0}};
    std::vector<std::string> names;
    for (auto [family, count] : rows) {
        if (count == 0) names.emplace_back(family);
        for (int v = 1; v <= count; ++v) names.push_back(std::string(family) + "_" + std::to_string(v));
    }
    return names;
}

const std::vector<std::string> kEffectNames = ListEffects();

// Every sound: each effect a clip made on demand, the first time it is played, unless the thread Generate starts
// has made it by then (it makes them all, one after another, in the order listed: the impacts first); each music
// track a streamed clip, made as it plays.
struct Library {
    std::unordered_map<std::string, engine::AudioClip> effects;
    std::vector<engine::AudioClip> effectsInOrder;
    engine::AudioClip music[sound_design::kMusicTracks];
    std::thread maker;
    std::atomic<bool> quitting{false};

    Library() {
        std::vector<sound_design::EffectRecipe> recipes = sound_design::EffectRecipes();
        if (recipes.size() != kEffectNames.size())
            engine::Log::Error("GameSounds: {} effects are listed but {} are made", kEffectNames.size(), recipes.size());
        for (size_t i = 0; i < std::min(recipes.size(), kEffectNames.size()); ++i) {
            const std::string& name = kEffectNames[i];
            engine::AudioClip clip =
                engine::AudioClip::OnDemand(name, [name, make = recipes[i].make](const std::atomic<bool>&) {
                    engine::synth::DenormalGuard guard;   // the floating-point mode belongs to each thread
                    sound_design::Effect e = make();
                    if (e.name != name) engine::Log::Error("GameSounds: {} was made where {} was listed", e.name, name);
                    return engine::AudioClip::CreateCompact(name, 1, engine::synth::kRate, e.samples);
                });
            effects.emplace(name, clip);
            effectsInOrder.push_back(clip);
        }
        for (int n = 1; n <= sound_design::kMusicTracks; ++n)
            music[n - 1] = engine::AudioClip::Streamed(
                "music_" + std::to_string(n), 2, engine::synth::kRate, sound_design::MusicTrackFrames(n),
                [n](const std::atomic<bool>& cancelled) { return sound_design::OpenMusicTrack(n, &cancelled); });
    }
    // At exit the effects still to be made are given up (the one being made is finished, a hundredth of a second
    // or so); a track still being opened gives up when its clip goes.
    ~Library() {
        quitting = true;
        if (maker.joinable()) maker.join();
    }
};

Library& Lib() {
    static Library lib;
    return lib;
}

// "music_2" → 2; 0 for any other name.
int MusicNumber(std::string_view name) {
    constexpr std::string_view prefix = "music_";
    if (name.size() != prefix.size() + 1 || name.substr(0, prefix.size()) != prefix) return 0;
    int n = name.back() - '0';
    return n >= 1 && n <= sound_design::kMusicTracks ? n : 0;
}

const std::unordered_map<std::string, engine::AudioClip>& Effects() {
    GameSounds::Generate();
    return Lib().effects;
}

}  // namespace

void GameSounds::Generate() {
    Library& lib = Lib();
    static std::once_flag once;
    std::call_once(once, [&lib] {
        lib.maker = std::thread([&lib] {
            for (const engine::AudioClip& clip : lib.effectsInOrder) {
                if (lib.quitting) return;
                clip.samples();   // made here, unless a player has made it already
            }
        });
    });
}

engine::AudioClip GameSounds::Get(std::string_view name) {
    if (int n = MusicNumber(name)) return Lib().music[n - 1];
    const auto& effects = Effects();
    auto it = effects.find(std::string(name));
    // A family's own name stands for its first variant, so a template that wants "a pistol shot" gets one.
    if (it == effects.end()) it = effects.find(std::string(name) + "_1");
    if (it == effects.end()) {
        engine::Log::Warning("GameSounds: no sound named {}", name);
        return {};
    }
    return it->second;
}

bool GameSounds::Has(std::string_view name) {
    if (MusicNumber(name) != 0) return true;
    const auto& effects = Effects();
    return effects.count(std::string(name)) != 0 || effects.count(std::string(name) + "_1") != 0;
}

std::vector<engine::AudioClip> GameSounds::Family(std::string_view family) {
    const auto& effects = Effects();
    std::vector<engine::AudioClip> out;
    for (int v = 1;; ++v) {
        auto it = effects.find(std::string(family) + "_" + std::to_string(v));
        if (it == effects.end()) break;
        out.push_back(it->second);
    }
    if (out.empty()) {
        if (auto it = effects.find(std::string(family)); it != effects.end())
            out.push_back(it->second);
        else
            engine::Log::Warning("GameSounds: no sound family named {}", family);
    }
    return out;
}

const std::vector<std::string>& GameSounds::EffectNames() { return kEffectNames; }

std::vector<engine::AudioClip> GameSounds::MusicTracks() {
    Library& lib = Lib();
    return {std::begin(lib.music), std::end(lib.music)};
}

}  // namespace Korvane
