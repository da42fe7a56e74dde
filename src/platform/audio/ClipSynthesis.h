#pragma once

#include <optional>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace qd {

// The game's sounds are made in code rather than shipped as sample files.

// Blade-pass frequency of the average prop at pitch 1; the engine pitch moves it from there.
inline constexpr float kMotorFundamentalHz = 201.5f;

// Two seconds of a small four-motor quad at hover, looping without a seam.
AudioClip SynthesiseMotorClip(int sampleRate = 44100);
// A short electric crackle, played once.
AudioClip SynthesiseSparkClip(int sampleRate = 44100);
// A short burst of water noise, played once.
AudioClip SynthesiseSplashClip(int sampleRate = 44100);

// The clip the game calls `name` ("motor", "spark", "splash"); nothing for any other name.
std::optional<AudioClip> SynthesiseClip(std::string_view name, int sampleRate = 44100);

}  // namespace qd
