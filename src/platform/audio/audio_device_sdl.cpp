#include "platform/audio/audio_core.h"
#include <SDL.h>

namespace engine::detail {

namespace {
SDL_AudioDeviceID g_device = 0;
bool g_startedSubsystem = false;

void Callback(void* user, Uint8* stream, int len) {
    static_cast<VoiceMixer*>(user)->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}
}  // namespace

bool OpenSdlDevice(VoiceMixer* mixer, int rate, std::string& error) {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        g_startedSubsystem = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 11 ms
    want.callback = Callback;
    want.userdata = mixer;
    // No changes allowed: SDL converts if the hardware wants something else, so the mixer always sees its format.
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (g_device == 0) {
        error = SDL_GetError();
        if (g_startedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_startedSubsystem = false;
        return false;
    }
    SDL_PauseAudioDevice(g_device, 0);
    return true;
}

void CloseSdlDevice() {
    // Once this returns the callback is not running and never runs again.
    if (g_device != 0) SDL_CloseAudioDevice(g_device);
    g_device = 0;
    if (g_startedSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_startedSubsystem = false;
}

}  // namespace engine::detail
