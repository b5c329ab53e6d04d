#include "platform/services/main_thread_queue.h"
#include "platform/scene/frame_loop.h"
#include <vector>

namespace engine {

namespace {
std::vector<std::function<void()>>& Queue() {
    static std::vector<std::function<void()>> queue;
    return queue;
}
}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        FrameLoop::AddHook(Stage::Input, [] { MainThreadQueue::RunPending(); });
    }
    Queue().push_back(std::move(work));
}

void MainThreadQueue::RunPending() {
    std::vector<std::function<void()>> now;
    now.swap(Queue());
    for (auto& work : now)
        if (work) work();
}

size_t MainThreadQueue::Count() { return Queue().size(); }
void MainThreadQueue::Clear() { Queue().clear(); }

}  // namespace engine
