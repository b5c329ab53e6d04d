/*
 * Keeps the volume and pitch of three mixer groups and passes them to the running mixer. String
 * calls find the group by name, the group checks and clamps the value, and Push writes the result
 * into the atomics under that group's index. The levels live in the groups, so they can be set
 * before a mixer exists.
 */
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_core.h"
#include <cmath>

namespace engine {

namespace {
constexpr float kMinDb = -80, kMaxDb = 20, kMaxPitch = 10;
}

// The negated test also turns NaN into silence. For example, -6 dB gives 10^(-0.3), about 0.5.
float AudioMixer::DecibelsToGain(float db) {
    if (!(db > kMinDb)) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

float AudioMixer::GainToDecibels(float gain) {
    // 1e-4 is the gain at -80 dB, so the floor matches DecibelsToGain and log10 never gets zero or
    // a negative.
    if (!(gain > 1e-4f)) return kMinDb;
    return 20.0f * std::log10(gain);
}

AudioMixerGroup& AudioMixer::effects() {
    // Indices start at 1 because a sound source stores 0 for having no group.
    static AudioMixerGroup group("effects", 1);
    return group;
}

AudioMixerGroup& AudioMixer::ambient() {
    static AudioMixerGroup group("ambient", 2);
    return group;
}

AudioMixerGroup& AudioMixer::ui() {
    static AudioMixerGroup group("interface", 3);
    return group;
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) {
    if (name == "effects") return &effects();
    if (name == "ambient") return &ambient();
    if (name == "interface") return &ui();
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view group, std::string_view parameter, float value) {
    AudioMixerGroup* g = FindGroup(group);
    return g && g->SetFloat(parameter, value);
}

bool AudioMixer::GetFloat(std::string_view group, std::string_view parameter, float& value) {
    AudioMixerGroup* g = FindGroup(group);
    return g && g->GetFloat(parameter, value);
}

bool AudioMixerGroup::SetFloat(std::string_view parameter, float value) {
    if (!std::isfinite(value)) return false;
    if (parameter == "Volume") {
        _volumeDb = value < kMinDb ? kMinDb : (value > kMaxDb ? kMaxDb : value);
    } else if (parameter == "Pitch") {
        _pitch = value < 0 ? 0 : (value > kMaxPitch ? kMaxPitch : value);
    } else {
        return false;
    }
    Push();
    return true;
}

bool AudioMixerGroup::GetFloat(std::string_view parameter, float& value) const {
    if (parameter == "Volume") {
        value = _volumeDb;
    } else if (parameter == "Pitch") {
        value = _pitch;
    } else {
        return false;
    }
    return true;
}

void AudioMixerGroup::Reset() {
    _volumeDb = 0;
    _pitch = 1;
    Push();
}

// Gain and pitch are separate relaxed stores, so a reader may briefly see one new value beside one
// old.
void AudioMixerGroup::Push() const {
    AudioCore& core = AudioCore::Get();
    if (!core.mixer) return;  // a mixer made later reads the levels when it opens
    core.mixer->groups[_index].gain.store(AudioMixer::DecibelsToGain(_volumeDb), std::memory_order_relaxed);
    core.mixer->groups[_index].pitch.store(_pitch, std::memory_order_relaxed);
}

}  // namespace engine
