// The background music: three calm pieces written by rule, so they cost no asset files. Each is a chord
// progression played by a soft pad, a bass and an accompaniment figure, with a melody made from two short motifs
// that come back over new chords (the ear hears them as a tune rather than as random notes), in a stereo room.
// The last bar leads back to the first and the room's tail is folded onto the start, so a track loops without a
// seam; it starts and ends on a few milliseconds of fade, so it never clicks from or into silence.
//
//   music_1  "Morning"   C major, 4/4, 88 beats a minute: warm pad, plucked-string arpeggios, a small bell tune.
//   music_2  "Drift"     A minor, 4/4, 80 beats a minute: electric-piano chords, a brushed beat, a plucked tune.
//   music_3  "Evening"   D major, 3/4, 96 beats a minute: a waltz of marimba and bass under a breathy flute.
#include "content/audio/sound_design.h"
#include <algorithm>
#include <array>
#include <cmath>

namespace Korvane::sound_design {

using namespace engine::synth;

namespace {

float Hz(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

// One voice of the piece: `frames` samples from frame `start` on, each made after the one before by its instrument,
// placed by pan gains, with a share sent to the room. The last 3 ms fade, so a voice cut at the end of its time
// never steps.
class Voice {
public:
    Voice(size_t start, size_t frames, float gl, float gr, float send)
        : start(start), frames(frames), _gl(gl), _gr(gr), _send(send), _fade(std::min(frames, size_t{144})) {}
    virtual ~Voice() = default;
    // Adds its frames [from, to) of the piece (inside its own span, each frame once and in order) into a block of
    // the two channels and the send whose first frame is `block`.
    void Add(size_t from, size_t to, size_t block, float* l, float* r, float* s) {
        for (size_t at = from; at < to; ++at) {
            size_t i = at - start;
            float v = Next(i);
            if (i + _fade >= frames) v *= static_cast<float>(frames - i) / static_cast<float>(_fade + 1);
            l[at - block] += v * _gl;
            r[at - block] += v * _gr;
            s[at - block] += v * _send;
        }
    }
    const size_t start, frames;

private:
    virtual float Next(size_t i) = 0;
    float _gl, _gr, _send;
    size_t _fade;
};

template <class F>
class VoiceOf final : public Voice {
public:
    VoiceOf(size_t start, size_t frames, float gl, float gr, float send, F next)
        : Voice(start, frames, gl, gr, send), _next(std::move(next)) {}

private:
    float Next(size_t i) override { return _next(i); }
    F _next;
};

// The piece being written: its voices, in the order written, over the loop plus the room's tail. Nothing is played
// until Master renders it, a block at a time, so the whole piece never lies in memory as floats.
class Score {
public:
    Score(float bpm, int beatsPerBar, int bars, float tailSeconds)
        : _beat(60.0f / bpm), _beatsPerBar(beatsPerBar), _bars(bars) {
        loopFrames = static_cast<size_t>(Frames(Seconds(static_cast<float>(bars * beatsPerBar))));
        totalFrames = loopFrames + static_cast<size_t>(Frames(tailSeconds));
    }
    float Seconds(float beats) const { return beats * _beat; }
    float beat() const { return _beat; }
    int beatsPerBar() const { return _beatsPerBar; }
    int bars() const { return _bars; }

    // A voice's output from `at` seconds: `frames` samples made by `next` (which keeps its own state), placed by pan
    // (-1 left .. 1 right, equal power) with `sendLevel` of it going to the room. Whatever runs past the end is
    // dropped.
    template <class F> void Voice(float at, float seconds, float pan, float sendLevel, F next) {
        size_t start = static_cast<size_t>(std::max(0, Frames(at)));
        size_t n = static_cast<size_t>(std::max(0, Frames(seconds)));
        if (start >= totalFrames) return;
        n = std::min(n, totalFrames - start);
        float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
        float gl = std::cos(angle) * 1.41421356f, gr = std::sin(angle) * 1.41421356f;
        voices.push_back(std::make_unique<VoiceOf<F>>(start, n, gl, gr, sendLevel, std::move(next)));
    }

    size_t loopFrames = 0, totalFrames = 0;
    std::vector<std::unique_ptr<class Voice>> voices;

private:
    float _beat;
    int _beatsPerBar, _bars;
};

// ---- instruments ----

// A warm pad: two saws a few cents apart through a low-pass that breathes slowly, on a long swell.
void Pad(Score& s, float at, float dur, int midi, float vel, float pan, float bright, uint64_t seed) {
    Rng rng(seed);
    const float hz = Hz(midi), attack = 0.6f, release = 1.6f;
    Osc a(rng.Unit()), b(rng.Unit()), lfo(rng.Unit());
    Svf lp;
    const float up = std::pow(2.0f, 7.0f / 1200.0f), down = 1.0f / up;
    const float cutoff = std::min(4500.0f, hz * bright);
    s.Voice(at, dur + release, pan, 0.55f, [=, t = 0.0f](size_t i) mutable {
        if ((i & 31) == 0) lp.Set(cutoff * (1.0f + 0.25f * lfo.Next(0.15f * 32)), 0.6f);
        t = static_cast<float>(i) / kRate;
        float x = a.Next(hz * up, Wave::Saw) + b.Next(hz * down, Wave::Saw);
        return lp.Low(x) * 0.5f * vel * env::Adsr(t, attack, 0.8f, 0.75f, release, dur);
    });
}

// A round bass: a sine and a little of its octave, plucked and held.
void Bass(Score& s, float at, float dur, int midi, float vel) {
    const float hz = Hz(midi), release = 0.25f;
    Osc a, b;
    s.Voice(at, dur + release, 0.0f, 0.05f, [=](size_t i) mutable {
        float t = static_cast<float>(i) / kRate;
        float x = a.Next(hz) + 0.3f * b.Next(hz * 2.0f);
        return x * vel * env::Adsr(t, 0.012f, 0.35f, 0.65f, release, dur);
    });
}

// A plucked string, softened a little.
void Pluck(Score& s, float at, int midi, float vel, float pan, float decay, float bright, uint64_t seed) {
    PluckedString str(Hz(midi), bright, decay, seed);
    OnePole soft;
    soft.SetCutoff(3500.0f + 3000.0f * bright);
    s.Voice(at, decay * 1.1f, pan, 0.4f, [=](size_t) mutable { return soft.LowPass(str.Next()) * vel; });
}

// Two-operator FM: a bell (ratio 3.5), an electric piano (ratio 1) or a marimba (ratio 4, short). The note rings
// down with time constant `tau`, and is damped over 0.3 s once `gate` seconds have gone.
void Fm(Score& s, float at, int midi, float vel, float pan, float ratio, float index, float tau, float send,
        float gate = 1e9f) {
    const float hz = Hz(midi), release = 0.3f;
    float pc = 0, pm = 0;
    const float dc = hz / kRate, dm = hz * ratio / kRate, depth = index / kTwoPi;
    const size_t damp = static_cast<size_t>(Frames(std::min(gate, 1e4f)));
    env::AttackDecayEnv amp(0.003f, tau), mod(0.001f, tau * 0.35f);
    s.Voice(at, std::min(tau * 6.5f, gate + release), pan, send, [=](size_t i) mutable {
        float m = FastSin(pm) * depth * mod.Next();
        float y = FastSin(pc + m);
        pc += dc;
        pm += dm;
        if (pc >= 1.0f) pc -= 1.0f;
        if (pm >= 1.0f) pm -= 1.0f;
        float k = i < damp ? 1.0f : std::max(0.0f, 1.0f - static_cast<float>(i - damp) / (release * kRate));
        return y * vel * amp.Next() * k * k;
    });
}

// A breathy flute: a sine with a touch of its octave, a slow vibrato that comes in late, and filtered breath.
void Flute(Score& s, float at, float dur, int midi, float vel, float pan, uint64_t seed) {
    const float hz = Hz(midi), release = 0.18f;
    Osc a, b, vib;
    Noise breath(seed);
    Svf band;
    band.Set(hz * 2.0f, 2.0f);
    s.Voice(at, dur + release, pan, 0.6f, [=](size_t i) mutable {
        float t = static_cast<float>(i) / kRate;
        float depth = 0.006f * std::clamp((t - 0.25f) * 3.0f, 0.0f, 1.0f);
        float f = hz * (1.0f + depth * vib.Next(5.2f));
        float x = a.Next(f) + 0.12f * b.Next(f * 2.0f) + 0.25f * band.Band(breath.White());
        return x * vel * env::Adsr(t, 0.07f, 0.2f, 0.8f, release, dur);
    });
}

void Kick(Score& s, float at, float vel) {
    Osc o;
    env::GlideEnv pitch(120.0f, 46.0f, 0.07f);
    env::AttackDecayEnv amp(0.0015f, 0.11f);
    s.Voice(at, 0.7f, 0.0f, 0.02f, [=](size_t) mutable { return o.Next(pitch.Next()) * vel * amp.Next(); });
}

// Brushed noise: a hat (short and high) or a soft snare (longer and lower).
void Brush(Score& s, float at, float vel, float hz, float tau, float pan, uint64_t seed) {
    Noise n(seed);
    Svf f;
    f.Set(hz, 0.7f);
    env::AttackDecayEnv amp(0.002f, tau);
    s.Voice(at, tau * 7.0f, pan, 0.25f, [=](size_t) mutable { return f.Band(n.White()) * vel * amp.Next(); });
}

// ---- writing ----

struct Chord {
    int bass;                  // the bass note
    std::array<int, 4> pad;    // the pad's voicing
};

bool Has(const Chord& c, int midi) {
    for (int p : c.pad)
        if ((p - midi) % 12 == 0) return true;
    return (c.bass - midi) % 12 == 0;
}

// A motif: notes at beat offsets within its span, each moving by scale steps from the one before. Played over
// any chords, strong beats settle on the nearest chord tone, so the same shape fits a new harmony.
struct MotifNote {
    float beat, length;
    int step;
};

std::vector<MotifNote> MakeMotif(Rng& rng, int beatsPerBar, int bars) {
    // Rhythm cells of one beat or two, stitched together; the motif ends on a longer note and a breath.
    // Built per call, not kept in a static: the music threads may still run while the program's statics are torn
    // down at exit.
    const std::vector<std::vector<std::pair<float, float>>> kCells = {
        {{0, 1}}, {{0, 0.5f}, {0.5f, 0.5f}}, {{0, 1.5f}, {1.5f, 0.5f}}, {{0, 2}}, {{0, 0.75f}, {0.75f, 0.25f}}};
    std::vector<MotifNote> notes;
    float span = static_cast<float>(beatsPerBar * bars);
    float at = 0;
    while (at < span - 2.0f) {
        const auto& cell = kCells[static_cast<size_t>(rng.Int(0, static_cast<int>(kCells.size())))];
        float cellLength = cell.back().first + cell.back().second;
        if (at + cellLength > span - 2.0f) break;
        for (auto [offset, length] : cell) {
            static const int kSteps[] = {-2, -1, -1, 1, 1, 2, 0, 3, -3};
            notes.push_back({at + offset, length, kSteps[rng.Int(0, 9)]});
        }
        at += cellLength;
    }
    notes.push_back({at, span - at - 0.5f, rng.Unit() < 0.5f ? -1 : 1});
    return notes;
}

// Plays a motif from bar `bar`, walking `scale` (ascending midi notes) from index `from`; returns where it ended.
template <class Play>
int PlayMotif(Score& s, const std::vector<MotifNote>& motif, int bar, const std::vector<Chord>& chords,
              const std::vector<int>& scale, int from, Play&& play) {
    int at = from;
    const int last = static_cast<int>(scale.size()) - 1;
    for (const MotifNote& n : motif) {
        at = std::clamp(at + n.step, 0, last);
        float beat = static_cast<float>(bar * s.beatsPerBar()) + n.beat;
        const Chord& chord = chords[static_cast<size_t>(static_cast<int>(beat) / s.beatsPerBar()) % chords.size()];
        bool strong = std::fmod(n.beat, static_cast<float>(s.beatsPerBar() == 3 ? 3 : 2)) == 0.0f;
        if (strong && !Has(chord, scale[static_cast<size_t>(at)])) {
            for (int d = 1; d < 4; ++d) {
                if (at + d <= last && Has(chord, scale[static_cast<size_t>(at + d)])) {
                    at += d;
                    break;
                }
                if (at - d >= 0 && Has(chord, scale[static_cast<size_t>(at - d)])) {
                    at -= d;
                    break;
                }
            }
        }
        play(s.Seconds(beat), s.Seconds(n.length), scale[static_cast<size_t>(at)]);
    }
    return at;
}

// The notes of a scale (semitone offsets from the key's root) from `lo` to `hi`.
std::vector<int> ScaleNotes(int root, std::initializer_list<int> degrees, int lo, int hi) {
    std::vector<int> out;
    for (int octave = -2; octave <= 8; ++octave)
        for (int d : degrees) {
            int n = root + 12 * octave + d;
            if (n >= lo && n <= hi) out.push_back(n);
        }
    std::sort(out.begin(), out.end());
    return out;
}

bool Stop(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// Renders the piece a block at a time: its voices into the two channels and the send, the room mixed in, the tail
// folded onto the start so the track loops without a seam; then levels it to -3 dB at its peak, fades the ends and
// keeps it compact (16-bit). The level is known only at the end, so meanwhile each block of the track waits as
// 16-bit numbers scaled to the block's own peak (sixteen bits whatever the final level), and only the start, where
// the tail lands, as floats: a track costs its compact size and a few blocks while it is made, not tens of
// megabytes of floats.
engine::AudioClip Master(Score& s, std::string name, float roomSize, float roomWet, const std::atomic<bool>* cancel) {
    const size_t loop = s.loopFrames, total = s.totalFrames;
    if (loop == 0) return engine::AudioClip::CreateCompact(std::move(name), 2, kRate, std::vector<int16_t>{});
    const size_t head = std::min(loop, total - loop);   // the start, where the tail lands
    Buffer headLeft(head, 0.0f), headRight(head, 0.0f);
    constexpr size_t kBlock = 4096;
    // Filled in order as the blocks come (the start last, over the zeros that hold its place), so the track's
    // memory is taken as it is made.
    std::vector<int16_t> out(2 * head);
    out.reserve(2 * loop);
    std::vector<float> blockScale((loop + kBlock - 1) / kBlock, 0.0f);   // a value is its number / the scale
    Buffer l(kBlock), r(kBlock), send(kBlock);
    Reverb room(roomSize, 0.6f, 11);
    OnePole dark;
    dark.SetCutoff(6000.0f);
    float peak = 0;
    for (size_t b0 = 0; b0 < total; b0 += kBlock) {
        if (Stop(cancel)) return {};
        const size_t b1 = std::min(total, b0 + kBlock);
        std::fill(l.begin(), l.end(), 0.0f);
        std::fill(r.begin(), r.end(), 0.0f);
        std::fill(send.begin(), send.end(), 0.0f);
        for (const std::unique_ptr<Voice>& v : s.voices) {
            size_t from = std::max(b0, v->start), to = std::min(b1, v->start + v->frames);
            if (from < to) v->Add(from, to, b0, l.data(), r.data(), send.data());
        }
        for (size_t at = b0; at < b1; ++at) {
            float wl, wr;
            room.Process(dark.LowPass(send[at - b0]), wl, wr);
            l[at - b0] += wl * roomWet;
            r[at - b0] += wr * roomWet;
        }
        // The start as it is, the tail onto the start, the rest to 16 bits at the block's own scale.
        float blockPeak = 0;
        for (size_t at = b0; at < b1; ++at) {
            if (at < head) {
                headLeft[at] = l[at - b0];
                headRight[at] = r[at - b0];
            } else if (at >= loop) {
                if (at - loop < head) {
                    headLeft[at - loop] += l[at - b0];
                    headRight[at - loop] += r[at - b0];
                }
            } else {
                blockPeak = std::max({blockPeak, std::fabs(l[at - b0]), std::fabs(r[at - b0])});
            }
        }
        if (b0 >= loop) continue;
        peak = std::max(peak, blockPeak);
        const float scale = blockPeak > 0 ? 32767.0f / blockPeak : 0.0f;
        blockScale[b0 / kBlock] = scale;
        for (size_t at = std::max(b0, head); at < std::min(b1, loop); ++at) {
            out.push_back(static_cast<int16_t>(std::lrint(l[at - b0] * scale)));
            out.push_back(static_cast<int16_t>(std::lrint(r[at - b0] * scale)));
        }
    }
    peak = std::max({peak, PeakOf(headLeft), PeakOf(headRight)});
    const float gain = peak > 0 ? std::pow(10.0f, -3.0f / 20.0f) / peak : 1.0f;
    // Levelled, faded in and out over 4 ms, and rounded to sixteen bits.
    const size_t fade = std::min(loop, static_cast<size_t>(Frames(0.004f)));
    auto finish = [&](size_t at, float v) {
        v *= gain;
        if (at < fade) v *= 0.5f - 0.5f * std::cos(kTwoPi * 0.5f * static_cast<float>(at) / fade);
        if (at + fade >= loop)
            v *= 0.5f - 0.5f * std::cos(kTwoPi * 0.5f * static_cast<float>(loop - 1 - at) / fade);
        return static_cast<int16_t>(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    };
    for (size_t at = 0; at < loop; ++at) {
        if (at < head) {
            out[2 * at] = finish(at, headLeft[at]);
            out[2 * at + 1] = finish(at, headRight[at]);
            continue;
        }
        float scale = blockScale[at / kBlock];
        float toValue = scale > 0 ? 1.0f / scale : 0.0f;
        out[2 * at] = finish(at, static_cast<float>(out[2 * at]) * toValue);
        out[2 * at + 1] = finish(at, static_cast<float>(out[2 * at + 1]) * toValue);
    }
    return engine::AudioClip::CreateCompact(std::move(name), 2, kRate, std::move(out));
}


// ---- the pieces ----

engine::AudioClip Morning(const std::atomic<bool>* cancel) {
    Score s(88, 4, 16, 3.0f);
    Rng rng(2101);
    // C  G/B  Am  F | C  G  F  G | Am  Em  F  C | Dm  G  F  G  (and back to C)
    const std::vector<Chord> chords = {
        {36, {55, 60, 64, 71}}, {35, {55, 59, 62, 67}}, {33, {57, 60, 64, 67}}, {29, {57, 60, 65, 69}},
        {36, {55, 60, 64, 67}}, {31, {55, 59, 62, 67}}, {29, {53, 57, 60, 65}}, {31, {55, 59, 62, 65}},
        {33, {57, 60, 64, 69}}, {28, {55, 59, 64, 67}}, {29, {57, 60, 65, 69}}, {36, {55, 60, 64, 67}},
        {38, {57, 62, 65, 69}}, {31, {55, 59, 62, 67}}, {29, {57, 60, 65, 69}}, {31, {55, 59, 62, 65}}};
    const float bar = s.Seconds(4);
    for (int b = 0; b < s.bars(); ++b) {
        if (Stop(cancel)) return {};
        const Chord& c = chords[static_cast<size_t>(b)];
        float t = static_cast<float>(b) * bar;
        for (size_t v = 0; v < 4; ++v)
            Pad(s, t, bar - 0.05f, c.pad[v], 0.085f, -0.6f + 0.4f * static_cast<float>(v), 5.0f, rng.Bits());
        Bass(s, t, s.Seconds(2.5f), c.bass, 0.28f);
        Bass(s, t + s.Seconds(3), s.Seconds(0.9f), c.bass + 12, 0.16f);
        // Arpeggio in eighths up and down the voicing, an octave up.
        static const int kOrder[8] = {0, 1, 2, 3, 2, 1, 2, 1};
        for (int e = 0; e < 8; ++e) {
            if (b < 2 && e % 2 == 1) continue;  // it thins in the first two bars, so the loop starts gently
            float vel = (e % 2 == 0 ? 0.2f : 0.13f) * rng.Range(0.85f, 1.0f);
            Pluck(s, t + s.Seconds(0.5f * static_cast<float>(e)), c.pad[static_cast<size_t>(kOrder[e])] + 12, vel,
                  0.35f, 1.4f, 0.45f, rng.Bits());
        }
    }
    // The tune: motifs A and B from bar 4, as A A' B A'' over the changing chords.
    auto scale = ScaleNotes(60, {0, 2, 4, 7, 9}, 69, 91);
    auto a = MakeMotif(rng, 4, 2), bMotif = MakeMotif(rng, 4, 2);
    auto bell = [&](float at, float, int midi) { Fm(s, at, midi, 0.17f, -0.25f, 3.5f, 1.6f, 0.55f, 0.55f); };
    int at = 5;
    for (int phrase = 0; phrase < 6; ++phrase) {
        if (Stop(cancel)) return {};
        const auto& m = phrase == 2 || phrase == 4 ? bMotif : a;
        at = PlayMotif(s, m, 4 + 2 * phrase, chords, scale, phrase % 2 == 0 ? 5 : at, bell);
    }
    return Master(s, "music_1", 0.75f, 0.5f, cancel);
}

engine::AudioClip Drift(const std::atomic<bool>* cancel) {
    Score s(80, 4, 12, 3.0f);
    Rng rng(2202);
    // Am7  Fmaj7  C  G | Am7  Fmaj7  C  E7 | Dm7  Am7  Fmaj7  E7  (and back to Am7)
    const std::vector<Chord> chords = {
        {33, {55, 60, 64, 67}}, {29, {57, 60, 64, 65}}, {36, {55, 60, 64, 67}}, {31, {55, 59, 62, 67}},
        {33, {55, 60, 64, 67}}, {29, {57, 60, 64, 65}}, {36, {55, 60, 64, 67}}, {28, {56, 59, 62, 64}},
        {38, {57, 60, 62, 65}}, {33, {55, 60, 64, 69}}, {29, {57, 60, 64, 65}}, {28, {56, 59, 62, 68}}};
    const float bar = s.Seconds(4), swing = s.Seconds(0.06f);
    for (int b = 0; b < s.bars(); ++b) {
        if (Stop(cancel)) return {};
        const Chord& c = chords[static_cast<size_t>(b)];
        float t = static_cast<float>(b) * bar;
        // Electric piano on one and on the and-of-two, the voicing spread a little across the room.
        for (float hit : {0.0f, 1.5f})
            for (size_t v = 0; v < 4; ++v)
                Fm(s, t + s.Seconds(hit) + 0.008f * static_cast<float>(v), c.pad[v], hit == 0 ? 0.1f : 0.075f,
                   -0.4f + 0.27f * static_cast<float>(v), 1.0f, 1.3f, 0.9f, 0.35f,
                   s.Seconds(hit == 0 ? 1.4f : 2.4f));
        Pad(s, t, bar - 0.05f, c.pad[0], 0.05f, 0.0f, 3.0f, rng.Bits());
        Bass(s, t, s.Seconds(1.4f), c.bass, 0.3f);
        Bass(s, t + s.Seconds(2.5f), s.Seconds(1.2f), c.bass + (b % 2 ? 7 : 12), 0.22f);
        // The beat: kick on one and the and-of-three, a brushed snare on two and four, swung hats.
        Kick(s, t, 0.42f);
        Kick(s, t + s.Seconds(2.5f), 0.3f);
        Brush(s, t + s.Seconds(1), 0.22f, 1900.0f, 0.07f, 0.1f, rng.Bits());
        Brush(s, t + s.Seconds(3), 0.22f, 1900.0f, 0.07f, 0.1f, rng.Bits());
        for (int e = 0; e < 8; ++e)
            Brush(s, t + s.Seconds(0.5f * static_cast<float>(e)) + (e % 2 ? swing : 0.0f),
                  (e % 2 ? 0.06f : 0.09f) * rng.Range(0.8f, 1.0f), 8000.0f, 0.022f, 0.35f, rng.Bits());
    }
    auto scale = ScaleNotes(57, {0, 3, 5, 7, 10}, 64, 86);
    auto a = MakeMotif(rng, 4, 2), bMotif = MakeMotif(rng, 4, 2);
    auto pluck = [&](float at, float, int midi) { Pluck(s, at, midi, 0.3f, 0.2f, 1.6f, 0.6f, rng.Bits()); };
    int at = 6;
    for (int phrase = 0; phrase < 6; ++phrase) {
        if (Stop(cancel)) return {};
        at = PlayMotif(s, phrase == 2 || phrase == 5 ? bMotif : a, 2 * phrase, chords, scale,
                       phrase % 2 == 0 ? 6 : at, pluck);
    }
    return Master(s, "music_2", 0.6f, 0.4f, cancel);
}

engine::AudioClip Evening(const std::atomic<bool>* cancel) {
    Score s(96, 3, 24, 3.0f);
    Rng rng(2303);
    // D  Bm  G  A | D  F#m  G  A, three times (and back to D)
    const std::vector<Chord> eight = {
        {38, {57, 62, 66, 69}}, {35, {54, 59, 62, 66}}, {31, {55, 59, 62, 67}}, {33, {57, 61, 64, 69}},
        {38, {57, 62, 66, 69}}, {30, {54, 57, 61, 66}}, {31, {55, 59, 62, 67}}, {33, {55, 61, 64, 69}}};
    std::vector<Chord> chords;
    for (int i = 0; i < 3; ++i) chords.insert(chords.end(), eight.begin(), eight.end());
    const float bar = s.Seconds(3);
    for (int b = 0; b < s.bars(); ++b) {
        if (Stop(cancel)) return {};
        const Chord& c = chords[static_cast<size_t>(b)];
        float t = static_cast<float>(b) * bar;
        Bass(s, t, s.Seconds(1.2f), c.bass, 0.3f);
        // Oom-pah-pah: the marimba answers the bass on beats two and three.
        for (int beat = 1; beat < 3; ++beat)
            for (size_t v = 1; v < 4; ++v)
                Fm(s, t + s.Seconds(static_cast<float>(beat)), c.pad[v], 0.08f * rng.Range(0.85f, 1.0f),
                   -0.3f + 0.3f * static_cast<float>(v - 1), 4.0f, 0.9f, 0.22f, 0.3f);
        for (size_t v = 0; v < 3; ++v)
            Pad(s, t, bar - 0.05f, c.pad[v], 0.055f, 0.5f - 0.5f * static_cast<float>(v), 3.5f, rng.Bits());
    }
    auto scale = ScaleNotes(62, {0, 2, 4, 7, 9}, 69, 88);
    auto a = MakeMotif(rng, 3, 4), bMotif = MakeMotif(rng, 3, 4);
    auto flute = [&](float at, float length, int midi) {
        Flute(s, at, std::max(0.12f, length - 0.04f), midi, 0.2f, 0.15f, rng.Bits());
    };
    int at = 4;
    for (int phrase = 0; phrase < 4; ++phrase) {
        if (Stop(cancel)) return {};
        at = PlayMotif(s, phrase == 2 ? bMotif : a, 8 + 4 * phrase, chords, scale, phrase % 2 == 0 ? 4 : at,
                       flute);
    }
    return Master(s, "music_3", 0.8f, 0.5f, cancel);
}

}  // namespace

engine::AudioClip MakeMusicTrack(int number, const std::atomic<bool>* cancel) {
    DenormalGuard guard;
    switch (number) {
        case 1: return Morning(cancel);
        case 2: return Drift(cancel);
        case 3: return Evening(cancel);
        default: return {};
    }
}

}  // namespace Korvane::sound_design
