#pragma once
// Work handed to the next frame: the stand-in SDKs answer this way, never inside the call that asked, as real
// SDKs answer from their own threads and the game applies the answers on the main thread at a frame boundary.
// Post may be called from any thread; the work always runs on the main thread, in the order it was posted.
#include <cstddef>
#include <functional>

namespace engine {

class MainThreadQueue {
public:
    // Runs `work` at the start of the next frame (work posted while the queue runs waits for the frame after).
    static void Post(std::function<void()> work);
    static void RunPending();  // the frame loop calls it; tests may too (main thread only)
    static size_t Count();
    static void Clear();
};

}  // namespace engine
