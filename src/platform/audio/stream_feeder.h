#pragma once
// Engine-internal: keeps every playing stream (StreamBuffer) filled ahead of the mixer. With the SDL device it
// works on a thread of its own, waking every few milliseconds while a stream plays (and sleeping while none does),
// so the audio callback never waits for a maker; with the null device the thread that mixes feeds the streams
// itself just before each stretch it mixes (FeedNow), so what it mixes never depends on timing.
#include "platform/audio/stream_buffer.h"
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::detail {

class StreamFeeder {
public:
    StreamFeeder() = default;
    StreamFeeder(const StreamFeeder&) = delete;
    StreamFeeder& operator=(const StreamFeeder&) = delete;
    ~StreamFeeder() { Stop(); }

    // ---- the main thread ----
    void Add(std::shared_ptr<StreamBuffer> stream);
    // The stream is no longer played: it is fed no more, and a maker working on it gives up.
    void Remove(const StreamBuffer* stream);
    bool empty() const;
    // From now on the streams are fed on a thread of the feeder's own.
    void StartThread();
    // Ends the thread (if any) and lets go of every stream.
    void Stop();

    // Feeds every stream once, on the calling thread.
    void FeedNow();

private:
    void Run();

    mutable std::mutex _lock;
    std::condition_variable _wake;
    std::vector<std::shared_ptr<StreamBuffer>> _streams;
    std::thread _thread;
    bool _quit = false;
    bool _added = false;
};

}  // namespace engine::detail
