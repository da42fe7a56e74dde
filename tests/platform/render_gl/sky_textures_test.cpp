#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/render/gl/SkyTextures.h"

using namespace qd;

namespace {

// The largest step between neighbours of one channel, across the picture and across its seams.
struct Steps {
    int inside = 0;
    int seam = 0;
};

Steps Measure(const std::vector<std::uint8_t>& t, int size, int channels, int channel) {
    const auto at = [&](int x, int y) {
        return static_cast<int>(
            t[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) *
                  static_cast<std::size_t>(channels) +
              static_cast<std::size_t>(channel)]);
    };
    Steps s;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x + 1 < size; ++x) {
            s.inside = std::max({s.inside, std::abs(at(x, y) - at(x + 1, y)), std::abs(at(y, x) - at(y, x + 1))});
        }
    for (int k = 0; k < size; ++k)
        s.seam = std::max({s.seam, std::abs(at(size - 1, k) - at(0, k)), std::abs(at(k, size - 1) - at(k, 0))});
    return s;
}

// Clouds drift and ripples scroll across the whole map, so a seam would show as a straight line
// across the sky or the lake: across the seam the pictures change no faster than inside them,
// and they use most of their range.
TEST(SkyTextures, TileWithoutSeamsAndSpanTheirRange) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> texels;
        int channels;
    };
    const Case cases[] = {{"clouds", SkyTextures::CloudNoise(64), 1}, {"ripples", SkyTextures::RippleSlopes(64), 2}};
    for (const Case& c : cases) {
        ASSERT_EQ(c.texels.size(), 64u * 64u * static_cast<std::size_t>(c.channels)) << c.name;
        for (int channel = 0; channel < c.channels; ++channel) {
            const Steps s = Measure(c.texels, 64, c.channels, channel);
            EXPECT_LE(s.seam, s.inside + 2) << c.name << " channel " << channel;
            std::vector<std::uint8_t> values;
            for (std::size_t i = static_cast<std::size_t>(channel); i < c.texels.size();
                 i += static_cast<std::size_t>(c.channels))
                values.push_back(c.texels[i]);
            const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
            EXPECT_GT(*hi - *lo, 150) << c.name << " channel " << channel;
        }
    }
    EXPECT_TRUE(SkyTextures::CloudNoise(0).empty());
    EXPECT_TRUE(SkyTextures::RippleSlopes(-4).empty());
}

}  // namespace
