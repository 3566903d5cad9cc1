// Small signal-processing kit for the sound synthesiser: a seeded noise source, a state-variable
// filter, envelopes, glides and soft clipping. Everything works on doubles at one fixed sample
// rate and depends on nothing but the standard library, so a clip is a pure function of its recipe.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace synth {

inline constexpr int kSampleRate = 22050;
inline constexpr double kPi = std::numbers::pi;

using Signal = std::vector<double>;

inline std::size_t samples_for(double seconds) {
    return static_cast<std::size_t>(seconds * kSampleRate + 0.5);
}

inline double time_of(std::size_t index) {
    return static_cast<double>(index) / kSampleRate;
}

// xorshift64*: fixed algorithm, so the noise is the same on every platform and every run.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed == 0 ? 0x9E3779B97F4A7C15ull : seed) {}

    std::uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 2685821657736338717ull;
    }
    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [-1, 1).
    double bipolar() { return uniform() * 2.0 - 1.0; }

private:
    std::uint64_t state_;
};

// Topology-preserving state-variable filter: stable while its cutoff moves every sample, which
// the sweeps of the explosion and the whoosh rely on.
class Filter {
public:
    struct Output {
        double low;
        double band;
        double high;
    };

    Output process(double input, double cutoff_hz, double q) {
        const double nyquist_guard = 0.45 * kSampleRate;
        if (cutoff_hz < 10.0) cutoff_hz = 10.0;
        if (cutoff_hz > nyquist_guard) cutoff_hz = nyquist_guard;
        const double g = std::tan(kPi * cutoff_hz / kSampleRate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = input - ic2_;
        const double v1 = a1 * ic1_ + a2 * v3;
        const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return {v2, v1, input - k * v1 - v2};
    }

    double low(double input, double cutoff_hz, double q = 0.707) { return process(input, cutoff_hz, q).low; }
    double band(double input, double cutoff_hz, double q) { return process(input, cutoff_hz, q).band; }
    double high(double input, double cutoff_hz, double q = 0.707) { return process(input, cutoff_hz, q).high; }

private:
    double ic1_ = 0.0;
    double ic2_ = 0.0;
};

// Sine oscillator whose frequency may change every sample without clicks.
class Oscillator {
public:
    double sine(double frequency_hz) {
        const double value = std::sin(phase_);
        advance(frequency_hz);
        return value;
    }
    // Naive sawtooth in [-1, 1]; only used low and filtered, where aliasing is inaudible.
    double saw(double frequency_hz) {
        const double value = phase_ / kPi - 1.0;
        advance(frequency_hz);
        return value;
    }

private:
    void advance(double frequency_hz) {
        phase_ += 2.0 * kPi * frequency_hz / kSampleRate;
        if (phase_ >= 2.0 * kPi) phase_ -= 2.0 * kPi;
    }
    double phase_ = 0.0;
};

// Exponential decay with time constant tau (value 1 at t = 0); zero before t = 0.
inline double decay(double t, double tau) {
    return t < 0.0 ? 0.0 : std::exp(-t / tau);
}

// Linear rise over `attack` seconds, then exponential decay.
inline double attack_decay(double t, double attack, double tau) {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// Exponential glide from `from` towards `to` with time constant tau.
inline double glide(double from, double to, double t, double tau) {
    return to + (from - to) * std::exp(-t / tau);
}

// Saturation that keeps unit gain for small signals' shape and leaves |x| <= 1 for any drive.
inline double soft_clip(double x, double drive) {
    return std::tanh(x * drive) / std::tanh(drive);
}

}  // namespace synth
