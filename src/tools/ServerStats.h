#pragma once

#include <cstdint>

namespace qd {

// How busy one region is, as the region statistics screen shows it.
struct ServerStats {
    std::int32_t ping = 0;  // round trip to the region's server, milliseconds
    std::int32_t rooms = 0;
    std::int32_t players = 0;  // connected to the region, the screen's own connection not counted
    std::int32_t playersInRooms = 0;
    std::int32_t playersOutOfRooms = 0;  // on the master server in no room, the screen itself not counted
};

}  // namespace qd
