#pragma once
// The services as a whole: what a run of the game hands back at its end.

namespace engine {

struct Services {
    // Drops the answers still on their way to the main thread and the state of every service: the house ads, both
    // ad SDKs, analytics and the remote values. The settings file's values stay.
    static void Reset();
};

}  // namespace engine
