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

const std::vector<std::string> kEffectNames = {
    "impact_soft_1", "impact_soft_2", "impact_soft_3", "impact_hard_1", "impact_hard_2", "impact_hard_3",
    "impact_metal_1", "impact_metal_2", "impact_metal_3", "impact_wood_1", "impact_wood_2", "impact_wood_3",
    "bone_crack_1", "bone_crack_2", "limb_tear", "blood_pop", "blood_splash", "gun_pistol", "gun_rifle",
    "gun_shotgun", "gun_reload", "shell_tink", "grenade_click", "explosion_1", "explosion_2", "rope_snap",
    "plank_creak", "plank_break", "bandage_tear", "ui_click"};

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
    if (it == lib.effects.end()) {
        engine::Log::Warning("GameSounds: no sound named {}", name);
        return {};
    }
    return it->second;
}

bool GameSounds::Has(std::string_view name) {
    Generate();
    return MusicNumber(name) != 0 || Lib().effects.count(std::string(name)) != 0;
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
