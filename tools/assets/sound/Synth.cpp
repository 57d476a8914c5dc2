/*
 * Makes and shapes audio one sample at a time: random numbers and oscillators give a raw signal,
 * filters, envelopes and the reverb colour it, and the last group of functions finishes a whole
 * buffer. Filters and reverb carry state from call to call, so samples must arrive in time order
 * and separate signals need separate objects. Oscillators hold no phase; the caller advances it
 * and passes the step per sample. The buffer functions divide by the channel count to get frames,
 * so it must not be zero.
 */
#include "tools/assets/sound/Synth.h"

#include <algorithm>
#include <cmath>

namespace sound {

// The state must not be zero, because shifts and xors would keep it there; the constructor
// replaces a zero seed for that reason.
std::uint64_t Rng::Next() {
    _state ^= _state >> 12;
    _state ^= _state << 25;
    _state ^= _state >> 27;
    return _state * 0x2545F4914F6CDD1Dull;
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the largest
// result is just below 1.
double Rng::Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

int Rng::Int(int lo, int hi) {
    // Both ends count: Int(3, 5) has a span of 3 and adds 0, 1 or 2 to 3. hi must not be below lo,
    // since a span of 0 would divide by zero.
    const auto span = static_cast<std::uint64_t>(hi - lo + 1);
    return lo + static_cast<int>(Next() % span);
}

std::uint32_t HashName(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        // Through unsigned char, so bytes above 127 hash alike whether char is signed or not.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

namespace {

struct Coefficients {
    double b0, b1, b2, a1, a2;
};

Coefficients LowPassCoefficients(double sampleRate, double cutoffHz, double q) {
    // Keeps the cutoff below half the sample rate, where the formulas stop making sense; at 44100
    // Hz the ceiling is 19845 Hz.
    cutoffHz = std::clamp(cutoffHz, 10.0, sampleRate * 0.45);
    const double w = 2.0 * kPi * cutoffHz / sampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double cw = std::cos(w);
    const double a0 = 1.0 + alpha;
    // Dividing by a0 here spares Process a division per sample. The gain at 0 Hz works out to
    // exactly 1.
    return {(1.0 - cw) / 2.0 / a0, (1.0 - cw) / a0, (1.0 - cw) / 2.0 / a0, -2.0 * cw / a0, (1.0 - alpha) / a0};
}

}  // namespace

Biquad Biquad::LowPass(double sampleRate, double cutoffHz, double q) {
    Biquad f;
    f.SetLowPass(sampleRate, cutoffHz, q);
    return f;
}

// Touches the coefficients but not _z1 and _z2, so a sweep goes on from the running signal without
// a click.
void Biquad::SetLowPass(double sampleRate, double cutoffHz, double q) {
    const Coefficients c = LowPassCoefficients(sampleRate, cutoffHz, q);
    _b0 = c.b0;
    _b1 = c.b1;
    _b2 = c.b2;
    _a1 = c.a1;
    _a2 = c.a2;
}

Biquad Biquad::HighPass(double sampleRate, double cutoffHz, double q) {
    cutoffHz = std::clamp(cutoffHz, 10.0, sampleRate * 0.45);
    const double w = 2.0 * kPi * cutoffHz / sampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double cw = std::cos(w);
    const double a0 = 1.0 + alpha;
    Biquad f;
    // The three b values add up to zero, so a constant input dies away completely.
    f._b0 = (1.0 + cw) / 2.0 / a0;
    f._b1 = -(1.0 + cw) / a0;
    f._b2 = (1.0 + cw) / 2.0 / a0;
    f._a1 = -2.0 * cw / a0;
    f._a2 = (1.0 - alpha) / a0;
    return f;
}

Biquad Biquad::BandPass(double sampleRate, double centreHz, double q) {
    centreHz = std::clamp(centreHz, 10.0, sampleRate * 0.45);
    const double w = 2.0 * kPi * centreHz / sampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double cw = std::cos(w);
    const double a0 = 1.0 + alpha;
    Biquad f;
    f._b0 = alpha / a0;  // 0 dB peak gain
    f._b1 = 0.0;
    f._b2 = -alpha / a0;
    f._a1 = -2.0 * cw / a0;
    f._a2 = (1.0 - alpha) / a0;
    return f;
}

double Biquad::Process(double x) {
    // The order matters: _z1 needs the new output and the old _z2, which the next line overwrites.
    const double y = _b0 * x + _z1;
    _z1 = _b1 * x - _a1 * y + _z2;
    _z2 = _b2 * x - _a2 * y;
    return y;
}

// _a is the share of the remaining distance covered per sample; it nears 1 as the cutoff rises.
OnePole::OnePole(double sampleRate, double cutoffHz) : _a(1.0 - std::exp(-2.0 * kPi * cutoffHz / sampleRate)) {}

double OnePole::Process(double x) {
    _y += _a * (x - _y);
    return _y;
}

// Rounds off a jump at the phase wrap over one step on either side. With dt 0.01 and phase 0.005,
// t is 0.5 and the result -0.25, which lifts the saw from -0.99 to -0.74. dt should stay below
// 0.5, or the two windows overlap.
double PolyBlep(double phase, double dt) {
    if (phase < dt) {
        const double t = phase / dt;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - dt) {
        const double t = (phase - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double SawWave(double phase, double dt) { return 2.0 * phase - 1.0 - PolyBlep(phase, dt); }

double SquareWave(double phase, double dt, double pulseWidth) {
    double v = phase < pulseWidth ? 1.0 : -1.0;
    v += PolyBlep(phase, dt);
    // Moves the falling edge to phase 0 so the same correction fits it: width 0.25 at phase 0.25
    // gives 0.
    double shifted = phase + 1.0 - pulseWidth;
    shifted -= std::floor(shifted);
    v -= PolyBlep(shifted, dt);
    return v;
}

double TriangleWave(double phase) { return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase; }

Reverb::Reverb(double sampleRate, double roomSeconds, double feedback, double damping)
    : _feedback(feedback), _damping(damping) {
    // Mutually prime-ish comb lengths, scaled by the room size.
    const double combs[4] = {1.000, 1.137, 1.271, 1.393};
    for (double c : combs) {
        Comb comb;
        // At least 8 samples, because CombStep reads the line before checking its length.
        comb.line.assign(static_cast<std::size_t>(std::max(8.0, roomSeconds * c * sampleRate)), 0.0);
        _combs.push_back(std::move(comb));
    }
    const double allPass[2][2] = {{0.0051, 0.0017}, {0.0057, 0.0019}};  // seconds; right side a little longer
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 2; ++i)
            _allPass[ch][i].line.assign(static_cast<std::size_t>(std::max(4.0, allPass[ch][i] * sampleRate)), 0.0);
}

double Reverb::CombStep(Comb& c, double in) {
    const double out = c.line[c.pos];
    // A low pass inside the loop, so repeats grow duller. Damping 0 leaves them bright; damping 1
    // stops the feedback. A feedback of 1 or more would not die away.
    c.filter = out * (1.0 - _damping) + c.filter * _damping;
    c.line[c.pos] = in + c.filter * _feedback;
    if (++c.pos == c.line.size()) c.pos = 0;
    return out;
}

// Smears the echoes: an impulse of 1 leaves as -0.5 at once, then as 1, 0.5, 0.25, one line length
// apart.
double Reverb::AllPassStep(AllPass& a, double in) {
    const double delayed = a.line[a.pos];
    const double out = delayed - 0.5 * in;
    a.line[a.pos] = in + 0.5 * delayed;
    if (++a.pos == a.line.size()) a.pos = 0;
    return out;
}

void Reverb::Process(double in, double& left, double& right) {
    double sum = 0.0;
    for (Comb& c : _combs) sum += CombStep(c, in);
    sum *= 0.25;
    left = AllPassStep(_allPass[0][1], AllPassStep(_allPass[0][0], sum));
    right = AllPassStep(_allPass[1][1], AllPassStep(_allPass[1][0], sum));
}

double Decay(double t, double tau) { return t < 0.0 ? 0.0 : std::exp(-t / tau); }

double AttackDecay(double t, double attack, double tau) {
    if (t < 0.0) return 0.0;
    // With an attack of 0 this branch is skipped, so nothing divides by zero; at t == attack the
    // next line starts at 1.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

void FadeIn(std::vector<float>& samples, int channels, int sampleRate, double seconds) {
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    // A clip shorter than the fade is faded over its whole length.
    const std::size_t n = std::min(frames, static_cast<std::size_t>(seconds * sampleRate));
    for (std::size_t i = 0; i < n; ++i) {
        const double g = 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(n));
        for (int ch = 0; ch < channels; ++ch) samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(ch)] *= static_cast<float>(g);
    }
}

void FadeOut(std::vector<float>& samples, int channels, int sampleRate, double seconds) {
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    const std::size_t n = std::min(frames, static_cast<std::size_t>(seconds * sampleRate));
    for (std::size_t i = 0; i < n; ++i) {
        // i counts back from the last frame, which ends at exactly zero.
        const double g = 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(n));
        const std::size_t frame = frames - 1 - i;
        for (int ch = 0; ch < channels; ++ch) samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(ch)] *= static_cast<float>(g);
    }
}

void NormalizePeak(std::vector<float>& samples, double peakDb) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    // Silence has no peak to scale by and would divide by zero.
    if (peak <= 0.0f) return;
    const double gain = std::pow(10.0, peakDb / 20.0) / peak;
    for (float& s : samples) s = static_cast<float>(s * gain);
}

// Belongs before the fades: subtracting the mean afterwards would lift the ends off zero.
void RemoveDc(std::vector<float>& samples, int channels) {
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    if (frames == 0) return;
    for (int ch = 0; ch < channels; ++ch) {
        double sum = 0.0;
        for (std::size_t i = 0; i < frames; ++i) sum += samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(ch)];
        const auto mean = static_cast<float>(sum / static_cast<double>(frames));
        for (std::size_t i = 0; i < frames; ++i) samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(ch)] -= mean;
    }
}

}  // namespace sound
