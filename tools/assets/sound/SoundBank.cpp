#include "tools/assets/sound/SoundBank.h"

#include "tools/assets/sound/MusicTrack.h"
#include "tools/assets/sound/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace sound {

namespace {

// Effects: mono, 22.05 kHz (nothing they carry needs more than 11 kHz).
constexpr int kRate = 22050;

// A mono working buffer of `seconds`, addressed by time.
struct Track {
    explicit Track(double seconds) : data(static_cast<std::size_t>(seconds * kRate), 0.0) {}
    std::size_t Size() const { return data.size(); }
    static double Time(std::size_t i) { return static_cast<double>(i) / kRate; }
    std::vector<double> data;
};

double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Normalised, with a click-free start (a 1.5 ms ramp, so the sound still starts at once) and end.
Clip Finish(const Track& t, double fadeOutSeconds) {
    Clip clip;
    clip.sampleRate = kRate;
    clip.channels = 1;
    clip.samples.reserve(t.Size());
    for (double v : t.data) clip.samples.push_back(static_cast<float>(v));
    RemoveDc(clip.samples, 1);
    FadeIn(clip.samples, 1, kRate, 0.0015);
    FadeOut(clip.samples, 1, kRate, fadeOutSeconds);
    NormalizePeak(clip.samples, kEffectPeakDb);
    return clip;
}

// A struck object as a handful of decaying sine modes plus a short filtered-noise contact click.
struct Mode {
    double ratio;   // frequency over the fundamental
    double amp;
    double tau;     // decay, seconds
};

void AddModes(Track& t, double start, double f0, const std::vector<Mode>& modes, double pitchDrop, Rng& rng,
              double gain = 1.0) {
    for (const Mode& m : modes) {
        const double f = f0 * m.ratio * (1.0 + 0.004 * rng.Noise());
        if (f > kRate * 0.45) continue;
        double phase = rng.Uniform() * 0.1;
        const auto first = static_cast<std::size_t>(start * kRate);
        const std::size_t len = std::min(t.Size() - std::min(t.Size(), first), static_cast<std::size_t>(m.tau * 9.0 * kRate));
        for (std::size_t i = 0; i < len; ++i) {
            const double tt = Track::Time(i);
            // Hard objects sound a touch sharp at the instant of the hit.
            const double fi = f * (1.0 + pitchDrop * Decay(tt, 0.012));
            t.data[first + i] += gain * m.amp * std::sin(2.0 * kPi * phase) * AttackDecay(tt, 0.0006, m.tau);
            phase += fi / kRate;
            phase -= std::floor(phase);
        }
    }
}

void AddClick(Track& t, double start, double centreHz, double q, double tau, double amp, Rng& rng) {
    Biquad bp = Biquad::BandPass(kRate, centreHz, q);
    const auto first = static_cast<std::size_t>(start * kRate);
    const std::size_t len = std::min(t.Size() - std::min(t.Size(), first), static_cast<std::size_t>(tau * 10.0 * kRate));
    for (std::size_t i = 0; i < len; ++i) t.data[first + i] += amp * bp.Process(rng.Noise()) * Decay(Track::Time(i), tau);
}

// Four knocks tuned to C5, D5, E5 and G5 of a pentatonic scale: a run of random hits stays musical.
Clip Knock(std::string_view name, double note, const std::vector<Mode>& modes, double pitchDrop, double clickHz) {
    Rng rng(HashName(name));
    Track t(0.32);
    AddModes(t, 0.0, MidiHz(note), modes, pitchDrop, rng);
    // The body of the object answers an octave and a fifth below, very briefly.
    AddModes(t, 0.0, MidiHz(note - 19.0), {{1.0, 0.35, 0.03}}, 0.0, rng);
    AddClick(t, 0.0, clickHz, 1.2, 0.0025, 1.2, rng);
    return Finish(t, 0.04);
}

Clip Target1() {  // a hollow wood block
    return Knock("target_1", 72, {{1.0, 1.0, 0.085}, {2.76, 0.45, 0.035}, {5.40, 0.22, 0.017}, {8.93, 0.10, 0.009}}, 0.03, 3000);
}
Clip Target2() {  // a plastic toy brick
    return Knock("target_2", 74, {{1.0, 1.0, 0.060}, {1.58, 0.55, 0.045}, {2.47, 0.35, 0.030}, {3.90, 0.18, 0.018}}, 0.05, 2400);
}
Clip Target3() {  // a small wooden plank
    return Knock("target_3", 76, {{1.0, 1.0, 0.075}, {2.57, 0.40, 0.030}, {4.90, 0.25, 0.015}, {7.20, 0.08, 0.008}}, 0.02, 3600);
}
Clip Target4() {  // a bright plastic cup
    return Knock("target_4", 79, {{1.0, 1.0, 0.070}, {1.50, 0.30, 0.050}, {2.00, 0.45, 0.040}, {3.00, 0.15, 0.020}}, 0.06, 4200);
}

// A soft thud: a sine dropping from 150 Hz to 55 Hz, low-passed noise for the impact.
Clip WallNormal() {
    Rng rng(HashName("wall_normal"));
    Track t(0.36);
    double phase = 0.0;
    OnePole lp1(kRate, 420), lp2(kRate, 420);
    for (std::size_t i = 0; i < t.Size(); ++i) {
        const double tt = Track::Time(i);
        const double f = 55.0 + 95.0 * Decay(tt, 0.03);
        const double tone = std::sin(2.0 * kPi * phase) * AttackDecay(tt, 0.002, 0.075);
        phase += f / kRate;
        phase -= std::floor(phase);
        const double noise = lp2.Process(lp1.Process(rng.Noise())) * AttackDecay(tt, 0.001, 0.035);
        t.data[i] = tone + 2.2 * noise;
    }
    AddClick(t, 0.0, 1100, 1.5, 0.003, 0.25, rng);
    return Finish(t, 0.06);
}

// A springy boing: a plucked spring whose pitch wobbles and settles, over a short thump.
Clip WallBounce() {
    Rng rng(HashName("wall_bounce"));
    Track t(0.6);
    double phase = 0.0, thumpPhase = 0.0;
    Biquad tone = Biquad::LowPass(kRate, 2500, 1.2);
    for (std::size_t i = 0; i < t.Size(); ++i) {
        const double tt = Track::Time(i);
        const double wobble = 0.30 * Decay(tt, 0.09) * std::sin(2.0 * kPi * 12.0 * tt);
        const double glide = 0.82 + 0.18 * (1.0 - Decay(tt, 0.03));
        const double f = 240.0 * glide * (1.0 + wobble);
        const double dt = f / kRate;
        const double spring = 0.55 * SawWave(phase, dt) + 0.45 * std::sin(2.0 * kPi * phase);
        phase += dt;
        phase -= std::floor(phase);
        t.data[i] = tone.Process(spring) * AttackDecay(tt, 0.003, 0.17);
        t.data[i] += 0.6 * std::sin(2.0 * kPi * thumpPhase) * AttackDecay(tt, 0.001, 0.03);
        thumpPhase += (70.0 + 60.0 * Decay(tt, 0.02)) / kRate;
        thumpPhase -= std::floor(thumpPhase);
    }
    AddClick(t, 0.0, 1800, 1.0, 0.002, 0.3, rng);
    return Finish(t, 0.08);
}

// A punchy explosion: a falling sub thump, a crack, noise with a closing filter, a rumbling tail
// and a little debris, driven into a soft clip.
Clip Bomb() {
    Rng rng(HashName("bomb"));
    Track t(1.8);
    double phase = 0.0, brown = 0.0;
    Biquad body = Biquad::LowPass(kRate, 5000, 0.9);
    Biquad rumble = Biquad::LowPass(kRate, 140, 0.8);
    Biquad crack = Biquad::HighPass(kRate, 1500);
    for (std::size_t i = 0; i < t.Size(); ++i) {
        const double tt = Track::Time(i);
        double v = std::sin(2.0 * kPi * phase) * AttackDecay(tt, 0.001, 0.16);
        phase += (36.0 + 110.0 * Decay(tt, 0.05)) / kRate;
        phase -= std::floor(phase);
        const double white = rng.Noise();
        v += 0.7 * crack.Process(white) * Decay(tt, 0.018);
        body.SetLowPass(kRate, 250.0 + 5200.0 * Decay(tt, 0.13), 0.9);
        v += 0.9 * body.Process(white) * AttackDecay(tt, 0.003, 0.32);
        brown = 0.995 * brown + 0.05 * rng.Noise();
        v += 1.6 * rumble.Process(brown) * AttackDecay(tt, 0.03, 0.55);
        t.data[i] = v;
    }
    for (int k = 0; k < 14; ++k) {
        const double at = rng.Range(0.12, 1.1);
        AddClick(t, at, rng.Range(1500, 3500), 2.0, 0.004, 0.25 * Decay(at, 0.5), rng);
    }
    for (double& v : t.data) v = std::tanh(1.8 * v);
    return Finish(t, 0.35);
}

// A brassy voice: a saw and a square an octave down, the filter opening with the note.
void AddBrass(Track& t, double start, double length, double note, double amp) {
    const double f = MidiHz(note);
    Biquad lp = Biquad::LowPass(kRate, 800, 1.0);
    double phase = 0.0, sub = 0.0;
    const auto first = static_cast<std::size_t>(start * kRate);
    const std::size_t len = std::min(t.Size() - std::min(t.Size(), first), static_cast<std::size_t>((length + 0.4) * kRate));
    for (std::size_t i = 0; i < len; ++i) {
        const double tt = Track::Time(i);
        const double env = tt < length ? std::min(1.0, tt / 0.012) * (0.75 + 0.25 * Decay(tt, 0.08))
                                       : 0.75 * Decay(tt - length, 0.09);
        const double vib = 1.0 + 0.004 * std::sin(2.0 * kPi * 5.5 * tt) * std::min(1.0, tt / 0.3);
        const double dt = f * vib / kRate;
        lp.SetLowPass(kRate, 700.0 + 3200.0 * env, 1.0);
        const double v = 0.7 * SawWave(phase, dt) + 0.3 * SquareWave(sub, dt * 0.5);
        phase += dt;
        phase -= std::floor(phase);
        sub += dt * 0.5;
        sub -= std::floor(sub);
        t.data[first + i] += amp * lp.Process(v) * env;
    }
}

void AddReverb(Track& t, double wet, double room) {
    Reverb rev(kRate, room, 0.78, 0.35);
    for (double& v : t.data) {
        double l = 0.0, r = 0.0;
        rev.Process(v, l, r);
        v += wet * 0.5 * (l + r);
    }
}

// A short happy fanfare: G4 C5 E5 G5 rising, then a held C major chord with sparkles.
Clip LevelComplete() {
    Rng rng(HashName("level_complete"));
    Track t(1.9);
    const double notes[4] = {67, 72, 76, 79};
    for (int i = 0; i < 4; ++i) AddBrass(t, 0.11 * i, 0.09, notes[i], 0.5);
    AddBrass(t, 0.44, 0.06, 76, 0.45);
    for (double n : {72.0, 76.0, 79.0, 84.0}) AddBrass(t, 0.55, 0.85, n, 0.32);
    for (int k = 0; k < 7; ++k) {
        const double sparkle[5] = {96, 100, 103, 108, 101};
        AddModes(t, 0.58 + 0.09 * k + rng.Range(0.0, 0.03), MidiHz(sparkle[k % 5]), {{1.0, 1.0, 0.12}, {2.0, 0.3, 0.05}}, 0.0, rng,
                 0.12);
    }
    AddReverb(t, 0.35, 0.035);
    return Finish(t, 0.3);
}

// A bright chime: two bell strikes, E6 then B6.
Clip Diamond() {
    Rng rng(HashName("diamond"));
    Track t(0.75);
    const std::vector<Mode> bell = {{1.0, 1.0, 0.30}, {2.0, 0.45, 0.18}, {3.01, 0.28, 0.10}, {4.1, 0.16, 0.07}, {5.43, 0.08, 0.04}};
    AddModes(t, 0.0, MidiHz(88), bell, 0.0, rng, 0.8);
    AddModes(t, 0.075, MidiHz(95), bell, 0.0, rng, 1.0);
    AddClick(t, 0.0, 6000, 1.5, 0.0015, 0.4, rng);
    AddReverb(t, 0.25, 0.025);
    return Finish(t, 0.15);
}

// Opening a chest: a wooden creak (stick-slip pulses through two resonances), the lid's knock,
// then a rising sparkle with a shimmer.
Clip Box() {
    Rng rng(HashName("box"));
    Track t(1.45);
    Biquad res1 = Biquad::BandPass(kRate, 850, 9), res2 = Biquad::BandPass(kRate, 1650, 11), res3 = Biquad::BandPass(kRate, 420, 6);
    OnePole soften(kRate, 2500);  // wood, not a buzzer
    double next = 0.0;
    const double creakEnd = 0.45;
    for (std::size_t i = 0; i < t.Size(); ++i) {
        const double tt = Track::Time(i);
        double pulse = 0.0;
        if (tt < creakEnd && tt >= next) {
            pulse = 1.0;
            const double rate = 55.0 + 45.0 * std::sin(2.0 * kPi * 2.1 * tt) + 30.0 * tt / creakEnd;
            next = tt + (1.0 / rate) * (1.0 + 0.25 * rng.Noise());
        }
        const double env = std::min(1.0, 0.4 + tt / 0.05) * std::clamp((creakEnd - tt) / 0.1, 0.0, 1.0);
        const double x = pulse * env;
        t.data[i] = soften.Process(6.0 * res1.Process(x) + 4.0 * res2.Process(x) + 4.0 * res3.Process(x));
    }
    // The latch snaps first, so the sound answers the tap at once.
    AddModes(t, 0.0, 1250, {{1.0, 1.0, 0.02}, {2.7, 0.5, 0.01}}, 0.03, rng, 0.5);
    AddClick(t, 0.0, 3200, 1.2, 0.002, 0.8, rng);
    AddModes(t, creakEnd - 0.02, 110, {{1.0, 1.0, 0.05}, {2.3, 0.4, 0.02}}, 0.05, rng, 0.6);
    AddClick(t, creakEnd - 0.02, 900, 1.0, 0.004, 0.5, rng);
    const double scale[8] = {84, 86, 88, 91, 93, 96, 98, 100};  // C6 pentatonic upwards
    for (int k = 0; k < 8; ++k)
        AddModes(t, 0.47 + 0.07 * k + rng.Range(0.0, 0.02), MidiHz(scale[k]), {{1.0, 1.0, 0.16}, {2.0, 0.25, 0.06}}, 0.0, rng,
                 0.22 + 0.02 * k);
    Biquad hp = Biquad::HighPass(kRate, 6000);
    for (std::size_t i = static_cast<std::size_t>(0.47 * kRate); i < t.Size(); ++i) {
        const double tt = Track::Time(i) - 0.47;
        const double glint = 0.6 + 0.4 * std::sin(2.0 * kPi * 13.0 * tt);
        t.data[i] += 0.10 * hp.Process(rng.Noise()) * AttackDecay(tt, 0.15, 0.3) * glint;
    }
    AddReverb(t, 0.3, 0.03);
    return Finish(t, 0.25);
}

// A metallic jingle: four strikes of small inharmonic metal pieces, each a little softer.
Clip Key() {
    Rng rng(HashName("key"));
    Track t(0.72);
    const std::vector<Mode> metal = {{1.0, 1.0, 0.22}, {2.32, 0.6, 0.13}, {4.25, 0.35, 0.08}, {6.63, 0.2, 0.05}};
    const double pitches[4] = {1850, 2350, 2050, 2650};
    double at = 0.0;
    for (int k = 0; k < 4; ++k) {
        const double gain = std::pow(0.78, k);
        AddModes(t, at, pitches[k] * rng.Range(0.98, 1.02), metal, 0.0, rng, gain);
        AddClick(t, at, 5000, 1.0, 0.0015, 0.5 * gain, rng);
        at += rng.Range(0.05, 0.08);
    }
    AddReverb(t, 0.2, 0.02);
    return Finish(t, 0.15);
}

}  // namespace

const std::vector<SoundDef>& AllSounds() {
    static const std::vector<SoundDef> kSounds = {
        {"target_1", ESoundKind::Effect, Target1, 0.3f},
        {"target_2", ESoundKind::Effect, Target2, 0.3f},
        {"target_3", ESoundKind::Effect, Target3, 0.3f},
        {"target_4", ESoundKind::Effect, Target4, 0.3f},
        {"wall_normal", ESoundKind::Effect, WallNormal, 0.3f},
        {"wall_bounce", ESoundKind::Effect, WallBounce, 0.3f},
        {"bomb", ESoundKind::Effect, Bomb, 0.2f},
        {"level_complete", ESoundKind::Effect, LevelComplete, 0.3f},
        {"diamond", ESoundKind::Effect, Diamond, 0.3f},
        {"box", ESoundKind::Effect, Box, 0.3f},
        {"key", ESoundKind::Effect, Key, 0.3f},
        {"bgm_1", ESoundKind::Music, MakeBgm1, -0.1f},
        {"bgm_2", ESoundKind::Music, MakeBgm2, -0.1f},
        {"bgm_3", ESoundKind::Music, MakeBgm3, -0.1f},
    };
    return kSounds;
}

const SoundDef* FindSound(std::string_view name) {
    for (const SoundDef& d : AllSounds())
        if (d.name == name) return &d;
    return nullptr;
}

}  // namespace sound
