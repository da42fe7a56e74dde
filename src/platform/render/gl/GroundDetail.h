#pragma once

#include <cstdint>
#include <vector>

namespace qd {

// The ground's detail, made at start-up so that nothing has to be shipped: a square picture that
// tiles seamlessly, one kind of ground per channel, each about 0.5 on average so that it shades
// the map's own colours without changing their tone. Red grass, green earth with pebbles, blue
// rock with cracks, alpha sand with ripples.
class GroundDetail {
public:
    // RGBA rows of a `size` × `size` picture; `size` a power of two of at least 64.
    static std::vector<std::uint8_t> Build(int size);
};

}  // namespace qd
