#include "platform/audio/voice_mixer.h"
#include <algorithm>
#include <bit>
#include <cmath>
#include <type_traits>

namespace engine::detail {

namespace {
constexpr int kBlockFrames = 256;
constexpr float kLimiterThreshold = 0.95f;  // the sum of many voices is held just under full scale
// A sound that holds a voice keeps it against one up to this much louder, so two sounds of about the same
// loudness do not take the voice from each other block after block (each change is a fade out and in).
constexpr float kHeardEdge = 1.5f;

// Priority and loudness go into one number that is larger for the more important sound, so most comparisons are
// one comparison: the priority above, and below it the loudness's bits turned so that they grow with it (the two
// zeros made one, as they compare equal).
uint64_t Rank(int priority, float loudness) {
    if (loudness == 0) loudness = 0;
    uint32_t bits = std::bit_cast<uint32_t>(loudness);
    bits = bits & 0x80000000u ? ~bits : bits | 0x80000000u;
    return static_cast<uint64_t>(255 - priority) << 32 | bits;
}

// The more important sound first: lower priority number, then louder, then started earlier. So at the voice limit
// a flood of impacts (255) never takes a voice from a bone break (128), and among equals the quietest goes first,
// and among equally loud ones the newest. Loud means loud where the sound has got to: its gains times the level of
// its clip there, so a fresh hit takes the voice of an impact that has all but died away.
struct Better {
    bool operator()(const VoiceMixer::Candidate& a, const VoiceMixer::Candidate& b) const {
        if (a.rank != b.rank) return a.rank > b.rank;
        return a.order < b.order;
    }
};

// How many samples from `pos` on, stepping by `rate`, stay inside a clip of `n` frames with a next frame to blend
// toward (one spare for rounding). Over that stretch a voice whose envelope has settled needs no checks at all.
int SteadyFrames(double pos, double rate, int n) {
    if (!(pos >= 0) || !(pos < n - 1) || rate == 0) return 0;
    double room = rate > 0 ? (n - 1 - pos) / rate : pos / -rate;
    if (!(room < 1e9)) return 0;
    return std::max(0, static_cast<int>(room) - 1);
}

// A clip's sample as a float: kept as one, or as a 16-bit number of a compact clip.
inline float Value(float s) { return s; }
inline float Value(int16_t s) { return AudioClip::Data::FromCompact(s); }

// Adds clip frame `i0` blended toward frame `i1` by `f` (or toward silence without `hasNext`), at gains `gl`/`gr`,
// into the output frame `out`. `d` is the clip's samples, or a stream's ring seen from the pass's first frame.
template <class Samples>
inline void AddBlended(float* out, Samples d, bool stereo, int i0, int i1, bool hasNext, float f, float gl,
                       float gr) {
    if (stereo) {
        float l0 = Value(d[2 * i0]), r0 = Value(d[2 * i0 + 1]);
        float l1 = hasNext ? Value(d[2 * i1]) : 0.0f, r1 = hasNext ? Value(d[2 * i1 + 1]) : 0.0f;
        out[0] += (l0 + (l1 - l0) * f) * gl;
        out[1] += (r0 + (r1 - r0) * f) * gr;
    } else {
        float s0 = Value(d[i0]);
        float s1 = hasNext ? Value(d[i1]) : 0.0f;
        float s = s0 + (s1 - s0) * f;
        out[0] += s * gl;
        out[1] += s * gr;
    }
}
}  // namespace

VoiceMixer::VoiceMixer(int outputRate)
    : _rate(outputRate),
      _voices(new Voice[kMaxSlots]),
      _active(new int[kMaxSlots]),
      _candidates(new Candidate[kMaxSlots]),
      _limiterRelease(1.0f - std::exp(-1.0f / (0.15f * static_cast<float>(outputRate)))) {
    for (auto& s : slots) s.doneSerial.store(0);
}

void VoiceMixer::Mix(float* out, int frames) {
    while (frames > 0) {
        int n = frames < kBlockFrames ? frames : kBlockFrames;
        MixBlock(out, n);
        out += 2 * n;
        frames -= n;
    }
}

void VoiceMixer::KeepTime(int frames) {
    while (frames > 0) {
        int n = frames < kBlockFrames ? frames : kBlockFrames;
        MixBlock(nullptr, n);
        frames -= n;
    }
    // Nothing was summed, so there is no peak to hold: the next block that is heard starts at full level, and
    // the limiter's instant attack still catches it.
    _limiterGain = 1;
}

void VoiceMixer::TakeUpRun(Voice& v) {
    int frame = 0;
    if (!v.stream->Follow(v.streamRun, frame)) return;
    // A start or a jump: the voice goes where the run begins, and a jump comes in on a short fade (a fresh
    // start at the clip's edge is still heard at once).
    v.pos = frame;
    v.passes = 0;
    v.env = 0;
}

void VoiceMixer::TakeUpStreams() {
    const int count = slotCount.load(std::memory_order_acquire);
    for (int s = 0; s < count; ++s) {
        StreamBuffer* stream = slots[s].stream.load(std::memory_order_acquire);
        if (!stream) continue;
        Voice& v = _voices[s];
        if (v.active && v.stream == stream) {
            TakeUpRun(v);
        } else {
            // A start the next block takes up (it will follow the same run): nothing reads the stream meanwhile.
            uint32_t run = 0;
            int frame = 0;
            stream->Follow(run, frame);
        }
    }
}

VoiceMixer::VoiceState VoiceMixer::voiceState(int slot) const {
    const Voice& v = _voices[slot];
    return {v.active, v.pos, v.env, v.envTarget, v.gainL, v.gainR, v.heard};
}

void VoiceMixer::MixBlock(float* out, int frames) {
    if (out) std::fill(out, out + 2 * frames, 0.0f);
    float groupGain[kGroupSlots], groupPitch[kGroupSlots];
    for (int g = 0; g < kGroupSlots; ++g) {
        groupGain[g] = groups[g].gain.load(std::memory_order_relaxed);
        groupPitch[g] = groups[g].pitch.load(std::memory_order_relaxed);
    }
    int active = 0;
    int wanting = GatherVoices(groupGain, active);
    int heard = LimitVoices(wanting);
    for (int a = 0; a < active; ++a) PlayVoice(_active[a], out, frames, groupGain, groupPitch);
    lastActive.store(active, std::memory_order_relaxed);
    lastAudible.store(heard, std::memory_order_relaxed);
    if (out) LimitPeaks(out, frames);
    framesMixed.fetch_add(static_cast<uint64_t>(frames), std::memory_order_relaxed);
}

// Picks up starts, stops and seeks, and gathers the sounds that want a voice.
int VoiceMixer::GatherVoices(const float* groupGain, int& active) {
    Candidate* candidates = _candidates.get();
    const int count = slotCount.load(std::memory_order_acquire);
    int wanting = 0;
    active = 0;
    for (int s = 0; s < count; ++s) {
        SharedSlot& sh = slots[s];
        Voice& v = _voices[s];
        uint32_t serial = sh.serial.load(std::memory_order_acquire);
        if (serial != v.serial) {
            v.serial = serial;
            v.clip = sh.clip.load(std::memory_order_relaxed);
            v.stream = sh.stream.load(std::memory_order_relaxed);
            v.streamRun = 0;
            v.passes = 0;
            // The seek count first: a seek it already counts (made before the mixer took up this start) has
            // moved the start frame too, so none is lost.
            v.seekSerial = sh.seekSerial.load(std::memory_order_acquire);
            v.pos = sh.startFrame.load(std::memory_order_relaxed);
            v.active = v.clip && v.clip->frames > 0;
            v.finished = false;
            v.env = 0;
            v.envTarget = 0;
            v.gainKnown = false;
            v.heard = false;
            v.rateKnown = false;
            if (v.active) {
                float pitch = sh.pitch.load(std::memory_order_relaxed);
                v.freshAtEdge = pitch >= 0 ? v.pos <= 0 : !v.stream && v.pos >= v.clip->frames - 1;
            } else {
                sh.audible.store(false, std::memory_order_relaxed);
                sh.doneSerial.store(serial, std::memory_order_release);
            }
        }
        if (!v.active) continue;
        uint8_t want = sh.want.load(std::memory_order_acquire);
        if (want == kWantStop && v.env <= 0) {
            v.active = false;
            v.clip = nullptr;
            v.stream = nullptr;
            sh.audible.store(false, std::memory_order_relaxed);
            sh.doneSerial.store(v.serial, std::memory_order_release);
            continue;
        }
        uint32_t seek = sh.seekSerial.load(std::memory_order_acquire);
        if (seek != v.seekSerial) {
            v.seekSerial = seek;
            // A stream's place comes with its run (below), in one word, so the two always agree.
            if (!v.stream) {
                v.pos = sh.seekFrame.load(std::memory_order_relaxed);
                v.env = 0;  // the jump comes in on a short fade
            }
        }
        if (v.stream) TakeUpRun(v);
        _active[active++] = s;
        if (want != kWantPlay) v.heard = false;
        if (want == kWantPlay) {
            int g = sh.group.load(std::memory_order_relaxed) % kGroupSlots;
            float level = v.stream ? v.stream->LevelAt(v.streamRun, v.passes * v.clip->frames +
                                                                           static_cast<int64_t>(v.pos))
                                   : v.clip->LevelAt(v.pos);
            float loud = std::max(sh.gainL.load(std::memory_order_relaxed), sh.gainR.load(std::memory_order_relaxed)) *
                         groupGain[g] * level * (v.heard ? kHeardEdge : 1.0f);
            candidates[wanting++] = {s, Rank(sh.priority.load(std::memory_order_relaxed), loud),
                                     sh.order.load(std::memory_order_relaxed)};
        }
    }
    return wanting;
}

int VoiceMixer::LimitVoices(int wanting) {
    // The voice limit: only the most important sounds are heard; the rest keep time silently. The ranking is a
    // strict order (no two sounds started at the same moment), so the heard ones are the same whichever way they
    // are picked: one look at each, keeping the best so far in order, beats partitioning the whole crowd.
    Candidate* candidates = _candidates.get();
    int heard = std::min(wanting, kVoiceLimit);
    if (wanting > kVoiceLimit) {
        Candidate best[kVoiceLimit];
        int kept = 0;
        const Better better;
        for (int i = 0; i < wanting; ++i) {
            const Candidate& c = candidates[i];
            _voices[c.slot].envTarget = -1.0f;
            _voices[c.slot].heard = false;
            if (kept == kVoiceLimit && !better(c, best[kVoiceLimit - 1])) continue;
            int at = kept < kVoiceLimit ? kept++ : kVoiceLimit - 1;
            for (; at > 0 && better(c, best[at - 1]); --at) best[at] = best[at - 1];
            best[at] = c;
        }
        for (const Candidate& c : best) {
            _voices[c.slot].envTarget = 1.0f;
            _voices[c.slot].heard = true;
        }
    } else {
        for (int i = 0; i < wanting; ++i) {
            _voices[candidates[i].slot].envTarget = 1.0f;
            _voices[candidates[i].slot].heard = true;
        }
    }
    return heard;
}

void VoiceMixer::PlayVoice(int slot, float* out, int frames, const float* groupGain, const float* groupPitch) {
    SharedSlot& sh = slots[slot];
    Voice& v = _voices[slot];
    uint8_t want = sh.want.load(std::memory_order_relaxed);
    bool selected = want == kWantPlay && v.envTarget > 0;
    int g = sh.group.load(std::memory_order_relaxed) % kGroupSlots;
    const float pitch = sh.pitch.load(std::memory_order_relaxed);
    if (!v.rateKnown || std::bit_cast<uint32_t>(pitch) != v.ratePitch ||
        std::bit_cast<uint32_t>(groupPitch[g]) != v.rateGroupPitch) {
        v.rate = static_cast<double>(pitch) * groupPitch[g] * v.clip->rate / _rate;
        v.ratePitch = std::bit_cast<uint32_t>(pitch);
        v.rateGroupPitch = std::bit_cast<uint32_t>(groupPitch[g]);
        v.rateKnown = true;
    }
    // A stream plays forwards only: backwards it holds its place, as when stalled.
    const double rate = v.stream && v.rate < 0 ? 0.0 : v.rate;
    bool loop = sh.loop.load(std::memory_order_relaxed);
    // A stalled sound (pitch 0) holds its place in silence instead of humming one held sample.
    v.envTarget = selected && rate != 0 ? 1.0f : 0.0f;
    if (v.freshAtEdge && v.envTarget > 0) v.env = 1;
    v.freshAtEdge = false;
    float gl1 = sh.gainL.load(std::memory_order_relaxed) * groupGain[g];
    float gr1 = sh.gainR.load(std::memory_order_relaxed) * groupGain[g];
    if (!v.gainKnown) {
        v.gainL = gl1;
        v.gainR = gr1;
        v.gainKnown = true;
    }
    if (v.env <= 0 && v.envTarget <= 0) {
        if (want == kWantPlay) Advance(v, frames, rate, loop);  // silenced by the limit: time goes on
    } else if (v.stream) {
        PlayStream(v, out, frames, rate, gl1, gr1, loop, want == kWantPlay);
    } else if (out && !v.clip->compact.empty()) {
        Render<true>(v, v.clip->compact.data(), out, frames, rate, v.gainL, v.gainR, gl1, gr1, loop,
                     want == kWantPlay);
    } else if (out) {
        Render<true>(v, v.clip->samples.data(), out, frames, rate, v.gainL, v.gainR, gl1, gr1, loop,
                     want == kWantPlay);
    } else {
        Render<false>(v, v.clip->samples.data(), nullptr, frames, rate, v.gainL, v.gainR, gl1, gr1, loop,
                      want == kWantPlay);
    }
    v.gainL = gl1;
    v.gainR = gr1;
    if (v.stream) v.stream->Passed(v.passes * v.clip->frames + static_cast<int64_t>(v.pos));
    sh.position.store(v.pos, std::memory_order_relaxed);
    sh.audible.store(selected, std::memory_order_relaxed);
    if (v.finished || (want == kWantStop && v.env <= 0)) {
        v.active = false;
        v.clip = nullptr;
        v.stream = nullptr;
        sh.audible.store(false, std::memory_order_relaxed);
        sh.doneSerial.store(v.serial, std::memory_order_release);
    }
}

void VoiceMixer::PlayStream(Voice& v, float* out, int frames, double rate, float gl1, float gr1, bool loop,
                            bool keepTime) {
    StreamBuffer& stream = *v.stream;
    const int n = v.clip->frames;
    const int64_t first = v.passes * n;   // the play frame of this pass's first frame
    const int64_t from = first + static_cast<int64_t>(v.pos);
    int64_t to = first + static_cast<int64_t>(v.pos + rate * frames) + 2;   // and the one blended toward
    if (!loop) to = std::min(to, first + n);
    if (!stream.Holds(v.streamRun, from, to)) {
        // Not made yet (a start or a jump on its way, or a feeder fallen behind): the voice holds its place in
        // silence and comes back on a fade, or at once from the clip's start. A stream whose maker gave up ends.
        if (stream.ended()) v.finished = true;
        if (v.pos <= 0) v.freshAtEdge = true;
        v.env = 0;
        return;
    }
    const RingView ring{stream.ring(), stream.mask(), first * stream.channels()};
    if (out)
        Render<true>(v, ring, out, frames, rate, v.gainL, v.gainR, gl1, gr1, loop, keepTime);
    else
        Render<false>(v, ring, nullptr, frames, rate, v.gainL, v.gainR, gl1, gr1, loop, keepTime);
}

void VoiceMixer::LimitPeaks(float* out, int frames) {
    // A fast peak limiter on the sum, then a hard bound: many loud voices never wrap or crackle.
    for (int i = 0; i < frames; ++i) {
        float& l = out[2 * i];
        float& r = out[2 * i + 1];
        float peak = std::max(std::fabs(l), std::fabs(r));
        float target = peak > kLimiterThreshold ? kLimiterThreshold / peak : 1.0f;
        if (target < _limiterGain)
            _limiterGain = target;
        else
            _limiterGain = std::min(target, _limiterGain + (1.0f - _limiterGain) * _limiterRelease);
        l = std::clamp(l * _limiterGain, -1.0f, 1.0f);
        r = std::clamp(r * _limiterGain, -1.0f, 1.0f);
    }
}

// Without `kSum` the same steps run on the position and the envelope, and nothing is added up: a voice nobody
// listens to reaches the same place, fades the same way and finishes on the same sample as one that is heard.
template <bool kSum, class Samples>
void VoiceMixer::Render(Voice& v, Samples d, float* out, int frames, double rate, float gl0, float gr0, float gl1,
                        float gr1, bool loop, bool keepTime) {
    // A stream's ring goes on past the clip's end into the next pass; a clip's own samples start again.
    constexpr bool kRing = std::is_same_v<Samples, RingView>;
    const AudioClip::Data& clip = *v.clip;
    const int n = clip.frames;
    const bool stereo = clip.channels == 2;
    const float step = 1.0f / kFadeFrames;
    const float inv = 1.0f / static_cast<float>(frames);
    double pos = v.pos;
    float env = v.env;
    const float target = v.envTarget;
    int i = 0;
    for (; i < frames; ++i) {
        if (env == target && target > 0) {
            // The same sum as below, without the checks that cannot fire on this stretch.
            int run = std::min(SteadyFrames(pos, rate, n), frames - i);
            for (int end = i + run; i < end; ++i) {
                if constexpr (kSum) {
                    float t = static_cast<float>(i + 1) * inv;
                    float gl = (gl0 + (gl1 - gl0) * t) * env;
                    float gr = (gr0 + (gr1 - gr0) * t) * env;
                    int i0 = static_cast<int>(pos);
                    AddBlended(out + 2 * i, d, stereo, i0, i0 + 1, true, static_cast<float>(pos - i0), gl, gr);
                }
                pos += rate;
            }
            if (i >= frames) break;
        }
        if (pos >= n || pos < 0) {
            if (!loop) {
                v.finished = true;
                break;
            }
            if constexpr (kRing) {
                const auto passes = static_cast<int64_t>(std::floor(pos / n));
                v.passes += passes;
                d.base += passes * n * (stereo ? 2 : 1);
            }
            pos = std::fmod(pos, static_cast<double>(n));
            if (pos < 0) pos += n;
        }
        if (env < target)
            env = std::min(target, env + step);
        else if (env > target)
            env = std::max(target, env - step);
        if constexpr (kSum) {
            float t = static_cast<float>(i + 1) * inv;
            float gl = (gl0 + (gl1 - gl0) * t) * env;
            float gr = (gr0 + (gr1 - gr0) * t) * env;
            int i0 = static_cast<int>(pos);
            float f = static_cast<float>(pos - i0);
            int i1 = i0 + 1;
            bool hasNext = i1 < n || loop;
            if (i1 >= n) i1 = kRing ? n : 0;
            AddBlended(out + 2 * i, d, stereo, i0, i1, hasNext, f, gl, gr);
        }
        pos += rate;
        if (env <= 0 && target <= 0) {
            // Faded out: nothing more to hear in this block. A sound silenced by the voice limit keeps its time;
            // a paused one holds its place.
            if (keepTime) pos += rate * (frames - i - 1);
            break;
        }
    }
    if (!v.finished && !loop && (pos >= n || pos < 0)) v.finished = true;
    v.pos = pos;
    v.env = env;
}

void VoiceMixer::Advance(Voice& v, int frames, double rate, bool loop) {
    const double n = v.clip->frames;
    v.pos += rate * frames;
    if (v.pos >= n || v.pos < 0) {
        if (!loop) {
            v.finished = true;
        } else {
            if (v.stream) v.passes += static_cast<int64_t>(std::floor(v.pos / n));
            v.pos = std::fmod(v.pos, n);
            if (v.pos < 0) v.pos += n;
        }
    }
}

}  // namespace engine::detail
