// The background music: three calm pieces written by rule, so they cost no asset files. Each is a chord
// progression played by a soft pad, a bass and an accompaniment figure, with a melody made from two short motifs
// that come back over new chords (the ear hears them as a tune rather than as random notes), in a stereo room.
// The last bar leads back to the first and the room's tail is folded onto the start, so a track loops without a
// seam; it starts and ends on a few milliseconds of fade, so it never clicks from or into silence.
//
// A track is made as it plays (see engine::AudioStream), a block at a time, and never lies whole in memory: its
// score (the notes, each a small voice that makes its samples one after another) is written when it opens, and
// its level is the piece's own, measured once and kept with its recipe. The tail that lands on the start is
// played by a second performance of the last bars, begun a few seconds before the loop's end so that its room
// has filled by then, as it would have over the whole track.
//
//   music_1  "Morning"   C major, 4/4, 88 beats a minute: warm pad, plucked-string arpeggios, a small bell tune.
//   music_2  "Drift"     A minor, 4/4, 80 beats a minute: electric-piano chords, a brushed beat, a plucked tune.
//   music_3  "Evening"   D major, 3/4, 96 beats a minute: a waltz of marimba and bass under a breathy flute.
#include "content/audio/sound_design.h"
#include "platform/audio/audio_stream.h"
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
// until a Performance renders it, a block at a time, so the piece never lies in memory as samples.
class Score {
public:
    Score(float bpm, int beatsPerBar, int bars, float tailSeconds)
        : _beat(60.0f / bpm), _beatsPerBar(beatsPerBar), _bars(bars) {
        loopFrames = static_cast<size_t>(Frames(Seconds(static_cast<float>(bars * beatsPerBar))));
        totalFrames = loopFrames + static_cast<size_t>(Frames(tailSeconds));
    }
    Score(Score&&) = default;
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

// ---- playing ----

constexpr size_t kBlock = 4096;

// A score played through its room, in order, a block at a time from frame `from` (at or before the start of its
// first voice still to sound). Each voice goes once it has had its last frame, so what is kept shrinks as it plays.
class Performance {
public:
    Performance(Score score, float roomSize, float roomWet, size_t from)
        : _score(std::move(score)), _room(roomSize, 0.6f, 11), _wet(roomWet), _at(from), _send(kBlock) {
        _dark.SetCutoff(6000.0f);
    }
    size_t at() const { return _at; }

    // The next `n` (at most kBlock) frames into `left` and `right`.
    void Next(size_t n, float* left, float* right) {
        const size_t b0 = _at, b1 = _at + n;
        std::fill(left, left + n, 0.0f);
        std::fill(right, right + n, 0.0f);
        std::fill(_send.begin(), _send.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
        for (std::unique_ptr<Voice>& v : _score.voices) {
            if (!v) continue;
            const size_t end = v->start + v->frames;
            const size_t from = std::max(b0, v->start), to = std::min(b1, end);
            if (from < to) v->Add(from, to, b0, left, right, _send.data());
            if (end <= b1) v.reset();
        }
        for (size_t i = 0; i < n; ++i) {
            float wl, wr;
            _room.Process(_dark.LowPass(_send[i]), wl, wr);
            left[i] += wl * _wet;
            right[i] += wr * _wet;
        }
        _at = b1;
    }

private:
    Score _score;
    Reverb _room;
    OnePole _dark;
    float _wet;
    size_t _at;
    Buffer _send;
};

// How a track is made: its tempo and length, its room, its level, and the writing of its notes.
struct Piece {
    const char* name;
    float bpm;
    int beatsPerBar, bars;
    float roomSize, roomWet;
    // The gain that puts the finished track's peak at -3 dB, measured once over the whole track (the tests
    // measure it again and say what it should be if the writing changes).
    float level;
    bool (*write)(Score&, const std::atomic<bool>*);   // false when told to give up
};
constexpr float kTailSeconds = 3.0f;   // the room's tail after the loop's end, folded onto its start

Score Blank(const Piece& piece) { return Score(piece.bpm, piece.beatsPerBar, piece.bars, kTailSeconds); }

// The frames of the start where the tail lands, and of the fades at both ends.
size_t HeadFrames(const Score& s) { return std::min(s.loopFrames, s.totalFrames - s.loopFrames); }
size_t FadeFrames(const Score& s) { return std::min(s.loopFrames, static_cast<size_t>(Frames(0.004f))); }

// A frame's value as heard: levelled, and faded in and out over 4 ms at the loop's ends.
float Finish(size_t at, float v, size_t loop, size_t fade, float level) {
    v *= level;
    if (at < fade) v *= 0.5f - 0.5f * std::cos(kTwoPi * 0.5f * static_cast<float>(at) / fade);
    if (at + fade >= loop) v *= 0.5f - 0.5f * std::cos(kTwoPi * 0.5f * static_cast<float>(loop - 1 - at) / fade);
    return v;
}

// A track as it plays: the piece performed from its start, with a second performance of its last bars adding the
// tail onto the start. That one begins with the voices still sounding kWarmSeconds before the loop's end (from
// the start of the earliest) and is played up to the end unheard, so its room holds by then what the whole
// track's would: the room forgets what came earlier (a thousandth of its level in under three seconds), so the
// start matches the track made whole to within the last bit of sixteen.
class MusicStream final : public engine::AudioStream {
public:
    static constexpr float kWarmSeconds = 5.0f;

    // Null when told to give up.
    static std::unique_ptr<MusicStream> Open(const Piece& piece, const std::atomic<bool>* cancel) {
        Score main = Blank(piece), tail = Blank(piece);
        if (!piece.write(main, cancel) || !piece.write(tail, cancel)) return nullptr;
        const size_t loop = tail.loopFrames;
        const size_t warm = loop - std::min(loop, static_cast<size_t>(Frames(kWarmSeconds)));
        size_t from = loop;
        std::erase_if(tail.voices, [&](const std::unique_ptr<Voice>& v) { return v->start + v->frames <= warm; });
        for (const std::unique_ptr<Voice>& v : tail.voices) from = std::min(from, v->start);
        auto stream = std::unique_ptr<MusicStream>(new MusicStream(piece, std::move(main), std::move(tail), from));
        Buffer l(kBlock), r(kBlock);
        while (stream->_tail.at() < loop) {
            if (Stop(cancel)) return nullptr;
            stream->_tail.Next(std::min(kBlock, loop - stream->_tail.at()), l.data(), r.data());
        }
        return stream;
    }

    void Read(std::span<float> out) override {
        DenormalGuard guard;   // the floating-point mode belongs to each thread, and any may read
        const size_t frames = out.size() / 2;
        for (size_t done = 0; done < frames;) {
            const size_t at = _main.at();
            const size_t n = std::min(kBlock, frames - done);
            float* o = out.data() + 2 * done;
            if (at >= _loop) {
                std::fill(o, o + 2 * n, 0.0f);
                done += n;
                continue;
            }
            const size_t k = std::min(n, _loop - at);
            _main.Next(k, _l.data(), _r.data());
            if (at < _head) {
                const size_t t = std::min(k, _head - at);
                _tail.Next(t, _tl.data(), _tr.data());
                for (size_t i = 0; i < t; ++i) {
                    _l[i] += _tl[i];
                    _r[i] += _tr[i];
                }
            }
            for (size_t i = 0; i < k; ++i) {
                o[2 * i] = Finish(at + i, _l[i], _loop, _fade, _level);
                o[2 * i + 1] = Finish(at + i, _r[i], _loop, _fade, _level);
            }
            done += k;
        }
    }

private:
    MusicStream(const Piece& piece, Score main, Score tail, size_t tailFrom)
        : _loop(main.loopFrames), _head(HeadFrames(main)), _fade(FadeFrames(main)), _level(piece.level),
          _main(std::move(main), piece.roomSize, piece.roomWet, 0),
          _tail(std::move(tail), piece.roomSize, piece.roomWet, tailFrom),
          _l(kBlock), _r(kBlock), _tl(kBlock), _tr(kBlock) {}

    size_t _loop, _head, _fade;
    float _level;
    Performance _main, _tail;
    Buffer _l, _r, _tl, _tr;
};

// The track made whole in one performance, its tail folded straight onto its start: the reference the stream is
// held to. Tens of megabytes of floats while it is made.
engine::AudioClip MakeWhole(const Piece& piece, const std::atomic<bool>* cancel) {
    Score s = Blank(piece);
    if (!piece.write(s, cancel)) return {};
    const size_t loop = s.loopFrames, total = s.totalFrames, head = HeadFrames(s), fade = FadeFrames(s);
    Performance p(std::move(s), piece.roomSize, piece.roomWet, 0);
    std::vector<float> out(2 * loop, 0.0f);
    Buffer l(kBlock), r(kBlock);
    while (p.at() < total) {
        if (Stop(cancel)) return {};
        const size_t at = p.at(), n = std::min(kBlock, total - at);
        p.Next(n, l.data(), r.data());
        for (size_t i = 0; i < n; ++i) {
            if (at + i < loop) {
                out[2 * (at + i)] = l[i];
                out[2 * (at + i) + 1] = r[i];
            } else if (at + i - loop < head) {
                out[2 * (at + i - loop)] += l[i];
                out[2 * (at + i - loop) + 1] += r[i];
            }
        }
    }
    for (size_t at = 0; at < loop; ++at) {
        out[2 * at] = Finish(at, out[2 * at], loop, fade, piece.level);
        out[2 * at + 1] = Finish(at, out[2 * at + 1], loop, fade, piece.level);
    }
    return engine::AudioClip::CreateCompact(piece.name, 2, kRate, std::span<const float>(out));
}

// ---- the pieces ----

bool WriteMorning(Score& s, const std::atomic<bool>* cancel) {
    Rng rng(2101);
    // C  G/B  Am  F | C  G  F  G | Am  Em  F  C | Dm  G  F  G  (and back to C)
    const std::vector<Chord> chords = {
        {36, {55, 60, 64, 71}}, {35, {55, 59, 62, 67}}, {33, {57, 60, 64, 67}}, {29, {57, 60, 65, 69}},
        {36, {55, 60, 64, 67}}, {31, {55, 59, 62, 67}}, {29, {53, 57, 60, 65}}, {31, {55, 59, 62, 65}},
        {33, {57, 60, 64, 69}}, {28, {55, 59, 64, 67}}, {29, {57, 60, 65, 69}}, {36, {55, 60, 64, 67}},
        {38, {57, 62, 65, 69}}, {31, {55, 59, 62, 67}}, {29, {57, 60, 65, 69}}, {31, {55, 59, 62, 65}}};
    const float bar = s.Seconds(4);
    for (int b = 0; b < s.bars(); ++b) {
        if (Stop(cancel)) return false;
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
        if (Stop(cancel)) return false;
        const auto& m = phrase == 2 || phrase == 4 ? bMotif : a;
        at = PlayMotif(s, m, 4 + 2 * phrase, chords, scale, phrase % 2 == 0 ? 5 : at, bell);
    }
    return true;
}

bool WriteDrift(Score& s, const std::atomic<bool>* cancel) {
    Rng rng(2202);
    // Am7  Fmaj7  C  G | Am7  Fmaj7  C  E7 | Dm7  Am7  Fmaj7  E7  (and back to Am7)
    const std::vector<Chord> chords = {
        {33, {55, 60, 64, 67}}, {29, {57, 60, 64, 65}}, {36, {55, 60, 64, 67}}, {31, {55, 59, 62, 67}},
        {33, {55, 60, 64, 67}}, {29, {57, 60, 64, 65}}, {36, {55, 60, 64, 67}}, {28, {56, 59, 62, 64}},
        {38, {57, 60, 62, 65}}, {33, {55, 60, 64, 69}}, {29, {57, 60, 64, 65}}, {28, {56, 59, 62, 68}}};
    const float bar = s.Seconds(4), swing = s.Seconds(0.06f);
    for (int b = 0; b < s.bars(); ++b) {
        if (Stop(cancel)) return false;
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
        if (Stop(cancel)) return false;
        at = PlayMotif(s, phrase == 2 || phrase == 5 ? bMotif : a, 2 * phrase, chords, scale,
                       phrase % 2 == 0 ? 6 : at, pluck);
    }
    return true;
}

bool WriteEvening(Score& s, const std::atomic<bool>* cancel) {
    Rng rng(2303);
    // D  Bm  G  A | D  F#m  G  A, three times (and back to D)
    const std::vector<Chord> eight = {
        {38, {57, 62, 66, 69}}, {35, {54, 59, 62, 66}}, {31, {55, 59, 62, 67}}, {33, {57, 61, 64, 69}},
        {38, {57, 62, 66, 69}}, {30, {54, 57, 61, 66}}, {31, {55, 59, 62, 67}}, {33, {55, 61, 64, 69}}};
    std::vector<Chord> chords;
    for (int i = 0; i < 3; ++i) chords.insert(chords.end(), eight.begin(), eight.end());
    const float bar = s.Seconds(3);
    for (int b = 0; b < s.bars(); ++b) {
        if (Stop(cancel)) return false;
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
        if (Stop(cancel)) return false;
        at = PlayMotif(s, phrase == 2 ? bMotif : a, 8 + 4 * phrase, chords, scale, phrase % 2 == 0 ? 4 : at,
                       flute);
    }
    return true;
}

// The levels were measured over each whole track (tests/content_audio holds the check that they still hold).
constexpr Piece kPieces[kMusicTracks] = {
    {"music_1", 88, 4, 16, 0.75f, 0.5f, 0.97697f, WriteMorning},
    {"music_2", 80, 4, 12, 0.6f, 0.4f, 0.78677f, WriteDrift},
    {"music_3", 96, 3, 24, 0.8f, 0.5f, 1.04024f, WriteEvening},
};

const Piece* Find(int number) { return number >= 1 && number <= kMusicTracks ? &kPieces[number - 1] : nullptr; }

}  // namespace

int MusicTrackFrames(int number) {
    const Piece* piece = Find(number);
    return piece ? static_cast<int>(Blank(*piece).loopFrames) : 0;
}

std::unique_ptr<engine::AudioStream> OpenMusicTrack(int number, const std::atomic<bool>* cancel) {
    const Piece* piece = Find(number);
    if (!piece) return nullptr;
    DenormalGuard guard;
    return MusicStream::Open(*piece, cancel);
}

engine::AudioClip MakeMusicTrack(int number, const std::atomic<bool>* cancel) {
    const Piece* piece = Find(number);
    if (!piece) return {};
    DenormalGuard guard;
    return MakeWhole(*piece, cancel);
}

}  // namespace Korvane::sound_design
