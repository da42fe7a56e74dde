#pragma once

#include <memory>

namespace qd {

class RoomService;

// Room clients that carry what they run on, for a program to hand to its app.

// Over UDP with ENet, on the system's monotonic clock: the game's own.
std::unique_ptr<RoomService> MakeUdpRoomClient();

// On an in-process network with no server on it: every connection ends as an unreachable
// server's does. What an app talks to when nobody gave it a room service.
std::unique_ptr<RoomService> MakeUnconnectedRoomClient();

}  // namespace qd
