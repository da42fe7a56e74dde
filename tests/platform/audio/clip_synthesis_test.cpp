#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "SignalMeasure.h"
#include "platform/audio/ClipSynthesis.h"

using namespace qd;
using qd::testing::PowerAt;
using qd::testing::Rms;
using qd::testing::StrongestFrequency;
using qd::testing::ToDouble;

namespace {

int Peak(const AudioClip& clip) {
    int peak = 0;
    for (std::int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

int LargestStep(const AudioClip& clip) {
    int largest = 0;
    for (std::size_t i = 1; i < clip.samples.size(); ++i)
        largest = std::max(largest, std::abs(clip.samples[i] - clip.samples[i - 1]));
    return largest;
}

struct ClipCase {
    const char* name;
    int sampleRate;
    float minSeconds;
    float maxSeconds;
};

class EveryClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(EveryClip, HasItsLengthAndALoudLevelBelowClipping) {
    const ClipCase c = GetParam();
    const auto clip = SynthesiseClip(c.name, c.sampleRate);
    ASSERT_TRUE(clip.has_value());
    EXPECT_EQ(clip->sampleRate, c.sampleRate);
    EXPECT_GE(clip->Seconds(), c.minSeconds);
    EXPECT_LE(clip->Seconds(), c.maxSeconds);
    // Headroom for the mixer's resampling, yet clearly audible.
    EXPECT_LT(Peak(*clip), 32767 * 0.9);
    EXPECT_GT(Peak(*clip), 32767 * 0.5);
    // Loud where it is loudest; a crackle is mostly gaps, so not its average.
    const auto signal = ToDouble(clip->samples);
    const std::size_t window = static_cast<std::size_t>(c.sampleRate / 20);
    double loudest = 0.0;
    for (std::size_t at = 0; at + window <= signal.size(); at += window / 2)
        loudest = std::max(loudest, Rms(std::span(signal).subspan(at, window)));
    EXPECT_GT(loudest, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Clips, EveryClip,
                         ::testing::Values(ClipCase{"motor", 44100, 2.0f, 2.0f}, ClipCase{"motor", 48000, 2.0f, 2.0f},
                                           ClipCase{"spark", 44100, 0.15f, 0.5f},
                                           ClipCase{"splash", 44100, 0.3f, 1.0f}),
                         [](const auto& test) {
                             return std::string(test.param.name) + "At" + std::to_string(test.param.sampleRate);
                         });

TEST(ClipSynthesis, KnowsOnlyTheGamesClipNames) {
    EXPECT_TRUE(SynthesiseClip("motor"));
    EXPECT_TRUE(SynthesiseClip("spark"));
    EXPECT_TRUE(SynthesiseClip("splash"));
    EXPECT_FALSE(SynthesiseClip("Motor"));
    EXPECT_FALSE(SynthesiseClip(""));
    EXPECT_FALSE(SynthesiseClip("engine"));
}

TEST(MotorClip, LoopsWithoutASeam) {
    for (int rate : {44100, 48000}) {
        const AudioClip motor = SynthesiseMotorClip(rate);
        const int seam = std::abs(motor.samples.front() - motor.samples.back());
        EXPECT_LE(seam, LargestStep(motor)) << rate << " Hz";
        // Not merely small: the end carries on as the signal would. Extrapolating the last two
        // samples predicts the first about as well as any sample predicts the next.
        const int predicted = 2 * motor.samples.back() - motor.samples[motor.samples.size() - 2];
        int worstPrediction = 0;
        for (std::size_t i = 2; i < motor.samples.size(); ++i)
            worstPrediction =
                std::max(worstPrediction, std::abs(2 * motor.samples[i - 1] - motor.samples[i - 2] - motor.samples[i]));
        EXPECT_LE(std::abs(predicted - motor.samples.front()), worstPrediction) << rate << " Hz";
    }
}

TEST(MotorClip, IsStrongestAtItsFundamental) {
    const AudioClip motor = SynthesiseMotorClip();
    const auto signal = ToDouble(motor.samples);
    // Half-hertz steps are the loop's own DFT bins, so no partial falls between them.
    const double strongest = StrongestFrequency(signal, motor.sampleRate, 40.0, 1700.0, 0.5);
    EXPECT_GE(strongest, 180.0);
    EXPECT_LE(strongest, 220.0);
    EXPECT_NEAR(strongest, kMotorFundamentalHz, 6.0);
    // It is a buzz, not a pure tone: the second harmonic of the blade pass is there too.
    EXPECT_GT(PowerAt(signal, 2.0 * strongest, motor.sampleRate), 0.05 * PowerAt(signal, strongest, motor.sampleRate));
}

TEST(MotorClip, WobblesGentlyWithoutDropouts) {
    const AudioClip motor = SynthesiseMotorClip();
    const auto signal = ToDouble(motor.samples);
    const std::size_t window = static_cast<std::size_t>(motor.sampleRate / 50);  // 20 ms
    double lowest = 1e9, highest = 0.0;
    for (std::size_t at = 0; at + window <= signal.size(); at += window) {
        const double level = Rms(std::span(signal).subspan(at, window));
        lowest = std::min(lowest, level);
        highest = std::max(highest, level);
    }
    // The props beating against each other move the level a little, never to silence.
    EXPECT_GT(highest / lowest, 1.05);
    EXPECT_LT(highest / lowest, 3.0);
}

TEST(OneShotClips, StartAndEndQuietly) {
    for (const AudioClip& clip : {SynthesiseSparkClip(), SynthesiseSplashClip()}) {
        EXPECT_LT(std::abs(clip.samples.front()), 300);
        EXPECT_LT(std::abs(clip.samples.back()), 300);
        // The last 10 ms fade: no hard stop.
        const std::size_t tail = static_cast<std::size_t>(clip.sampleRate / 100);
        const auto signal = ToDouble(clip.samples);
        EXPECT_LT(Rms(std::span(signal).last(tail)), 0.2 * Rms(signal));
    }
}

TEST(OneShotClips, SparkIsBrighterThanSplash) {
    auto crossingsPerSecond = [](const AudioClip& clip) {
        int crossings = 0;
        for (std::size_t i = 1; i < clip.samples.size(); ++i)
            crossings += (clip.samples[i - 1] < 0) != (clip.samples[i] < 0) ? 1 : 0;
        return crossings / clip.Seconds();
    };
    EXPECT_GT(crossingsPerSecond(SynthesiseSparkClip()), 2.0f * crossingsPerSecond(SynthesiseSplashClip()));
}

}  // namespace
