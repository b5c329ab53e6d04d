#pragma once
// Writes files on one background thread (blueprint preview pictures), so encoding and disk time never stall a
// frame. The writer owns the bytes from the moment they are queued; the game never touches them again. Each file is
// written atomically (a temporary file beside it, renamed over it). When a write has finished, its outcome is
// handed to the caller's callback on the main thread, at the next frame boundary — never on the writer thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FileWriteResult {
    std::string path;
    bool ok = false;
    std::string error;  // why it failed, as the system says
};

class BackgroundFileWriter {
public:
    using Callback = std::function<void(const FileWriteResult&)>;

    // Queues the write; the callback (if any) runs on the main thread once it is done. A callback that refers to a
    // scene object should hold a Ref and check it: the object may be gone by then.
    static void Enqueue(std::string path, std::vector<uint8_t> bytes, Callback done = {});
    // The same for the file `name` inside `folder`, where the name may come from the player: refused (false, with
    // a log line, nothing queued) unless it is one safe file name (Files::IsSafeFileName), so it can never point
    // outside the folder.
    static bool EnqueueIn(const std::string& folder, std::string_view name, std::vector<uint8_t> bytes,
                          Callback done = {});
    // The same, with the bytes made on the writer thread by `produce`, which owns what it captured (raw pixels to
    // encode, say), so neither encoding nor the disk costs a frame. A producer that fails (returns nothing, with
    // its reason) writes no file, and the callback hears the reason.
    using Producer = std::function<std::optional<std::vector<uint8_t>>(std::string& error)>;
    static void EnqueueProduced(std::string path, Producer produce, Callback done = {});
    // Runs the callbacks of finished writes. The frame loop calls it once per frame (before the updates); tests
    // may call it directly.
    static void DeliverResults();
    // Writes queued or finished but not yet delivered.
    static size_t Pending();
    // Waits until every queued write has reached the disk (callbacks still wait for DeliverResults). False when
    // the time ran out first.
    static bool WaitUntilWritten(double timeoutSeconds = 10);
    // Finishes the queued writes and stops the thread (the game quits). Later writes start it again.
    static void Shutdown();
};

}  // namespace engine
