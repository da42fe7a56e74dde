#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "server/ServerConfig.h"

namespace qd {

// The room server's options, from its command line and its config file.
struct ServerOptions {
    int port = 7770;
    std::string regions;
    std::string directory;
    std::string config;
    std::string bind = "0.0.0.0";
    std::string publicAddress;
    std::string appId;
    int ports = 1;
    int connectionsPerAddress = ServerConfig{}.maxConnectionsPerSource;
    int seatsPerAddress = ServerConfig{}.maxHeldSeatsPerSource;
    int roomsPerAddress = ServerConfig{}.maxRoomsPerSource;
    std::string metrics;  // HOST:PORT of the metrics endpoint; empty: none
};

// A config file is a handful of short lines; past these it is the wrong file (a device, a log).
struct ServerConfigLimits {
    std::size_t maxBytes = 64 * 1024;
    std::size_t maxLineBytes = 1024;
};

// Whether an option, named as in the file ("public-address"), was given on the command line,
// which wins over the file.
using GivenOnCommandLine = std::function<bool(std::string_view key)>;

// "key = value" lines; '#' starts a comment. Keys are the long options without their dashes.
// Reads at most the limits' bytes, whatever the stream holds. Returns the first fault as one
// line that names `name` and the line, or nothing when every line was taken.
std::optional<std::string> ReadServerConfig(std::istream& in, const std::string& name, ServerOptions& options,
                                            const GivenOnCommandLine& given, const ServerConfigLimits& limits = {});
// The same for a file.
std::optional<std::string> ReadServerConfigFile(const std::string& path, ServerOptions& options,
                                                const GivenOnCommandLine& given, const ServerConfigLimits& limits = {});

}  // namespace qd
