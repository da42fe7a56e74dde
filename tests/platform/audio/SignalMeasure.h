#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace qd::testing {

inline std::vector<double> ToDouble(std::span<const std::int16_t> pcm) {
    std::vector<double> out(pcm.size());
    for (std::size_t i = 0; i < pcm.size(); ++i) out[i] = pcm[i] / 32768.0;
    return out;
}

inline double Rms(std::span<const double> signal) {
    double sum = 0.0;
    for (double s : signal) sum += s * s;
    return signal.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(signal.size()));
}

// Power of one frequency in the signal (a single DFT bin, by Goertzel's recurrence).
inline double PowerAt(std::span<const double> signal, double hz, int sampleRate) {
    const double coefficient = 2.0 * std::cos(2.0 * 3.14159265358979323846 * hz / sampleRate);
    double s1 = 0.0, s2 = 0.0;
    for (double x : signal) {
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// The frequency with the most power among lowHz, lowHz + stepHz, ... up to highHz.
inline double StrongestFrequency(std::span<const double> signal, int sampleRate, double lowHz, double highHz,
                                 double stepHz) {
    double best = lowHz, bestPower = -1.0;
    for (double hz = lowHz; hz <= highHz; hz += stepHz) {
        const double p = PowerAt(signal, hz, sampleRate);
        if (p > bestPower) {
            bestPower = p;
            best = hz;
        }
    }
    return best;
}

}  // namespace qd::testing
