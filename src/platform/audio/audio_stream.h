#pragma once
// A sound made as it plays: the maker of a streamed clip (see AudioClip::Streamed) is asked for the next stretch of
// samples a second or so ahead of what is heard, on the audio system's feeding thread (or, with the null device, on
// the thread that mixes), so a long sound such as a music track costs a few seconds of samples and whatever its
// maker keeps, never the whole sound.
#include <span>

namespace engine {

class AudioStream {
public:
    virtual ~AudioStream() = default;
    // Writes the sound's next `out.size() / channels` frames into `out`, interleaved, in order from its first
    // frame: each call goes on where the one before stopped, so a stream is read once, from start to end, and a
    // jump back is a fresh stream. Values are kept within [-1, 1] (stored as 16-bit numbers, as a compact clip's);
    // frames asked for past the end are silence.
    virtual void Read(std::span<float> out) = 0;
};

}  // namespace engine
