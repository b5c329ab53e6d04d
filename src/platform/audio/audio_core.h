#pragma once
// Engine-internal: the main-thread half of the audio system. It owns the mixer and the device, hands out
// playback slots to sound players and takes them back once the mixer has let go of their clips.
#include "platform/audio/audio_system.h"
#include "platform/audio/stream_feeder.h"
#include "platform/audio/voice_mixer.h"
#include <memory>
#include <vector>

namespace engine {

struct AudioCore {
    struct MainSlot {
        AudioClip clip;                 // keeps the samples alive while the mixer may read them
        std::shared_ptr<detail::StreamBuffer> stream;   // a streamed clip's playing (and so is its stream)
        AudioSource* owner = nullptr;   // null once stopped: the slot waits for the mixer to let go
        int priority = 0;               // the owner's priority, as counted in soundsAtPriority
        uint32_t serial = 0;
        bool taken = false;
    };

    static AudioCore& Get();
    ~AudioCore();
    void EnsureOpen();
    // A slot for a new sound of this priority, or -1. When every sound slot is taken, the least important sound
    // gives way to a more important one (never to an equal one).
    int Claim(int priority);
    // Whether Claim would turn a sound of this priority away without anything giving way.
    bool TurnsAway(int priority) const;
    void Detach(int slot);  // the owner lets go; the slot returns to the pool when the mixer has
    void SetPriority(int slot, int priority);  // the owner of a taken slot changed its priority
    void Collect();         // finished sounds back to their players, released slots back to the pool
    void PushPositions();

    AudioSystem::Device device = AudioSystem::Device::None;
    std::unique_ptr<detail::VoiceMixer> mixer;
    detail::StreamFeeder feeder;   // fills the streams of streamed clips that play
    std::vector<MainSlot> slots = std::vector<MainSlot>(detail::kMaxSlots);
    std::vector<int> freeSlots;
    std::vector<int> live;     // taken slots
    int sounds = 0;            // taken slots with an owner
    // Of those, how many at each priority: when every slot holds a sound, a new one that nothing less important
    // could make room for is turned away without looking at the sounds one by one.
    int soundsAtPriority[256] = {};
    uint64_t order = 0;
    uint64_t refused = 0;
    bool autoMix = true;
    double pendingFrames = 0;
    bool capturing = false;
    std::vector<float> capture;
    std::vector<float> scratch;
    int updateHook = -1, mixHook = -1;
};

namespace detail {
// The SDL device (audio_device_sdl.cpp): mixes `mixer` on SDL's audio thread.
bool OpenSdlDevice(VoiceMixer* mixer, int rate, std::string& error);
void CloseSdlDevice();
}  // namespace detail

}  // namespace engine
