#include "platform/services/main_thread_queue.h"
#include "platform/scene/frame_loop.h"
#include <mutex>
#include <vector>

namespace engine {

namespace {
struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
};
Queue& Q() {
    static Queue* q = new Queue;  // outlives threads that may still post while the program ends
    return *q;
}
void HookOnce() {
    // Hooking touches the frame loop, which belongs to the main thread: done once, at the first use of the queue
    // from the main thread (the game posts from it long before any SDK thread could).
    static std::once_flag once;
    std::call_once(once, [] { FrameLoop::AddHook(Stage::RunPosted, [] { MainThreadQueue::RunPending(); }); });
}
}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
    HookOnce();
    std::lock_guard lock(Q().mutex);
    Q().work.push_back(std::move(work));
}

void MainThreadQueue::RunPending() {
    HookOnce();
    std::vector<std::function<void()>> now;
    {
        std::lock_guard lock(Q().mutex);
        now.swap(Q().work);
    }
    for (auto& work : now)
        if (work) work();
}

size_t MainThreadQueue::Count() {
    std::lock_guard lock(Q().mutex);
    return Q().work.size();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(Q().mutex);
    Q().work.clear();
}

}  // namespace engine
