/*
 * Makes and shapes sound one sample at a time at kRate. Most classes work out their coefficients
 * in a constructor or Set, then carry only filter memory, phase or a delay-line position from call
 * to call, so one object serves one signal and its calls must follow sample order. PluckedString
 * and Reverb draw from an Rng of their own while being built, so equal arguments give equal sound.
 * The buffer functions at the end work on whole sounds, and the two ToClip overloads turn the
 * result into an AudioClip.
 */
#include "platform/audio/synth.h"
#include <algorithm>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace engine::synth {

namespace {
// Rounds off the jump of a wave at its phase wrap, over one step `dt` on either side. Just after
// the wrap it rises from -1 to 0, just before it from 0 to 1: at t = 0 a raw saw is -1, and
// subtracting -1 gives 0, the middle of the jump. With dt = 0 neither branch is taken, so nothing
// divides by zero.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}
}  // namespace

// ---- sources ----

namespace detail {
// The extra entry closes the turn, so FastSin can blend cell 4095 toward index 4096 without
// wrapping.
float sineTable[kSineTable + 1];
namespace {
const bool kSineTableFilled = [] {
    for (int i = 0; i <= kSineTable; ++i) sineTable[i] = std::sin(kTwoPi * static_cast<float>(i) / kSineTable);
    return true;
}();
}  // namespace
}  // namespace detail

float Osc::Next(float hz, Wave wave, float pulseWidth) {
    // The step is in turns per sample: 480 Hz gives 0.01. Staying below half a turn keeps the two
    // PolyBlep zones apart and lets a single subtraction wrap the phase; a negative frequency
    // holds the phase still.
    float dt = std::clamp(hz / kRate, 0.0f, 0.49f);
    float t = _phase;
    float out = 0;
    switch (wave) {
        case Wave::Sine: out = FastSin(t); break;
        case Wave::Triangle: out = 4.0f * std::fabs(t - 0.5f) - 1.0f; break;
        case Wave::Saw: out = 2.0f * t - 1.0f - PolyBlep(t, dt); break;
        case Wave::Square: {
            float pw = std::clamp(pulseWidth, 0.05f, 0.95f);
            // `t2` is the phase shifted so that it wraps where the square falls: with pw = 0.25, t
            // = 0.25 gives t2 = 0. The rise at 0 adds its correction and the fall at `pw`
            // subtracts its own.
            float t2 = t + 1.0f - pw;
            if (t2 >= 1.0f) t2 -= 1.0f;
            out = (t < pw ? 1.0f : -1.0f) + PolyBlep(t, dt) - PolyBlep(t2, dt);
            break;
        }
    }
    _phase += dt;
    if (_phase >= 1.0f) _phase -= 1.0f;
    return out;
}

// Sums low-passes of different speeds over the same white sample, so the low end gathers more
// energy. `_b[6]` is the previous white sample, scaled, and so is replaced only after the sum.
float Noise::Pink() {
    float w = White();
    _b[0] = 0.99886f * _b[0] + w * 0.0555179f;
    _b[1] = 0.99332f * _b[1] + w * 0.0750759f;
    _b[2] = 0.96900f * _b[2] + w * 0.1538520f;
    _b[3] = 0.86650f * _b[3] + w * 0.3104856f;
    _b[4] = 0.55000f * _b[4] + w * 0.5329522f;
    _b[5] = -0.7616f * _b[5] - w * 0.0168980f;
    float pink = _b[0] + _b[1] + _b[2] + _b[3] + _b[4] + _b[5] + _b[6] + w * 0.5362f;
    _b[6] = w * 0.115926f;
    return pink * 0.2f;
}

float Noise::Brown() {
    // The division leaks a little of the running sum on each call. Without it the random walk
    // would drift away; with it `_brown` stays within ±1.
    _brown = (_brown + 0.02f * White()) / 1.02f;
    return _brown * 3.5f;
}

PluckedString::PluckedString(float hz, float brightness, float decaySeconds, uint64_t seed) {
    brightness = std::clamp(brightness, 0.0f, 1.0f);
    // The loop's averaging filter weighs the previous sample by `_damp`: 0.5 is the classic mellow string, less is
    // brighter. Its delay (about `_damp` samples) and the tuning all-pass make up the period exactly.
    _damp = 0.5f - 0.4f * brightness;
    // 440 Hz at brightness 0.5 has a period of 109.09 samples; less the filter's 0.3 that leaves
    // 108.79, so the line holds 108 and the all-pass supplies 0.79 with a coefficient of about
    // 0.117.
    float period = static_cast<float>(kRate) / std::max(hz, 20.0f);
    float d = period - _damp;
    int length = static_cast<int>(d);
    float frac = d - static_cast<float>(length);
    // A very small fraction would push the all-pass coefficient toward 1, where it rings.
    // Borrowing a whole sample from the line avoids that: 0.05 becomes 1.05 and the coefficient
    // about -0.02.
    if (frac < 0.1f) {
        --length;
        frac += 1.0f;
    }
    length = std::max(length, 2);
    _apCoef = (1.0f - frac) / (1.0f + frac);
    // The loop runs about `hz` times a second, so after `decaySeconds` these factors multiply to
    // 0.001, which is -60 dB. The averaging filter takes more from the high partials, which die
    // sooner.
    _feedback = std::pow(10.0f, -3.0f / (std::max(decaySeconds, 0.01f) * hz));
    _line.resize(static_cast<size_t>(length));
    Rng rng(seed);
    OnePole soft;
    soft.SetCutoff(800.0f + 9000.0f * brightness);
    // The averaging filter passes a constant offset untouched, so the mean is taken out of the
    // burst before it is scaled to a peak of 1.
    float mean = 0;
    for (float& v : _line) {
        v = soft.LowPass(rng.Bipolar());
        mean += v;
    }
    mean /= static_cast<float>(_line.size());
    float peak = 1e-6f;
    for (float& v : _line) {
        v -= mean;
        peak = std::max(peak, std::fabs(v));
    }
    for (float& v : _line) v /= peak;
}

float PluckedString::Next() {
    float x = _line[_at];
    float lp = x * (1.0f - _damp) + _last * _damp;
    _last = x;
    // First-order all-pass for the fractional part of the period.
    float y = _apCoef * lp + _apState;
    _apState = lp - _apCoef * y;
    // The filtered sample goes back into the slot just read and is heard again one trip later. The
    // first trip therefore plays the noise burst itself.
    _line[_at] = _feedback * y;
    if (++_at == _line.size()) _at = 0;
    return x;
}

// ---- envelopes ----

namespace env {
float Adsr(float t, float attack, float decay, float sustain, float release, float gate) {
    auto held = [&](float u) {
        if (u < 0) return 0.0f;
        if (u < attack) return u / attack;
        if (u < attack + decay) return 1.0f - (1.0f - sustain) * (u - attack) / decay;
        return sustain;
    };
    if (t < gate) return held(t);
    float x = (t - gate) / std::max(release, 1e-4f);
    if (x >= 1) return 0.0f;
    float k = 1.0f - x;
    // Release starts from the level reached at the gate, not from `sustain`: with a 0.1 s attack
    // and a gate at 0.05 s it falls from 0.5. Squaring `k` makes the fall steep first and gentle
    // at the end.
    return held(gate) * k * k;
}

float Window(float t, float length, float edge) {
    if (t <= 0 || t >= length) return 0.0f;
    // Ramps longer than half the window are shortened to meet in the middle, so they cannot
    // overlap.
    edge = std::min(edge, length * 0.5f);
    if (edge <= 0) return 1.0f;
    if (t < edge) return 0.5f - 0.5f * std::cos(kTwoPi * 0.5f * t / edge);
    if (t > length - edge) return 0.5f - 0.5f * std::cos(kTwoPi * 0.5f * (length - t) / edge);
    return 1.0f;
}
}  // namespace env

// ---- filters ----

void Svf::Set(float hz, float q) {
    // The tangent below runs off to infinity at half the sample rate, so the cutoff stops short of
    // it. Only coefficients change here; the filter memory stays, which allows retuning in the
    // middle of a sound.
    hz = std::clamp(hz, 10.0f, 0.45f * kRate);
    _g = std::tan(kTwoPi * 0.5f * hz / kRate);
    _k = 1.0f / std::max(q, 0.05f);
    _a1 = 1.0f / (1.0f + _g * (_g + _k));
    _a2 = _g * _a1;
    _a3 = _g * _a2;
}

// Solves both integrators for the current sample at once, then moves their memories on. All three
// outputs come from that one step, so calling Low and Band for the same input would advance the
// filter twice.
Svf::Out Svf::Process(float v0) {
    float v3 = v0 - _ic2;
    float v1 = _a1 * _ic1 + _a2 * v3;
    float v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
    _ic1 = 2.0f * v1 - _ic1;
    _ic2 = 2.0f * v2 - _ic2;
    return {v2, v1, v0 - _k * v1 - v2};
}

void Biquad::Set(Type type, float hz, float q, float gainDb) {
    hz = std::clamp(hz, 10.0f, 0.45f * kRate);
    q = std::max(q, 0.05f);
    float w = kTwoPi * hz / kRate, cw = std::cos(w), sw = std::sin(w);
    float alpha = sw / (2.0f * q);
    // `A` is the square root of the linear gain, hence 40 and not 20: at 12 dB it is about 2, and
    // Peak reaches A × A, about 4, at its centre. The types without a gain ignore it.
    float A = std::pow(10.0f, gainDb / 40.0f);
    float b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (type) {
        case Type::LowPass:
            b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = (1 - cw) / 2; a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha;
            break;
        case Type::HighPass:
            b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = (1 + cw) / 2; a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha;
            break;
        // The gain at the centre is 1 whatever `q` is, while the band output of Svf grows with
        // `q`.
        case Type::BandPass:
            b0 = alpha; b1 = 0; b2 = -alpha; a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha;
            break;
        case Type::Notch:
            b0 = 1; b1 = -2 * cw; b2 = 1; a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha;
            break;
        case Type::Peak:
            b0 = 1 + alpha * A; b1 = -2 * cw; b2 = 1 - alpha * A; a0 = 1 + alpha / A; a1 = -2 * cw;
            a2 = 1 - alpha / A;
            break;
        case Type::LowShelf: {
            float s = 2 * std::sqrt(A) * alpha;
            b0 = A * ((A + 1) - (A - 1) * cw + s); b1 = 2 * A * ((A - 1) - (A + 1) * cw);
            b2 = A * ((A + 1) - (A - 1) * cw - s); a0 = (A + 1) + (A - 1) * cw + s;
            a1 = -2 * ((A - 1) + (A + 1) * cw); a2 = (A + 1) + (A - 1) * cw - s;
            break;
        }
        case Type::HighShelf: {
            float s = 2 * std::sqrt(A) * alpha;
            b0 = A * ((A + 1) + (A - 1) * cw + s); b1 = -2 * A * ((A - 1) + (A + 1) * cw);
            b2 = A * ((A + 1) + (A - 1) * cw - s); a0 = (A + 1) - (A - 1) * cw + s;
            a1 = 2 * ((A - 1) - (A + 1) * cw); a2 = (A + 1) - (A - 1) * cw - s;
            break;
        }
    }
    // Process assumes a leading feedback coefficient of 1, so the others are divided by `a0`.
    _b0 = b0 / a0;
    _b1 = b1 / a0;
    _b2 = b2 / a0;
    _a1 = a1 / a0;
    _a2 = a2 / a0;
}

void Resonator::Set(float hz, float t60) {
    hz = std::clamp(hz, 10.0f, 0.45f * kRate);
    // 6.9077553 is the natural logarithm of 1000, so `r` multiplied by itself over `t60` seconds
    // of samples comes to 0.001. It stays below 1, so the ring dies out.
    float r = std::exp(-6.9077553f / (std::max(t60, 1e-3f) * kRate));
    float w = kTwoPi * hz / kRate;
    _c1 = 2.0f * r * std::cos(w);
    _c2 = r * r;
    _gain = std::sin(w);  // a unit impulse rings at about unit amplitude
}

// ---- time effects ----

Delay::Delay(float seconds, float feedback, float damping)
    : _line(static_cast<size_t>(std::max(1, Frames(seconds))), 0.0f), _feedback(feedback) {
    // Damping 0 puts the cutoff at 20 kHz, 0.95 at 1 kHz. The clamp keeps it above zero, where the
    // low-pass would let nothing back into the line.
    _damp.SetCutoff(20000.0f * (1.0f - std::clamp(damping, 0.0f, 0.95f)));
}

// Returns the echoes without the dry input. The first comes back at full level; later ones have
// passed the feedback and the damping, and die away only if the feedback's magnitude is below 1.
float Delay::Process(float x) {
    float out = _line[_at];
    _line[_at] = x + _feedback * _damp.LowPass(out);
    if (++_at == _line.size()) _at = 0;
    return out;
}

Reverb::Reverb(float size, float damping, uint64_t seed) {
    static constexpr int kComb[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr int kAllPass[4] = {556, 441, 341, 225};
    size = std::clamp(size, 0.0f, 1.0f);
    // Runs from 0.7 to 0.98, always below 1, so the combs decay.
    _feedback = 0.7f + 0.28f * size;
    _damp = 0.4f * std::clamp(damping, 0.0f, 1.0f);
    Rng rng(seed);
    // The lengths above are counted at 44.1 kHz; this converts them to kRate and shrinks them for
    // small rooms. At size 1 a comb of 1116 becomes 1214 samples before jitter. The right
    // channel's extra 23 and its own jitter make the two sides differ.
    const float scale = (0.6f + 0.4f * size) * static_cast<float>(kRate) / 44100.0f;
    for (int ch = 0; ch < 2; ++ch) {
        const int spread = ch * 23;
        for (int i = 0; i < 8; ++i) {
            float jitter = 1.0f + 0.03f * rng.Bipolar();
            _combs[ch][i].line.assign(static_cast<size_t>((kComb[i] + spread) * scale * jitter), 0.0f);
        }
        for (int i = 0; i < 4; ++i)
            _allPass[ch][i].line.assign(static_cast<size_t>((kAllPass[i] + spread) * scale), 0.0f);
    }
}

float Reverb::RunComb(Comb& c, float x) {
    float out = c.line[c.at];
    c.store = out * (1.0f - _damp) + c.store * _damp;
    c.line[c.at] = x + c.store * _feedback;
    if (++c.at == c.line.size()) c.at = 0;
    return out;
}

// An impulse of 1 comes out at once as -1, then as 1, 0.5, 0.25 and so on, one line length apart,
// which thickens the echoes of the combs.
float Reverb::RunAllPass(AllPass& a, float x) {
    float buf = a.line[a.at];
    a.line[a.at] = x + buf * 0.5f;
    if (++a.at == a.line.size()) a.at = 0;
    return buf - x;
}

// Runs the left bank only, so mixing this and the stereo overload on one object leaves the right
// bank behind. The input is scaled down because eight combs add up, and at feedback 0.98 each
// builds a steady input up to 50 times.
float Reverb::Process(float x) {
    float in = x * 0.015f, out = 0;
    for (auto& c : _combs[0]) out += RunComb(c, in);
    for (auto& a : _allPass[0]) out = RunAllPass(a, out);
    return out * 3.0f;
}

void Reverb::Process(float x, float& left, float& right) {
    float in = x * 0.015f;
    float l = 0, r = 0;
    for (auto& c : _combs[0]) l += RunComb(c, in);
    for (auto& c : _combs[1]) r += RunComb(c, in);
    for (auto& a : _allPass[0]) l = RunAllPass(a, l);
    for (auto& a : _allPass[1]) r = RunAllPass(a, r);
    left = l * 3.0f;
    right = r * 3.0f;
}

// ---- buffers ----

void MixInto(Buffer& dst, const Buffer& src, int offset, float gain) {
    // A negative offset is moved to the start; no samples of `src` are cut.
    if (offset < 0) offset = 0;
    size_t need = static_cast<size_t>(offset) + src.size();
    if (dst.size() < need) dst.resize(need, 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[static_cast<size_t>(offset) + i] += src[i] * gain;
}

void FadeIn(Buffer& b, float seconds) {
    size_t n = std::min(b.size(), static_cast<size_t>(Frames(seconds)));
    for (size_t i = 0; i < n; ++i) b[i] *= 0.5f - 0.5f * std::cos(kTwoPi * 0.5f * static_cast<float>(i) / n);
}

void FadeOut(Buffer& b, float seconds) {
    // A buffer shorter than the fade is faded over its whole length. The last sample is multiplied
    // by exactly 0.
    size_t n = std::min(b.size(), static_cast<size_t>(Frames(seconds)));
    for (size_t i = 0; i < n; ++i)
        b[b.size() - 1 - i] *= 0.5f - 0.5f * std::cos(kTwoPi * 0.5f * static_cast<float>(i) / n);
}

float PeakOf(const Buffer& b) {
    float p = 0;
    for (float v : b) p = std::max(p, std::fabs(v));
    return p;
}

float RmsOf(const Buffer& b) {
    if (b.empty()) return 0;
    double sum = 0;
    for (float v : b) sum += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(b.size())));
}

void Gain(Buffer& b, float factor) {
    for (float& v : b) v *= factor;
}

void Normalize(Buffer& b, float peakDb) {
    float peak = PeakOf(b);
    // Silence has no peak to divide by.
    if (peak <= 0) return;
    Gain(b, std::pow(10.0f, peakDb / 20.0f) / peak);
}

void TrimTail(Buffer& b, float thresholdDb) {
    float limit = PeakOf(b) * std::pow(10.0f, thresholdDb / 20.0f);
    size_t last = b.size();
    while (last > 0 && std::fabs(b[last - 1]) < limit) --last;
    // Keeps up to 10 ms past the last sample that reaches the limit, so the fade falls on the
    // quiet part unless the buffer ends sooner. In a silent buffer the limit is 0 and nothing is
    // below it, so nothing is cut.
    size_t keep = std::min(b.size(), last + static_cast<size_t>(Frames(0.01f)));
    b.resize(keep);
    FadeOut(b, 0.01f);
}

Buffer Resample(const Buffer& b, float factor) {
    // The negated test also catches NaN; such a factor returns an unchanged copy.
    if (b.empty() || !(factor > 0)) return b;
    size_t n = static_cast<size_t>(static_cast<double>(b.size()) / factor);
    Buffer out(n);
    for (size_t i = 0; i < n; ++i) {
        // Computed from `i` instead of being summed up, so rounding does not build up over a long
        // buffer. At factor 1.5, output 3 reads position 4.5, halfway between samples 4 and 5.
        double pos = static_cast<double>(i) * factor;
        size_t i0 = static_cast<size_t>(pos);
        float f = static_cast<float>(pos - static_cast<double>(i0));
        float a = b[std::min(i0, b.size() - 1)], c = b[std::min(i0 + 1, b.size() - 1)];
        out[i] = a + (c - a) * f;
    }
    return out;
}

std::vector<float> Interleave(const Buffer& left, const Buffer& right) {
    size_t n = std::max(left.size(), right.size());
    // The shorter channel is filled up with silence.
    std::vector<float> out(2 * n, 0.0f);
    for (size_t i = 0; i < left.size(); ++i) out[2 * i] = left[i];
    for (size_t i = 0; i < right.size(); ++i) out[2 * i + 1] = right[i];
    return out;
}

AudioClip ToClip(std::string name, Buffer mono) { return AudioClip::Create(std::move(name), 1, kRate, std::move(mono)); }

AudioClip ToClip(std::string name, const Buffer& left, const Buffer& right) {
    return AudioClip::Create(std::move(name), 2, kRate, Interleave(left, right));
}

// ---- denormals ----

DenormalGuard::DenormalGuard() {
#if defined(__SSE__)
    // The control register belongs to the current thread, so the guard affects that thread alone
    // and must end on it.
    _saved = _mm_getcsr();
    _mm_setcsr(_saved | 0x8040u);  // flush-to-zero and denormals-are-zero
#elif defined(__aarch64__)
    uint64_t fpcr;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
    _saved = static_cast<unsigned>(fpcr);
    // Bit 24 is the flush-to-zero switch of this register.
    fpcr |= (1ull << 24);
    __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr));
#endif
}

// Puts back the whole saved register, including any other floating-point mode changed in the
// meantime, so nested guards must end in reverse order.
DenormalGuard::~DenormalGuard() {
#if defined(__SSE__)
    _mm_setcsr(_saved);
#elif defined(__aarch64__)
    uint64_t fpcr = _saved;
    __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr));
#endif
}

}  // namespace engine::synth
