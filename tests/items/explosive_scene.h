#pragma once
// A headless scene for explosives, pointed things and machines: the item scene (a floor, humans, the pointer and the
// grab tool) with the sound service, and the game's own templates placed by name.
#include "content/explosives/explosive_templates.h"
#include "content/machines/machine_templates.h"
#include "core/audio.h"
#include "items/item_scene.h"
#include "platform/audio/audio_mixer.h"
#include "platform/scene/log.h"
#include <string>

namespace Korvane::testing {

struct ExplosiveScene : ItemScene {
    explicit ExplosiveScene(bool withFloor = true) : ItemScene(withFloor) {
        engine::GameObject* go = engine::GameObject::Create("Audio");
        audio = go->AddComponent<Audio>();
        audio->_soundsMixer = &engine::AudioMixer::effects();
        audio->_ambientMixer = &engine::AudioMixer::ambient();
        audio->_group = engine::GameObject::Create("Sounds");
        ExplosiveTemplates::Register();
        MachineTemplates::Register();
    }
    ~ExplosiveScene() {
        engine::AudioMixer::effects().Reset();
        engine::AudioMixer::ambient().Reset();
        engine::Log::SetCapture(false);
    }

    // A copy of the game's template of that name at `at` (its own rotation unless one is given).
    engine::GameObject* Place(const std::string& name, engine::Vector2 at, float rotation = 0) {
        engine::GameObject* t = ExplosiveTemplates::Template(name);
        if (!t) t = MachineTemplates::Template(name);
        if (!t) t = engine::Templates::Find(name);
        return t ? engine::Instantiate(*t, engine::Vector3(at, 0), rotation) : nullptr;
    }
    template <class T>
    T* Place(const std::string& name, engine::Vector2 at, float rotation = 0) {
        engine::GameObject* go = Place(name, at, rotation);
        return go ? go->GetComponentInChildren<T>() : nullptr;
    }

    // Sounds started of the clips whose names begin with `prefix` ("explosion").
    int Started(const std::string& prefix) const {
        int n = 0;
        for (const auto& [clip, count] : audio->startedCounts())
            if (clip.rfind(prefix, 0) == 0) n += count;
        return n;
    }

    // Whether a log line containing `text` was written since capture was switched on.
    static bool Logged(const std::string& text) {
        for (const std::string& line : engine::Log::Captured())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    Audio* audio = nullptr;
};

}  // namespace Korvane::testing
