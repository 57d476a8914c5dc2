#pragma once
// The synthesiser's building blocks: a seeded noise source, oscillators, envelopes, filters and
// the finishing steps every clip goes through (normalising, fades). Everything is a pure function
// of its arguments and the seed, so a sound comes out the same on every run.
//
// Buffers hold float samples in [-1, 1]; stereo buffers are interleaved (left, right).

#include <cstdint>
#include <string_view>
#include <vector>

namespace sound {

constexpr double kPi = 3.14159265358979323846;

// A small fast PRNG (xorshift64*): fixed seed, same numbers everywhere.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : _state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    std::uint64_t Next();
    double Uniform();                          // [0, 1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    double Noise() { return 2.0 * Uniform() - 1.0; }  // white noise in [-1, 1)
    int Int(int lo, int hi);                   // [lo, hi]

private:
    std::uint64_t _state;
};

// FNV-1a of a name: seeds and Ogg serial numbers are derived from the sound's name.
std::uint32_t HashName(std::string_view name);

// A biquad section (RBJ cookbook), transposed direct form II.
class Biquad {
public:
    static Biquad LowPass(double sampleRate, double cutoffHz, double q = 0.7071);
    static Biquad HighPass(double sampleRate, double cutoffHz, double q = 0.7071);
    static Biquad BandPass(double sampleRate, double centreHz, double q);
    // Retunes a low pass in place (for swept filters), keeping its state.
    void SetLowPass(double sampleRate, double cutoffHz, double q = 0.7071);
    double Process(double x);

private:
    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
    double _z1 = 0, _z2 = 0;
};

// A one-pole low pass (6 dB/octave), cheap smoothing for noise colours and tone.
class OnePole {
public:
    OnePole(double sampleRate, double cutoffHz);
    double Process(double x);

private:
    double _a;
    double _y = 0;
};

// Band-limited oscillators (PolyBLEP at the edges) over a phase in cycles [0, 1).
double PolyBlep(double phase, double phaseStep);
double SawWave(double phase, double phaseStep);
double SquareWave(double phase, double phaseStep, double pulseWidth = 0.5);
double TriangleWave(double phase);

// A small Schroeder reverb (four combs, two all-passes), mono in, one output per channel.
class Reverb {
public:
    Reverb(double sampleRate, double roomSeconds, double feedback, double damping);
    // Returns the wet signal for the left and right output.
    void Process(double in, double& left, double& right);

private:
    struct Comb {
        std::vector<double> line;
        std::size_t pos = 0;
        double filter = 0;
    };
    struct AllPass {
        std::vector<double> line;
        std::size_t pos = 0;
    };
    double CombStep(Comb& c, double in);
    static double AllPassStep(AllPass& a, double in);
    std::vector<Comb> _combs;
    AllPass _allPass[2][2];
    double _feedback, _damping;
};

// Exponential decay exp(-t / tau), with tau in seconds.
double Decay(double t, double tau);
// Attack (linear, seconds) then exponential decay.
double AttackDecay(double t, double attack, double tau);

// Multiplies the first and last `seconds` of a buffer with a raised-cosine ramp.
void FadeIn(std::vector<float>& samples, int channels, int sampleRate, double seconds);
void FadeOut(std::vector<float>& samples, int channels, int sampleRate, double seconds);
// Scales so the largest magnitude is `peakDb` dBFS (a silent buffer stays silent).
void NormalizePeak(std::vector<float>& samples, double peakDb);
// Removes a constant offset (any DC left by asymmetric waveforms).
void RemoveDc(std::vector<float>& samples, int channels);

}  // namespace sound
