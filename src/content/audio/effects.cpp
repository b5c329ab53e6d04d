// The game's sound effects, built from a few physical ideas: a struck object rings in its modes (metal long and
// inharmonic, wood short and low, brass casings high), a shot is a sharp crack over a low boom with a room tail,
// tearing and bandages are dense random crackles of fibres giving way, wet sounds are bubbles and filtered splashes.
// Each effect starts from silence, ends in silence and peaks below full scale.
#include "content/audio/sound_design.h"
#include <algorithm>
#include <cmath>
#include <atomic>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

namespace Korvane::sound_design {

using namespace engine::synth;

namespace {

enum class Color { White, Pink, Brown };
enum class Band { Low, Band, High };

size_t At(float seconds) { return static_cast<size_t>(std::max(0, Frames(seconds))); }

// A short burst of filtered noise: attack then exponential fall.
void NoiseHit(Buffer& out, float at, float attack, float tau, float level, Color color, Band band, float hz, float q,
              uint64_t seed, float sweepTo = 0, float sweepTime = 0) {
    Noise noise(seed);
    Svf filter;
    filter.Set(hz, q);
    size_t start = At(at), n = At(attack + tau * 7);
    if (out.size() < start + n) out.resize(start + n, 0.0f);
    env::AttackDecayEnv shape(attack, tau);
    float* o = out.data() + start;
    for (size_t i = 0; i < n; ++i) {
        if (sweepTo > 0 && (i & 15) == 0)
            filter.Set(env::Glide(hz, sweepTo, static_cast<float>(i) / kRate, sweepTime), q);
        float x = color == Color::White ? noise.White() : color == Color::Pink ? noise.Pink() : noise.Brown();
        auto f = filter.Process(x);
        float y = band == Band::Low ? f.low : band == Band::Band ? f.band : f.high;
        o[i] += y * level * shape.Next();
    }
}

// A sine thump whose pitch glides from f0 down (or up) to f1.
void Thump(Buffer& out, float at, float f0, float f1, float glide, float attack, float tau, float level,
           float drive = 1) {
    Osc osc;
    size_t start = At(at), n = At(attack + tau * 7);
    if (out.size() < start + n) out.resize(start + n, 0.0f);
    env::AttackDecayEnv shape(attack, tau);
    env::GlideEnv pitch(f0, f1, glide);
    const float norm = drive > 1 ? 1.0f / FastTanh(drive) : 1.0f;
    float* o = out.data() + start;
    for (size_t i = 0; i < n; ++i) {
        float y = osc.Next(pitch.Next());
        if (drive > 1) y = FastTanh(y * drive) * norm;
        o[i] += y * level * shape.Next();
    }
}

struct Mode {
    float hz, t60, gain;
};

// Strikes an object: a short windowed noise burst (its brightness set by a low-pass) rings a bank of modes.
void Strike(Buffer& out, float at, const std::vector<Mode>& modes, float burst, float brightness, float level,
            uint64_t seed) {
    float longest = 0;
    for (const Mode& m : modes) longest = std::max(longest, m.t60);
    size_t start = At(at), n = At(burst + longest * 1.1f);
    if (out.size() < start + n) out.resize(start + n, 0.0f);
    Buffer excite(At(burst) + 1);
    Noise noise(seed);
    OnePole lp;
    lp.SetCutoff(brightness);
    for (size_t i = 0; i < excite.size(); ++i)
        excite[i] = lp.LowPass(noise.White()) * env::Window(static_cast<float>(i) / kRate, burst, burst * 0.5f);
    float* o = out.data() + start;
    for (const Mode& m : modes) {
        Resonator r;
        r.Set(m.hz, m.t60);
        const float g = m.gain * level;
        // Each mode rings until it has fallen by 60 dB and a little more, then adds nothing worth the work.
        size_t ring = std::min(n, At(burst + m.t60 * 1.1f)), e = std::min(ring, excite.size());
        for (size_t i = 0; i < e; ++i) o[i] += r.Process(excite[i]) * g;
        for (size_t i = e; i < ring; ++i) o[i] += r.Process(0.0f) * g;
    }
}

// A cluster of tiny broadband clicks: fibres, splinters and bone giving way one after another.
void Crackle(Buffer& out, float at, float duration, int count, float loHz, float hiHz, float level, float decay,
             uint64_t seed) {
    Rng rng(seed);
    for (int c = 0; c < count; ++c) {
        float u = rng.Unit();
        float t = at + duration * u * u;  // denser at the start
        float amp = level * std::exp(-(t - at) / decay) * rng.Range(0.4f, 1.0f);
        NoiseHit(out, t, 0.0002f, rng.Range(0.0006f, 0.0025f), amp, Color::White, Band::Band,
                 rng.Range(loHz, hiHz), 1.2f, seed * 131 + static_cast<uint64_t>(c));
    }
}

// A bubble: a sine whose pitch rises as it closes (by about half over its short life), as drops and wet pops do.
void Bubble(Buffer& out, float at, float hz, float tau, float level) {
    Osc osc;
    size_t start = At(at), n = At(tau * 6);
    if (out.size() < start + n) out.resize(start + n, 0.0f);
    env::AttackDecayEnv shape(0.0008f, tau);
    env::GlideEnv pitch(hz, hz * 1.6f, tau * 4);
    const float fadeFrom = static_cast<float>(n) * 0.8f;
    float* o = out.data() + start;
    for (size_t i = 0; i < n; ++i) {
        float fade = static_cast<float>(i) < fadeFrom ? 1.0f : (static_cast<float>(n - i) / (n - fadeFrom));
        o[i] += osc.Next(pitch.Next()) * level * shape.Next() * fade;
    }
}

// The room: a reverb tail and an optional slap echo added under the dry sound.
void AddRoom(Buffer& b, float size, float damping, float wet, float tailSeconds, float echo = 0, float echoLevel = 0,
             uint64_t seed = 5) {
    b.resize(b.size() + At(tailSeconds), 0.0f);
    Reverb reverb(size, damping, seed);
    std::unique_ptr<Delay> slap;
    if (echo > 0) slap = std::make_unique<Delay>(echo, 0.25f, 0.5f);
    // Walls and air take the top off what comes back.
    Biquad dark;
    dark.Set(Biquad::Type::LowPass, 4000.0f - 2500.0f * std::clamp(damping, 0.0f, 1.0f), 0.6f);
    for (float& v : b) {
        float x = dark.Process(v);
        float e = slap ? slap->Process(x) * echoLevel : 0.0f;
        v += e + reverb.Process(x + e) * wet;
    }
}

// Every effect leaves here: no offset, no tail of near-silence, faded edges, peak at `peakDb`.
Effect Finish(std::string name, Buffer b, float peakDb = -1.0f) {
    DcBlocker dc;
    for (float& v : b) v = dc.Process(v);
    TrimTail(b, -62.0f);
    FadeIn(b, 0.0005f);
    FadeOut(b, 0.015f);
    Normalize(b, peakDb);
    return {std::move(name), std::move(b)};
}

void Saturate(Buffer& b, float drive) {
    float peak = PeakOf(b);
    if (peak <= 0) return;
    const float norm = peak / FastTanh(drive), in = drive / peak;
    for (float& v : b) v = FastTanh(v * in) * norm;
}

// ---- impacts ----

Effect SoftImpact(int variant) {
    Rng rng(100 + static_cast<uint64_t>(variant));
    const float v = static_cast<float>(variant);
    float f0 = 78.0f + 14.0f * v + rng.Range(-4.0f, 4.0f);
    Buffer b;
    // A body landing: the dull thump of its mass, the hollow of the chest or the limb sounding above it (what a
    // phone's speaker still carries), and the slap of skin and cloth meeting the surface, louder on some takes.
    Thump(b, 0, f0 * 1.9f, f0, 0.035f, 0.002f, 0.045f, 1.0f, 1.8f);
    NoiseHit(b, 0, 0.0012f, 0.018f + 0.004f * v, 0.55f, Color::Pink, Band::Low, 900.0f + 200.0f * v, 0.7f,
             rng.Bits());
    NoiseHit(b, 0.003f, 0.002f, 0.03f, 0.25f, Color::Brown, Band::Low, 300.0f, 0.7f, rng.Bits());
    Strike(b, 0, {{240.0f + 40.0f * v, 0.06f, 1.0f}, {410.0f + 55.0f * v, 0.045f, 0.6f}}, 0.002f, 1500.0f, 1.2f,
           rng.Bits());
    NoiseHit(b, 0, 0.0003f, 0.003f + 0.001f * v, 0.12f + 0.1f * (variant == 2), Color::White, Band::Band,
             1800.0f + 300.0f * v, 0.8f, rng.Bits());
    if (variant == 3) {  // a limb flops down just after
        Thump(b, 0.07f, f0 * 2.4f, f0 * 1.3f, 0.02f, 0.002f, 0.03f, 0.35f, 1.5f);
        NoiseHit(b, 0.07f, 0.001f, 0.012f, 0.2f, Color::Pink, Band::Low, 1200.0f, 0.7f, rng.Bits());
    }
    return Finish("impact_soft_" + std::to_string(variant), std::move(b), -2.0f);
}

Effect HardImpact(int variant) {
    Rng rng(200 + static_cast<uint64_t>(variant));
    float f0 = 120.0f + 25.0f * static_cast<float>(variant);
    Buffer b;
    // Stone and concrete do not ring: a short knock, a bright crack and the grit of the surface.
    Thump(b, 0, f0 * 2.4f, f0, 0.018f, 0.0008f, 0.028f, 0.9f, 2.5f);
    NoiseHit(b, 0, 0.0003f, 0.006f, 0.8f, Color::White, Band::Band, 2600.0f + 500.0f * static_cast<float>(variant),
             0.9f, rng.Bits());
    NoiseHit(b, 0, 0.0008f, 0.018f, 0.5f, Color::Pink, Band::Low, 1500.0f, 0.8f, rng.Bits());
    Strike(b, 0, {{f0 * 3.1f, 0.05f, 0.3f}, {f0 * 5.3f, 0.04f, 0.2f}}, 0.002f, 3000.0f, 0.6f, rng.Bits());
    Crackle(b, 0.001f, 0.025f, 4 + variant, 2500.0f, 7000.0f, 0.35f, 0.015f, rng.Bits());
    Saturate(b, 1.6f);
    return Finish("impact_hard_" + std::to_string(variant), std::move(b), -1.5f);
}

Effect MetalImpact(int variant) {
    Rng rng(300 + static_cast<uint64_t>(variant));
    float f0 = 330.0f + 110.0f * static_cast<float>(variant) + rng.Range(-15.0f, 15.0f);
    // The modes of a free bar (1, 2.76, 5.40, 8.93), each doubled a hair apart so the ring beats like real metal.
    std::vector<Mode> modes;
    const float ratios[] = {1.0f, 2.76f, 5.40f, 8.93f, 13.34f};
    const float gains[] = {1.0f, 0.7f, 0.5f, 0.32f, 0.2f};
    for (int i = 0; i < 5; ++i) {
        float t60 = 1.1f / (1.0f + 0.55f * static_cast<float>(i));
        modes.push_back({f0 * ratios[i], t60, gains[i]});
        modes.push_back({f0 * ratios[i] * 1.0037f, t60 * 0.9f, gains[i] * 0.6f});
    }
    Buffer b;
    Strike(b, 0, modes, 0.0025f, 6000.0f, 1.0f, rng.Bits());
    NoiseHit(b, 0, 0.0002f, 0.004f, 0.6f, Color::White, Band::High, 3000.0f, 0.7f, rng.Bits());
    if (variant != 1) {  // a clank: the piece bounces and strikes again
        Strike(b, 0.06f + 0.02f * static_cast<float>(variant), modes, 0.002f, 4500.0f, 0.45f, rng.Bits());
    }
    return Finish("impact_metal_" + std::to_string(variant), std::move(b), -1.5f);
}

Effect WoodImpact(int variant) {
    Rng rng(400 + static_cast<uint64_t>(variant));
    float f0 = 240.0f + 70.0f * static_cast<float>(variant) + rng.Range(-10.0f, 10.0f);
    std::vector<Mode> modes = {{f0, 0.16f, 1.0f}, {f0 * 2.32f, 0.10f, 0.6f}, {f0 * 3.87f, 0.07f, 0.45f},
                               {f0 * 5.9f, 0.05f, 0.25f}};
    Buffer b;
    Strike(b, 0, modes, 0.0018f, 3500.0f, 1.0f, rng.Bits());
    Thump(b, 0, 160.0f, 110.0f, 0.02f, 0.001f, 0.025f, 0.35f);
    NoiseHit(b, 0, 0.0002f, 0.003f, 0.35f, Color::White, Band::Band, 2500.0f, 1.0f, rng.Bits());
    return Finish("impact_wood_" + std::to_string(variant), std::move(b), -1.5f);
}

Effect HeavyImpact(int variant) {
    Rng rng(450 + static_cast<uint64_t>(variant));
    const float v = static_cast<float>(variant);
    float f0 = 62.0f + 9.0f * v + rng.Range(-3.0f, 3.0f);
    Buffer b;
    // Something big and heavy landing (a barrel, a car, a loaded crate): a deep punch that moves air, the hollow
    // boom of its body, and its loose parts rattling a moment after. The body's boom sits well above the punch,
    // so a small speaker that cannot move the air still hears the weight.
    Thump(b, 0, f0 * 2.2f, f0, 0.04f, 0.0015f, 0.07f, 0.8f, 2.2f);
    NoiseHit(b, 0, 0.001f, 0.04f, 0.8f, Color::Pink, Band::Low, 900.0f, 0.8f, rng.Bits());
    NoiseHit(b, 0, 0.0003f, 0.005f, 0.35f, Color::White, Band::Band, 1800.0f + 300.0f * v, 0.8f, rng.Bits());
    Strike(b, 0, {{170.0f + 20.0f * v, 0.2f, 0.8f}, {395.0f + 30.0f * v, 0.15f, 0.6f}, {780.0f, 0.1f, 0.35f}},
           0.003f, 2500.0f, 3.0f, rng.Bits());
    Crackle(b, 0.025f, 0.12f, 7 + 2 * variant, 900.0f, 3500.0f, 0.3f, 0.06f, rng.Bits());
    Saturate(b, 1.5f);
    return Finish("impact_heavy_" + std::to_string(variant), std::move(b), -1.0f);
}

Effect LightImpact(int variant) {
    Rng rng(470 + static_cast<uint64_t>(variant));
    const float v = static_cast<float>(variant);
    // A small, light thing knocking (a grenade, a magazine, a detonator): a hard plastic-and-steel tick with a
    // little body, and on the second and third variants a quick bounce.
    float f0 = 1500.0f + 350.0f * v + rng.Range(-80.0f, 80.0f);
    std::vector<Mode> modes = {{f0, 0.07f, 1.0f}, {f0 * 1.71f, 0.05f, 0.6f}, {f0 * 2.63f, 0.035f, 0.35f}};
    Buffer b;
    Strike(b, 0, modes, 0.0008f, 9000.0f, 1.0f, rng.Bits());
    Thump(b, 0, 520.0f, 380.0f, 0.008f, 0.0005f, 0.01f, 0.45f);
    NoiseHit(b, 0, 0.0002f, 0.002f, 0.4f, Color::White, Band::High, 3500.0f, 0.7f, rng.Bits());
    if (variant > 1) {
        float gap = 0.045f + 0.015f * v;
        Strike(b, gap, modes, 0.0006f, 8000.0f, 0.4f, rng.Bits());
        Thump(b, gap, 520.0f, 380.0f, 0.008f, 0.0005f, 0.008f, 0.15f);
    }
    return Finish("impact_light_" + std::to_string(variant), std::move(b), -2.0f);
}

Effect RubberImpact(int variant) {
    Rng rng(490 + static_cast<uint64_t>(variant));
    const float v = static_cast<float>(variant);
    // A blown-up ball bouncing: the air inside gives a short hollow tone, its skin rings in the modes of a
    // stretched membrane (1, 1.59, 2.14, 2.30 times the lowest), and the slap of rubber on the ground sits on top.
    float f0 = 185.0f + 35.0f * v + rng.Range(-8.0f, 8.0f);
    Buffer b;
    Thump(b, 0, f0 * 1.35f, f0, 0.02f, 0.001f, 0.035f, 0.8f, 1.3f);
    Strike(b, 0, {{f0 * 1.59f, 0.07f, 1.0f}, {f0 * 2.14f, 0.06f, 0.7f}, {f0 * 2.30f, 0.05f, 0.5f},
                  {f0 * 3.6f, 0.04f, 0.25f}},
           0.002f, 2500.0f, 1.6f, rng.Bits());
    NoiseHit(b, 0, 0.0004f, 0.004f, 0.3f, Color::White, Band::Band, 1600.0f, 0.8f, rng.Bits());
    return Finish("impact_rubber_" + std::to_string(variant), std::move(b), -2.0f);
}

// ---- bodies ----

Effect BoneCrack(int variant) {
    Rng rng(500 + static_cast<uint64_t>(variant));
    Buffer b;
    // The main snap: a broadband crack that rings briefly in the bone, over a dull thud in the flesh.
    NoiseHit(b, 0, 0.0002f, 0.005f, 1.0f, Color::White, Band::Band, 2200.0f, 0.6f, rng.Bits());
    Strike(b, 0, {{1150.0f + 150.0f * static_cast<float>(variant), 0.07f, 0.8f}, {2350.0f, 0.05f, 0.5f},
                  {3900.0f, 0.03f, 0.3f}},
           0.0015f, 7000.0f, 0.7f, rng.Bits());
    Thump(b, 0, 260.0f, 140.0f, 0.02f, 0.001f, 0.03f, 0.6f, 1.5f);
    // Splinters giving way just after.
    Crackle(b, 0.006f, 0.07f + 0.03f * static_cast<float>(variant), 9 + 4 * variant, 1500.0f, 5500.0f, 0.8f,
            0.05f, rng.Bits());
    NoiseHit(b, 0.004f, 0.003f, 0.03f, 0.25f, Color::Pink, Band::Low, 700.0f, 0.7f, rng.Bits());
    return Finish("bone_crack_" + std::to_string(variant), std::move(b), -1.0f);
}

Effect LimbTear() {
    Rng rng(600);
    const float length = 0.75f;
    Buffer b = Silence(length + 0.1f);
    Noise noise(rng.Bits()), wet(rng.Bits());
    Svf rip, squelch;
    squelch.Set(500.0f, 0.9f);
    // Fibres parting: band-passed noise chopped by a fast random gate whose rate and depth wander.
    float gate = 0, gateTarget = 0;
    int hold = 0;
    for (size_t i = 0; i < At(length); ++i) {
        float t = static_cast<float>(i) / kRate;
        if (--hold <= 0) {
            hold = static_cast<int>(rng.Range(0.002f, 0.009f) * kRate);
            gateTarget = rng.Unit() < 0.7f ? rng.Range(0.4f, 1.0f) : 0.05f;
        }
        gate += (gateTarget - gate) * 0.08f;
        if ((i & 15) == 0) rip.Set(900.0f + 1600.0f * t / length + 400.0f * std::sin(t * 37.0f), 1.3f);
        float fibres = rip.Band(noise.White()) * gate;
        float slosh = squelch.Low(wet.Brown()) * (0.6f + 0.4f * std::sin(kTwoPi * 6.5f * t));
        float shape = env::Window(t, length, 0.06f) * (1.0f - 0.45f * t / length);
        b[i] += (fibres * 1.3f + slosh * 0.9f) * shape;
    }
    Thump(b, 0, 150.0f, 80.0f, 0.05f, 0.004f, 0.06f, 0.5f);
    for (int k = 0; k < 6; ++k)  // wet slurps along the way
        Bubble(b, rng.Range(0.05f, length - 0.1f), rng.Range(250.0f, 600.0f), rng.Range(0.012f, 0.03f), 0.35f);
    Crackle(b, 0.02f, length * 0.8f, 24, 1800.0f, 6000.0f, 0.5f, 0.5f, rng.Bits());
    // Flesh is wet and dull: nothing of it hisses.
    Biquad dull;
    dull.Set(Biquad::Type::LowPass, 4200.0f, 0.7f);
    for (float& v : b) v = dull.Process(v);
    return Finish("limb_tear", std::move(b), -1.0f);
}

Effect BloodPop() {
    Rng rng(700);
    Buffer b;
    // The burst: a falling pop and a short wet blast...
    Thump(b, 0, 420.0f, 70.0f, 0.06f, 0.0015f, 0.05f, 0.9f, 2.0f);
    NoiseHit(b, 0, 0.001f, 0.014f, 0.8f, Color::Pink, Band::Low, 2200.0f, 0.8f, rng.Bits());
    // ...then the splatter: droplets and a filtered splash settling.
    NoiseHit(b, 0.01f, 0.01f, 0.12f, 0.45f, Color::Pink, Band::Low, 3500.0f, 0.7f, rng.Bits(), 700.0f, 0.3f);
    for (int k = 0; k < 14; ++k) {
        float u = rng.Unit();
        Bubble(b, 0.02f + 0.35f * u * u, rng.Range(900.0f, 2600.0f), rng.Range(0.004f, 0.012f),
               0.35f * (1.0f - 0.6f * u));
    }
    return Finish("blood_pop", std::move(b), -1.0f);
}

Effect BloodSplash() {
    Rng rng(750);
    Buffer b;
    NoiseHit(b, 0, 0.004f, 0.15f, 0.9f, Color::Pink, Band::Low, 4500.0f, 0.7f, rng.Bits(), 600.0f, 0.4f);
    NoiseHit(b, 0, 0.001f, 0.02f, 0.4f, Color::White, Band::Band, 1800.0f, 0.8f, rng.Bits());
    for (int k = 0; k < 22; ++k) {
        float u = rng.Unit();
        Bubble(b, 0.01f + 0.5f * u * u, rng.Range(1200.0f, 3800.0f), rng.Range(0.003f, 0.009f),
               0.3f * (1.0f - 0.7f * u));
    }
    return Finish("blood_splash", std::move(b), -2.0f);
}

Effect BloodDrip(int variant) {
    Rng rng(780 + static_cast<uint64_t>(variant));
    Buffer b;
    // A drop meeting the floor: the tiny splat and the bubble of air it traps, which rings up in pitch. The third
    // variant is two drops close together.
    const int drops = variant == 3 ? 2 : 1;
    float at = 0;
    for (int d = 0; d < drops; ++d) {
        float level = d == 0 ? 1.0f : 0.6f;
        NoiseHit(b, at, 0.0004f, 0.004f, 0.35f * level, Color::Pink, Band::Band, 2400.0f, 0.8f, rng.Bits());
        Bubble(b, at + 0.001f, rng.Range(700.0f, 1300.0f) + 150.0f * static_cast<float>(variant),
               rng.Range(0.008f, 0.014f), level);
        at += rng.Range(0.09f, 0.14f);
    }
    return Finish("blood_drip_" + std::to_string(variant), std::move(b), -4.0f);
}

// ---- firearms ----

struct ShotStyle {
    const char* family;
    float crackTau, crackHz;  // the muzzle crack
    float boomHz, boomTau;    // the low body of the blast
    float subHz, subTau;
    float drive;
    float room, roomWet, tail, echo;
};

// One shot of a family. The variants are the same gun fired again: the crack and the boom land a little
// differently each time, so a random pick among them never sounds like a loop.
Effect Shot(const ShotStyle& s, int variant, uint64_t seed) {
    Rng rng(seed + 7 * static_cast<uint64_t>(variant));
    const float crackHz = s.crackHz * rng.Range(0.9f, 1.1f), boomHz = s.boomHz * rng.Range(0.92f, 1.08f),
                subHz = s.subHz * rng.Range(0.95f, 1.05f);
    Buffer b;
    NoiseHit(b, 0, 0.0002f, s.crackTau, 1.0f, Color::White, Band::High, crackHz, 0.7f, rng.Bits());
    NoiseHit(b, 0, 0.0004f, s.crackTau * 1.8f, 0.7f, Color::White, Band::Band, crackHz * 1.4f, 0.8f, rng.Bits());
    NoiseHit(b, 0, 0.0008f, s.boomTau, 1.0f, Color::Pink, Band::Low, boomHz, 0.9f, rng.Bits(), boomHz * 0.4f,
             s.boomTau * 3);
    Thump(b, 0, subHz * 3.0f, subHz, 0.012f, 0.0006f, s.subTau, 0.9f);
    Saturate(b, s.drive);
    AddRoom(b, s.room, 0.45f, s.roomWet, s.tail, s.echo, 0.35f, rng.Bits());
    return Finish(std::string(s.family) + "_" + std::to_string(variant), std::move(b), -0.5f);
}

// The guns, from the lightest report to the heaviest.
const ShotStyle kShots[] = {
    // a pistol: a sharp crack, a short boom, a small room
    {"gun_pistol", 0.007f, 1200.0f, 1400.0f, 0.04f, 150.0f, 0.045f, 3.0f, 0.45f, 0.3f, 0.5f, 0.085f},
    // a revolver: a bigger cartridge, more boom and more room than the pistol
    {"gun_revolver", 0.009f, 1000.0f, 1150.0f, 0.06f, 115.0f, 0.065f, 3.6f, 0.55f, 0.35f, 0.75f, 0.11f},
    // a machine pistol: short and tight, so a burst stays a burst
    {"gun_smg", 0.004f, 1800.0f, 1600.0f, 0.028f, 165.0f, 0.032f, 3.0f, 0.35f, 0.22f, 0.35f, 0.07f},
    // a rifle: a hard supersonic crack over a deep boom
    {"gun_rifle", 0.005f, 2000.0f, 1000.0f, 0.07f, 95.0f, 0.07f, 4.0f, 0.7f, 0.42f, 0.9f, 0.16f},
    // a sniper rifle: the hardest crack and the longest echo
    {"gun_sniper", 0.004f, 2600.0f, 850.0f, 0.09f, 78.0f, 0.09f, 4.5f, 0.86f, 0.5f, 1.4f, 0.26f},
    // a shotgun: a wide, dark blast
    {"gun_shotgun", 0.011f, 1100.0f, 700.0f, 0.12f, 70.0f, 0.11f, 3.2f, 0.85f, 0.5f, 1.2f, 0.2f},
};
constexpr int kShotVariants = 3;

// A part of a gun sliding along another: a short scrape of steel.
void Slide(Buffer& b, float at, float length, float fromHz, float toHz, float level, uint64_t seed) {
    Noise noise(seed);
    Svf band;
    size_t start = At(at), n = At(length);
    b.resize(std::max(b.size(), start + n), 0.0f);
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        if ((i & 15) == 0) band.Set(env::Glide(fromHz, toHz, t, length), 2.2f);
        b[start + i] += band.Band(noise.White()) * level * env::Window(t, length, length * 0.3f);
    }
}

// A steel part hitting its stop: bright modes over a small knock.
void Clack(Buffer& b, float at, float hz, float level, uint64_t seed, float ring = 0.05f) {
    Strike(b, at, {{hz, ring, 1.0f}, {hz * 1.62f, ring * 0.8f, 0.7f}, {hz * 2.51f, ring * 0.6f, 0.45f}}, 0.0008f,
           10000.0f, level, seed);
    Thump(b, at, hz * 0.15f, hz * 0.1f, 0.008f, 0.0006f, 0.012f, level * 0.45f);
}

Effect Reload() {
    Rng rng(900);
    Buffer b;
    // Magazine out: a plastic-and-steel clack with a little thump.
    Strike(b, 0.0f, {{1800.0f, 0.05f, 1.0f}, {3100.0f, 0.04f, 0.7f}, {4700.0f, 0.03f, 0.5f}}, 0.0015f, 8000.0f,
           0.7f, rng.Bits());
    Thump(b, 0.0f, 300.0f, 200.0f, 0.01f, 0.0008f, 0.015f, 0.4f);
    // Magazine in: it slides up the well, then seats with a louder click.
    NoiseHit(b, 0.2f, 0.05f, 0.02f, 0.12f, Color::White, Band::Band, 2200.0f, 1.5f, rng.Bits());
    Strike(b, 0.27f, {{2200.0f, 0.06f, 1.0f}, {3700.0f, 0.05f, 0.8f}, {5900.0f, 0.035f, 0.5f}}, 0.001f, 9000.0f,
           1.0f, rng.Bits());
    Thump(b, 0.27f, 260.0f, 160.0f, 0.01f, 0.0006f, 0.02f, 0.5f);
    // The slide: pulled back and let go, two sharp steel clicks.
    NoiseHit(b, 0.5f, 0.02f, 0.015f, 0.1f, Color::White, Band::High, 3000.0f, 0.8f, rng.Bits());
    Strike(b, 0.53f, {{2900.0f, 0.05f, 1.0f}, {4400.0f, 0.04f, 0.7f}, {7100.0f, 0.03f, 0.4f}}, 0.0008f, 10000.0f,
           0.8f, rng.Bits());
    Strike(b, 0.6f, {{2500.0f, 0.07f, 1.0f}, {4100.0f, 0.05f, 0.7f}, {6400.0f, 0.04f, 0.4f}}, 0.0008f, 10000.0f,
           1.0f, rng.Bits());
    return Finish("gun_reload", std::move(b), -2.0f);
}

Effect ShellTink() {
    Rng rng(950);
    Buffer b;
    // A brass casing: high, bright modes; it bounces a few times, each bounce quicker and softer.
    std::vector<Mode> modes = {{3150.0f, 0.35f, 1.0f}, {4890.0f, 0.28f, 0.7f}, {7120.0f, 0.2f, 0.5f},
                               {9410.0f, 0.15f, 0.3f}, {3162.0f, 0.3f, 0.5f}};
    float t = 0, gap = 0.11f, level = 1.0f;
    for (int k = 0; k < 6; ++k) {
        Strike(b, t, modes, 0.0008f, 12000.0f, level, rng.Bits());
        t += gap;
        gap *= 0.68f;
        level *= 0.55f;
    }
    return Finish("shell_tink", std::move(b), -3.0f);
}

Effect Pump() {
    Rng rng(910);
    Buffer b;
    // A shotgun's pump racked back and slammed home: two slides of the fore-end, each ending in a heavy clack.
    Slide(b, 0.0f, 0.07f, 900.0f, 1500.0f, 0.35f, rng.Bits());
    Clack(b, 0.065f, 1300.0f, 0.8f, rng.Bits(), 0.06f);
    Slide(b, 0.17f, 0.06f, 1500.0f, 1000.0f, 0.35f, rng.Bits());
    Clack(b, 0.225f, 1100.0f, 1.0f, rng.Bits(), 0.07f);
    return Finish("gun_pump", std::move(b), -2.0f);
}

Effect Bolt() {
    Rng rng(920);
    Buffer b;
    // A bolt action worked between shots: the handle lifts, the bolt runs back and forward, the handle locks.
    Clack(b, 0.0f, 2600.0f, 0.6f, rng.Bits(), 0.04f);
    Slide(b, 0.05f, 0.11f, 1800.0f, 2600.0f, 0.4f, rng.Bits());
    Clack(b, 0.16f, 2100.0f, 0.9f, rng.Bits());
    Slide(b, 0.28f, 0.1f, 2600.0f, 1700.0f, 0.4f, rng.Bits());
    Clack(b, 0.38f, 1900.0f, 0.9f, rng.Bits());
    Clack(b, 0.46f, 2800.0f, 1.0f, rng.Bits(), 0.06f);
    return Finish("gun_bolt", std::move(b), -2.0f);
}

Effect Cock() {
    Rng rng(930);
    Buffer b;
    // A revolver's hammer drawn back: the cylinder's ratchet, then the hammer catching with two quick clicks.
    Crackle(b, 0.0f, 0.05f, 4, 3000.0f, 6000.0f, 0.4f, 0.05f, rng.Bits());
    Clack(b, 0.055f, 3200.0f, 0.7f, rng.Bits(), 0.035f);
    Clack(b, 0.075f, 2700.0f, 1.0f, rng.Bits(), 0.05f);
    return Finish("gun_cock", std::move(b), -2.5f);
}

Effect ShotgunShell() {
    Rng rng(960);
    Buffer b;
    // A spent shotgun hull: plastic with a brass head, so duller and lower than a casing, and it bounces less.
    std::vector<Mode> modes = {{1150.0f, 0.06f, 1.0f}, {2050.0f, 0.05f, 0.6f}, {3400.0f, 0.04f, 0.5f},
                               {5200.0f, 0.05f, 0.25f}};
    float t = 0, gap = 0.09f, level = 1.0f;
    for (int k = 0; k < 3; ++k) {
        Strike(b, t, modes, 0.001f, 7000.0f, level, rng.Bits());
        Thump(b, t, 400.0f, 280.0f, 0.008f, 0.0006f, 0.012f, 0.4f * level);
        t += gap;
        gap *= 0.6f;
        level *= 0.45f;
    }
    return Finish("shell_shotgun", std::move(b), -3.0f);
}

// ---- blades ----

Effect BladeHit(int variant) {
    Rng rng(1020 + static_cast<uint64_t>(variant));
    const float v = static_cast<float>(variant);
    // A blade striking something hard: a thin steel strip rings high and long, with a sharp tick at the touch.
    float f0 = 1250.0f + 320.0f * v + rng.Range(-40.0f, 40.0f);
    std::vector<Mode> modes;
    const float ratios[] = {1.0f, 2.76f, 5.40f, 8.93f}, gains[] = {0.8f, 1.0f, 0.6f, 0.3f};
    for (int i = 0; i < 4 && f0 * ratios[i] < 14000.0f; ++i) {  // the highest modes would only hiss
        float t60 = 0.9f / (1.0f + 0.6f * static_cast<float>(i));
        modes.push_back({f0 * ratios[i], t60, gains[i]});
        modes.push_back({f0 * ratios[i] * 1.0021f, t60 * 0.85f, gains[i] * 0.5f});
    }
    Buffer b;
    Strike(b, 0, modes, 0.0012f, 11000.0f, 1.0f, rng.Bits());
    NoiseHit(b, 0, 0.0002f, 0.003f, 0.7f, Color::White, Band::High, 4000.0f, 0.7f, rng.Bits());
    if (variant == 3) Slide(b, 0.004f, 0.12f, 5000.0f, 3000.0f, 0.25f, rng.Bits());  // and scrapes along
    return Finish("blade_hit_" + std::to_string(variant), std::move(b), -2.0f);
}

Effect BladeCut(int variant) {
    Rng rng(1040 + static_cast<uint64_t>(variant));
    Buffer b;
    // A blade drawn through flesh: a quick rising swish of the edge and a wet, dull tear behind it.
    NoiseHit(b, 0, 0.015f, 0.03f, 0.55f, Color::White, Band::Band, 900.0f, 1.6f, rng.Bits(), 3800.0f, 0.08f);
    NoiseHit(b, 0.01f, 0.004f, 0.05f, 0.8f, Color::Brown, Band::Low, 650.0f, 0.9f, rng.Bits());
    Crackle(b, 0.012f, 0.06f, 5 + 2 * variant, 1200.0f, 3200.0f, 0.35f, 0.05f, rng.Bits());
    for (int k = 0; k < 2 + variant; ++k)
        Bubble(b, rng.Range(0.02f, 0.11f), rng.Range(300.0f, 700.0f), rng.Range(0.008f, 0.018f), 0.3f);
    Biquad dull;
    dull.Set(Biquad::Type::LowPass, 6000.0f, 0.7f);
    for (float& x : b) x = dull.Process(x);
    return Finish("blade_cut_" + std::to_string(variant), std::move(b), -2.0f);
}

Effect BladeStab(int variant) {
    Rng rng(1060 + static_cast<uint64_t>(variant));
    const float v = static_cast<float>(variant);
    Buffer b;
    // A point driven into a body: the dull punch of the blow, the squelch of it going in, a little gristle.
    Thump(b, 0, 210.0f - 20.0f * v, 85.0f, 0.04f, 0.002f, 0.045f, 0.9f, 1.6f);
    NoiseHit(b, 0.004f, 0.006f, 0.06f, 0.75f, Color::Pink, Band::Low, 900.0f, 0.9f, rng.Bits(), 450.0f, 0.08f);
    Crackle(b, 0.01f, 0.05f, 4 + 2 * variant, 900.0f, 2600.0f, 0.3f, 0.04f, rng.Bits());
    for (int k = 0; k < 3; ++k)
        Bubble(b, rng.Range(0.03f, 0.14f), rng.Range(260.0f, 520.0f), rng.Range(0.01f, 0.02f), 0.28f);
    return Finish("blade_stab_" + std::to_string(variant), std::move(b), -1.5f);
}

Effect Whoosh(int variant) {
    Rng rng(1080 + static_cast<uint64_t>(variant));
    const float length = 0.26f + 0.08f * static_cast<float>(variant);
    Buffer b = Silence(length);
    Noise noise(rng.Bits());
    Svf band;
    Biquad air;  // air takes the top off
    air.Set(Biquad::Type::LowPass, 5000.0f, 0.7f);
    // Something swung or thrown past: air noise whose pitch rises as it comes by and falls as it goes.
    const float low = 350.0f + 100.0f * static_cast<float>(variant), high = low * 4.5f;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate, u = t / length;
        float shape = std::sin(3.14159265f * u);
        if ((i & 15) == 0) band.Set(low + (high - low) * shape * shape, 1.8f);
        b[i] = air.Process(band.Band(noise.White())) * shape * shape * std::sqrt(shape);
    }
    return Finish("whoosh_" + std::to_string(variant), std::move(b), -4.0f);
}

// ---- explosives ----

Effect GrenadeClick() {
    Rng rng(1000);
    Buffer b;
    Strike(b, 0, {{2500.0f, 0.1f, 1.0f}, {4100.0f, 0.08f, 0.7f}, {6300.0f, 0.06f, 0.45f}}, 0.0008f, 10000.0f, 1.0f,
           rng.Bits());
    // The spring lets go: a small wavering ping.
    Osc osc, wobble;
    size_t start = At(0.012f);
    b.resize(std::max(b.size(), start + At(0.45f)), 0.0f);
    for (size_t i = 0; i < At(0.4f); ++i) {
        float t = static_cast<float>(i) / kRate;
        float f = 1150.0f * (1.0f + 0.02f * wobble.Next(23.0f));
        b[start + i] += osc.Next(f) * 0.22f * env::AttackDecay(t, 0.002f, 0.08f);
    }
    Strike(b, 0.09f, {{3300.0f, 0.06f, 1.0f}, {5200.0f, 0.05f, 0.6f}}, 0.0006f, 10000.0f, 0.45f, rng.Bits());
    return Finish("grenade_click", std::move(b), -2.0f);
}

Effect MineClick() {
    Rng rng(1050);
    Buffer b;
    // A mine's pressure plate going down: a heavy steel clunk under the foot, then its catch setting.
    Strike(b, 0, {{640.0f, 0.12f, 1.0f}, {1190.0f, 0.09f, 0.6f}, {2230.0f, 0.06f, 0.35f}}, 0.0015f, 5000.0f, 1.0f,
           rng.Bits());
    Thump(b, 0, 180.0f, 110.0f, 0.015f, 0.001f, 0.03f, 0.8f, 1.6f);
    Clack(b, 0.06f, 2900.0f, 0.45f, rng.Bits(), 0.04f);
    return Finish("mine_click", std::move(b), -2.0f);
}

Effect DetonatorPlunge() {
    Rng rng(1060);
    Buffer b;
    // A detonator's plunger pushed home: the rod slides down its sleeve and bottoms out with a clunk, and the
    // generator inside gives a short electric whine.
    Slide(b, 0.0f, 0.14f, 1400.0f, 700.0f, 0.45f, rng.Bits());
    Strike(b, 0.14f, {{420.0f, 0.1f, 1.0f}, {910.0f, 0.07f, 0.6f}, {1650.0f, 0.05f, 0.3f}}, 0.0015f, 4000.0f, 1.0f,
           rng.Bits());
    Thump(b, 0.14f, 140.0f, 90.0f, 0.015f, 0.001f, 0.03f, 0.7f);
    Osc hum;
    Biquad soft;
    soft.Set(Biquad::Type::LowPass, 2500.0f, 0.7f);
    size_t start = At(0.15f), n = At(0.16f);
    b.resize(std::max(b.size(), start + n), 0.0f);
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        b[start + i] += soft.Process(hum.Next(env::Glide(420.0f, 140.0f, t, 0.16f), Wave::Square)) * 0.12f *
                        env::Window(t, 0.16f, 0.03f);
    }
    return Finish("detonator_plunge", std::move(b), -2.0f);
}

Effect Explosion(int variant) {
    Rng rng(1100 + static_cast<uint64_t>(variant));
    const float length = 3.2f;
    Buffer b;
    // The shock: a crack at once...
    NoiseHit(b, 0, 0.0005f, 0.02f, 0.8f, Color::White, Band::High, 600.0f, 0.7f, rng.Bits());
    // ...the blast: dark noise whose brightness falls away over a second and a half...
    NoiseHit(b, 0, 0.004f, 0.55f, 1.0f, Color::Brown, Band::Low, 3000.0f, 0.8f, rng.Bits(), 140.0f, 1.5f);
    NoiseHit(b, 0, 0.002f, 0.25f, 0.6f, Color::Pink, Band::Low, 2500.0f, 0.7f, rng.Bits(), 300.0f, 0.8f);
    // ...a sub-bass punch...
    float sub = 58.0f + 8.0f * static_cast<float>(variant);
    Thump(b, 0, sub * 1.2f, sub * 0.55f, 0.8f, 0.003f, 0.45f, 1.1f, 1.6f);
    // ...and debris rumbling and falling.
    Noise rumble(rng.Bits());
    Svf low;
    low.Set(380.0f, 0.7f);
    OnePole wander;
    wander.SetCutoff(6.0f);
    Rng r2(rng.Bits());
    b.resize(std::max(b.size(), At(length)), 0.0f);
    for (size_t i = 0; i < At(length); ++i) {
        float t = static_cast<float>(i) / kRate;
        float amp = wander.LowPass(r2.Unit()) * 2.0f;
        b[i] += low.Low(rumble.Pink()) * amp * 0.5f * env::AttackDecay(t - 0.05f, 0.25f, 0.9f);
    }
    Crackle(b, 0.15f, 1.4f, 40, 1500.0f, 5000.0f, 0.18f, 1.0f, rng.Bits());
    Saturate(b, 2.2f);
    AddRoom(b, 0.92f, 0.7f, 0.45f, 1.2f, 0.0f, 0.0f, rng.Bits());
    return Finish("explosion_" + std::to_string(variant), std::move(b), -0.5f);
}

// ---- machines ----

Effect HammerHit() {
    Rng rng(1150);
    Buffer b;
    // A swinging steel hammer head meeting a body: a heavy, meaty blow, the crack of the strike and a short
    // ring from the head.
    Thump(b, 0, 240.0f, 62.0f, 0.03f, 0.001f, 0.06f, 1.0f, 2.4f);
    NoiseHit(b, 0, 0.0002f, 0.006f, 0.9f, Color::White, Band::Band, 2400.0f, 0.7f, rng.Bits());
    NoiseHit(b, 0.001f, 0.002f, 0.025f, 0.6f, Color::Pink, Band::Low, 1400.0f, 0.8f, rng.Bits());
    Strike(b, 0, {{880.0f, 0.18f, 1.0f}, {2370.0f, 0.12f, 0.6f}, {4150.0f, 0.08f, 0.35f}}, 0.0012f, 8000.0f, 0.35f,
           rng.Bits());
    Saturate(b, 1.5f);
    return Finish("hammer_hit", std::move(b), -1.0f);
}

Effect SawGrind() {
    Rng rng(1160);
    const float length = 1.1f;
    Buffer b = Silence(length);
    Noise noise(rng.Bits());
    Svf grit, whine;
    grit.Set(4200.0f, 1.1f);
    Osc motor, teeth;
    // A spinning blade biting in: the motor's whine drops as it takes the load and recovers, every tooth tears a
    // little grit, so the grit pulses at the tooth rate.
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate, u = t / length;
        float load = std::sin(3.14159265f * std::min(1.0f, u * 1.3f));
        float hz = 260.0f - 70.0f * load;
        if ((i & 15) == 0) whine.Set(hz * 3.0f, 2.5f);
        float tone = whine.Band(motor.Next(hz, Wave::Saw)) * 0.55f;
        float tooth = 0.5f + 0.5f * teeth.Next(hz * 0.5f);
        float bite = grit.Band(noise.White()) * tooth * tooth * (0.25f + 0.9f * load);
        b[i] = (tone + bite) * env::Window(t, length, 0.05f);
    }
    Biquad top;  // the guard and the wood soak up the highest shriek
    top.Set(Biquad::Type::LowPass, 9000.0f, 0.7f);
    for (float& x : b) x = top.Process(x);
    return Finish("saw_grind", std::move(b), -2.0f);
}

// A car's motor idling, one second long and made to loop: thirty firing strokes a second, each a dark pulse that
// rings the block, over the rumble of the exhaust. Everything is periodic in the second (strokes and the slow
// lope of the idle), and what rings past the end is folded onto the start, so the loop has no seam.
Effect EngineLoop() {
    Rng rng(1170);
    const size_t n = At(1.0f), tail = At(0.1f);
    Buffer b(n + tail, 0.0f);
    Resonator block[3];
    const float hz[] = {95.0f, 210.0f, 430.0f}, t60[] = {0.06f, 0.045f, 0.03f}, gain[] = {1.0f, 0.55f, 0.3f};
    for (int m = 0; m < 3; ++m) block[m].Set(hz[m], t60[m]);
    Noise noise(rng.Bits());
    OnePole dark;
    dark.SetCutoff(900.0f);
    constexpr int kStrokes = 30;
    for (int k = 0; k < kStrokes; ++k) {
        // The idle lopes: strokes come a little early and late, twice a second, and not all fire alike.
        float at = (static_cast<float>(k) + 0.08f * std::sin(kTwoPi * 2.0f * static_cast<float>(k) / kStrokes)) /
                   kStrokes;
        float strength = 0.75f + 0.25f * rng.Unit();
        size_t s0 = At(at);
        for (size_t i = 0; i < At(0.004f); ++i) b[s0 + i] += dark.LowPass(noise.White()) * strength;
    }
    Buffer out(b.size(), 0.0f);
    for (size_t i = 0; i < b.size(); ++i) {
        float y = 0;
        for (int m = 0; m < 3; ++m) y += block[m].Process(b[i]) * gain[m];
        out[i] = y;
    }
    for (size_t i = 0; i < tail; ++i) out[i] += out[n + i];
    out.resize(n);
    // The exhaust's rumble: brown noise, made periodic by crossfading its own continuation onto its start.
    Buffer rumble(n + tail);
    Svf low;
    low.Set(160.0f, 0.7f);
    for (float& x : rumble) x = low.Low(noise.Brown());
    for (size_t i = 0; i < n; ++i) {
        // Equal power across the join: the two stretches of noise are unrelated, so their powers add.
        float w = i < tail ? 0.5f * 3.14159265f * static_cast<float>(i) / static_cast<float>(tail) : 0.5f * 3.14159265f;
        float x = rumble[i] * std::sin(w) + (i < tail ? rumble[n + i] * std::cos(w) : 0.0f);
        out[i] += x * 0.35f;
    }
    // Take out any offset (the mean over the loop), then set the level; no fades, or the loop would dip.
    double mean = 0;
    for (float x : out) mean += x;
    mean /= static_cast<double>(n);
    for (float& x : out) x -= static_cast<float>(mean);
    Normalize(out, -3.0f);
    return {"engine_loop", std::move(out)};
}

// ---- construction ----

Effect RopeSnap() {
    Rng rng(1200);
    Buffer b;
    // The fibres go all at once: a whip-like crack...
    NoiseHit(b, 0, 0.0002f, 0.004f, 1.0f, Color::White, Band::High, 1800.0f, 0.7f, rng.Bits());
    Crackle(b, 0.001f, 0.025f, 8, 2000.0f, 6000.0f, 0.7f, 0.02f, rng.Bits());
    // ...the released rope twangs and sags...
    Osc saw;
    Svf tone;
    tone.Set(900.0f, 0.9f);
    b.resize(std::max(b.size(), At(0.6f)), 0.0f);
    for (size_t i = 0; i < At(0.55f); ++i) {
        float t = static_cast<float>(i) / kRate;
        float f = env::Glide(130.0f, 85.0f, t, 0.35f);
        b[i] += tone.Low(saw.Next(f, Wave::Saw)) * 0.55f * env::AttackDecay(t, 0.002f, 0.12f);
    }
    // ...and whips through the air.
    NoiseHit(b, 0.005f, 0.05f, 0.07f, 0.35f, Color::White, Band::Band, 3200.0f, 2.0f, rng.Bits(), 600.0f, 0.25f);
    return Finish("rope_snap", std::move(b), -1.0f);
}

// Stick-slip friction: the fibres catch and let go in a train of pulses, each ringing the plank's body, which is
// what a creak is. The pressure swells and fades over the creak and the slipping speeds from `rateFrom` to
// `rateTo` pulses a second with a little waver, so the creak's pitch bends the way a loaded board's does.
void Creak(Buffer& b, float at, float length, float rateFrom, float rateTo, float level, uint64_t seed) {
    Rng rng(seed);
    Resonator body[4];
    const float hz[] = {520.0f, 980.0f, 1650.0f, 2700.0f}, t60[] = {0.05f, 0.04f, 0.03f, 0.025f},
                gain[] = {1.0f, 0.85f, 0.5f, 0.25f};
    for (int i = 0; i < 4; ++i) body[i].Set(hz[i] * rng.Range(0.93f, 1.07f), t60[i]);
    size_t start = At(at), n = At(length + 0.06f);
    b.resize(std::max(b.size(), start + n), 0.0f);
    float phase = 0;
    OnePole waver;
    waver.SetCutoff(7.0f);
    float* o = b.data() + start;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate, u = std::min(1.0f, t / length);
        float pressure = t < length ? std::sqrt(std::sin(3.14159265f * u)) : 0.0f;
        float rate = (rateFrom + (rateTo - rateFrom) * u) * (1.0f + 0.6f * (waver.LowPass(rng.Bipolar()))) *
                     (0.85f + 0.3f * pressure);
        phase += rate / kRate;
        float pulse = 0;
        if (phase >= 1.0f) {
            phase -= rng.Range(0.9f, 1.0f);
            pulse = rng.Range(0.6f, 1.0f) * pressure;
        }
        float y = 0;
        for (int m = 0; m < 4; ++m) y += body[m].Process(pulse) * gain[m];
        o[i] += y * level;
    }
}

Effect PlankCreak() {
    Rng rng(1300);
    Buffer b;
    // A long bend up under the load, then a shorter one settling back.
    Creak(b, 0, 0.55f, 30.0f, 120.0f, 1.0f, rng.Bits());
    Creak(b, 0.5f, 0.4f, 95.0f, 35.0f, 0.75f, rng.Bits());
    return Finish("plank_creak", std::move(b), -2.0f);
}

Effect PlankBreak() {
    Rng rng(1350);
    Buffer b;
    Creak(b, 0, 0.26f, 50.0f, 140.0f, 0.6f, rng.Bits());
    float at = 0.22f;
    NoiseHit(b, at, 0.0002f, 0.006f, 1.0f, Color::White, Band::Band, 1900.0f, 0.6f, rng.Bits());
    Strike(b, at, {{330.0f, 0.14f, 1.0f}, {770.0f, 0.09f, 0.6f}, {1280.0f, 0.06f, 0.4f}}, 0.002f, 4000.0f, 0.8f,
           rng.Bits());
    Crackle(b, at + 0.004f, 0.12f, 18, 1200.0f, 5000.0f, 0.75f, 0.08f, rng.Bits());
    return Finish("plank_break", std::move(b), -1.0f);
}

// ---- care and the interface ----

Effect BandageTear() {
    Rng rng(1400);
    const float length = 2.2f;
    Buffer b = Silence(length);
    Noise noise(rng.Bits());
    Svf band;
    band.Set(3400.0f, 0.8f);
    OnePole hp;
    hp.SetCutoff(1200.0f);
    OnePole pull;
    pull.SetCutoff(4.0f);
    Osc stick;
    Biquad soft;  // cotton, not foil: the very top rolled off
    soft.Set(Biquad::Type::LowPass, 8000.0f, 0.7f);
    // Threads snapping one after another: a fast random gate on bright noise, with a faint buzz from the
    // cloth's stick-slip; the pulling hand's speed wavers.
    float gate = 0, gateTarget = 0;
    int hold = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float speed = 0.55f + 0.9f * pull.LowPass(rng.Unit());
        if (--hold <= 0) {
            hold = static_cast<int>(rng.Range(0.0012f, 0.005f) / speed * kRate);
            gateTarget = rng.Unit() < 0.75f ? rng.Range(0.3f, 1.0f) : 0.0f;
        }
        gate += (gateTarget - gate) * 0.25f;
        float threads = band.Band(hp.HighPass(noise.White())) * gate;
        float buzz = stick.Next(95.0f * speed, Wave::Saw) * 0.05f * gate;
        b[i] = soft.Process(threads + buzz) * std::min(1.2f, speed) * env::Window(t, length, 0.04f);
    }
    return Finish("bandage_tear", std::move(b), -3.0f);
}

Effect UiClick() {
    Rng rng(1500);
    Buffer b;
    Osc a, c;
    b.resize(At(0.09f), 0.0f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float e = env::AttackDecay(t, 0.0006f, 0.012f);
        b[i] = (a.Next(1750.0f) * 0.7f + c.Next(2630.0f) * 0.3f) * e;
    }
    NoiseHit(b, 0, 0.0002f, 0.0012f, 0.25f, Color::White, Band::High, 4000.0f, 0.7f, rng.Bits());
    return Finish("ui_click", std::move(b), -4.0f);
}

}  // namespace

std::vector<EffectRecipe> EffectRecipes() {
    // Each recipe with a rough cost: the explosions (seconds of noise, rumble and room) cost most, the guns' rooms
    // and the long tears come next; everything else is short.
    std::vector<EffectRecipe> recipes;
    auto add = [&](std::function<Effect()> make, int cost = 0) { recipes.push_back({std::move(make), cost}); };
    auto variants = [&](int count, Effect (*make)(int), int cost = 0) {
        for (int v = 1; v <= count; ++v) add([make, v] { return make(v); }, cost);
    };
    variants(3, SoftImpact);
    variants(3, HardImpact);
    variants(3, MetalImpact);
    variants(3, WoodImpact);
    variants(3, HeavyImpact);
    variants(3, LightImpact);
    variants(2, RubberImpact);
    variants(3, BoneCrack);
    add(LimbTear, 1);
    add(BloodPop);
    add(BloodSplash);
    variants(3, BloodDrip);
    for (size_t g = 0; g < std::size(kShots); ++g)
        for (int v = 1; v <= kShotVariants; ++v) add([g, v] { return Shot(kShots[g], v, 800 + 10 * g); }, 2);
    add(Reload);
    add(Pump);
    add(Bolt);
    add(Cock);
    add(ShellTink);
    add(ShotgunShell);
    variants(3, BladeHit);
    variants(2, BladeCut);
    variants(2, BladeStab);
    variants(2, Whoosh);
    add(GrenadeClick);
    add(MineClick);
    add(DetonatorPlunge);
    variants(3, Explosion, 3);
    add(HammerHit);
    add(SawGrind, 1);
    add(EngineLoop);
    add(RopeSnap);
    add(PlankCreak);
    add(PlankBreak);
    add(BandageTear, 1);
    add(UiClick);
    return recipes;
}

std::vector<Effect> MakeEffects() {
    std::vector<EffectRecipe> recipes = EffectRecipes();
    // Every recipe seeds its own randomness, so the sounds come out the same however the work is shared out:
    // over up to four threads (this one included), the dearest first.
    std::vector<size_t> order(recipes.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return recipes[a].cost > recipes[b].cost; });
    std::vector<Effect> all(recipes.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        DenormalGuard guard;  // the floating-point mode belongs to each thread
        for (size_t i; (i = next.fetch_add(1)) < order.size();) all[order[i]] = recipes[order[i]].make();
    };
    unsigned helpers = std::min(3u, std::max(1u, std::thread::hardware_concurrency()) - 1u);
    std::vector<std::thread> threads;
    for (unsigned h = 0; h < helpers; ++h) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    return all;
}

}  // namespace Korvane::sound_design
