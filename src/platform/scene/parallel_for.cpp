#include "platform/scene/parallel_for.h"
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

namespace {

// A handful of threads, made on first use, that sleep between jobs. One job at a time: the lock is held by the
// thread that hands it out for as long as it runs.
class Pool {
public:
    Pool() {
        unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        unsigned helpers = std::min(cores - 1, 7u);
        for (unsigned i = 0; i < helpers; ++i) _workers.emplace_back([this] { Serve(); });
    }
    ~Pool() {
        {
            std::lock_guard hold(_lock);
            _quitting = true;
        }
        _wake.notify_all();
        for (std::thread& t : _workers) t.join();
    }
    size_t helpers() const { return _workers.size(); }
    std::mutex& job() { return _jobLock; }

    // Runs the runs of one job with the helpers; the caller holds job(). It returns once every run is done and no
    // helper still looks at the job.
    void Run(int count, int runs, const std::function<void(int, int)>& body) {
        Job job{&body, count, runs};
        {
            std::lock_guard hold(_lock);
            _job = job;
            _next.store(0);
            _left = runs;
            ++_serial;
        }
        _wake.notify_all();
        int finished = Work(job);
        std::unique_lock hold(_lock);
        _left -= finished;
        _done.wait(hold, [this] { return _left == 0 && _busy == 0; });
        _job = {};
    }

private:
    struct Job {
        const std::function<void(int, int)>* body = nullptr;
        int count = 0, runs = 0;
    };

    // Takes runs of the job until none is left; says how many it did.
    int Work(const Job& job) {
        int finished = 0;
        for (int r; (r = _next.fetch_add(1)) < job.runs;) {
            int begin = static_cast<int>(static_cast<long long>(job.count) * r / job.runs);
            int end = static_cast<int>(static_cast<long long>(job.count) * (r + 1) / job.runs);
            (*job.body)(begin, end);
            ++finished;
        }
        return finished;
    }

    void Serve() {
        unsigned seen = 0;
        std::unique_lock hold(_lock);
        for (;;) {
            _wake.wait(hold, [&] { return _quitting || (_serial != seen && _job.body); });
            if (_quitting) return;
            seen = _serial;
            Job job = _job;
            ++_busy;
            hold.unlock();
            int finished = Work(job);
            hold.lock();
            _left -= finished;
            --_busy;
            if (_left == 0 && _busy == 0) _done.notify_all();
        }
    }

    std::vector<std::thread> _workers;
    std::mutex _jobLock;
    std::mutex _lock;
    std::condition_variable _wake, _done;
    bool _quitting = false;
    unsigned _serial = 0;
    Job _job;
    int _left = 0, _busy = 0;
    std::atomic<int> _next{0};
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

void ParallelFor(int count, int grain, const std::function<void(int begin, int end)>& body) {
    if (count <= 0) return;
    grain = std::max(grain, 1);
    if (count < 2 * grain) {
        body(0, count);
        return;
    }
    Pool& pool = ThePool();
    std::unique_lock job(pool.job(), std::try_to_lock);
    if (!job.owns_lock() || pool.helpers() == 0) {
        body(0, count);
        return;
    }
    // A few runs per thread, so a thread that got slow runs does not hold up the others.
    int runs = std::min(count / grain, static_cast<int>(4 * (pool.helpers() + 1)));
    pool.Run(count, runs, body);
}

}  // namespace engine
