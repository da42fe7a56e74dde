#include "platform/core/Random.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace qd {

Random::Random(std::uint64_t seed) : engine(seed) {}

void Random::Seed(std::uint64_t seed) { engine.seed(seed); }

float Random::Value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 rather than 2^24 makes 1
    // reachable, and an IEEE division is rounded the same way everywhere.
    constexpr std::uint64_t steps = (std::uint64_t{1} << 24) - 1;
    const auto bits = static_cast<std::uint32_t>(engine() >> 40);
    return static_cast<float>(bits) / static_cast<float>(steps);
}

float Random::Range(float min, float max) {
    if (min > max) {
        std::swap(min, max);
    }
    // The product can round a hair past either end when the bounds differ in magnitude.
    return std::clamp(min + (max - min) * Value(), min, max);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Draws below this threshold would favour the low residues; redraw them so every value in
    // the range is equally likely. The loop almost never runs twice for spans an int can hold.
    const std::uint64_t threshold = (std::numeric_limits<std::uint64_t>::max() - span + 1) % span;
    std::uint64_t draw = engine();
    while (draw < threshold) {
        draw = engine();
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(draw % span));
}

}  // namespace qd
