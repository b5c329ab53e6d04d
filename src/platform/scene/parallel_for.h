#pragma once
// Work split over the machine's cores, for what start-up makes before the first frame (pictures painted pixel by
// pixel): the range is cut into runs that a few worker threads and the calling thread take in turn, and the call
// returns once every run is done. The body must not touch what another run writes (rows of one picture, say); it
// may call ParallelFor itself, which then runs on its own thread. A short range, or a call made while another is
// running, runs right there, so nothing ever waits on a pool that is busy.
#include <functional>

namespace engine {

// Calls body(begin, end) over runs of at least `grain` items that together cover [0, count).
void ParallelFor(int count, int grain, const std::function<void(int begin, int end)>& body);

}  // namespace engine
