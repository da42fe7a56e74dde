#include "platform/audio/ClipSynthesis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace qd {
namespace {

constexpr double kTwoPi = 6.283185307179586476925;

// The clips must come out the same on every run and machine, so they draw from their own
// fixed-seed generator instead of the application's random source.
class ClipNoise {
public:
    explicit ClipNoise(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    // Uniform in [0, 1).
    double Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<double>((state_ * 0x2545F4914F6CDD1Dull) >> 11) * 0x1.0p-53;
    }
    double Signed() { return 2.0 * Next() - 1.0; }

private:
    std::uint64_t state_;
};

// Second-order section in direct form I.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double Process(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    static Biquad BandPass(double centreHz, double q, int sampleRate) {
        const double w = kTwoPi * centreHz / sampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        Biquad f;
        f.b0 = alpha / a0;
        f.b1 = 0.0;
        f.b2 = -alpha / a0;
        f.a1 = -2.0 * std::cos(w) / a0;
        f.a2 = (1.0 - alpha) / a0;
        return f;
    }
    // Changes the corner without resetting the state, for sweeps.
    void SetLowPass(double cornerHz, double q, int sampleRate) {
        const double w = kTwoPi * cornerHz / sampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        b0 = (1.0 - c) / 2.0 / a0;
        b1 = (1.0 - c) / a0;
        b2 = b0;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    }
};

// Scales to `peak` of full scale and rounds to 16 bits.
std::vector<std::int16_t> ToPcm(const std::vector<double>& signal, double peak) {
    double largest = 0.0;
    for (double s : signal) largest = std::max(largest, std::abs(s));
    const double scale = largest > 0.0 ? peak * 32767.0 / largest : 0.0;
    std::vector<std::int16_t> out(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(signal[i] * scale, -32767.0, 32767.0)));
    return out;
}

// Linear ramps at both ends so that a one-shot starts and stops without a click.
void FadeEnds(std::vector<double>& signal, int sampleRate, double inSeconds, double outSeconds) {
    const auto n = signal.size();
    const auto in = std::min<std::size_t>(n, static_cast<std::size_t>(inSeconds * sampleRate));
    const auto out = std::min<std::size_t>(n, static_cast<std::size_t>(outSeconds * sampleRate));
    for (std::size_t i = 0; i < in; ++i) signal[i] *= static_cast<double>(i) / static_cast<double>(in);
    for (std::size_t i = 0; i < out; ++i) signal[n - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
}

}  // namespace

AudioClip SynthesiseMotorClip(int sampleRate) {
    // Every partial below is a multiple of 0.5 Hz, so each completes a whole number of cycles
    // in the two-second loop and the end runs into the start without a seam.
    constexpr double kLoopSeconds = 2.0;
    // Rotor speeds (turns per second) of the four motors. They differ by a little, as on a real
    // quad at hover, so the props beat against each other at 1.5-4.5 Hz: the familiar wobble.
    constexpr std::array<double, 4> kRotorHz{98.5, 100.0, 101.5, 103.0};
    constexpr std::array<double, 4> kRotorLevel{1.0, 0.9, 0.95, 0.85};
    constexpr int kBladeHarmonics = 8;
    // 14-pole motors: the windings sing at seven times the rotor speed, and the drive's
    // commutation at twice that.
    constexpr double kPolePairs = 7.0;

    const auto frames = static_cast<std::size_t>(kLoopSeconds * sampleRate);
    std::vector<double> signal(frames, 0.0);
    ClipNoise noise(0x51A7E5u);

    auto addPartial = [&](double hz, double level) {
        const double phase = kTwoPi * noise.Next();
        const double step = kTwoPi * hz / sampleRate;
        // sin(phase + n·step) by its two-term recurrence; in double precision the drift over the
        // loop stays far below one 16-bit step.
        const double twoCos = 2.0 * std::cos(step);
        double previous = level * std::sin(phase - step);
        double current = level * std::sin(phase);
        for (std::size_t i = 0; i < frames; ++i) {
            signal[i] += current;
            const double next = twoCos * current - previous;
            previous = current;
            current = next;
        }
    };
    for (std::size_t m = 0; m < kRotorHz.size(); ++m) {
        const double rotor = kRotorHz[m];
        const double level = kRotorLevel[m];
        // Two-blade props: the blade pass at twice the rotor speed carries the tone; its
        // overtones fall off a little faster than a sawtooth's, which keeps the buzz soft.
        for (int k = 1; k <= kBladeHarmonics; ++k)
            addPartial(2.0 * rotor * k, level / std::pow(static_cast<double>(k), 1.3));
        // Imbalance of each rotor: a low thump once per turn.
        addPartial(rotor, 0.12 * level);
        addPartial(kPolePairs * rotor, 0.05 * level);
        addPartial(2.0 * kPolePairs * rotor, 0.03 * level);
    }

    // Air noise of the prop wash: band-passed hiss, pulsing with the blade pass. The filter runs
    // over the loop twice and keeps the second pass, so its state at the end matches the start
    // and the noise loops as seamlessly as the tones.
    std::vector<double> hiss(frames);
    for (auto& h : hiss) h = noise.Signed();
    Biquad band = Biquad::BandPass(2500.0, 0.8, sampleRate);
    for (double h : hiss) band.Process(h);
    const double pulse = kTwoPi * 2.0 * kRotorHz[1] / sampleRate;
    for (std::size_t i = 0; i < frames; ++i) {
        const double wash = band.Process(hiss[i]);
        signal[i] += 0.6 * wash * (1.0 + 0.5 * std::sin(pulse * static_cast<double>(i)));
    }

    // About -3 dB below full scale: loud enough, with room for resampling overshoot.
    return {ToPcm(signal, 0.7), sampleRate};
}

AudioClip SynthesiseSparkClip(int sampleRate) {
    constexpr double kSeconds = 0.25;
    const auto frames = static_cast<std::size_t>(kSeconds * sampleRate);
    std::vector<double> signal(frames, 0.0);
    ClipNoise noise(0x5BA12Cu);

    // Discharges: sharp decaying noise bursts, thick at first and thinning out. The first one
    // lands at once so the sound starts with a snap.
    const double burstDecay = std::exp(-1.0 / (0.0004 * sampleRate));
    const auto burstLength = static_cast<std::size_t>(0.004 * sampleRate);
    auto addBurst = [&](std::size_t at, double level) {
        double envelope = level;
        for (std::size_t j = 0; j < burstLength && at + j < frames; ++j) {
            signal[at + j] += envelope * noise.Signed();
            envelope *= burstDecay;
        }
    };
    addBurst(static_cast<std::size_t>(0.002 * sampleRate), 1.0);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double perSecond = 500.0 * std::exp(-t / 0.07);
        if (noise.Next() < perSecond / sampleRate) addBurst(i, (0.3 + 0.7 * noise.Next()) * std::exp(-t / 0.12));
        // A quiet sizzle under the cracks.
        signal[i] += 0.12 * std::exp(-t / 0.05) * noise.Signed();
    }

    // First-order high-pass at 1.5 kHz: electric, not thuddy.
    const double rc = 1.0 / (kTwoPi * 1500.0);
    const double dt = 1.0 / sampleRate;
    const double a = rc / (rc + dt);
    double previousIn = 0.0, previousOut = 0.0;
    for (auto& s : signal) {
        const double out = a * (previousOut + s - previousIn);
        previousIn = s;
        previousOut = out;
        s = out;
    }
    FadeEnds(signal, sampleRate, 0.001, 0.02);
    return {ToPcm(signal, 0.8), sampleRate};
}

AudioClip SynthesiseSplashClip(int sampleRate) {
    constexpr double kSeconds = 0.7;
    const auto frames = static_cast<std::size_t>(kSeconds * sampleRate);
    std::vector<double> signal(frames, 0.0);
    ClipNoise noise(0x5B1A54u);

    // Noise through a low-pass whose corner falls from 3.5 kHz to 350 Hz: the bright hit of the
    // impact darkening into the rush of water. A second, softer swell is the water falling back.
    Biquad lowPass;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        lowPass.SetLowPass(3500.0 * std::pow(0.1, t / kSeconds), 0.9, sampleRate);
        const double attack = std::min(1.0, t / 0.008);
        double envelope = attack * std::exp(-t / 0.14);
        if (t > 0.22)
            envelope += 0.3 * std::sin(std::min(1.0, (t - 0.22) / 0.06) * kTwoPi / 4.0) * std::exp(-(t - 0.22) / 0.1);
        signal[i] = envelope * lowPass.Process(noise.Signed());
    }
    FadeEnds(signal, sampleRate, 0.0, 0.03);
    return {ToPcm(signal, 0.8), sampleRate};
}

std::optional<AudioClip> SynthesiseClip(std::string_view name, int sampleRate) {
    if (name == "motor") return SynthesiseMotorClip(sampleRate);
    if (name == "spark") return SynthesiseSparkClip(sampleRate);
    if (name == "splash") return SynthesiseSplashClip(sampleRate);
    return std::nullopt;
}

}  // namespace qd
