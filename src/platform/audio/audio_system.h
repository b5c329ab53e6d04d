#pragma once
// The audio device and the main-thread side of the mixer. In a window the mix runs on SDL's audio thread
// (48 kHz stereo float); headless (or with SDL_AUDIODRIVER=dummy, or when no device opens) a null device mixes
// into memory on the main thread, once per frame, as many frames as the frame's real time asks, so positions,
// finishing and voice choice behave exactly as with a real device. Tests can switch the per-frame mixing off
// and pull samples themselves, keep what was mixed, and write it as a WAVE file.
//
// Opening is automatic: the first sound that plays opens the device the Application asks for. The system hooks
// itself into the frame loop (after the late updates it carries positions, the listener and the mixer levels to
// the mixer; headless, at the start of the next frame it mixes that frame).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioSource;

class AudioSystem {
public:
    static constexpr int kVoiceLimit = 32;   // sounds heard at once; the least important are silenced first
    static constexpr int kMaxSounds = 1024;  // sounds started and not yet finished

    enum class Device { None, Null, Sdl };
    // Opens the SDL device, or the null device when headless or when asked (`forceNull`). An SDL device that
    // cannot open is logged and replaced by the null device, so the game runs on without sound.
    static bool Open(bool forceNull = false);
    static void Close();  // stops every sound
    static Device device();
    static bool isOpen() { return device() != Device::None; }
    static int sampleRate();  // 48 000
    // Whether a sound of this priority (0..255) that starts now gets a slot: false when every sound slot holds a
    // sound at least as important (or the mixer still holds every playback slot), so Play would refuse it.
    static bool HasRoomFor(int priority);

    // Carries this frame's state to the mixer and collects finished sounds (runs after the late updates).
    static void Update();

    // ---- the null device ----
    // Whether each frame mixes its own real time (on by default). Off, nothing plays on unless Render is called.
    static void SetAutoMix(bool on);
    // Mixes `frames` stereo frames now (null device only; false otherwise). Kept frames go to the capture; while
    // nothing is captured no sample is summed, yet every sound moves on, fades, finishes and holds or loses its
    // voice exactly as if it had been.
    static bool Render(int frames);
    // Keeping what the null device mixes: start (clearing), read, stop.
    static void StartCapture();
    static void StopCapture();
    static const std::vector<float>& captured();  // interleaved stereo
    static bool WriteCapture(const std::string& path, std::string* error = nullptr);

    struct Stats {
        int sounds = 0;       // started and not finished (playing, paused or fading out)
        int audible = 0;      // of those, holding a voice in the last mix
        int slotsInUse = 0;   // playback slots taken, including ones waiting for the mixer to let go
        uint64_t refused = 0; // starts refused because every slot held a sound at least as important
        uint64_t framesMixed = 0;
    };
    static Stats stats();
};

}  // namespace engine
