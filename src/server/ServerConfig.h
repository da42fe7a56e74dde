#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qd {

// How one server process plays its roles.
struct ServerConfig {
    std::vector<std::string> regions;  // served here; empty means every region
    std::string publicAddress;         // how clients reach this process, "host:port"
    // Where clients reach the rooms: one address per port the process listens on; a new room
    // goes to the least busy. Empty: the public address holds every room.
    std::vector<std::string> roomAddresses;
    std::string appId;  // the one application id accepted; empty accepts any
    // A peer silent this long is dropped and its room told. Clients ping every second.
    double peerTimeout = 5.0;
    // A room's stream writes of one round go out together, as soon as every streaming member
    // has written or this long after the first write, whichever comes first.
    double gatherWindow = 0.025;
    double heartbeatInterval = 0.5;
    // A room nobody reached this long after its creation is dropped.
    double emptyRoomLifetime = 15.0;
    // A peer may send this many unreadable messages in a burst, and one more every
    // badMessageWindow / badMessageLimit seconds; past that it is disconnected.
    int badMessageLimit = 8;
    double badMessageWindow = 5.0;
    std::size_t maxObjectsPerPlayer = 64;
    // The largest room a client may ask for: the largest a map may have.
    int maxRoomSize = 64;
    // A seat held for a join lasts this long unless it is taken.
    double reservationSeconds = 10.0;

    // What one source address (a machine, or a home behind one router) may hold at once, so
    // that one sender cannot take every seat or fill the server with rooms. 0: no limit.
    int maxHeldSeatsPerSource = 32;
    int maxRoomsPerSource = 32;
    // Seats a source asked for and left unused (asked again before taking one, or let it lapse)
    // are forgiven this many at once and one more every unusedSeatRefill seconds; past that,
    // the source gets no seats until it is forgiven. A player never leaves a seat unused: this
    // is what keeps one sender from squatting a seat in every waiting room. 0: no limit.
    int unusedSeatsPerSource = 4;
    double unusedSeatRefill = 60.0;
    // Connections from one source address, and connections overall whose handshake is not done;
    // a handshake not done within halfOpenTimeout frees its slot. 0: no limit.
    int maxConnectionsPerSource = 64;
    int maxHalfOpenConnections = 1024;
    double halfOpenTimeout = 3.0;
    // Bytes waiting to go to one peer; a peer that falls this far behind on what must arrive is
    // not reading, and is dropped. Stream batches are skipped once a sixteenth of it waits.
    std::size_t maxQueuedBytesPerPeer = 1024 * 1024;

    // Log lines about one source address within logWindow seconds, and about all sources in
    // one second; what goes past is counted and summed up in one line.
    int logLinesPerSource = 20;
    int logLinesPerSecond = 200;
    double logWindow = 10.0;
};

}  // namespace qd
