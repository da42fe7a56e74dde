#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qd::load {

// How the clients pace their calls into the room client.
enum class Pacing {
    // Each client on a frame clock of its own at a random phase, as games on separate machines:
    // it takes in what arrived at its frame's start and sends at its frame's end.
    Game,
    // Every thread passes over all its clients every half millisecond, so a room's writes leave
    // within that half millisecond of each other.
    Loop,
};

struct LoadOptions {
    std::vector<std::string> servers;  // "host:port", one room in turn on each
    std::vector<pid_t> serverPids;     // to read their CPU; empty when not known
    std::string spawn;                 // a server binary to start, one per core of `cores`
    std::vector<int> cores;            // empty: the last core
    // Given to every spawned server. Every client of the load comes from one address, which a
    // server would rightly bound as one sender: by default the bounds per address are lifted.
    std::vector<std::string> serverArgs = {"--connections-per-address", "0", "--seats-per-address", "0",
                                           "--rooms-per-address",       "0"};
    std::vector<int> rooms = {50, 100, 200, 400};
    double seconds = 10;
    int threads = 4;
    Pacing pacing = Pacing::Game;
    int fps = 60;
    double frameWorkMs = 2;  // from a frame's start to its end
    bool help = false;
};

// The options, or the one line that names what is wrong with them (in `fault`).
bool ParseLoadOptions(const std::vector<std::string>& arguments, LoadOptions& options, std::string& fault);

// What --help prints: every option with its default.
std::string LoadHelp();

}  // namespace qd::load
