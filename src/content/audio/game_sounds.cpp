#include "content/audio/game_sounds.h"
#include "content/audio/sound_design.h"
#include "platform/scene/log.h"
#include <atomic>
#include <condition_variable>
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

// Everything made so far. Effects are touched only by the main thread; the music slots are filled by their own
// threads and read under the lock.
struct Library {
    bool made = false;
    std::unordered_map<std::string, engine::AudioClip> effects;

    std::mutex lock;
    std::condition_variable done;
    engine::AudioClip music[sound_design::kMusicTracks];
    bool ready[sound_design::kMusicTracks] = {};
    std::vector<std::thread> workers;
    std::atomic<bool> quitting{false};

    // At exit the music still being made is given up and its threads are joined, so none outlives the program.
    ~Library() {
        quitting = true;
        for (std::thread& t : workers)
            if (t.joinable()) t.join();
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

engine::AudioClip WaitForMusic(int number) {
    Library& lib = Lib();
    std::unique_lock hold(lib.lock);
    lib.done.wait(hold, [&] { return lib.ready[number - 1]; });
    return lib.music[number - 1];
}

}  // namespace

void GameSounds::Generate() {
    Library& lib = Lib();
    if (lib.made) return;
    lib.made = true;
    for (sound_design::Effect& e : sound_design::MakeEffects())
        lib.effects.emplace(e.name, engine::synth::ToClip(e.name, std::move(e.samples)));
    for (const std::string& name : kEffectNames)
        if (!lib.effects.count(name)) engine::Log::Error("GameSounds: the effect {} was not made", name);
    // The music after the effects, so the sounds needed at once are not slowed by it.
    for (int n = 1; n <= sound_design::kMusicTracks; ++n) {
        lib.workers.emplace_back([&lib, n] {
            engine::AudioClip clip = sound_design::MakeMusicTrack(n, &lib.quitting);
            {
                std::lock_guard hold(lib.lock);
                lib.music[n - 1] = std::move(clip);
                lib.ready[n - 1] = true;
            }
            lib.done.notify_all();
        });
    }
}

engine::AudioClip GameSounds::Get(std::string_view name) {
    Generate();
    if (int n = MusicNumber(name)) return WaitForMusic(n);
    Library& lib = Lib();
    auto it = lib.effects.find(std::string(name));
    // A family's own name stands for its first variant, so a template that wants "a pistol shot" gets one.
    if (it == lib.effects.end()) it = lib.effects.find(std::string(name) + "_1");
    if (it == lib.effects.end()) {
        engine::Log::Warning("GameSounds: no sound named {}", name);
        return {};
    }
    return it->second;
}

bool GameSounds::Has(std::string_view name) {
    Generate();
    Library& lib = Lib();
    return MusicNumber(name) != 0 || lib.effects.count(std::string(name)) != 0 ||
           lib.effects.count(std::string(name) + "_1") != 0;
}

std::vector<engine::AudioClip> GameSounds::Family(std::string_view family) {
    Generate();
    Library& lib = Lib();
    std::vector<engine::AudioClip> out;
    for (int v = 1;; ++v) {
        auto it = lib.effects.find(std::string(family) + "_" + std::to_string(v));
        if (it == lib.effects.end()) break;
        out.push_back(it->second);
    }
    if (out.empty()) {
        if (auto it = lib.effects.find(std::string(family)); it != lib.effects.end())
            out.push_back(it->second);
        else
            engine::Log::Warning("GameSounds: no sound family named {}", family);
    }
    return out;
}

const std::vector<std::string>& GameSounds::EffectNames() { return kEffectNames; }

std::vector<engine::AudioClip> GameSounds::MusicTracks() {
    Generate();
    std::vector<engine::AudioClip> out;
    for (int n = 1; n <= sound_design::kMusicTracks; ++n) out.push_back(WaitForMusic(n));
    return out;
}

}  // namespace Korvane
