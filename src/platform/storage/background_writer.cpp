/*
 * Writes files on one worker thread and brings the results back to the frame loop. The enqueue
 * calls wrap a path, its bytes or their producer, and a callback into a Job; Run handles the jobs
 * one at a time in queue order and leaves a Finished for each. DeliverResults, hooked before each
 * update, takes those and runs the callbacks. One mutex guards the queues and flags, and it is
 * released for the slow work and for the callbacks.
 */
#include "platform/storage/background_writer.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/log.h"
#include "platform/storage/data_folder.h"
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {

namespace {

struct Job {
    std::string path;
    std::vector<uint8_t> bytes;
    BackgroundFileWriter::Callback done;
    BackgroundFileWriter::Producer produce;   // when set, it makes the bytes on the writer thread
};

struct Finished {
    FileWriteResult result;
    BackgroundFileWriter::Callback done;
};

// The only state shared with the writer thread: the queues, under one mutex. The thread sees nothing else of the
// game.
class Writer {
public:
    // Joins before the members go: destroying a std::thread that is still joinable ends the
    // program.
    ~Writer() { Stop(); }

    void Enqueue(Job job) {
        std::lock_guard lock(_mutex);
        // Covers the first job and also a job that comes after Stop. `_stop` must be cleared then,
        // or the new thread would quit as soon as its queue ran empty.
        if (!_thread.joinable()) {
            _stop = false;
            _thread = std::thread([this] { Run(); });
        }
        _queue.push_back(std::move(job));
        ++_pending;
        _wake.notify_one();
    }

    std::deque<Finished> TakeFinished() {
        std::lock_guard lock(_mutex);
        std::deque<Finished> out;
        out.swap(_finished);
        // A write counts as pending until its result is taken, not just until it is on disk: of
        // three queued, with two written and taken, one remains.
        _pending -= out.size();
        return out;
    }

    size_t Pending() {
        std::lock_guard lock(_mutex);
        return _pending;
    }

    bool WaitUntilWritten(double timeoutSeconds) {
        std::unique_lock lock(_mutex);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
        // `_busy` is needed because the queue is already empty while the last job is being
        // written. True says the writing is done, not that the callbacks have run; false means the
        // time ran out.
        return _idle.wait_until(lock, deadline, [this] { return _queue.empty() && !_busy; });
    }

    void Stop() {
        {
            std::lock_guard lock(_mutex);
            if (!_thread.joinable()) return;
            _stop = true;
            _wake.notify_one();
        }
        // Joined with the mutex released, since Run needs it to finish the remaining jobs.
        _thread.join();
        _thread = std::thread();
    }

private:
    void Run() {
        std::unique_lock lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
            // Tests the queue and not `_stop`: stopping with two jobs left writes both before the
            // thread returns.
            if (_queue.empty()) return;  // stopping, and every queued write is done
            Job job = std::move(_queue.front());
            _queue.pop_front();
            _busy = true;
            lock.unlock();
            FileWriteResult result;
            result.path = job.path;
            if (job.produce) {
                // No value means failure, with the producer's own error or the general one below.
                // An empty vector is a value and goes on to be written as an empty file.
                std::optional<std::vector<uint8_t>> made = job.produce(result.error);
                job.produce = nullptr;   // what it captured goes with it, here on this thread
                if (made) job.bytes = std::move(*made);
                else if (result.error.empty()) result.error = "nothing to write";
                result.ok = made.has_value();
            } else {
                result.ok = true;
            }
            if (result.ok) result.ok = Files::WriteAtomic(job.path, job.bytes.data(), job.bytes.size(), &result.error);
            job.bytes = {};
            lock.lock();
            // The result is stored under the same lock that clears `_busy`, so whoever sees the
            // writer idle also finds the result. The callback is only moved along, not run on this
            // thread.
            _finished.push_back({std::move(result), std::move(job.done)});
            _busy = false;
            if (_queue.empty()) _idle.notify_all();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake, _idle;
    std::deque<Job> _queue;
    std::deque<Finished> _finished;
    size_t _pending = 0;
    bool _busy = false;
    bool _stop = false;
    std::thread _thread;
};

Writer& TheWriter() {
    static Writer writer;
    return writer;
}

// The flag is a plain bool, so the enqueue calls have to come from one thread.
void EnsureHook() {
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    FrameLoop::AddHook(Stage::BeforeUpdate, [] { BackgroundFileWriter::DeliverResults(); });
}

}  // namespace

void BackgroundFileWriter::Enqueue(std::string path, std::vector<uint8_t> bytes, Callback done) {
    EnsureHook();
    TheWriter().Enqueue({std::move(path), std::move(bytes), std::move(done), {}});
}

void BackgroundFileWriter::EnqueueProduced(std::string path, Producer produce, Callback done) {
    EnsureHook();
    TheWriter().Enqueue({std::move(path), {}, std::move(done), std::move(produce)});
}

bool BackgroundFileWriter::EnqueueIn(const std::string& folder, std::string_view name, std::vector<uint8_t> bytes,
                                     Callback done) {
    auto path = Files::Join(folder, name);
    // On refusal nothing is queued and `done` is not called; false is the caller's only answer.
    if (!path) {
        Log::Warning("not writing a file called \"{}\": not a plain file name", name);
        return false;
    }
    Enqueue(std::move(*path), std::move(bytes), std::move(done));
    return true;
}

void BackgroundFileWriter::DeliverResults() {
    // The results are already out of the writer and its mutex is free, so a callback may queue
    // another write.
    for (Finished& f : TheWriter().TakeFinished()) {
        if (!f.result.ok) Log::Warning("could not write \"{}\": {}", f.result.path, f.result.error);
        if (f.done) f.done(f.result);
    }
}

size_t BackgroundFileWriter::Pending() { return TheWriter().Pending(); }

bool BackgroundFileWriter::WaitUntilWritten(double timeoutSeconds) {
    return TheWriter().WaitUntilWritten(timeoutSeconds);
}

void BackgroundFileWriter::Shutdown() {
    TheWriter().Stop();
    // Stop has finished every queued write, so this delivers their results without waiting for a
    // frame. A write queued by one of these callbacks starts the thread again.
    DeliverResults();
}

}  // namespace engine
