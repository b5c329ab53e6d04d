#pragma once
// A small synthesiser toolkit for making the game's sounds in code at start-up: oscillators, noise, envelopes,
// filters, resonators, distortion, delay and reverb tails, a plucked string, and buffer helpers (mixing, fades,
// normalising, turning a buffer into a clip). Everything is per-sample and allocation-free once made, so a sound
// is written as a plain loop over its samples. Randomness comes from the toolkit's own seeded generator, so making
// sounds never disturbs the game's random sequence and the same seed always makes the same sound.
#include "platform/audio/audio_clip.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::synth {

constexpr int kRate = 48000;
constexpr float kTwoPi = 6.28318530717958647692f;

using Buffer = std::vector<float>;
inline int Frames(float seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
inline Buffer Silence(float seconds) { return Buffer(static_cast<size_t>(Frames(seconds)), 0.0f); }

// ---- randomness ----

class Rng {
public:
    explicit Rng(uint64_t seed = 1) : _s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint32_t Bits() {
        _s ^= _s >> 12;
        _s ^= _s << 25;
        _s ^= _s >> 27;
        return static_cast<uint32_t>((_s * 0x2545F4914F6CDD1Dull) >> 32);
    }
    float Unit() { return static_cast<float>(Bits() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
    float Bipolar() { return Unit() * 2.0f - 1.0f; }                                  // [-1, 1)
    float Range(float a, float b) { return a + (b - a) * Unit(); }
    int Int(int a, int b) { return b <= a ? a : a + static_cast<int>(Bits() % static_cast<uint32_t>(b - a)); }

private:
    uint64_t _s;
};

// ---- sources ----

// A table sine for the hot loops of instruments (about 1e-6 off the real thing). `phase` in turns, any value.
// (The table is filled while the program starts, so this is for use once main has begun.)
namespace detail {
constexpr int kSineTable = 4096;
extern float sineTable[kSineTable + 1];
}  // namespace detail
inline float FastSin(float phase) {
    float t = phase - std::floor(phase);
    float x = t * detail::kSineTable;
    int i = static_cast<int>(x);
    if (i >= detail::kSineTable) i = detail::kSineTable - 1;
    float f = x - static_cast<float>(i);
    return detail::sineTable[i] + (detail::sineTable[i + 1] - detail::sineTable[i]) * f;
}

enum class Wave { Sine, Triangle, Saw, Square };

// A phase-accumulating oscillator; the frequency may change every sample (sweeps, vibrato). Saw and square are
// band-limited (polyBLEP), so high notes do not alias into hiss.
class Osc {
public:
    explicit Osc(float phase = 0) : _phase(phase) {}
    float Next(float hz, Wave wave = Wave::Sine, float pulseWidth = 0.5f);
    float phase() const { return _phase; }

private:
    float _phase;
    float _tri = 0;
};

// White, pink (-3 dB per octave) and brown (-6 dB per octave) noise, each about ±1 at its peaks.
class Noise {
public:
    explicit Noise(uint64_t seed = 7) : _rng(seed) {}
    float White() { return _rng.Bipolar(); }
    float Pink();
    float Brown();
    Rng& rng() { return _rng; }

private:
    Rng _rng;
    float _b[7] = {};
    float _brown = 0;
};

// A plucked string (Karplus-Strong with a tuning all-pass): bright at the pluck, mellowing as it rings.
class PluckedString {
public:
    PluckedString(float hz, float brightness, float decaySeconds, uint64_t seed);
    float Next();

private:
    std::vector<float> _line;
    size_t _at = 0;
    float _feedback, _damp, _last = 0, _apCoef, _apState = 0;
};

// ---- envelopes ----

namespace env {
// Linear attack to 1, then an exponential fall with time constant `tau` (to about 37 % after tau seconds).
inline float AttackDecay(float t, float attack, float tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}
// Attack, decay to the sustain level, sustain until `gate` seconds, then release.
float Adsr(float t, float attack, float decay, float sustain, float release, float gate);
// Smooth 0 → 1 → 0 window of `length` seconds (raised cosine at both ends over `edge` seconds).
float Window(float t, float length, float edge);
// Exponential glide from a to b over `duration` seconds (both above 0), holding b afterwards.
inline float Glide(float a, float b, float t, float duration) {
    if (t >= duration) return b;
    if (t <= 0) return a;
    return a * std::pow(b / a, t / duration);
}

// The same shapes made sample by sample, with no exp or pow per sample (the hot loops of effects and music).
// AttackDecay: Next() gives AttackDecay(i / kRate, attack, tau) for i = 0, 1, 2...
class AttackDecayEnv {
public:
    AttackDecayEnv(float attack, float tau)
        : _step(attack > 0 ? 1.0f / (attack * kRate) : 1.0f), _fall(std::exp(-1.0f / (std::max(tau, 1e-5f) * kRate))) {
        if (attack <= 0) {
            _v = 1;
            _rising = false;
        }
    }
    float Next() {
        float v = _v;
        if (_rising) {
            _v += _step;
            if (_v >= 1.0f) {
                _v = 1.0f;
                _rising = false;
            }
        } else {
            _v *= _fall;
        }
        return v;
    }

private:
    float _step, _fall, _v = 0;
    bool _rising = true;
};
// Glide: Next() gives Glide(a, b, i / kRate, duration) for i = 0, 1, 2...
class GlideEnv {
public:
    GlideEnv(float a, float b, float duration)
        : _v(a), _b(b), _ratio(std::pow(b / a, 1.0f / std::max(1.0f, duration * kRate))),
          _left(static_cast<int>(std::max(0.0f, duration * kRate))) {}
    float Next() {
        if (_left <= 0) return _b;
        float v = _v;
        _v *= _ratio;
        --_left;
        return v;
    }

private:
    float _v, _b, _ratio;
    int _left;
};
}  // namespace env

// ---- filters ----

// One-pole smoothing low-pass and its complementary high-pass.
class OnePole {
public:
    void SetCutoff(float hz) { _a = 1.0f - std::exp(-kTwoPi * hz / kRate); }
    float LowPass(float x) { return _y += _a * (x - _y); }
    float HighPass(float x) { return x - LowPass(x); }

private:
    float _a = 1, _y = 0;
};

// A state-variable filter (topology-preserving): cheap to retune every sample, stable for sweeps.
class Svf {
public:
    void Set(float hz, float q);
    struct Out { float low, band, high; };
    Out Process(float x);
    float Low(float x) { return Process(x).low; }
    float Band(float x) { return Process(x).band; }
    float High(float x) { return Process(x).high; }

private:
    float _g = 0.1f, _k = 1.4f, _a1 = 0, _a2 = 0, _a3 = 0, _ic1 = 0, _ic2 = 0;
};

// Biquad from the usual cookbook shapes.
class Biquad {
public:
    enum class Type { LowPass, HighPass, BandPass, Notch, Peak, LowShelf, HighShelf };
    void Set(Type type, float hz, float q, float gainDb = 0);
    float Process(float x) {
        float y = _b0 * x + _z1;
        _z1 = _b1 * x - _a1 * y + _z2;
        _z2 = _b2 * x - _a2 * y;
        return y;
    }

private:
    float _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0, _z1 = 0, _z2 = 0;
};

// A ringing mode: a two-pole resonator at `hz` whose ring falls by 60 dB in `t60` seconds. A few of them struck
// together make metal, wood or glass.
class Resonator {
public:
    void Set(float hz, float t60);
    float Process(float x) {
        float y = _gain * x + _c1 * _y1 - _c2 * _y2;
        _y2 = _y1;
        _y1 = y;
        return y;
    }

private:
    float _gain = 0, _c1 = 0, _c2 = 0, _y1 = 0, _y2 = 0;
};

// Removes a constant offset (a 20 Hz high-pass), so a sound never ends away from zero.
class DcBlocker {
public:
    float Process(float x) {
        float y = x - _x1 + 0.9974f * _y1;
        _x1 = x;
        _y1 = y;
        return y;
    }

private:
    float _x1 = 0, _y1 = 0;
};

// ---- shaping ----

inline float SoftClip(float x) { return std::tanh(x); }
// A tanh-like curve for hot loops: a rational fit that is odd, rises monotonically and meets ±1 smoothly at ±3
// (within 0.025 of tanh), at a fraction of tanh's cost.
inline float FastTanh(float x) {
    if (x >= 3.0f) return 1.0f;
    if (x <= -3.0f) return -1.0f;
    float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}
// Drive > 1 pushes the signal into the soft clip; the result is scaled back to about the input level.
inline float Drive(float x, float drive) { return FastTanh(x * drive) / FastTanh(drive); }
inline float HardClip(float x, float limit) { return x > limit ? limit : (x < -limit ? -limit : x); }
// Crushes the sample to `levels` steps: grit for old-radio or digital crunch.
inline float Quantize(float x, float levels) { return std::round(x * levels) / levels; }

// ---- time effects ----

// A feedback delay line (echo).
class Delay {
public:
    Delay(float seconds, float feedback, float damping);
    float Process(float x);

private:
    std::vector<float> _line;
    size_t _at = 0;
    float _feedback;
    OnePole _damp;
};

// A room-like tail (parallel damped combs into series all-passes, the classic arrangement), mono or stereo.
class Reverb {
public:
    // size 0..1 (small room .. hall), damping 0..1 (bright .. dull).
    Reverb(float size, float damping, uint64_t seed = 3);
    float Process(float x);                        // mono: wet signal only
    void Process(float x, float& left, float& right);  // stereo wet from a mono or summed input

private:
    struct Comb {
        std::vector<float> line;
        size_t at = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> line;
        size_t at = 0;
    };
    float RunComb(Comb& c, float x);
    float RunAllPass(AllPass& a, float x);
    Comb _combs[2][8];
    AllPass _allPass[2][4];
    float _feedback, _damp;
};

// ---- buffers ----

// Adds `src` × gain into `dst` starting at frame `offset`, growing `dst` when needed.
void MixInto(Buffer& dst, const Buffer& src, int offset = 0, float gain = 1);
// Raised-cosine fades over the first / last `seconds`, so nothing starts or ends with a jump.
void FadeIn(Buffer& b, float seconds);
void FadeOut(Buffer& b, float seconds);
// Scales to the given peak in dBFS (e.g. -1); a silent buffer stays silent.
void Normalize(Buffer& b, float peakDb);
void Gain(Buffer& b, float factor);
float PeakOf(const Buffer& b);
float RmsOf(const Buffer& b);
// Drops the tail once it has stayed below `thresholdDb` under the peak, keeping a short fade.
void TrimTail(Buffer& b, float thresholdDb = -70);
// Plays the buffer at `factor` times the speed (linear interpolation): a quick way to make variants.
Buffer Resample(const Buffer& b, float factor);
// Interleaves two equal-length channels.
std::vector<float> Interleave(const Buffer& left, const Buffer& right);

AudioClip ToClip(std::string name, Buffer mono);
AudioClip ToClip(std::string name, const Buffer& left, const Buffer& right);

// Flushes denormal floats to zero while alive (on processors that have the switch): decaying filter and reverb
// tails otherwise slow to a crawl near silence. Restores the previous mode when it goes.
class DenormalGuard {
public:
    DenormalGuard();
    ~DenormalGuard();
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
    unsigned _saved = 0;
};

}  // namespace engine::synth
