#pragma once

#include <cstdint>
#include <random>

namespace qd {

// Uniform numbers from a seedable source. The same seed gives the same sequence on every machine
// and standard library, because the mapping from raw bits to numbers is our own.
class Random {
public:
    explicit Random(std::uint64_t seed = 1);
    void Seed(std::uint64_t seed);

    // In [0, 1], both ends included.
    float Value();
    // In [min, max], both ends included; bounds given the wrong way round are swapped.
    float Range(float min, float max);
    // In [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);

private:
    std::mt19937_64 engine;
};

}  // namespace qd
