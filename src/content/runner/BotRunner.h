#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/net/ServiceSettings.h"

namespace qd {

class LocalServer;

// `quadrift --bots N`: N bot pilots in this process, each a headless game of its own, joining
// battles on a room server in real time (the service clock is wall time) until asked to stop.
struct BotRunOptions {
    int count = 1;
    int skill = 2;
    // Empty: the first map that offers battles.
    std::string map;
    std::filesystem::path content;
    // With no server named the bots run one of their own, in this process.
    ServiceSettings service;
    // Each bot keeps its profile in its own folder under this one; empty: in memory.
    std::filesystem::path profile;
    // Real seconds to run; 0: until asked to stop.
    double seconds = 0.0;
    double fps = 60.0;
    std::uint64_t seed = 1;
    bool verbose = false;
    // Online races on the map's first course in place of battles.
    bool race = false;
};

// Waits at most `seconds` of real time; true once the run is asked to stop.
using StopWait = std::function<bool(double seconds)>;

// The map bots fly: `requested` when it offers battles, else (none requested) the first by name
// that does. Empty, with the fault in `error`, when there is none such.
std::string BotMap(const std::filesystem::path& content, const std::string& requested, std::string& error);

// Runs the bots, printing one line on `out` per battle result per bot ("Bot 2: won"), or per race
// result ("Bot 2: 1st of 4"). Returns the
// exit code: 0 done, 1 the room server of their own cannot start, 2 no map for them.
int RunBots(BotRunOptions options, LocalServer& ownServer, const StopWait& wait, std::FILE* out, std::FILE* err);

}  // namespace qd
