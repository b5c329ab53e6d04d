#pragma once
// The mixer groups sounds go through: "effects" (the sound effects of the world), "ambient" (music and ambience) and
// "interface" (the interface's own sounds, such as button clicks, which keep playing while the world's effects are
// slowed or paused). Each exposes two parameters:
//   "Volume"  in decibels: 0 leaves the level unchanged, -6 is about half the amplitude, -80 is silent;
//             kept within [-80, 20].
//   "Pitch"   a multiplier of the playback rate of every sound in the group (the game sets the effects pitch to
//             the time scale); 0 stalls the group's sounds where they are; kept within [0, 10].
// A change reaches sounds already playing at once. A sound with no group goes straight to the output.
#include <string>
#include <string_view>

namespace engine {

class AudioMixerGroup {
public:
    const std::string& name() const { return _name; }
    // False (and nothing changes) for an unknown parameter or a value that is not a finite number.
    bool SetFloat(std::string_view parameter, float value);
    bool GetFloat(std::string_view parameter, float& value) const;
    // Back to 0 dB and pitch 1.
    void Reset();
    int index() const { return _index; }

private:
    AudioMixerGroup(std::string name, int index) : _name(std::move(name)), _index(index) {}
    void Push() const;
    std::string _name;
    int _index;
    float _volumeDb = 0;
    float _pitch = 1;
    friend class AudioMixer;
    friend struct AudioCore;
    friend class AudioSystem;
};

class AudioMixer {
public:
    static AudioMixerGroup& effects();
    static AudioMixerGroup& ambient();
    static AudioMixerGroup& ui();   // the "interface" group
    // "effects", "ambient" or "interface"; null for any other name.
    static AudioMixerGroup* FindGroup(std::string_view name);
    static bool SetFloat(std::string_view group, std::string_view parameter, float value);
    static bool GetFloat(std::string_view group, std::string_view parameter, float& value);
    // Decibels to an amplitude factor and back (-80 dB and below count as silence).
    static float DecibelsToGain(float db);
    static float GainToDecibels(float gain);
};

}  // namespace engine
