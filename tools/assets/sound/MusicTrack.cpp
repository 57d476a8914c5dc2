/*
 * Composes a looping 32-bar song from a SongDef and synthesises it sample by sample into a stereo
 * Clip. Each bar's parts turn patterns and chord degrees into timed notes, and the voices add
 * those notes into shared left, right and reverb-send buffers. The buffers act as a ring, so a
 * note that outlasts the final bar continues at the start. Reverb, peak normalisation and short
 * ramps follow once all bars are mixed, in that order. The voices share one random generator, so
 * reordering calls or adding a draw changes the sound of everything after it.
 */
#include "tools/assets/sound/MusicTrack.h"

#include "tools/assets/sound/SoundBank.h"
#include "tools/assets/sound/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace sound {

namespace {

constexpr int kStepsPerBar = 16;
constexpr int kBarsPerSection = 8;
constexpr int kSections = 4;  // A, B, A, bridge
constexpr int kBars = kBarsPerSection * kSections;
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

// Converts a scale degree, which may be negative, to a MIDI note. Plain integer division truncates
// towards zero, so negative degrees are rounded down by hand to keep the kMajor index within 0 to
// 6. Degree -1 gives octave -1 and index 6, hence tonic - 12 + 11, one semitone below the tonic.
int DegreeToMidi(int tonic, int degree) {
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    return tonic + 12 * octave + kMajor[degree - 7 * octave];
}

// Equal temperament with note 69 at 440 Hz; 12 notes more doubles the frequency.
double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Chord roots on the upper degrees sit below the tonic, keeping every part in one register.
int LowRoot(int degree) { return degree >= 4 ? degree - 7 : degree; }

// Pitch is stored relative to the chord, not as a note number, so one bar can be replayed over
// different chords and moves with them.
struct MelodyNote {
    int step;    // from the start of its bar
    int length;  // in steps
    int offset;  // scale degrees above the bar's chord root
};
using MelodyBar = std::vector<MelodyNote>;

// Rhythm cells of one bar: 'x' a note starts, '-' it is held, '.' silence.
constexpr std::string_view kCells[] = {
    "x-x-x---x-x-x---", "x---x-x-x-----..", "x-xx--x-x---x-..", "x--x--x-x-x-x---",
    "x-x---x-xx-x----", "--x-x-x-x---x-x-", "x---x---x-x-x-x-", "x-x-x-x-x-----..",
};
constexpr std::string_view kCadence[] = {"x-----------....", "x---x-------....", "x-x-x-------...."};

// Pitches for a rhythm: chord tones on the strong beats, steps around the last note between.
MelodyBar GrowBar(std::string_view cell, Rng& rng, int& last) {
    // The cell must hold at least 16 characters. `last` carries the previous offset in and out, so
    // consecutive bars join up melodically.
    MelodyBar bar;
    for (int s = 0; s < kStepsPerBar; ++s) {
        // A '-' with no note before it, as at the start of the sixth cell, is skipped here and so
        // acts as silence.
        if (cell[static_cast<std::size_t>(s)] != 'x') continue;
        int length = 1;
        while (s + length < kStepsPerBar && cell[static_cast<std::size_t>(s + length)] == '-') ++length;
        int offset;
        // Steps 0 and 8 are the strong beats.
        if (s % 8 == 0) {
            constexpr int kChordTones[] = {0, 2, 4, 7};
            // The chord tone nearest the last note, sometimes one further for a leap.
            int best = 0;
            // The strict comparison keeps the lower tone on a tie: with last = 3, tones 2 and 4
            // are equally near and 2 wins.
            for (int c : kChordTones)
                if (std::abs(c - last) < std::abs(best - last)) best = c;
            // The random pick covers all four chord tones, so it can also land on the nearest one
            // again.
            offset = rng.Uniform() < 0.25 ? kChordTones[rng.Int(0, 3)] : best;
        } else {
            // Repeated entries act as weights: four of the seven are single steps, two are skips
            // of two degrees and one repeats the note. The clamp keeps the line from drifting away
            // from the chord over a long run.
            constexpr int kSteps[] = {-2, -1, -1, 1, 1, 2, 0};
            offset = std::clamp(last + kSteps[rng.Int(0, 6)], -1, 8);
        }
        bar.push_back({s, length, offset});
        last = offset;
    }
    return bar;
}

// An 8-bar phrase from a two-bar motif: the motif, the motif again over the next chords, its
// first bar with a new answer, its second bar and a held cadence.
std::vector<MelodyBar> GrowPhrase(Rng& rng) {
    // The draws run in a fixed order, and m1, m2 and the answer each start from where the previous
    // one ended. The cadence starts afresh from the root.
    int last = 2;
    const MelodyBar m1 = GrowBar(kCells[rng.Int(0, 7)], rng, last);
    const MelodyBar m2 = GrowBar(kCells[rng.Int(0, 7)], rng, last);
    const MelodyBar answer = GrowBar(kCells[rng.Int(0, 7)], rng, last);
    last = 0;
    MelodyBar cadence = GrowBar(kCadence[rng.Int(0, 2)], rng, last);
    // Needs at least one note in the bar, so every kCadence entry must contain an 'x'.
    cadence.back().offset = 0;  // the phrase comes to rest on the chord's root
    return {m1, m2, m1, m2, m1, answer, m2, cadence};
}

// Holds the mix buffers and the playing parts for one song. It keeps a reference to the SongDef,
// which must outlive it, and Render adds into the buffers without clearing them, so one object
// serves one render.
class Renderer {
public:
    // _frames is computed from _rate and _stepSeconds, and the buffers from _frames, so the
    // members must stay declared in this order. At 120 bpm a step lasts 0.125 s and the 512 steps
    // make 64 s.
    explicit Renderer(const SongDef& song)
        : _song(song),
          _rate(song.sampleRate),
          _stepSeconds(60.0 / song.bpm / 4.0),
          _frames(static_cast<std::size_t>(std::llround(kBars * kStepsPerBar * _stepSeconds * _rate))),
          _left(_frames, 0.0),
          _right(_frames, 0.0),
          _send(_frames, 0.0),
          _rng(song.seed) {}

    Clip Render();

private:
    // Swing delays odd steps by a fraction of a step and leaves even ones on the grid. At 100 bpm
    // with swing 0.22, step 1 falls at 1.22 * 0.15 = 0.183 s instead of 0.15 s.
    double StepTime(int bar, int step) const {
        double s = step;
        if (step % 2 == 1) s += _song.swing;
        return (bar * kStepsPerBar + s) * _stepSeconds;
    }
    // Sections 0 and 2 share chordsA. A chord list shorter than eight bars repeats, but an empty
    // one would make the modulo divide by zero.
    int ChordRoot(int bar) const {
        const int section = bar / kBarsPerSection, inSection = bar % kBarsPerSection;
        const std::vector<int>& chords = section == 1 ? _song.chordsB : section == 3 ? _song.chordsBridge : _song.chordsA;
        return chords[static_cast<std::size_t>(inSection) % chords.size()];
    }
    // Adds one sample at a time position, wrapping round the ring.
    void Put(std::size_t frame, double v, double pan, double send) {
        const std::size_t i = frame % _frames;
        // Equal-power panning: pan -1 to 1 maps to an angle of 0 to 90 degrees, so the squared
        // gains always sum to 1. At the centre both sides get about 0.707.
        const double angle = (pan + 1.0) * kPi / 4.0;
        _left[i] += v * std::cos(angle);
        _right[i] += v * std::sin(angle);
        // The send is mono and taken before panning, so a voice's place in the stereo field does
        // not change its reverb level.
        _send[i] += v * send;
    }
    std::size_t Frame(double seconds) const { return static_cast<std::size_t>(std::llround(seconds * _rate)); }
    std::size_t Length(double seconds) const { return static_cast<std::size_t>(seconds * _rate); }
    double T(std::size_t i) const { return static_cast<double>(i) / _rate; }

    void Lead(double start, double length, int midi, double velocity);
    void Pluck(double start, double length, int midi, double velocity, double pan, double send);
    void Pad(double start, double length, int midi);
    void Bass(double start, double length, int midi);
    void Kick(double start, double velocity);
    void Snare(double start, double velocity);
    void Hat(double start, double velocity);

    void Drums(int bar);
    void BassLine(int bar);
    void Melody(int bar, const MelodyBar& notes);
    void Arpeggio(int bar);

    const SongDef& _song;
    int _rate;
    double _stepSeconds;
    std::size_t _frames;
    // Left and right hold the dry mix until the reverb is added; _send holds what each voice feeds
    // to the reverb. Doubles leave room for sums beyond [-1, 1] before normalisation.
    std::vector<double> _left, _right, _send;
    Rng _rng;
};

// A square and saw mix through a low-pass filter that closes as the note fades. Used both as a
// lead voice and for the arpeggio.
void Renderer::Pluck(double start, double length, int midi, double velocity, double pan, double send) {
    const double f = MidiHz(midi);
    const double dt = f / _rate;
    Biquad lp = Biquad::LowPass(_rate, 2000, 1.1);
    double phase = _rng.Uniform();
    // The extra 0.35 s leaves room for the release, which the gate starts once t passes `length`.
    const std::size_t first = Frame(start), n = Length(length + 0.35);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        const double gate = t < length ? 1.0 : Decay(t - length, 0.05);
        const double env = AttackDecay(t, 0.003, 0.3) * gate;
        // Velocity scales the filter sweep as well as the volume, so softer notes are also duller.
        // At 0.12 the sweep adds at most about 504 Hz to the 500 Hz floor.
        lp.SetLowPass(_rate, 500.0 + 4200.0 * velocity * Decay(t, 0.09), 1.1);
        const double v = 0.6 * SquareWave(phase, dt, 0.35) + 0.4 * SawWave(phase, dt);
        phase += dt;
        phase -= std::floor(phase);
        Put(first + i, velocity * lp.Process(v) * env, pan, send);
    }
}

// Plays one melody note in the song's lead voice. The pluck is handed over whole with the level as
// its velocity, so leadLevel also affects its brightness; the other two voices are synthesised
// below.
void Renderer::Lead(double start, double length, int midi, double velocity) {
    const double level = _song.leadLevel * velocity;
    const double f = MidiHz(midi);
    if (_song.lead == ELeadVoice::Pluck) {
        Pluck(start, length, midi, level, -0.1, 0.35);
        return;
    }
    const std::size_t first = Frame(start), n = Length(length + 0.6);
    double carrier = 0.0, modulator = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        const double gate = t < length ? 1.0 : Decay(t - length, 0.12);
        double v;
        // Carrier and modulator run at the same frequency, which keeps the FM sidebands on
        // harmonics of the note.
        if (_song.lead == ELeadVoice::Bell) {
            // An electric piano: one FM pair whose brightness fades with the note.
            const double index = 0.3 + 1.8 * Decay(t, 0.25);
            v = std::sin(2.0 * kPi * carrier + index * std::sin(2.0 * kPi * modulator)) * AttackDecay(t, 0.002, 0.9);
            modulator += f / _rate;
        } else {
            // A marimba: the bar's fundamental and its quickly dying fourth partial.
            v = std::sin(2.0 * kPi * carrier) * AttackDecay(t, 0.001, 0.32) +
                0.35 * std::sin(2.0 * kPi * carrier * 3.93) * AttackDecay(t, 0.001, 0.05);
        }
        carrier += f / _rate;
        carrier -= std::floor(carrier);
        modulator -= std::floor(modulator);
        Put(first + i, level * v * gate, -0.1, 0.35);
    }
}

// Plays one chord tone as two saws, one on each side, tuned 0.35% down and up for width. At 440 Hz
// they sit about 3 Hz apart. Each side needs its own filter and phase because both carry state
// from sample to sample.
void Renderer::Pad(double start, double length, int midi) {
    const double f = MidiHz(midi);
    for (int side = 0; side < 2; ++side) {
        const double detuned = f * (side == 0 ? 0.9965 : 1.0035);
        const double dt = detuned / _rate;
        Biquad lp = Biquad::LowPass(_rate, 1300, 0.8);
        double phase = _rng.Uniform();
        const std::size_t first = Frame(start), n = Length(length + 0.5);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = T(i);
            // A linear rise over 0.2 s meets the release of the previous bar's pad, so chords
            // blend into each other.
            const double env = std::min(1.0, t / 0.2) * (t < length ? 1.0 : Decay(t - length, 0.15));
            const double v = lp.Process(SawWave(phase, dt));
            phase += dt;
            phase -= std::floor(phase);
            Put(first + i, _song.padLevel * v * env, side == 0 ? -0.6 : 0.6, 0.5);
        }
    }
}

// The filtered saw gives the tone its edge, and an unfiltered sine on the same phase keeps the
// fundamental strong. It is centred and sends nothing to the reverb, which keeps the low end
// clear.
void Renderer::Bass(double start, double length, int midi) {
    const double f = MidiHz(midi);
    const double dt = f / _rate;
    Biquad lp = Biquad::LowPass(_rate, 600, 1.0);
    double phase = 0.0;
    const std::size_t first = Frame(start), n = Length(length + 0.1);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        const double env = AttackDecay(t, 0.004, 0.5) * (0.6 + 0.4 * Decay(t, 0.15)) * (t < length ? 1.0 : Decay(t - length, 0.02));
        const double v = 0.5 * lp.Process(SawWave(phase, dt)) + 0.7 * std::sin(2.0 * kPi * phase);
        phase += dt;
        phase -= std::floor(phase);
        Put(first + i, _song.bassLevel * v * env, 0.0, 0.0);
    }
}

void Renderer::Kick(double start, double velocity) {
    double phase = 0.0;
    const std::size_t first = Frame(start), n = Length(0.4);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        const double v = std::sin(2.0 * kPi * phase) * AttackDecay(t, 0.001, 0.12);
        // The pitch drops towards 48 Hz as the 100 Hz term dies away. Adding up the phase per
        // sample keeps the wave continuous while its frequency changes.
        phase += (48.0 + 100.0 * Decay(t, 0.03)) / _rate;
        phase -= std::floor(phase);
        Put(first + i, _song.drumLevel * velocity * v, 0.0, 0.0);
    }
}

// One noise stream feeds two filters, a band-pass for the body and a high-pass for a shorter snap,
// over a 185 Hz tone. Each sample draws from the shared generator.
void Renderer::Snare(double start, double velocity) {
    Biquad bp = Biquad::BandPass(_rate, 1900, 0.8);
    Biquad hp = Biquad::HighPass(_rate, 5000);
    double phase = 0.0;
    const std::size_t first = Frame(start), n = Length(0.35);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        const double noise = _rng.Noise();
        double v = 1.4 * bp.Process(noise) * AttackDecay(t, 0.001, 0.08) + 0.5 * hp.Process(noise) * Decay(t, 0.04);
        v += 0.5 * std::sin(2.0 * kPi * phase) * Decay(t, 0.045);
        phase += 185.0 / _rate;
        phase -= std::floor(phase);
        Put(first + i, 0.7 * _song.drumLevel * velocity * v, 0.1, 0.25);
    }
}

void Renderer::Hat(double start, double velocity) {
    Biquad hp = Biquad::HighPass(_rate, 7500, 0.9);
    const std::size_t first = Frame(start), n = Length(0.12);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T(i);
        Put(first + i, 0.35 * _song.drumLevel * velocity * hp.Process(_rng.Noise()) * AttackDecay(t, 0.0005, 0.022), 0.35, 0.1);
    }
}

// Plays one bar of the three drum patterns, which need at least 16 characters each. '.' is a rest,
// 'a' an accent at 1.0 and any other character a normal hit at 0.75.
void Renderer::Drums(int bar) {
    const bool bridge = bar / kBarsPerSection == 3;
    // The last bar also belongs to the bridge, so the fill is tested first below; otherwise the
    // light backbeat would replace it.
    const bool fill = bar == kBars - 1;
    for (int s = 0; s < kStepsPerBar; ++s) {
        const auto i = static_cast<std::size_t>(s);
        // Drawn on every step, even a silent one, and shared by the hits on that step so they vary
        // together.
        const double human = 0.92 + 0.08 * _rng.Uniform();
        auto velocity = [&](char c) { return (c == 'a' ? 1.0 : 0.75) * human; };
        if (_song.kick[i] != '.') Kick(StepTime(bar, s), velocity(_song.kick[i]));
        if (_song.hat[i] != '.') Hat(StepTime(bar, s), velocity(_song.hat[i]));
        // The roll climbs from 0.45 at step 8 to 0.87 at step 15.
        if (fill) {
            // The last bar rolls the snare up into the loop's first downbeat.
            if (s >= 8) Snare(StepTime(bar, s), 0.45 + 0.06 * (s - 8));
            else if (_song.snare[i] != '.') Snare(StepTime(bar, s), velocity(_song.snare[i]));
        } else if (!bridge && _song.snare[i] != '.') {
            Snare(StepTime(bar, s), velocity(_song.snare[i]));
        } else if (bridge && s % 8 == 4) {
            Snare(StepTime(bar, s), 0.5 * human);  // lighter backbeat under the bridge
        }
    }
}

// Here '.' extends the note before it rather than silencing it, up to a cap of four steps.
void Renderer::BassLine(int bar) {
    const int root = LowRoot(ChordRoot(bar));
    // Drops a tonic of 60 or more by two octaves and a lower one by one: 60 becomes 36 and 53
    // becomes 41.
    const int bassTonic = _song.tonic - (_song.tonic >= 60 ? 24 : 12);  // C2 .. B2
    for (int s = 0; s < kStepsPerBar; ++s) {
        const char c = _song.bass[static_cast<std::size_t>(s)];
        if (c == '.') continue;
        int length = 1;
        while (s + length < kStepsPerBar && _song.bass[static_cast<std::size_t>(s + length)] == '.') ++length;
        // Counted in scale degrees: 'f' is a fifth above the root, 'o' an octave, and any other
        // letter the root itself.
        const int degree = root + (c == 'f' ? 4 : c == 'o' ? 7 : 0);
        // In "r.....f..." the first note spans six steps but is capped at four; at 100 bpm it
        // sounds for 4 * 0.15 * 0.9 = 0.54 s.
        Bass(StepTime(bar, s), std::min(length, 4) * _stepSeconds * 0.9, DegreeToMidi(bassTonic, degree));
    }
}

// Places a phrase bar on the current chord, an octave above the pad. With tonic 60, chord degree 4
// lowers to -3, so offset 2 gives degree -1 from 72, which is note 71.
void Renderer::Melody(int bar, const MelodyBar& notes) {
    const int root = LowRoot(ChordRoot(bar));
    for (const MelodyNote& n : notes) {
        const double accent = n.step % 4 == 0 ? 1.0 : 0.85;
        Lead(StepTime(bar, n.step), n.length * _stepSeconds * 0.95, DegreeToMidi(_song.tonic + 12, root + n.offset),
             accent * (0.93 + 0.07 * _rng.Uniform()));
    }
}

// Fills every step with a quiet pluck that runs through the chord tones and alternates between
// left and right.
void Renderer::Arpeggio(int bar) {
    const int root = LowRoot(ChordRoot(bar));
    constexpr int kPattern[] = {0, 2, 4, 7, 4, 2, 4, 7};
    for (int s = 0; s < kStepsPerBar; ++s)
        Pluck(StepTime(bar, s), _stepSeconds * 0.7, DegreeToMidi(_song.tonic + 12, root + kPattern[s % 8]), 0.12,
              s % 2 == 0 ? -0.45 : 0.45, 0.45);
}

Clip Renderer::Render() {
    // The tune has its own generator, so changes to the drums or voices, which draw from _rng,
    // leave the melody as it is.
    Rng melodyRng(_song.seed * 2654435761u + 1u);
    const std::vector<MelodyBar> phraseA = GrowPhrase(melodyRng);
    const std::vector<MelodyBar> phraseB = GrowPhrase(melodyRng);
    for (int bar = 0; bar < kBars; ++bar) {
        const int section = bar / kBarsPerSection, inSection = bar % kBarsPerSection;
        const int root = LowRoot(ChordRoot(bar));
        for (int tone : {0, 2, 4}) Pad(StepTime(bar, 0), kStepsPerBar * _stepSeconds, DegreeToMidi(_song.tonic, root + tone));
        BassLine(bar);
        Drums(bar);
        // Section 2 repeats phrase A with the arpeggio added; the bridge keeps the arpeggio and
        // has no melody.
        if (section == 0 || section == 2) Melody(bar, phraseA[static_cast<std::size_t>(inSection)]);
        if (section == 1) Melody(bar, phraseB[static_cast<std::size_t>(inSection)]);
        if (section >= 2) Arpeggio(bar);
    }
    // The reverb runs round the ring twice; the second lap starts with the tail of the first, so
    // the end of the track rings on into its start.
    Reverb reverb(_rate, 0.04, 0.8, 0.4);
    // The first lap only fills the reverb's memory and its output is dropped. Both laps read the
    // same input because the wet signal goes to _left and _right, never back to _send.
    for (int lap = 0; lap < 2; ++lap)
        for (std::size_t i = 0; i < _frames; ++i) {
            double l = 0.0, r = 0.0;
            reverb.Process(_send[i], l, r);
            if (lap == 1) {
                _left[i] += 0.3 * l;
                _right[i] += 0.3 * r;
            }
        }
    Clip clip;
    clip.sampleRate = _rate;
    clip.channels = 2;
    clip.samples.resize(_frames * 2);
    for (std::size_t i = 0; i < _frames; ++i) {
        clip.samples[2 * i] = static_cast<float>(_left[i]);
        clip.samples[2 * i + 1] = static_cast<float>(_right[i]);
    }
    // Must follow the reverb mix, since the wet signal changes the peak.
    NormalizePeak(clip.samples, kMusicPeakDb);
    // A few milliseconds of ramp: the first play starts from silence, and the loop point dips
    // too briefly to hear.
    FadeIn(clip.samples, 2, _rate, 0.004);
    FadeOut(clip.samples, 2, _rate, 0.004);
    return clip;
}

}  // namespace

// The Renderer's reference stays valid because `song` lives until the call returns, even when the
// caller passes a temporary.
Clip RenderSong(const SongDef& song) { return Renderer(song).Render(); }

// Chords are scale degrees counted from 0, so 0, 4, 5, 3 is the I, V, vi, IV progression. Fields
// not set here keep SongDef's defaults.
SongDef Bgm1Song() {
    SongDef s;
    s.seed = 101;
    s.bpm = 120.0;
    s.tonic = 60;  // C major
    s.chordsA = {0, 4, 5, 3, 0, 4, 3, 4};
    s.chordsB = {5, 3, 0, 4, 5, 3, 1, 4};
    s.chordsBridge = {3, 4, 2, 5, 3, 4, 1, 4};
    s.kick = "a...x...a...x...";
    s.snare = "....a.......a...";
    s.hat = "x.x.a.x.x.x.a.x.";
    s.bass = "r.r.r.o.r.r.f.o.";
    s.lead = ELeadVoice::Pluck;
    return s;
}

// The slowest of the three at 76.8 s per loop. Its A section opens on degree 5, the relative
// minor, and swing delays odd steps by 33 ms.
SongDef Bgm2Song() {
    SongDef s;
    s.seed = 202;
    s.bpm = 100.0;
    s.tonic = 53;  // F major
    s.chordsA = {5, 3, 0, 4, 5, 3, 0, 4};
    s.chordsB = {3, 4, 2, 5, 3, 4, 0, 0};
    s.chordsBridge = {1, 4, 0, 5, 1, 4, 3, 4};
    s.kick = "a.....x...a.....";
    s.snare = "....a.......a...";
    s.hat = "..x...x...x...a.";
    s.bass = "r.....f...r...o.";
    s.lead = ELeadVoice::Bell;
    s.swing = 0.22;
    s.padLevel = 0.2;
    s.leadLevel = 0.36;
    s.drumLevel = 0.45;
    return s;
}

// The fastest, at 61.44 s per loop, with a hat on all sixteen steps whose accents fall on every
// fourth one from step 2 until the last, at step 15.
SongDef Bgm3Song() {
    SongDef s;
    s.seed = 303;
    s.bpm = 125.0;
    s.tonic = 55;  // G major
    s.chordsA = {0, 3, 1, 4, 0, 3, 1, 4};
    s.chordsB = {5, 3, 0, 4, 5, 3, 1, 4};
    s.chordsBridge = {3, 4, 5, 5, 3, 4, 1, 4};
    s.kick = "a..x..x...a..x..";
    s.snare = "....a.......a..x";
    s.hat = "xxaxxxaxxxaxxxax";
    s.bass = "r..r..o.r..f..o.";
    s.lead = ELeadVoice::Marimba;
    s.leadLevel = 0.4;
    return s;
}

Clip MakeBgm1() { return RenderSong(Bgm1Song()); }
Clip MakeBgm2() { return RenderSong(Bgm2Song()); }
Clip MakeBgm3() { return RenderSong(Bgm3Song()); }

}  // namespace sound
