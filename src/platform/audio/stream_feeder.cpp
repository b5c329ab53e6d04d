#include "platform/audio/stream_feeder.h"
#include <algorithm>
#include <chrono>

namespace engine::detail {

namespace {
// A callback asks for about 11 ms of sound and the streams hold a second: a few wakes a callback keep them full
// with room to spare for a busy machine.
constexpr auto kWakeEvery = std::chrono::milliseconds(10);
}  // namespace

void StreamFeeder::Add(std::shared_ptr<StreamBuffer> stream) {
    {
        std::lock_guard hold(_lock);
        _streams.push_back(std::move(stream));
        _added = true;
    }
    _wake.notify_one();
}

void StreamFeeder::Remove(const StreamBuffer* stream) {
    std::lock_guard hold(_lock);
    auto it = std::find_if(_streams.begin(), _streams.end(), [&](const auto& s) { return s.get() == stream; });
    if (it == _streams.end()) return;
    (*it)->dropped.store(true, std::memory_order_relaxed);
    *it = std::move(_streams.back());
    _streams.pop_back();
}

bool StreamFeeder::empty() const {
    std::lock_guard hold(_lock);
    return _streams.empty();
}

void StreamFeeder::StartThread() {
    std::lock_guard hold(_lock);
    if (_thread.joinable()) return;
    _quit = false;
    _thread = std::thread([this] { Run(); });
}

void StreamFeeder::Stop() {
    {
        std::lock_guard hold(_lock);
        _quit = true;
        for (auto& s : _streams) s->dropped.store(true, std::memory_order_relaxed);
    }
    _wake.notify_one();
    if (_thread.joinable()) _thread.join();
    std::lock_guard hold(_lock);
    _streams.clear();
    _quit = false;
}

void StreamFeeder::FeedNow() {
    std::vector<std::shared_ptr<StreamBuffer>> now;
    {
        std::lock_guard hold(_lock);
        now = _streams;
    }
    for (const auto& s : now) s->Feed();
}

void StreamFeeder::Run() {
    std::vector<std::shared_ptr<StreamBuffer>> now;
    std::unique_lock hold(_lock);
    while (!_quit) {
        now = _streams;
        _added = false;
        hold.unlock();
        // Fed without the lock, so the main thread is never kept waiting by a maker; a stream removed meanwhile
        // stays alive in `now` until its feeding is over.
        for (const auto& s : now) s->Feed();
        now.clear();
        hold.lock();
        if (_quit || _added) continue;
        if (_streams.empty())
            _wake.wait(hold, [this] { return _quit || _added; });
        else
            _wake.wait_for(hold, kWakeEvery, [this] { return _quit || _added; });
    }
}

}  // namespace engine::detail
