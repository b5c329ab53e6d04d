#include "platform/audio/audio_listener.h"
#include <algorithm>
#include <vector>

namespace engine {

namespace {
std::vector<AudioListener*>& Enabled() {
    // Never destroyed: objects still alive at exit (templates, kept objects) leave this list as they go.
    static auto* listeners = new std::vector<AudioListener*>;
    return *listeners;
}
}  // namespace

AudioListener* AudioListener::current() {
    auto& list = Enabled();
    return list.empty() ? nullptr : list.back();
}

void AudioListener::OnEnable() {
    std::erase(Enabled(), this);
    Enabled().push_back(this);
}

void AudioListener::OnDisable() { std::erase(Enabled(), this); }
void AudioListener::OnDestroy() { std::erase(Enabled(), this); }
AudioListener::~AudioListener() { std::erase(Enabled(), this); }

}  // namespace engine
